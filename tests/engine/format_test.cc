// SPDX-License-Identifier: GPL-3.0-or-later
// The file format is a contract with every other reader of these files: these tests look at the
// bytes themselves, at the offsets the format gives.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/hash.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::Int32At;
using test::ReadBytes;

class FormatTest : public ::testing::Test {
 protected:
  // The path is the same on each call, so a second call replaces the first file. The tests call
  // SetDatabaseName afterwards before they create tables.
  std::string CreateEmpty() {
    const std::string file = dir / "db.kdb";
    EXPECT_TRUE(db.CreateDatabase(file));
    return file;
  }
  // Declared before db and so destroyed after it: the database object is gone before the folder
  // is.
  aphora::test::TTestFolder dir;
  TKivoDB db;
};

TEST_F(FormatTest, FreshDatabaseIsTheBarePrologue) {
  const auto bytes = ReadBytes(CreateEmpty());
  // Stops the test if the size is wrong, because the checks below index fixed offsets without
  // testing them.
  ASSERT_EQ(bytes.size(), 3821u);
  // Two text fields padded with zeros: 7 bytes for the name and 5 for the version, 12 in all.
  const std::vector<uint8_t> signature{'K', 'I', 'V', 'O', 'D', 'B', 0, '2', '.', '0', 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), signature);
  EXPECT_TRUE(std::all_of(bytes.begin() + 12, bytes.begin() + 2317, [](uint8_t b) { return b == 0; }));

  EXPECT_EQ(bytes[2317], 0);  // Compressed
  EXPECT_EQ(bytes[2318], 1);  // ReservedOption
  EXPECT_TRUE(std::all_of(bytes.begin() + 2319, bytes.begin() + 2352, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes[2352], 0);  // Encrypted
  EXPECT_EQ(bytes[2353], 0);  // EncryptMode
  EXPECT_TRUE(std::all_of(bytes.begin() + 2354, bytes.begin() + 2387, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes[2387], 0);  // VerifyBlobWrites
  // These 256 bytes differ from file to file, so only their range can be checked.
  EXPECT_TRUE(std::all_of(bytes.begin() + 2388, bytes.begin() + 2644, [](uint8_t b) { return b >= 20 && b <= 122; }));

  const std::string check = CalcString(THash_SHA::Create, "");
  // The check text starts a field of 145 bytes, from 2644 up to 2789; the next line expects zeros
  // in whatever the text leaves free.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2644]), check.size()), check);
  EXPECT_TRUE(std::all_of(bytes.begin() + 2644 + long(check.size()), bytes.begin() + 2789, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(bytes.begin() + 2789, bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(FormatTest, FillerIsDrawnAnewForEachDatabase) {
  // The bytes must be read before the second call, which writes to the same path.
  const auto a = ReadBytes(CreateEmpty());
  const auto b = ReadBytes(CreateEmpty());
  EXPECT_NE(std::vector<uint8_t>(a.begin() + 2388, a.begin() + 2644), std::vector<uint8_t>(b.begin() + 2388, b.begin() + 2644));
}

TEST_F(FormatTest, FirstTableDescriptorFollowsThePrologue) {
  const std::string file = CreateEmpty();
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("People", {FieldItem("Name", ftString, 32), FieldItem("Age", ftInteger),
                                        FieldItem("Notes", ftMemo, 0, 7)}));
  const auto bytes = ReadBytes(file);
  // The descriptor takes 4821 bytes whatever the number of fields: 3821 + 4821 = 8642.
  ASSERT_EQ(bytes.size(), 8642u);
  EXPECT_EQ(Int32At(bytes, 2789), 1);     // TableCount
  EXPECT_EQ(Int32At(bytes, 2797), 3821);  // TableOffsets[0]

  const size_t d = 3821;
  // The explicit length of 7 makes the terminating zero part of the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[d]), 7), std::string("People\0", 7));
  EXPECT_EQ(Int32At(bytes, d + 33), 0);  // RecordTabOffset
  EXPECT_EQ(Int32At(bytes, d + 37), 0);  // RecordTabCount
  EXPECT_EQ(Int32At(bytes, d + 41), 0);  // AutoIncValue
  EXPECT_EQ(Int32At(bytes, d + 45), 3);  // FieldCount
  struct Expected {
    const char* name;
    uint8_t type;
    int32_t size;
    uint8_t dpmode;
  };
  const Expected fields[] = {{"Name", ftString, 32, 0}, {"Age", ftInteger, 0, 0}, {"Notes", ftMemo, 0, 7}};
  for (size_t i = 0; i < 3; ++i) {
    // Field entries start 49 bytes into the descriptor and are 43 bytes apart: 33 for the name, 1
    // for the type, 4 for the size, 1 for the mode and 4 that are not checked here.
    const size_t f = d + 49 + i * 43;
    EXPECT_EQ(GetText(&bytes[f], 33), fields[i].name);
    EXPECT_EQ(bytes[f + 33], fields[i].type);
    EXPECT_EQ(Int32At(bytes, f + 34), fields[i].size);
    EXPECT_EQ(bytes[f + 38], fields[i].dpmode);
  }
  // The area from 49 to 4177 is 4128 bytes, room for 96 entries of 43 bytes. The 93 unused ones
  // must be zero.
  EXPECT_TRUE(std::all_of(bytes.begin() + long(d + 49 + 3 * 43), bytes.begin() + long(d + 4177), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(Int32At(bytes, d + 4177), 0);  // IndexCount
}

TEST_F(FormatTest, IndexDescriptorBytes) {
  const std::string file = CreateEmpty();
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("A", ftString, 10), FieldItem("B", ftInteger)}));
  // The key "a" is given in the wrong case on purpose: it must resolve to field A at position 1,
  // after B at position 2.
  ASSERT_TRUE(db.CreateIndex("T", "ByBA", tiUnique | tiDescending | tiCaseInsensitive, {"B", "a"}));
  const auto bytes = ReadBytes(file);
  const size_t d = 3821;
  // Two indexes although only one was asked for: the AutoInc field brings its own primary index,
  // which comes first.
  EXPECT_EQ(Int32At(bytes, d + 4177), 2);
  const size_t primary = d + 4181;
  EXPECT_EQ(GetText(&bytes[primary], 33), "ID");
  EXPECT_EQ(bytes[primary + 33], 1);
  EXPECT_EQ(Int32At(bytes, primary + 34), 0);
  // An index has room for eight field positions. Unused ones hold -1, because 0 is a valid
  // position.
  for (int k = 1; k < 8; ++k) EXPECT_EQ(Int32At(bytes, primary + 34 + 4 * size_t(k)), -1);
  EXPECT_EQ(Int32At(bytes, primary + 66), 8642);  // the file length when the index was made
  EXPECT_EQ(Int32At(bytes, primary + 70), 0);
  const size_t second = primary + 78;
  EXPECT_EQ(GetText(&bytes[second], 33), "ByBA");
  EXPECT_EQ(bytes[second + 33], 2 | 4 | 8);
  EXPECT_EQ(Int32At(bytes, second + 34), 2);
  EXPECT_EQ(Int32At(bytes, second + 38), 1);
  EXPECT_EQ(Int32At(bytes, second + 42), -1);
}

TEST_F(FormatTest, FirstRecordPutsTheRecordTabAndDataBehindTheDescriptor) {
  const std::string file = CreateEmpty();
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("N", ftInteger), FieldItem("S", ftString, 32)}));
  auto t = test::OpenTable(file);
  test::Add(*t, {{"N", 5}, {"S", std::string("abc")}});
  // Closes the table before the file is read, so that the bytes checked are those it leaves
  // behind.
  t.reset();
  const auto bytes = ReadBytes(file);
  EXPECT_EQ(Int32At(bytes, 3821 + 33), 8642);  // RecordTabOffset
  EXPECT_EQ(Int32At(bytes, 3821 + 37), 1);     // RecordTabCount
  EXPECT_EQ(Int32At(bytes, 8642), 0);          // NextBlockOffset
  // A record tab block has 4 bytes for the link and 1024 items of 5 bytes, 5124 in all. The first
  // data therefore starts at 8642 + 5124 = 13766.
  EXPECT_EQ(Int32At(bytes, 8646), 13766);      // item 0 DataOffset
  EXPECT_EQ(bytes[8650], 0);                   // item 0 Deleted
  EXPECT_TRUE(std::all_of(bytes.begin() + 8651, bytes.begin() + 13766, [](uint8_t b) { return b == 0; }));
  // The record takes 37 bytes: 4 for the integer and 33 for the string, one more than its declared
  // size of 32.
  ASSERT_EQ(bytes.size(), 13766u + 4 + 33);
  std::vector<uint8_t> expected{5, 0, 0, 0, 'a', 'b', 'c'};
  expected.resize(4 + 33, 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13766, bytes.end()), expected);
}

