// SPDX-License-Identifier: GPL-3.0-or-later
// The consistency check is judged on damage made by hand: each case changes a few bytes of a
// sound database and the check must name exactly what is wrong, and only that.
#include "engine/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/dataprocess.h"
#include "engine/format.h"
#include "engine/medium.h"
#include "engine/streams.h"
#include "engine/table.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using Problems = std::vector<std::string>;

using test::ReadBytes;
using aphora::test::TTestFolder;
using test::WriteBytes;

// Fills a fresh record buffer and posts it. The table must have the fields "Name" and "Year":
// FieldIndex is cast to size_t unchecked, so a negative index would reach far outside the field
// list. An ID field is left alone, as the table numbers it when the record is posted.
void AddRecord(TKDOpenTable& t, const std::string& name, int32_t year, const std::string& note) {
  auto b = t.NewRecordBuffer();
  const TFieldLayout& n = t.Fields()[size_t(t.FieldIndex("Name"))];
  PutText(b->Data.data() + n.BufferOffset, size_t(n.Width), name);
  PutInt32(b->Data.data() + t.Fields()[size_t(t.FieldIndex("Year"))].BufferOffset, year);
  // "Note" is optional, since the memory and encrypted tables below have none and pass an empty
  // text. Blobs[0] is right only while the memo is the table's one blob field.
  if (t.FieldIndex("Note") >= 0) b->Blobs[0]->SetValue(note);
  t.PostNewRecord(*b);
}

// Where the structures of the fixture's table lie, taken from the engine before any damage.
struct Positions {
  // These are all byte offsets from the start of the file, ready to be used as indexes into the
  // bytes read from it.
  size_t descriptor = 0;
  std::vector<size_t> recordItem;  // record-tab item of each record
  std::vector<size_t> data;        // each record's fixed part
  size_t noteOffset = 0;           // the memo's blob descriptor within a record
  std::function<size_t(int index, int item)> indexItem;
};

// The fixture is built anew for each test, so damage written to the file by one test does not
// reach another.
class CheckTest : public ::testing::Test {
 protected:
  // Places in the table's list of index definitions. Place 0 belongs to the index "ID", which
  // comes with the AutoInc field, so the created ones count from 1 in the order of the CreateIndex
  // calls. Adding an index before them would shift these numbers.
  static constexpr int kByYear = 1, kByNameDesc = 2;

  void SetUp() override {
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file_));
    db.SetDatabaseName(file_);
    ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("Name", ftString, 20),
                                     FieldItem("Year", ftInteger), FieldItem("Note", ftMemo)}));
    ASSERT_TRUE(db.CreateIndex("T", "ByYear", 0, {"Year"}));
    ASSERT_TRUE(db.CreateIndex("T", "ByNameDesc", tiDescending, {"Name"}));
    ASSERT_TRUE(db.CreateIndex("T", "ByNameCI", tiCaseInsensitive, {"Name", "Year"}));
    // Opens table 0, the only one, next to the TKivoDB object. It is local to SetUp and so is gone
    // before a test rewrites the file.
    TKDOpenTable t(OpenMedium(file_, mtDisk), 0);
    // Names equal but for letter case, added out of their case-sensitive order (in the root
    // collation and in the POSIX one): the case-insensitive index keeps them as they came, which a
    // case-sensitive comparison would take for disorder.
    AddRecord(t, "aBc", 1990, "first");
    AddRecord(t, "ABC", 1990, "second");
    AddRecord(t, "abc", 1990, "third");
    AddRecord(t, "Zed", 1500, "fourth");
    AddRecord(t, "mid", 2020, "fifth");

    const auto bytes = ReadBytes(file_);
    // The directory begins with the table count, which the "directory count" case overwrites, and
    // 8 bytes in stands the position of the first table's descriptor.
    at_.descriptor = size_t(GetInt32(bytes.data() + layout::DirectoryOffset + 8));
    for (int32_t r = 0; r < 5; ++r) {
      at_.recordItem.push_back(size_t(t.RecordTabItemPosition(r)));
      at_.data.push_back(size_t(t.ReadRecordTabItem(r).DataOffset));
    }
    // Field 3 is "Note", after ID, Name and Year. DiskOffset is taken, not the BufferOffset that
    // AddRecord uses, because the damage is done to the file's layout.
    at_.noteOffset = size_t(t.Fields()[3].DiskOffset);
    std::vector<std::vector<size_t>> items(t.IndexDefs().size());
    for (size_t i = 0; i < items.size(); ++i)
      for (int32_t k = 0; k < 5; ++k) items[i].push_back(size_t(t.IndexTabItemPosition(int(i), k)));
    // The positions are copied into the function, since the local vector ends with SetUp.
    at_.indexItem = [items](int index, int item) { return items[size_t(index)][size_t(item)]; };
  }

  TTestFolder dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  const std::string file_ = dir_ / "check.kdb";
  Positions at_;
};

