// SPDX-License-Identifier: GPL-3.0-or-later
// Indexes: key order in memory and as linked lists on disk, searches, and moves of changed keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/check.h"
#include "engine/collation.h"
#include "engine/errors.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::Add;

class IndexTest : public ::testing::Test {
 protected:
  void Create(const std::vector<TFieldItem>& fields, const std::vector<std::tuple<std::string, TKDIndexOptions, std::vector<std::string>>>& indexes) {
    file = dir / "i.kdb";
    ASSERT_TRUE(db.CreateDatabase(file));
    db.SetDatabaseName(file);
    ASSERT_TRUE(db.CreateTable("T", fields));
    for (const auto& [name, options, keys] : indexes) ASSERT_TRUE(db.CreateIndex("T", name, options, keys));
    Reopen();
  }
  void Reopen(const std::string& index = "") {
    table.reset();
    table = test::OpenTable(file);
    table->ApplyOrderRule(index);
  }
  // The key order on disk: the record numbers met walking from HeadItem.
  std::vector<int32_t> DiskOrder(int index) {
    const auto bytes = test::ReadBytes(file);
    const size_t descriptor = 3821;
    const size_t x = descriptor + 4181 + size_t(index) * 78;
    const int32_t tab = test::Int32At(bytes, x + 66);
    std::vector<int32_t> order;
    for (int32_t item = test::Int32At(bytes, x + 70); item != -1 && order.size() < 100;) {
      order.push_back(test::Int32At(bytes, size_t(tab) + 4 + size_t(item) * 8));
      item = test::Int32At(bytes, size_t(tab) + 4 + size_t(item) * 8 + 4);
    }
    return order;
  }
  void SetKey(int64_t row, const std::string& field, const std::variant<int32_t, std::string>& value) {
    auto b = table->NewRecordBuffer();
    table->FetchRecord(row, *b);
    if (std::holds_alternative<int32_t>(value))
      test::SetInt(*table, *b, field, std::get<int32_t>(value));
    else
      test::SetText(*table, *b, field, std::get<std::string>(value));
    table->PostChangedRecord(*b);
  }

  // A table of ID (AutoInc) and N, ordered by ID and by N, with N = 0 … 39 in records 0 … 39,
  // opened in ID order: the order by N is not read yet.
  void CreateForty() {
    Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}});
    table->BeginUpdate();
    for (int n = 0; n < 40; ++n) Add(*table, {{"N", n}});
    table->EndUpdate();
    Reopen();
  }
  // Another program's commit: records 3 and 25 move to the front of the order by N and record 10
  // is deleted, which leaves the file's length as it was. The child inherits no lock of this
  // process (none is held while it runs) and commits as any other program would.
  void AnotherProgramMovesAndDeletes() {
    ASSERT_TRUE(test::InAnotherProgram([&] {
      auto other = test::OpenTable(file);
      other->BeginUpdate();
      auto b = other->NewRecordBuffer();
      for (int32_t r : {3, 25}) {
        other->FetchRecord(other->RowOfRecord(r), *b);
        test::SetInt(*other, *b, "N", -r);
        other->PostChangedRecord(*b);
      }
      other->MarkRecordDeleted(other->RowOfRecord(10));
      other->EndUpdate();
    }));
  }

  aphora::test::TTestFolder dir;
  std::string file;
  TKivoDB db;
  std::unique_ptr<TKDOpenTable> table;
};

TEST_F(IndexTest, FirstRecordLinksItemZeroAlone) {
  Create({FieldItem("S", ftString, 5)}, {{"ByS", 0, {"S"}}});
  auto key = table->NewRecordBuffer();
  EXPECT_EQ(table->Search(0, *key, false).Outcome, soEmpty);
  EXPECT_EQ(table->InsertionPosition(0, *key), 0);
  Add(*table, {{"S", std::string("x")}});
  const auto bytes = test::ReadBytes(file);
  const int32_t tab = test::Int32At(bytes, 3821 + 4181 + 66);
  EXPECT_EQ(tab, 8642 + 5124 + 6);  // the index tab follows the first record
  EXPECT_EQ(test::Int32At(bytes, size_t(tab)), 0);
  EXPECT_EQ(test::Int32At(bytes, size_t(tab) + 4), 0);
  EXPECT_EQ(test::Int32At(bytes, size_t(tab) + 8), -1);
  EXPECT_EQ(bytes.size(), size_t(tab) + 8196);
}