TEST_F(FormatTest, Record1024StartsASecondLinkedRecordTabBlock) {
  const std::string file = CreateEmpty();
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("N", ftInteger)}));
  auto t = test::OpenTable(file);
  t->BeginUpdate();
  // Record numbers run from 0 to 1024, one more than a block of 1024 items can hold.
  for (int i = 0; i < 1025; ++i) test::Add(*t, {{"N", i}});
  t->EndUpdate();
  t.reset();
  const auto bytes = ReadBytes(file);
  const int32_t first = Int32At(bytes, 3821 + 33);
  EXPECT_EQ(first, 8642);
  // Records 0..1023 take 4 bytes each right after the first block.
  const int32_t second = first + 5124 + 1024 * 4;
  // The second block starts at 8642 + 5124 + 4096 = 17862, and the link in the first block must
  // point there. The data of record 1024 follows at 17862 + 5124 = 22986.
  EXPECT_EQ(Int32At(bytes, size_t(first)), second);
  EXPECT_EQ(Int32At(bytes, size_t(second)), 0);
  EXPECT_EQ(Int32At(bytes, size_t(second) + 4), second + 5124);  // record 1024's data right behind its block
  EXPECT_EQ(Int32At(bytes, size_t(second) + 5124), 1024);
  EXPECT_EQ(Int32At(bytes, 3821 + 37), 1025);
}

