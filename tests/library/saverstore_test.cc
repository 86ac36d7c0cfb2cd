// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver quote store: its schema as the file's catalogue holds it, its picks, a reader
// and a writer sharing the file, and several programs creating it at once or killed while they do.
#include "library/saverstore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/check.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/kivotable.h"
#include "engine/medium.h"
#include "tests/library/killed_creation.h"
#include "tests/platform/programs.h"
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
  // The reason is the system's, for the organizer's message.
  f.MakeFile(".aphora-new", "in the way of the build");
  try {
    CreateSaverStore(db, Path());
    ADD_FAILURE() << "created";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(std::string(error.what()), "File exists");
  }
  EXPECT_FALSE(f.Exists("AphoraSS.SCRdb"));
  std::filesystem::remove(f / ".aphora-new");
  f.MakeFile("AphoraSS.SCRdb/kept");
  try {
    CreateSaverStore(db, Path());
    ADD_FAILURE() << "created";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(std::string(error.what()), "Is a directory");
  }
  EXPECT_EQ(f.Read("AphoraSS.SCRdb/kept"), "x");
  std::filesystem::remove_all(f / "AphoraSS.SCRdb");

  f.MakeFile("AphoraSS.SCRdb", std::string(4096, 'x'));
  TKivoTable table;
  EXPECT_THROW(OpenSaverStore(table, Path()), EDatabaseError);
  EXPECT_FALSE(table.Active());
}

// The names in a folder, hidden ones included.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Several programs opening the organizer at once in a library without a store (two Aphora started
// at the first login, say): each creates the store when it finds none, opens it and adds a pick.
// One store is made, never replaced or removed under another program, and holds every pick.
TEST(SaverStoreRaceTest, ProgramsCreatingTheStoreAtOnceShareOneAndKeepEveryPick) {
  constexpr int kPrograms = 8, kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::TTestFolder home;
    const std::string path = SaverStorePath(home.Path());
    const std::vector<int> codes = test::RunTogether(kPrograms, [&](int i) {
      kivo::SetSyncToDisk(false);
      if (!std::filesystem::exists(path)) {
        TKivoDB db;
        CreateSaverStore(db, path);
      }
      TKivoTable store;
      OpenSaverStore(store, path);
      TSaverPick pick;
      pick.AuthorName = "Byron";
      pick.OrigID = i;
      AppendSaverPick(store, pick);
      return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(kPrograms, 0));
    EXPECT_EQ(Entries(home.Path()), std::set<std::string>{"AphoraSS.SCRdb"});
    EXPECT_EQ(CheckDatabase(path, mtDisk), std::vector<std::string>{});
    TKivoTable store;
    OpenSaverStore(store, path);
    std::set<int64_t> picked;
    for (int64_t row = 1; row <= store.RecordCount(); ++row) {
      store.SetRecNo(row);
      picked.insert(store.FieldByName("OrigID").AsInteger());
    }
    EXPECT_EQ(store.RecordCount(), kPrograms);
    EXPECT_EQ(picked.size(), size_t(kPrograms));
  }
}

// A program killed at each write and flush of creating the store leaves no store at all (the
// organizer then makes it again), never a half-made one that no later start can open; the next
// creation works and clears what the killed ones left.
TEST(SaverStoreRaceTest, AProgramKilledWhileCreatingLeavesNoHalfMadeStore) {
  test::TTestFolder home;
  const std::string path = SaverStorePath(home.Path());
  const int kills = test::KillAtEachStep(
      [&] {
        TKivoDB db;
        return CreateSaverStore(db, path) ? 0 : 1;
      },
      0, [&](int step) { EXPECT_FALSE(std::filesystem::exists(path)) << "killed at step " << step; });
  EXPECT_GT(kills, 10);
  EXPECT_EQ(Entries(home.Path()), std::set<std::string>{"AphoraSS.SCRdb"});
  TKivoTable store;
  OpenSaverStore(store, path);
  EXPECT_EQ(store.RecordCount(), 0);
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