TEST_F(IndexTest, AscendingAndDescendingListsOnDisk) {
  Create({FieldItem("S", ftString, 5)}, {{"Up", 0, {"S"}}, {"Down", tiDescending, {"S"}}});
  for (const char* s : {"B", "A", "C"}) Add(*table, {{"S", std::string(s)}});
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{2, 0, 1}));
  const auto bytes = test::ReadBytes(file);
  EXPECT_EQ(test::Int32At(bytes, 3821 + 4181 + 70), 1);  // HeadItem of "Up" is A's item
  Reopen("Down");
  EXPECT_EQ(test::Column(*table, "S"), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(IndexTest, CaseSensitiveAndCaseInsensitiveKeys) {
  Create({FieldItem("S", ftString, 10)}, {{"Cs", 0, {"S"}}, {"Ci", tiUnique | tiCaseInsensitive, {"S"}}});
  Add(*table, {{"S", std::string("apple")}});
  Add(*table, {{"S", std::string("Banana")}});
  try {
    Add(*table, {{"S", std::string("Apple")}});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Invalid unique field value 'Apple'");
  }
  Reopen("Cs");
  auto key = table->NewRecordBuffer();
  test::SetText(*table, *key, "S", "Apple");
  EXPECT_NE(table->Search(0, *key, false).Outcome, soEqual);
  EXPECT_EQ(table->Search(0, *key, false, true).Outcome, soEqual);  // a case-insensitive search finds apple
  EXPECT_EQ(test::Column(*table, "S"), (std::vector<std::string>{"apple", "Banana"}));  // the locale's order, not bytes
}

TEST_F(IndexTest, EqualKeyGoesBehindTheEntryTheSearchMeets) {
  Create({FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}});
  Reopen("ByN");
  for (int n : {3, 5, 7}) Add(*table, {{"N", n}});
  Add(*table, {{"N", 5}});
  EXPECT_EQ(test::Rows(*table), (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(table->PlacedRow(), 2);
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 1, 3, 2}));
}

// Keys that keep growing are first compared with the last entry; whatever follows, every key
// lands where the binary search puts it, and a key equal to the last one is still refused.
TEST_F(IndexTest, GrowingKeysAndTheKeysAmongThemLandWhereTheSearchPutsThem) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}});
  for (int n : {1, 2, 3, 3, 2, 9}) Add(*table, {{"N", n}});
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{0, 1, 4, 2, 3, 5}));
  for (const int32_t id : {6, 3}) {
    const std::string error = test::ErrorOf([&] { Add(*table, {{"ID", id}, {"N", 0}}); });
    EXPECT_EQ(error, "Invalid unique field value '" + std::to_string(id) + "'");
  }
  Add(*table, {{"ID", 10}, {"N", 10}});
  Add(*table, {{"ID", 8}, {"N", 8}});
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 7, 6}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{0, 1, 4, 2, 3, 7, 5, 6}));
  Reopen();
  EXPECT_EQ(test::Column(*table, "ID"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8", "10"}));
}

TEST_F(IndexTest, ChangedKeyMovesToTheHeadAndBack) {
  Create({FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}, {"ByNDesc", tiDescending, {"N"}}});
  for (int n : {10, 20, 30, 40}) Add(*table, {{"N", n}});
  Reopen("ByN");
  SetKey(2, "N", 1);  // 30 -> 1: first
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{2, 0, 1, 3}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{3, 1, 0, 2}));
  EXPECT_EQ(test::Int32At(test::ReadBytes(file), 3821 + 4181 + 70), 2);
  EXPECT_EQ(table->PlacedRow(), 0);
  SetKey(0, "N", 25);  // back into the middle, behind 20
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(test::Rows(*table), (std::vector<int32_t>{0, 1, 2, 3}));
  SetKey(1, "N", 99);  // to the end
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 2, 3, 1}));
  Reopen("ByN");
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"10", "25", "40", "99"}));
  Reopen("ByNDesc");
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"99", "40", "25", "10"}));
}

// A rewrite moves the record only in the indexes whose key it changes; the others are not searched.
TEST_F(IndexTest, OnlyIndexesWhoseKeyChangedMoveTheRecord) {
  Create({FieldItem("N", ftInteger), FieldItem("S", ftString, 10), FieldItem("F", ftInteger)},
         {{"ByN", 0, {"N"}}, {"ByS", 0, {"S"}}});
  Add(*table, {{"N", 10}, {"S", "b"}});
  Add(*table, {{"N", 20}, {"S", "c"}});
  Add(*table, {{"N", 30}, {"S", "a"}});
  Reopen("ByS");
  SetKey(0, "F", 7);  // not a key: both lists stay
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{2, 0, 1}));
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);  // "a": a key and a non-key field in one post
  test::SetText(*table, *b, "S", "z");
  test::SetInt(*table, *b, "F", 8);
  table->PostChangedRecord(*b);
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(test::Rows(*table), (std::vector<int32_t>{0, 1, 2}));
  Reopen("ByS");
  EXPECT_EQ(test::Column(*table, "F"), (std::vector<std::string>{"0", "0", "8"}));
}

