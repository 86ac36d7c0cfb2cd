// SPDX-License-Identifier: GPL-3.0-or-later
// The author file: what a new one holds, when none is made, and several programs creating the
// same new author at once or being killed while they create it.
#include "library/authordb.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "engine/check.h"
#include "engine/fieldtypes.h"
#include "engine/kivotable.h"
#include "engine/medium.h"
#include "library/layout.h"
#include "library/newdatabase.h"
#include "library/quotes.h"
#include "library/search.h"
#include "library/updatescope.h"
#include "platform/atomicfile.h"
#include "tests/library/killed_creation.h"
#include "tests/platform/programs.h"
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
  // The new file is built in a hidden folder beside its place first; a file in the way of that
  // folder makes the build fail.
  f.MakeFile(std::string("Poets/") + kBuildFolderName, "in the way");
  EXPECT_FALSE(CreateAuthorFile(db, Folder(), "Shelley.aphdb"));
  EXPECT_FALSE(f.Exists("Poets/Shelley.aphdb"));
  EXPECT_EQ(db.DatabaseName(), "");
}

TEST_F(AuthorFileTest, NeverReplacesWhatHoldsTheNameAlready) {
  // A folder named like an author file is no author, but the new file does not take its place.
  f.MakeFile("Poets/Shelley.aphdb/Ozymandias.txt", "kept");
  EXPECT_FALSE(CreateAuthorFile(db, Folder(), "Shelley.aphdb"));
  EXPECT_EQ(f.Read("Poets/Shelley.aphdb/Ozymandias.txt"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
}

constexpr int kAddedToExisting = 0;
constexpr int kCreatedTheAuthor = 10;

// Several programs adding at once for one author that does not exist yet, as `aphora add` does:
// library folders, category folder, the author file, the quotation. Every quotation lands, in
// one author file made by one of them, which passes the engine's check; nothing else is left.
// The record changes the windows make on their open table: a new quotation gets every field and an
// ID, a change finds it again by that ID and leaves its font, and a run of changes that an error
// leaves drops the record being added and ends, so the table goes on working.
TEST_F(AuthorFileTest, QuotationsAreAddedAndChangedOnTheOpenTable) {
  ASSERT_TRUE(CreateAuthorFile(db, Folder(), "Byron.aphdb"));
  const std::string file = Folder() + "Byron.aphdb";
  TKivoTable table;
  table.SetDatabaseName(file);
  table.SetTableName(kQuoteTable);
  table.Open();
  const TQuote added{"She walks in beauty\r\nlike the night", -44, 80};
  const int32_t id = AddQuote(table, added);
  TQuote changed{"So we'll go no more a roving", 1817, 90};
  changed.OnScrSaver = true;
  changed.Font.Name = "Garamond";
  UpdateQuote(table, id, changed);
  try {
    UpdateQuote(table, id + 1, changed);
    ADD_FAILURE() << "a quotation that is not there was changed";
  } catch (const EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "The quote is no longer in the file: another program may have deleted it.");
  }
  try {
    TUpdateScope update(table);
    table.Append();
    table.FieldByName(kFieldQText).SetAsString("never stored");
    throw std::runtime_error("a step that failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(table.State(), dsBrowse);
  AddQuote(table, {"Written after it", 0, 0});
  table.Close();

  const std::vector<TQuote> stored = ReadQuotes(file);
  ASSERT_EQ(stored.size(), 2u);
  TQuote expected = changed;
  expected.ID = id;
  expected.Font = added.Font;  // the editor does not change the font
  EXPECT_EQ(stored[0], expected);
  EXPECT_EQ(stored[1].Text, "Written after it");
}

// The disk is asked to wait once for a new author file, just before it takes its name: the file's
// bytes, then its name, then the folder that holds the name. The build before that, which no
// program can see, waits for nothing, also when it holds the author's first quotations; a change
// of the placed file, which other programs may have open, is flushed behind its journal again,
// once for its quotations with their sources.
TEST_F(AuthorFileTest, ANewFileIsFlushedOnceJustBeforeItTakesItsName) {
  std::string file;
  std::vector<std::string> steps;
  SetFaultHook([&](TFaultPoint point) {
    if (point == TFaultPoint::Sync) steps.push_back("file flush");
    if (point == TFaultPoint::JournalSync) steps.push_back("journal flush");
    return TFault{};
  });
  SetPlaceStepHook([&](TPlaceStep step) {
    const bool named = std::filesystem::exists(file);
    if (step == TPlaceStep::FileFlushed) steps.push_back(named ? "named before its flush" : "placing: file flush");
    if (step == TPlaceStep::Renamed) steps.push_back(named ? "placing: rename" : "rename left no file");
    if (step == TPlaceStep::FolderFlushed) steps.push_back("placing: folder flush");
  });
  TQuote sourced{"She walks in beauty", 1814, 90};
  sourced.Source = "Lord Byron, Hebrew Melodies";
  const std::vector<TQuote> quotes = {sourced, TQuote{"So we'll go no more a roving"}};
  const std::vector<std::string> placing = {"placing: file flush", "placing: rename", "placing: folder flush"};
  const std::vector<std::string> oneChange = {"journal flush", "file flush"};
  const struct {
    const char* author;
    bool quotesInTheBuild;
  } cases[] = {{"Byron", false}, {"Shelley", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.author);
    file = Folder() + c.author + ".aphdb";
    steps.clear();
    std::string made;
    const bool created = c.quotesInTheBuild ? CreateAuthorWithQuotes(Folder(), c.author, quotes, made)
                                            : CreateAuthorFile(db, Folder(), AuthorFileName(c.author));
    EXPECT_TRUE(created);
    EXPECT_EQ(std::exchange(steps, {}), placing);
    if (!c.quotesInTheBuild) {
      AppendQuotes(file, quotes);
      EXPECT_EQ(steps, oneChange);
    }
    EXPECT_EQ(kivo::CheckDatabase(file, kivo::mtDisk), std::vector<std::string>{});
    const std::vector<TQuote> stored = ReadQuotes(file);
    EXPECT_EQ(stored.size(), 2u);
    if (!stored.empty()) {
      EXPECT_EQ(stored[0].Source, sourced.Source);
    }
  }
  SetFaultHook({});
  SetPlaceStepHook({});
}

TEST(NewAuthorRaceTest, EveryProgramsQuotationLandsInTheOneNewAuthorFile) {
  const struct {
    const char* what;
    bool libraryExists;
    std::vector<std::string> names;  // taken in turn by the programs
    bool quotesInTheBuild = false;   // the quotation comes with the new file, as imports add them
  } cases[] = {
      {"an existing library", true, {"New Author"}},
      {"a brand-new library", false, {"New Author"}},
      {"names differing in letter case", true, {"Smith", "smith", "SMITH"}},
      {"the quotations in the new file", true, {"Smith", "smith", "SMITH"}, true},
  };
  constexpr int kPrograms = 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TTestFolder home;
    const std::string folder = home / "Aphora/Categories/Poets/Romantic/";
    if (c.libraryExists) {
      ASSERT_TRUE(CreateLibraryFolders(home.Path()));
      home.MakeFolder("Aphora/Categories/Poets/Romantic");
    }
    const std::vector<int> codes = test::RunTogether(kPrograms, [&](int i) {
      kivo::SetSyncToDisk(false);
      std::error_code ec;
      if (!CreateLibraryFolders(home.Path()) || (std::filesystem::create_directories(folder, ec), ec)) return 2;
      const std::string& name = c.names[size_t(i) % c.names.size()];
      const TQuote quote{"Quotation of program " + std::to_string(i), i, i};
      bool created = false;
      std::string file;
      if (c.quotesInTheBuild) {
        created = CreateAuthorWithQuotes(folder, name, {quote}, file);
        if (!created) AppendQuotes(file, {quote});
      } else {
        file = OpenOrCreateAuthor(folder, name, &created);
        AppendQuotes(file, {quote});
      }
      return created ? kCreatedTheAuthor : kAddedToExisting;
    });
    ASSERT_EQ(codes.size(), size_t(kPrograms));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kCreatedTheAuthor), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kAddedToExisting), kPrograms - 1);

    const std::vector<std::string> authors = ListAuthorFiles(folder);
    ASSERT_EQ(authors.size(), 1u);
    EXPECT_NE(std::find(c.names.begin(), c.names.end(), authors[0]), c.names.end());
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{AuthorFileName(authors[0])});

    const std::string file = folder + AuthorFileName(authors[0]);
    EXPECT_EQ(kivo::CheckDatabase(file, kivo::mtDisk), std::vector<std::string>{});
    std::set<std::string> texts;
    for (const TQuote& quote : ReadQuotes(file)) texts.insert(quote.Text);
    std::set<std::string> expected;
    for (int i = 0; i < kPrograms; ++i) expected.insert("Quotation of program " + std::to_string(i));
    EXPECT_EQ(texts, expected);
  }
}

