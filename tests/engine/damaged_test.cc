// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files: whatever the bytes, opening and reading a database ends in a clear error or a
// result, never in a crash, a hang or an allocation without bound.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

// Opens every table of the file and reads every record and blob value; returns the error text.
std::string ReadEverything(const std::string& file) {
  // Opening is inside the try as well, because a damaged header or catalogue already fails there.
  // Only EDatabaseError is turned into text; any other exception leaves the function and fails the
  // test.
  try {
    TKivoDB db;
    db.SetDatabaseName(file);
    for (int i = 0; i < db.TableDefs().Count(); ++i) {
      TKDOpenTable table(OpenMedium(file, mtDisk), db.TableDefs().Items(i).TableNumber);
      // Index -1 stands for the order without an index, chosen by an empty name. Each real index
      // follows, so damage in its links is met too.
      for (int index = -1; index < int(table.IndexDefs().size()); ++index) {
        table.ApplyOrderRule(index < 0 ? "" : table.IndexDefs()[size_t(index)].Name);
        auto buffer = table.NewRecordBuffer();
        for (int64_t row = 0; row < int64_t(table.RowOrder().size()); ++row) {
          table.FetchRecord(row, *buffer);
          // Entries of Blobs can be null. Calling Value() makes the blob's own data be read, which
          // shows a bad offset or size in its descriptor.
          for (auto& blob : buffer->Blobs) blob->Value();
        }
      }
    }
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "";
}

// Keeps the bytes of one sound file, and each call of Damage starts from a fresh copy of them, so
// edits do not add up from case to case.
class DamagedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "d.kdb";
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file));
    db.SetDatabaseName(file);
    ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("S", ftString, 8), FieldItem("M", ftMemo)}));
    ASSERT_TRUE(db.CreateIndex("T", "ByS", 0, {"S"}));
    auto t = test::OpenTable(file);
    t->BeginUpdate();
    // The index gets many equal keys and the memos run from 0 to 89 characters: record 95 has the
    // key "s21" and a memo of 5.
    for (int i = 0; i < 1100; ++i) test::Add(*t, {{"S", "s" + std::to_string(i % 37)}, {"M", std::string(size_t(i % 90), 'm')}});
    t->EndUpdate();
    t.reset();
    pristine = test::ReadBytes(file);
    // The unharmed file must read without error; otherwise an error seen later could not be put
    // down to the edit.
    ASSERT_EQ(ReadEverything(file), "");
  }

  std::string Damage(const std::function<void(std::vector<uint8_t>&)>& edit) {
    auto bytes = pristine;
    edit(bytes);
    test::WriteBytes(file, bytes);
    return ReadEverything(file);
  }

  aphora::test::TTestFolder dir;
  std::string file;
  std::vector<uint8_t> pristine;
  // An empty database is 3821 bytes long, so the first table's descriptor begins there.
  static constexpr size_t kDescriptor = 3821;
  // Works out to 8080. The AutoInc field brings its own index first, so ByS is the second, one
  // index entry of 78 bytes further on.
  static constexpr size_t kIndex1 = kDescriptor + 4181 + 78;
};

TEST_F(DamagedTest, TruncatedFilesGiveErrorsAtEveryLength) {
  // Starts with an empty file and goes in fine steps through the header and descriptor, then in
  // coarse ones, which keeps the number of rewrites low. The full length is left out, as that file
  // is sound.
  for (size_t length = 0; length < pristine.size(); length += length < 9000 ? 97 : 4099) {
    const std::string error = Damage([length](auto& b) { b.resize(length); });
    EXPECT_FALSE(error.empty()) << length;
  }
}