TEST_F(IndexTest, UniqueKeyMayBeChangedToItsOwnValue) {
  Create({FieldItem("N", ftInteger), FieldItem("M", ftInteger)}, {{"ByN", tiUnique, {"N"}}});
  Add(*table, {{"N", 1}});
  Add(*table, {{"N", 2}});
  EXPECT_NO_THROW(SetKey(0, "N", 1));
  try {
    SetKey(0, "N", 2);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Invalid unique field value '2'");
  }
}

TEST_F(IndexTest, UniqueMessageJoinsAllKeyFieldsForNewRecords) {
  Create({FieldItem("N", ftInteger), FieldItem("S", ftString, 9)}, {{"Both", tiUnique, {"N", "S"}}});
  Add(*table, {{"N", 12}, {"S", std::string("Smith")}});
  Add(*table, {{"N", 12}, {"S", std::string("Jones")}});
  try {
    Add(*table, {{"N", 12}, {"S", std::string("Smith")}});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Invalid unique field value '12,Smith'");
  }
  try {
    SetKey(1, "S", "Smith");  // no primary index: rows are in record order, row 1 is Jones
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Invalid unique field value '12'");
  }
}

TEST_F(IndexTest, DeletedRecordStaysLinkedOnDiskButLeavesTheLists) {
  Create({FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}});
  for (int n : {3, 1, 2}) Add(*table, {{"N", n}});
  Reopen("ByN");
  table->MarkRecordDeleted(0);  // N = 1
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{1, 2, 0}));
  Reopen("ByN");
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"2", "3"}));
  Add(*table, {{"N", 0}});  // new head links to the deleted item, which stays skipped
  Reopen("ByN");
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"0", "2", "3"}));
}

TEST_F(IndexTest, OrderRulePicksNamedThenPrimaryThenRecordOrder) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}});
  Add(*table, {{"ID", 3}, {"N", 1}});
  Add(*table, {{"ID", 1}, {"N", 2}});
  Add(*table, {{"ID", 2}, {"N", 3}});
  Reopen("");
  EXPECT_EQ(test::Rows(*table), (std::vector<int32_t>{1, 2, 0}));
  Reopen("nosuchindex");
  EXPECT_EQ(test::Rows(*table), (std::vector<int32_t>{1, 2, 0}));
  Reopen("byn");
  EXPECT_EQ(test::Rows(*table), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(IndexTest, SearchesByChosenIndexWithPrefixAndCase) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("S", ftString, 20)}, {{"ByS", 0, {"S"}}, {"BySCi", tiCaseInsensitive, {"S"}}});
  for (const char* s : {"alpha", "Beta", "gamma", "delta"}) Add(*table, {{"S", std::string(s)}});
  EXPECT_EQ(table->ChooseIndex({0}, true), 0);  // a number key ignores the case option
  EXPECT_EQ(table->ChooseIndex({1}, false), 1);
  EXPECT_EQ(table->ChooseIndex({1}, true), 2);
  EXPECT_EQ(table->ChooseIndex({0, 1}, false), -1);

  auto key = table->NewRecordBuffer();
  struct Case {
    std::string text;
    int index;
    bool prefix;
    int32_t expected;  // record number, or -1
  };
  const Case cases[] = {
      {"gamma", 1, false, 2}, {"gam", 1, false, -1}, {"gam", 1, true, 2}, {"GAM", 2, true, 2},
      {"beta", 1, false, -1}, {"beta", 2, false, 1}, {"", 1, true, -1},
  };
  for (const Case& c : cases) {
    test::SetText(*table, *key, "S", c.text);
    const int64_t row = table->SearchRow(c.index, *key, c.prefix, false);
    EXPECT_EQ(row < 0 ? -1 : table->RowOrder()[size_t(row)].RecordNumber, c.expected) << c.text;
  }
  test::SetInt(*table, *key, "ID", 3);
  EXPECT_EQ(table->SearchRow(0, *key, false, false), 2);
}