// What the listings of the windows and the `aphora` command show of a folder's authors.
std::vector<std::string> AuthorsShown(const std::string& home, const std::string& folder) {
  std::vector<std::string> shown = ListAuthorFiles(folder);
  for (const TAuthorRef& author : AuthorsBelow(home, CategoriesFolder(home))) shown.push_back(author.Path);
  TSearchQuery everyFile;
  everyFile.Folder = CategoriesFolder(home);
  everyFile.AuthorName = "-";  // any name of a build, if the search went where they lie
  TSearchEvents events;
  events.Found = [&](TSearchHit&& hit) { shown.push_back(hit.Path); };
  const std::atomic<bool> stop = false;
  SearchLibrary(home, everyFile, events, stop);
  const auto visit = [&](const auto& self, const std::vector<TFolderNode>& nodes) -> void {
    for (const TFolderNode& node : nodes) {
      if (node.Kind == ckCategory) shown.push_back(node.TreePath);
      self(self, node.Children);
    }
  };
  visit(visit, ScanLibrary(home).Nodes);
  if (BinHoldsSomething(folder)) shown.push_back("something to empty");
  return shown;
}

// A program killed at each step of building a new author file (every write and flush the engine
// makes) leaves nothing that any listing shows, and nothing in the way of the next creation,
// which also clears away what the killed ones left.
TEST(NewAuthorRaceTest, AProgramKilledWhileCreatingLeavesNothingInTheWay) {
  test::TTestFolder home;
  ASSERT_TRUE(CreateLibraryFolders(home.Path()));
  const std::string folder = CategoriesFolder(home.Path());
  const int kills = test::KillAtEachStep(
      [&] {
        kivo::TKivoDB db;
        return CreateAuthorFile(db, folder, "Byron.aphdb") ? kCreatedTheAuthor : 1;
      },
      kCreatedTheAuthor,
      [&](int step) {
        EXPECT_EQ(AuthorsShown(home.Path(), folder), std::vector<std::string>{}) << "killed at step " << step;
      });
  EXPECT_GT(kills, 10);
  // The last program made the file; the builds of the killed ones are gone with their folder.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"Byron.aphdb"});
  AppendQuotes(folder + "Byron.aphdb", {TQuote{"She walks in beauty", 1814, 90}});
  EXPECT_EQ(ReadQuotes(folder + "Byron.aphdb").size(), 1u);
  EXPECT_EQ(kivo::CheckDatabase(folder + "Byron.aphdb", kivo::mtDisk), std::vector<std::string>{});
}