TEST_F(CheckTest, ASoundDatabaseHasNoProblems) {
  EXPECT_EQ(CheckDatabase(file_, mtDisk), Problems{});
}

// The offsets used show the layout. A record's ID is at the start of its fixed part, so writing 1
// at data[1] repeats the ID of record 0. A blob descriptor holds the position at +0, the size at
// +4 and the allocation at +8. The allocation must be a multiple of 64 and greater than the size:
// "first" has 5 bytes in 64, so an allocation of 65 fails the first rule and a size of 64 the
// second.
TEST_F(CheckTest, EachDamageIsNamed) {
  using Bytes = std::vector<uint8_t>;
  const auto put = [](Bytes& b, size_t at, int32_t v) { PutInt32(b.data() + at, v); };
  // Exchanges two 4-byte values; the two places must not overlap.
  const auto swap = [](Bytes& b, size_t x, size_t y) { std::swap_ranges(b.begin() + long(x), b.begin() + long(x) + 4, b.begin() + long(y)); };
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
    // The full text of the one problem expected. It is a std::string because some texts are put
    // together with file_ at run time.
    std::string problem;
  } cases[] = {
      // Two index items trade their records: every record is still listed once, but out of key order.
      {"ByYear links swapped", [&](Bytes& b) { swap(b, at_.indexItem(kByYear, 3), at_.indexItem(kByYear, 4)); },
       "table 'T': index 'ByYear' is out of order at row 1"},
      {"descending index links swapped",
       [&](Bytes& b) { swap(b, at_.indexItem(kByNameDesc, 3), at_.indexItem(kByNameDesc, 4)); },
       "table 'T': index 'ByNameDesc' is out of order at row 1"},
      {"primary key repeated", [&](Bytes& b) { put(b, at_.data[1], 1); },
       "table 'T': index 'ID' holds a duplicate key at row 1"},
      {"AutoInc counter behind", [&](Bytes& b) { put(b, at_.descriptor + layout::TdAutoIncValue, 1); },
       "table 'T': the AutoInc counter 1 is below the value 5 of record 4"},
      {"blob allocation not a multiple of 64", [&](Bytes& b) { put(b, at_.data[0] + at_.noteOffset + 8, 65); },
       "table 'T': record 0, field 'Note': blob of 5 bytes has an invalid allocation of 65 bytes"},
      {"blob allocation not above its size", [&](Bytes& b) { put(b, at_.data[0] + at_.noteOffset + 4, 64); },
       "table 'T': record 0, field 'Note': blob of 64 bytes has an invalid allocation of 64 bytes"},
      {"blob past the end", [&](Bytes& b) { put(b, at_.data[2] + at_.noteOffset, int32_t(b.size())); },
       "table 'T': record 2, field 'Note': blob lies outside the file"},
      {"record past the end", [&](Bytes& b) { put(b, at_.recordItem[1], int32_t(b.size()) - 4); },
       "table 'T': record 1 lies outside the file"},
      // What the table's own load finds is reported with the engine's message.
      {"index lists a record twice", [&](Bytes& b) { put(b, at_.indexItem(kByYear, 0), 1); },
       "table 'T': Database file '" + file_ + "' is damaged: index 'ByYear' lists a record twice or out of range"},
      {"directory count", [&](Bytes& b) { put(b, layout::DirectoryOffset, 300); },
       "Database file '" + file_ + "' is damaged: the table directory counts 300 tables"},
      {"signature", [&](Bytes& b) { b[0] = 'X'; }, "Database file '" + file_ + "' is a invalid KivoDB"},
  };
  const Bytes sound = ReadBytes(file_);
  for (const auto& c : cases) {
    // Each case starts from the sound bytes again, so damages do not add up.
    Bytes bytes = sound;
    c.damage(bytes);
    WriteBytes(file_, bytes);
    // The whole list is compared, so a second problem that merely follows from the first would
    // fail the case too.
    EXPECT_EQ(CheckDatabase(file_, mtDisk), Problems{c.problem}) << c.what;
  }
}