TEST_F(IndexTest, ManyRecordsStayInOrderAcrossBlocks) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger), FieldItem("S", ftString, 8)},
         {{"ByN", 0, {"N"}}, {"BySDesc", tiDescending, {"S"}}});
  table->BeginUpdate();
  uint32_t seed = 7;
  for (int i = 0; i < 2500; ++i) {
    seed = seed * 1103515245 + 12345;
    Add(*table, {{"N", int32_t(seed >> 16) % 1000}, {"S", "k" + std::to_string(seed % 997)}});
  }
  table->EndUpdate();
  for (int64_t row = 0; row < 300; row += 3) table->MarkRecordDeleted(row);
  Reopen("ByN");
  auto numbers = test::Column(*table, "N");
  EXPECT_EQ(numbers.size(), 2400u);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); }));
  Reopen("BySDesc");
  auto texts = test::Column(*table, "S");
  EXPECT_TRUE(std::is_sorted(texts.rbegin(), texts.rend(), [](const std::string& a, const std::string& b) { return CompareText(a, b, false) < 0; }));
}

// Keys are placed by their short prefixes where those differ and by the full comparison where
// they tie: every order must come out as the full comparison sorts it, for texts that share long
// starts, differ only in accents or case, are empty or not UTF-8, in ascending, descending,
// case-blind, memo and two-field keys; half of the records are added after a reopen, so the
// prefixes of the first half are made from the file, and some keys are changed on the way.
TEST_F(IndexTest, AwkwardKeysLandWhereTheFullComparisonPutsThem) {
  Create({FieldItem("T", ftString, 40), FieldItem("N", ftInteger), FieldItem("M", ftMemo)},
         {{"ByT", 0, {"T"}},
          {"ByTDesc", tiDescending, {"T"}},
          {"ByTCi", tiCaseInsensitive, {"T"}},
          {"ByTN", 0, {"T", "N"}},
          {"ByNTDesc", tiDescending | tiCaseInsensitive, {"N", "T"}},
          {"ByM", 0, {"M"}}});
  const std::vector<std::string> texts = {
      "", "a", "A", "á", "à", "a\xCC\x81", "ä", "ae", "æ", "ß", "ss", "Straße", "strasse", "résumé", "Resume",
      "RÉSUMÉ", "a b", "ab", "a-b", "10", "9", "Ωμέγα", "日本語", "😀", "\xFF\xFE", "a\xC3",
      "The wisdom of the ages is great", "The wisdom of the ages is greater", "The wisdom of the ages is Great",
      "the wisdom of the ages is great", "The wisdom of the áges is great", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};
  std::vector<std::pair<std::string, int32_t>> keys;
  for (size_t i = 0; i < texts.size(); ++i)
    for (int32_t n : {-7, 0, 3}) keys.push_back({texts[(i * 7 + size_t(n + 7)) % texts.size()], n});
  uint32_t seed = 11;
  for (size_t i = keys.size() - 1; i > 0; --i) {
    seed = seed * 1103515245 + 12345;
    std::swap(keys[i], keys[(seed >> 8) % (i + 1)]);
  }
  const auto add = [&](const std::pair<std::string, int32_t>& key) {
    auto b = table->NewRecordBuffer();
    test::SetText(*table, *b, "T", key.first);
    test::SetInt(*table, *b, "N", key.second);
    test::SetText(*table, *b, "M", key.first + " memo");
    table->PostNewRecord(*b);
  };
  for (size_t i = 0; i < keys.size() / 2; ++i) add(keys[i]);
  Reopen();
  for (size_t i = keys.size() / 2; i < keys.size(); ++i) add(keys[i]);
  for (int32_t record : {4, 40, 70}) {
    auto b = table->NewRecordBuffer();
    table->FetchRecord(table->RowOfRecord(record), *b);
    test::SetText(*table, *b, "T", "The wisdom of the ages is grey");
    test::SetText(*table, *b, "M", "résumé " + std::to_string(record));
    table->PostChangedRecord(*b);
    add({"The wisdom of the ages is grew", record});
  }
  table.reset();
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
  Reopen("ByT");
  auto column = test::Column(*table, "T");
  EXPECT_EQ(column.size(), keys.size() + 3);
  EXPECT_TRUE(std::is_sorted(column.begin(), column.end(),
                             [](const std::string& a, const std::string& b) { return CompareText(a, b, false) < 0; }));
}

// A changed key is compared by its new value from then on, not by the prefix of the old one.
TEST_F(IndexTest, AChangedKeyIsComparedByItsNewValue) {
  Create({FieldItem("S", ftString, 10)}, {{"ByS", 0, {"S"}}});
  Reopen("ByS");
  for (const char* s : {"a", "m", "z"}) Add(*table, {{"S", std::string(s)}});
  SetKey(1, "S", std::string("zz"));  // m becomes zz: a, z, zz
  Add(*table, {{"S", std::string("y")}});
  Add(*table, {{"S", std::string("zzz")}});
  EXPECT_EQ(test::Column(*table, "S"), (std::vector<std::string>{"a", "y", "z", "zz", "zzz"}));
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 3, 2, 1, 4}));
}