TEST_F(DamagedTest, BrokenStructuresAreNamed) {
  // Both positions are read from the sound file, so the cases below can reach the record and index
  // tabs wherever they were placed.
  const int32_t firstBlock = test::Int32At(pristine, kDescriptor + 33);
  const int32_t indexTab = test::Int32At(pristine, kIndex1 + 66);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    std::string expected;  // a part of the message
  };
  const Case cases[] = {
      {"table count", [](auto& b) { PutInt32(&b[2789], 300); }, "counts 300 tables"},
      {"negative table count", [](auto& b) { PutInt32(&b[2789], -1); }, "counts -1 tables"},
      {"descriptor past the end", [](auto& b) { PutInt32(&b[2797], 0x7FFFFF00); }, "lies outside the file"},
      {"descriptor in the header", [](auto& b) { PutInt32(&b[2797], 100); }, "inside the file header"},
      {"field count", [](auto& b) { PutInt32(&b[kDescriptor + 45], 0); }, "no valid field count"},
      {"field type", [](auto& b) { b[kDescriptor + 49 + 43 + 33] = 24; }, "unknown type"},
      {"text size", [](auto& b) { PutInt32(&b[kDescriptor + 49 + 43 + 34], 100000); }, "invalid size"},
      {"index field", [](auto& b) { PutInt32(&b[kIndex1 + 34], 7); }, "names a field that does not exist"},
      {"record count", [](auto& b) { PutInt32(&b[kDescriptor + 37], 0x7FFFFFF0); }, "longer than the file"},
      {"record tab loop", [firstBlock](auto& b) { PutInt32(&b[size_t(firstBlock)], firstBlock); }, "loops back on itself"},
      {"record tab cut short", [firstBlock](auto& b) { PutInt32(&b[size_t(firstBlock)], 0); }, "ends before all its items"},
      {"record tab in header", [firstBlock](auto& b) { PutInt32(&b[size_t(firstBlock)], 5); }, "points into the file header"},
      {"record past the end", [firstBlock](auto& b) { PutInt32(&b[size_t(firstBlock) + 4], 0x7FFF0000); }, "lies outside the file"},
      {"index head", [](auto& b) { PutInt32(&b[kIndex1 + 70], 5000); }, "links to an item that does not exist"},
      {"index cycle", [indexTab](auto& b) { PutInt32(&b[size_t(indexTab) + 4 + 4], 0); PutInt32(&b[size_t(indexTab) + 4 + 0], 1); }, "twice or out of range"},
      {"index gap", [](auto& b) { PutInt32(&b[kIndex1 + 70], -1); }, "does not list every record"},
      {"blob size", [firstBlock](auto& b) {
         // The block starts with a 4-byte link, then come items of 5 bytes, so 4 + 5 is the item
         // of record 1. Record 0 would not serve, as its memo is empty. Within the data, ID takes
         // 4 bytes and S takes 9; the blob's size is the second number of the descriptor that
         // follows.
         const size_t data = size_t(test::Int32At(b, size_t(firstBlock) + 4 + 5));
         PutInt32(&b[data + 4 + 9 + 4], 0x7FFFFFFF);
       }, "lies outside the file"},
  };
  for (const Case& c : cases) {
    const std::string error = Damage(c.edit);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the prefix.
    EXPECT_EQ(error.rfind("Database file '" + file + "' is damaged: ", 0), 0u) << c.what << ": " << error;
  }
}

TEST_F(DamagedTest, WritesToADamagedTableChangeNothing) {
  const int32_t firstBlock = test::Int32At(pristine, kDescriptor + 33);
  auto bytes = pristine;
  const size_t data = size_t(test::Int32At(bytes, size_t(firstBlock) + 4 + 5));
  PutInt32(&bytes[data + 4 + 9], 0x7FFFFFF0);  // record 1's memo points past the end
  test::WriteBytes(file, bytes);
  auto table = test::OpenTable(file);
  auto buffer = table->NewRecordBuffer();
  // Fetching the record still works, because the memo's bad offset matters only once the blob is
  // touched.
  table->FetchRecord(1, *buffer);
  test::SetText(*table, *buffer, "M", "new");
  EXPECT_THROW(table->PostChangedRecord(*buffer), EDatabaseError);
  // Compared with the damaged image, not the pristine one: the refusal must come before a single
  // byte is written.
  EXPECT_EQ(test::ReadBytes(file), bytes);
}

TEST(DamagedMemory, MemoryStreamOfAnyBytesIsSafe) {
  TMemoryStream stream;
  const std::string name = MemoryName(stream);
  TKivoDB db;
  db.SetMediumType(mtMemory);
  // The last entry needs its length of 12 because it contains zero bytes. Its literal is in two
  // pieces so that the digit 2 is not taken as part of the octal escape before it.
  for (const std::string& bytes : std::vector<std::string>{std::string(), std::string("KIVODB"), std::string("KIVODB\0" "2.0\0\0", 12)}) {
    // The same stream is filled anew each time, so the name made from it stays valid.
    stream.Assign(bytes);
    EXPECT_THROW(db.SetDatabaseName(name), EDatabaseError);
  }
}

}  // namespace
}  // namespace kivo