TEST_F(CheckTest, AMissingFileIsAProblemNotAnException) {
  // The division binds tighter than the plus, so the path is joined first and then appended to the
  // message.
  EXPECT_EQ(CheckDatabase(dir_ / "none.kdb", mtDisk), Problems{"Cannot open file " + dir_ / "none.kdb"});
  EXPECT_EQ(CheckDatabase("", mtDisk), Problems{"Cannot open file "});
}

TEST(CheckMemory, AMemoryDatabaseIsCheckedInMemory) {
  TMemoryStream stream;
  const std::string name = MemoryName(stream);
  TKivoDB db;
  db.SetMediumType(mtMemory);
  ASSERT_TRUE(db.CreateDatabase(name));
  db.SetDatabaseName(name);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("Name", ftString, 10), FieldItem("Year", ftInteger)}));
  ASSERT_TRUE(db.CreateIndex("T", "ByYear", 0, {"Year"}));
  // The records go in with the years 2 and 1, so ByYear has to list them in the reverse of their
  // stored order.
  TKDOpenTable t(OpenMedium(name, mtMemory), 0);
  AddRecord(t, "b", 2, "");
  AddRecord(t, "a", 1, "");
  EXPECT_EQ(CheckDatabase(name, mtMemory), Problems{});
  EXPECT_EQ(CheckDatabase(name, mtDisk), Problems{"Cannot open file " + name}) << "the medium type is honoured";
}

TEST(CheckEncrypted, TheValuesAreReadWithThePassword) {
  // The algorithm must be registered before CreateDatabase asks for it by name.
  RegisterEncryptAlgo(test::TFakeCipher::Create, "CheckXor");
  TTestFolder dir;
  const std::string file = dir / "secret.kdb";
  TKivoDB db;
  ASSERT_TRUE(db.CreateDatabase(file, false, 1, "", true, "CheckXor", "secret", false));
  db.OnPassword = [](const std::string&, std::string& password) {
    password = "secret";
    return true;
  };
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("Name", ftString, 10), FieldItem("Year", ftInteger)}));
  ASSERT_TRUE(db.CreateIndex("T", "ByYear", 0, {"Year"}));
  {
    TKDOpenTable t(OpenMedium(file, mtDisk), 0);
    // This table is opened apart from db, so the OnPassword answer does not serve it and the
    // password is given here before any record is written.
    ASSERT_TRUE(t.CheckPassword("secret"));
    // Years whose stored (coded) bytes sort otherwise than the years themselves.
    for (int32_t year : {1, 2, 256, 300, 7}) AddRecord(t, "n", year, "");
  }
  EXPECT_EQ(CheckDatabase(file, mtDisk, "secret"), Problems{});
  // A wrong password ends the check with this single problem; no index is reported as disordered
  // from values decoded with the wrong key.
  EXPECT_EQ(CheckDatabase(file, mtDisk, "wrong"), Problems{"Access denied"});
}

}  // namespace
}  // namespace kivo
