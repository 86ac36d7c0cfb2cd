// Indexes: key order in memory and as linked lists on disk, searches, and moves of changed keys.
#include <gtest/gtest.h>

#include "engine/collation.h"
#include "engine/errors.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::Add;

class IndexTest : public ::testing::Test {
 protected:
  void Create(const std::vector<TFieldItem>& fields, const std::vector<std::tuple<std::string, TKDIndexOptions, std::vector<std::string>>>& indexes) {
    file = dir.File("i.kdb");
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

  test::TempDir dir;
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

}  // namespace
}  // namespace kivo