TEST_F(FormatTest, BlobAllocationsAreMultiplesOf64AboveTheSize) {
  const std::string file = CreateEmpty();
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("Empty", ftMemo), FieldItem("Full", ftBlob)}));
  auto t = test::OpenTable(file);
  test::Add(*t, {{"Full", std::string(100, 'x')}});
  t.reset();
  const auto bytes = ReadBytes(file);
  // Each of the two blob fields has 20 bytes in the fixed part, beginning with data offset, size
  // and allocated length. That puts the entry for Full at data + 20.
  const size_t data = 13766;
  // "Empty" was never given a value, yet it gets an offset and 64 zeroed bytes of its own.
  EXPECT_EQ(Int32At(bytes, data + 0), int32_t(data + 40));  // right behind the 40-byte fixed part
  EXPECT_EQ(Int32At(bytes, data + 4), 0);
  EXPECT_EQ(Int32At(bytes, data + 8), 64);
  EXPECT_EQ(Int32At(bytes, data + 20), int32_t(data + 40 + 64));
  EXPECT_EQ(Int32At(bytes, data + 24), 100);
  EXPECT_EQ(Int32At(bytes, data + 28), 128);
  EXPECT_TRUE(std::all_of(bytes.begin() + long(data + 40), bytes.begin() + long(data + 104), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[data + 104]), 100), std::string(100, 'x'));
  EXPECT_TRUE(std::all_of(bytes.begin() + long(data + 204), bytes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes.size(), data + 40 + 64 + 128);
  EXPECT_EQ(BlobAllocation(0), 64);
  EXPECT_EQ(BlobAllocation(63), 64);
  // A size that is already a multiple of 64 moves up to the next one, so the allocation is always
  // larger than the content.
  EXPECT_EQ(BlobAllocation(64), 128);
}