// An ascending and a descending index on one number key share the prefixes of their keys, kept
// narrow: a changed key must be compared by its new value in both orders.
TEST_F(IndexTest, AChangedNumberKeyIsComparedByItsNewValueInBothDirections) {
  Create({FieldItem("N", ftInteger)}, {{"ByN", 0, {"N"}}, {"ByNDesc", tiDescending, {"N"}}});
  Reopen("ByN");
  for (int32_t n : {10, 50, 90}) Add(*table, {{"N", n}});
  SetKey(1, "N", 95);  // 50 becomes 95: 10, 90, 95
  for (int32_t n : {92, 99}) Add(*table, {{"N", n}});
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"10", "90", "92", "95", "99"}));
  EXPECT_EQ(DiskOrder(0), (std::vector<int32_t>{0, 2, 3, 1, 4}));
  EXPECT_EQ(DiskOrder(1), (std::vector<int32_t>{4, 1, 3, 2, 0}));
}

// An order not read at the load is read against the record tab read then (which records are
// deleted, where each lies): after another program's commit the table is read again instead,
// else the deleted record would come back and the rows would mix two states of the file.
TEST_F(IndexTest, AnOrderReadLateSeesWhatAnotherProgramCommittedSinceTheLoad) {
  CreateForty();
  AnotherProgramMovesAndDeletes();
  table->ApplyOrderRule("ByN");
  const auto ns = test::Column(*table, "N");
  ASSERT_EQ(ns.size(), 39u);
  EXPECT_EQ(std::vector<std::string>(ns.begin(), ns.begin() + 4), (std::vector<std::string>{"-25", "-3", "0", "1"}));
  EXPECT_EQ(std::count(ns.begin(), ns.end(), "10"), 0);
  auto fresh = test::OpenTable(file);
  fresh->ApplyOrderRule("ByN");
  EXPECT_EQ(test::Column(*fresh, "N"), ns);
}

// A change reads every order it has not read yet, under the writer's lock and before it changes
// anything; when another program committed since the load, the whole table is read again and the
// record the caller meant is found by its number. Otherwise an add would link its item into a
// list it never read, and a rewrite or delete given a row from before would hit the wrong record.
TEST_F(IndexTest, AChangeReadsEveryOrderFirstAndFollowsAnotherProgramsCommit) {
  struct Case {
    const char* what;
    std::function<void(TKDOpenTable&, int64_t row)> change;  // row: where record 20 stood at the load
    std::vector<int> added, removed;                          // N values the change adds and removes
  };
  const Case cases[] = {
      {"add",
       [](TKDOpenTable& t, int64_t) {
         auto b = t.NewRecordBuffer();
         test::SetInt(t, *b, "N", 20);
         t.StoreNewRecord(*b);
       },
       {20}, {}},
      {"rewrite",
       [](TKDOpenTable& t, int64_t row) {
         auto b = t.NewRecordBuffer();
         t.FetchRecord(row, *b);
         test::SetInt(t, *b, "N", 100);
         t.StoreChangedRecord(*b, row);
       },
       {100}, {20}},
      {"delete", [](TKDOpenTable& t, int64_t row) { t.MarkRecordDeleted(row); }, {}, {20}},
  };
  for (const Case& c : cases) {
    CreateForty();
    const int64_t row = table->RowOfRecord(20);
    AnotherProgramMovesAndDeletes();
    c.change(*table, row);
    EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{}) << c.what;
    // What the other program left, with this change: a wrong record changed shows here too.
    std::vector<int> ns = {-25, -3};
    for (int n = 0; n < 40; ++n)
      if (n != 3 && n != 10 && n != 25) ns.push_back(n);
    for (int n : c.removed) ns.erase(std::find(ns.begin(), ns.end(), n));
    ns.insert(ns.end(), c.added.begin(), c.added.end());
    std::sort(ns.begin(), ns.end());
    std::vector<std::string> expected;
    for (int n : ns) expected.push_back(std::to_string(n));
    auto fresh = test::OpenTable(file);
    fresh->ApplyOrderRule("ByN");
    EXPECT_EQ(test::Column(*fresh, "N"), expected) << c.what;
    table->ApplyOrderRule("ByN");
    EXPECT_EQ(test::Rows(*table), test::Rows(*fresh)) << c.what;
  }
}

}  // namespace
}  // namespace kivo
