#include "library/authordb.h"

#include <gtest/gtest.h>

#include "engine/fieldtypes.h"
#include "engine/kivotable.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using namespace kivo;

class AuthorFileTest : public ::testing::Test {
 protected:
  std::string Folder() const { return f / "Poets/"; }
  void SetUp() override { f.MakeFolder("Poets"); }

  test::TTestFolder f;
  TKivoDB db;
};

TEST_F(AuthorFileTest, HoldsTheQuoteTableWithItsFieldsAndIndexes) {
  ASSERT_TRUE(CreateAuthorFile(db, Folder(), "Byron.aphdb"));
  EXPECT_EQ(db.DatabaseName(), f / "Poets/Byron.aphdb");
  ASSERT_EQ(db.TableDefs().Count(), 1);
  EXPECT_EQ(db.TableDefs().Items(0).Name, "Quote");

  TKivoTable table;
  table.SetDatabaseName(f / "Poets/Byron.aphdb");
  table.SetTableName("Quote");
  table.Open();
  const struct {
    const char* name;
    int type;
    int size;
  } fields[] = {
      {"ID", ftAutoInc, 0},         {"OnScrSaver", ftBoolean, 0},  {"QTextName", ftString, 32},
      {"QText", ftMemo, 0},         {"Year", ftInteger, 0},        {"Rating", ftInteger, 0},
      {"SGFontName", ftString, 64}, {"SGFontColor", ftInteger, 0}, {"SGFontSize", ftInteger, 0},
      {"SGFontBold", ftBoolean, 0}, {"SGFontUnder", ftBoolean, 0}, {"SGFontStrike", ftBoolean, 0},
      {"SGFontItalic", ftBoolean, 0},
  };
  ASSERT_EQ(table.Fields().size(), std::size(fields));
  for (size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(table.Fields()[i]->FieldName(), fields[i].name);
    EXPECT_EQ(table.Fields()[i]->DataType(), fields[i].type) << fields[i].name;
    if (fields[i].size) {
      EXPECT_EQ(table.Fields()[i]->Size(), fields[i].size) << fields[i].name;
    }
  }
  const struct {
    const char* name;
    TKDIndexOptions options;
    int field;
  } indexes[] = {
      {"ID", tiPrimary, 0},         {"ByQTextName", 0, 2}, {"ByQTextNameDesc", tiDescending, 2}, {"ByYear", 0, 4},
      {"ByYearDesc", tiDescending, 4}, {"ByRating", 0, 5}, {"ByRatingDesc", tiDescending, 5},
  };
  const auto& defs = table.IndexDefs();
  ASSERT_EQ(defs.size(), std::size(indexes));
  for (size_t i = 0; i < std::size(indexes); ++i) {
    EXPECT_EQ(defs[i].Name, indexes[i].name);
    EXPECT_EQ(defs[i].Options, indexes[i].options) << indexes[i].name;
    EXPECT_EQ(defs[i].FieldNumbers, std::vector<int>{indexes[i].field}) << indexes[i].name;
  }
  table.Append();
  table.FieldByName("QText").SetAsString("Of all the words of tongue and pen");
  table.FieldByName("Year").SetAsInteger(-44);
  table.Post();
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
}

TEST_F(AuthorFileTest, LeavesTheDiskAloneWhenItCannotCreate) {
  f.MakeFile("Poets/Keats.aphdb", "not touched");
  f.MakeFile("Elsewhere.aphdb", "outside");
  const struct {
    std::string folder, fileName;
  } refused[] = {
      {Folder(), "Keats.aphdb"},          // exists
      {Folder(), "KEATS.aphdb"},          // exists, letter case aside
      {f / "Missing/", "Byron.aphdb"},    // no folder
      {Folder(), ".aphdb"},               // no name
      {Folder(), " \t.aphdb"},            // blank name
      {Folder(), "../Elsewhere.aphdb"},   // leaves the folder
      {Folder(), "a/b.aphdb"},
      {Folder(), "..aphdb"},
      {Folder(), "Byron"},                // not an author file name
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(CreateAuthorFile(db, c.folder, c.fileName)) << c.fileName;
  }
  EXPECT_EQ(f.Read("Poets/Keats.aphdb"), "not touched");
  EXPECT_EQ(f.Read("Elsewhere.aphdb"), "outside");
  EXPECT_FALSE(f.Exists("Poets/Byron"));
  EXPECT_FALSE(f.Exists("Missing"));
}

TEST_F(AuthorFileTest, SaysWhenTheFileCannotBeWritten) {
  // The engine writes the new file beside its place first; a folder in the way makes that fail.
  f.MakeFolder("Poets/Shelley.aphdb.kivodb-new");
  EXPECT_FALSE(CreateAuthorFile(db, Folder(), "Shelley.aphdb"));
  EXPECT_FALSE(f.Exists("Poets/Shelley.aphdb"));
}

}  // namespace
}  // namespace aphora