TEST_F(FormatTest, LongNamesAreStoredCutTo32Characters) {
  const std::string file = CreateEmpty();
  db.SetDatabaseName(file);
  const std::string name(40, 'n');
  ASSERT_TRUE(db.CreateTable(name, {FieldItem("ID", ftAutoInc), FieldItem(std::string(35, 'f'), ftInteger)}));
  const auto bytes = ReadBytes(file);
  // The name field has 33 bytes, so 32 characters fit in front of the terminating zero.
  EXPECT_EQ(GetText(&bytes[3821], 33), std::string(32, 'n'));
  EXPECT_EQ(GetText(&bytes[3821 + 49 + 43], 33), std::string(32, 'f'));
  EXPECT_EQ(db.TableDefs().Items(0).Name, std::string(32, 'n'));
  EXPECT_EQ(Int32At(bytes, 3821 + 4177), 1);  // the AutoInc primary index was made under the stored name
}

TEST(FormatText, Utf8IsCutAtACharacterBoundary) {
  uint8_t field[6];
  // One of the 6 bytes is kept for the terminating zero. Cutting at 5 would split the second "é",
  // so the text ends after 4 bytes and the rest is filled with zeros.
  PutText(field, sizeof field, "ab\xC3\xA9\xC3\xA9");  // "abéé": 6 bytes do not fit in 5
  EXPECT_EQ(GetText(field, sizeof field), "ab\xC3\xA9");
  EXPECT_EQ(field[4], 0);
  EXPECT_EQ(field[5], 0);
}

TEST(FormatVersion, Rule) {
  // The expected results follow text order, not number order: "10.0" is accepted because it sorts
  // before "2.0", while "2.01" sorts after it. "1.00" is refused by name although "1.5" passes.
  const std::pair<const char*, VersionCheck> cases[] = {
      {"2.0", VersionCheck::Accepted},   {"1.5", VersionCheck::Accepted},     {"10.0", VersionCheck::Accepted},
      {"1.00", VersionCheck::NotCompatible}, {"2.01", VersionCheck::TooHigh}, {"3.0", VersionCheck::TooHigh},
      {"2.1", VersionCheck::TooHigh},    {"", VersionCheck::Accepted},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(CheckVersion(text), expected) << text;
}

TEST_F(FormatTest, OpeningChecksSignatureAndVersion) {
  const std::string file = CreateEmpty();
  const auto pristine = ReadBytes(file);
  struct Case {
    std::string version;
    std::string magic;
    std::string error;  // empty: opens
  };
  const Case cases[] = {
      {"1.5", "KIVODB", ""},
      {"10.0", "KIVODB", ""},
      {"1.00", "KIVODB", "Version 1.00 is not compatible"},
      {"2.01", "KIVODB", "Version of database file is too High"},
      {"3.0", "KIVODB", "Version of database file is too High"},
      {"2.0", "kivodb", "Database file '" + file + "' is a invalid KivoDB"},
      {"2.0", "KIVOD", "Database file '" + file + "' is a invalid KivoDB"},
  };
  for (const Case& c : cases) {
    // Each case starts from the untouched bytes, so no header written by an earlier case remains.
    auto bytes = pristine;
    PutText(&bytes[0], 7, c.magic);
    PutText(&bytes[7], 5, c.version);
    test::WriteBytes(file, bytes);
    // A new object for each case, so that a failed opening cannot affect the next one.
    TKivoDB other;
    if (c.error.empty()) {
      EXPECT_NO_THROW(other.SetDatabaseName(file)) << c.version;
      EXPECT_EQ(other.Version(), c.version);
    } else {
      try {
        other.SetDatabaseName(file);
        // Reached only if the opening did not throw; without it a wrongly accepted file would pass
        // unnoticed.
        ADD_FAILURE() << "opened " << c.magic << " " << c.version;
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.what(), c.error);
      }
    }
  }
}

}  // namespace
}  // namespace kivo
