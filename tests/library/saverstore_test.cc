// The screen saver quote store: its schema as the file's catalogue holds it, its picks, and a
// reader and a writer sharing the file.
#include "library/saverstore.h"

#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/kivotable.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using namespace kivo;

class SaverStoreTest : public ::testing::Test {
 protected:
  std::string Path() const { return SaverStorePath(f.Path()); }
  void Create() {
    TKivoDB db;
    CreateSaverStore(db, Path());
  }
  static TSaverPick Pick(const std::string& author, int32_t id, double date = 46000) {
    TSaverPick p;
    p.DateAdded = date;
    p.AuthorName = author;
    p.Category = "/lib/Aphora/Categories/Poets/";
    p.QTextName = "She walks in beauty";
    p.QText = "She walks in beauty, like the night\r\nOf cloudless climes";
    p.OrigID = id;
    return p;
  }

  test::TTestFolder f;
};

TEST_F(SaverStoreTest, CatalogueHoldsTheQuoteTableWithItsFieldsAndIndexes) {
  EXPECT_EQ(Path(), f.Path() + "AphoraSS.SCRdb");
  TKivoDB db;
  CreateSaverStore(db, Path());
  EXPECT_FALSE(db.Options().Compressed);
  EXPECT_FALSE(db.Options().Encrypted);
  ASSERT_EQ(db.TableDefs().Count(), 1);
  EXPECT_EQ(db.TableDefs().Items(0).Name, "Quote");

  TKivoTable table;
  OpenSaverStore(table, Path());  // the store opens as its readers open it
  // The stored descriptor, read beneath the cursor.
  TKDOpenTable stored(OpenMedium(Path(), mtDisk), 0);
  const TTableDescriptor& d = stored.Descriptor();
  EXPECT_EQ(d.TableName, "Quote");
  const struct {
    const char* name;
    uint8_t type;
    int32_t size;
  } fields[] = {
      {"ID", ftAutoInc, 0},        {"DateAdded", ftDate, 0}, {"AuthorName", ftString, 64},
      {"Category", ftString, 255}, {"QTextName", ftString, 32}, {"QText", ftMemo, 0},
      {"Year", ftInteger, 0},      {"Rating", ftInteger, 0}, {"OrigID", ftInteger, 0},
  };
  ASSERT_EQ(d.FieldCount, int32_t(std::size(fields)));
  for (size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(d.Fields[i].FieldName, fields[i].name);
    EXPECT_EQ(d.Fields[i].FieldType, fields[i].type) << fields[i].name;
    EXPECT_EQ(d.Fields[i].FieldSize, fields[i].size) << fields[i].name;
    EXPECT_EQ(d.Fields[i].DPMode, 0) << fields[i].name;
  }
  const struct {
    const char* name;
    TKDIndexOptions options;
    int32_t field;
  } indexes[] = {
      {"ID", tiPrimary, 0},          {"ByAuthorName", 0, 2}, {"ByAuthorNameDesc", 4, 2}, {"ByQTextName", 0, 4},
      {"ByQTextNameDesc", 4, 4},     {"ByDateAdded", 0, 1},  {"ByDateAddedDesc", 4, 1},
  };
  ASSERT_EQ(d.IndexCount, int32_t(std::size(indexes)));
  for (size_t i = 0; i < std::size(indexes); ++i) {
    EXPECT_EQ(d.Indexes[i].IndexName, indexes[i].name);
    EXPECT_EQ(d.Indexes[i].Options, indexes[i].options) << indexes[i].name;
    EXPECT_EQ(d.Indexes[i].FieldNumbers[0], indexes[i].field) << indexes[i].name;
    EXPECT_EQ(d.Indexes[i].FieldNumbers[1], -1) << indexes[i].name;
  }
  EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(SaverStoreTest, KeepsEveryPickAndItsOriginInIndexOrder) {
  Create();
  TKivoTable store;
  OpenSaverStore(store, Path(), "ByDateAdded");
  // The same quotation twice is two picks.
  AppendSaverPick(store, Pick("Byron", 7, 46002));
  AppendSaverPick(store, Pick("Byron", 7, 46001));
  AppendSaverPick(store, Pick("Austen", 3, 46003));
  ASSERT_EQ(store.RecordCount(), 3);

  store.SetRecNo(1);
  const TSaverPick first = ReadSaverPick(store);
  EXPECT_EQ(first.DateAdded, 46001);
  EXPECT_EQ(first.AuthorName, "Byron");
  EXPECT_EQ(first.Category, "/lib/Aphora/Categories/Poets/");
  EXPECT_EQ(first.QTextName, "She walks in beauty");
  EXPECT_EQ(first.QText, "She walks in beauty, like the night\r\nOf cloudless climes");
  EXPECT_EQ(first.OrigID, 7);
  EXPECT_EQ(store.FieldByName("Year").AsInteger(), 0);
  EXPECT_EQ(store.FieldByName("Rating").AsInteger(), 0);

  store.SetIndexName("ByAuthorNameDesc");
  store.SetRecNo(3);
  EXPECT_EQ(ReadSaverPick(store).AuthorName, "Austen");
}

TEST_F(SaverStoreTest, ANewReaderSeesWhatWasAddedWhileAnotherReaderHadTheFileOpen) {
  Create();
  TKivoTable writer, reader;
  OpenSaverStore(writer, Path(), "ByDateAdded");
  AppendSaverPick(writer, Pick("Byron", 1));
  OpenSaverStore(reader, Path());
  for (int32_t id = 2; id <= 4; ++id) AppendSaverPick(writer, Pick("Keats", id));
  reader.SetRecNo(1);
  EXPECT_EQ(reader.FieldByName("OrigID").AsInteger(), 1);

  TKivoTable next;
  OpenSaverStore(next, Path());
  ASSERT_EQ(next.RecordCount(), 4);
  for (int row = 1; row <= 4; ++row) {
    next.SetRecNo(row);
    EXPECT_EQ(next.FieldByName("OrigID").AsInteger(), row);
  }
  // The writer goes on after the readers: nothing of theirs is lost and nothing is doubled.
  reader.Close();
  next.Close();
  AppendSaverPick(writer, Pick("Shelley", 5));
  OpenSaverStore(next, Path());
  EXPECT_EQ(next.RecordCount(), 5);
}

TEST_F(SaverStoreTest, RaisesWhenItCannotCreateOrOpenAndLeavesNoHalfMadeFile) {
  TKivoDB db;
  EXPECT_THROW(CreateSaverStore(db, f / "missing/AphoraSS.SCRdb"), EDatabaseError);
  EXPECT_FALSE(f.Exists("missing"));

  f.MakeFile("AphoraSS.SCRdb", std::string(4096, 'x'));
  TKivoTable table;
  EXPECT_THROW(OpenSaverStore(table, Path()), EDatabaseError);
  EXPECT_FALSE(table.Active());
}

TEST(SaverCategoryText, IsThePathBelowTheCategoriesFolder) {
  const struct {
    const char* category;
    const char* text;
  } cases[] = {
      {"/lib/Aphora/Categories/Poets/", "Poets/"},
      {"/lib/Aphora/Categories/Poets/Romantic/", "Poets/Romantic/"},
      {"/lib/Aphora/Categories/", ""},
      {"/lib/Aphora/Deleted/Poets/", "/lib/Aphora/Deleted/Poets/"},
      {"/elsewhere/", "/elsewhere/"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaverCategoryText(c.category, "/lib/"), c.text) << c.category;
}

}  // namespace
}  // namespace aphora