// What a build leaves is cleared once its program is gone or it is too old to be anyone's work in
// progress; a running program's fresh build is left alone.
TEST(NewAuthorRaceTest, ClearsOnlyTheBuildsNoProgramIsWorkingOn) {
  test::TTestFolder f;
  f.MakeFolder("Poets");
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string alive = std::to_string(::getpid());
  const std::string builds = std::string("Poets/") + kBuildFolderName + "/";
  const struct {
    std::string name;
    bool old, cleared;
  } cases[] = {
      {std::to_string(gone) + "-1", false, true},
      {std::to_string(gone) + "-1-journal", false, true},
      {alive + "-2", true, true},
      {alive + "-3", false, false},
      {alive + "-3.kivodb-new", false, false},
  };
  for (const auto& c : cases) {
    f.MakeFile(builds + c.name);
    if (c.old)
      std::filesystem::last_write_time(f / (builds + c.name),
                                       std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  kivo::TKivoDB db;
  ASSERT_TRUE(CreateAuthorFile(db, f / "Poets/", "Byron.aphdb"));
  for (const auto& c : cases) EXPECT_EQ(f.Exists(builds + c.name), !c.cleared) << c.name;
  EXPECT_EQ(ListAuthorFiles(f / "Poets/"), std::vector<std::string>{"Byron"});
}

// An add that fails at any write or flush (a full disk) removes what it made: the author file
// and every folder on the way to its category, so a library it made is gone too; the run that
// meets no fault adds the quotation.
TEST(AddQuoteTest, AFailedAddRemovesWhatItMade) {
  test::TTestFolder f;
  const std::string home = f.Path() + "home/";
  const std::string folder = home + "Aphora/Categories/Poets/Romantic/";
  f.MakeFolder("home");
  for (int failAt = 1;; ++failAt) {
    int calls = 0;
    kivo::SetFaultHook([&](kivo::TFaultPoint) { return ++calls == failAt ? kivo::TFault{ENOSPC, true} : kivo::TFault{}; });
    bool failed = false;
    try {
      AddQuote(home, folder, "Byron", TQuote{"She walks in beauty", 1814, 90});
    } catch (const std::exception&) {
      failed = true;
    }
    kivo::SetFaultHook({});
    if (!failed) {
      EXPECT_GT(failAt, 2);
      EXPECT_EQ(ReadQuotes(folder + "Byron.aphdb").size(), 1u);
      break;
    }
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "failed at write " << failAt;
    ASSERT_LT(failAt, 1000);
  }
  // Into an author that is there, a failed add leaves the author, its category and its quotation.
  const TAddedQuote second = [&] {
    kivo::SetFaultHook([](kivo::TFaultPoint) { return kivo::TFault{ENOSPC}; });
    try {
      AddQuote(home, folder, "Byron", TQuote{"So we'll go no more a-roving"});
    } catch (const std::exception&) {
    }
    kivo::SetFaultHook({});
    return AddQuote(home, folder, "byron", TQuote{"So we'll go no more a-roving"});
  }();
  EXPECT_FALSE(second.NewAuthor);
  EXPECT_FALSE(second.NewCategory);
  EXPECT_EQ(second.File, folder + "Byron.aphdb");
  EXPECT_EQ(ReadQuotes(second.File).size(), 2u);
}

}  // namespace
}  // namespace aphora
