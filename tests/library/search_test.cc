// SPDX-License-Identifier: GPL-3.0-or-later
// The library search: the text test (letter case, whole words, any script) and the folder walk
// (what it enters, what it reports and in which order, damaged files, stopping).
#include "library/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <thread>

#include "engine/medium.h"
#include "tests/library/author_files.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TQuote;

TSearchQuery Query(const std::string& text, const std::string& authorName = "", const std::string& folder = "") {
  TSearchQuery query;
  query.Folder = folder;
  query.AuthorName = authorName;
  query.Text = text;
  return query;
}

TEST(TextMatcher, FindsTextAsTheUserMeansIt) {
  const struct {
    const char* pattern;
    const char* text;
    bool caseSensitive, wholeWords, found;
  } cases[] = {
      {"love", "All you need is LOVE.", false, false, true},
      {"love", "All you need is LOVE.", true, false, false},
      {"ÉTÉ", "un été chaud", false, false, true},  // case folding beyond ASCII
      {"ÉTÉ", "un été chaud", true, false, false},
      {"STRASSE", "die Straße", false, false, true},  // full folding: ß is ss
      {"\xE2\x84\xAA", "OK", false, false, true},        // the Kelvin sign folds to an ASCII k
      {"ΣΟΦΙΑ", "η σοφία", false, false, false},       // the accent still counts
      {"ΣΟΦΊΑ", "η σοφία", false, false, true},
      {"   ", "two   blanks", false, false, true},      // a blank text is a valid search
      // Whole words: at the start, at the end, before punctuation or a line break.
      {"truth", "truth is rarely pure", false, true, true},
      {"pure", "truth is rarely pure", false, true, true},
      {"rarely", "truth is rarely, pure", false, true, true},
      {"rarely", "truth is rarely\r\npure", false, true, true},
      {"rarely", "(rarely)", false, true, true},
      {"is rarely", "truth is rarely pure", false, true, true},
      // ...but not inside a longer word, in any script, nor next to a digit or underscore.
      {"cat", "concatenate", false, true, false},
      {"cat", "cats", false, true, false},
      {"cat", "cat_name", false, true, false},
      {"cat", "cat9", false, true, false},
      {"été", "étéx", false, true, false},
      {"été", "préété", false, true, false},
      {"caf", "cafe\xCC\x81", false, true, false},  // followed by a combining accent
      {"мир", "миру мир!", false, true, true},      // the second occurrence is a whole word
      {"мир", "миру мирный", false, true, false},
      {"東京", "東京に", false, true, false},         // CJK letters are letters too
      {"ÉTÉ", "l'été.", false, true, true},
  };
  for (const auto& c : cases) {
    TTextMatcher matcher(c.pattern, c.caseSensitive, c.wholeWords);
    EXPECT_EQ(matcher.Matches(c.text), c.found)
        << '"' << c.pattern << "\" in \"" << c.text << "\" case " << c.caseSensitive << " whole " << c.wholeWords;
  }
}

TEST(TextMatcher, KeepsWorkingOverManyTextsAndBadBytes) {
  TTextMatcher matcher("Été", false, true);
  EXPECT_FALSE(matcher.Matches(std::string(5000, 'x') + " étés"));
  EXPECT_TRUE(matcher.Matches("\xFF\xFE été \xC3"));  // invalid UTF-8 around a real hit
  EXPECT_FALSE(matcher.Matches(""));
  EXPECT_TRUE(matcher.Matches("ÉTÉ"));
}

class SearchWalkTest : public ::testing::Test {
 protected:
  std::string Home() const { return f.Path(); }
  std::string Categories() const { return Home() + "Aphora/Categories/"; }
  void Author(const std::string& category, const std::string& name, const std::vector<TQuote>& quotes) {
    f.MakeFolder("Aphora/Categories/" + category);
    test::MakeAuthorFile(Categories() + category + "/", name, quotes);
  }

  TSearchSummary Run(TSearchQuery query) {
    if (query.Folder.empty()) query.Folder = Home() + "Aphora/Categories";
    TSearchEvents events;
    events.Scanning = [this](const std::string& folder, const std::string& entry) {
      lastScanned = folder + "/" + entry;
      ++scanned;
    };
    events.Found = [this](TSearchHit&& hit) {
      // Reported at once, while the walk stands at the file.
      EXPECT_EQ(hit.Path, lastScanned);
      hits.push_back(std::move(hit));
      if (stopAfter > 0 && int(hits.size()) == stopAfter) stop = true;
    };
    events.Unreadable = [this](const std::string& path, const std::string& message) {
      unreadable.emplace_back(path, message);
    };
    return SearchLibrary(Home(), query, events, stop);
  }

  std::vector<std::string> HitTexts() const {
    std::vector<std::string> texts;
    for (const TSearchHit& hit : hits) texts.push_back(hit.Author + ": " + hit.Text);
    return texts;
  }

  test::TTestFolder f;
  std::atomic<bool> stop{false};
  int stopAfter = 0;
  int scanned = 0;
  std::string lastScanned;
  std::vector<TSearchHit> hits;
  std::vector<std::pair<std::string, std::string>> unreadable;
};

TEST_F(SearchWalkTest, FindsQuotationsWithTheirAuthorCategoryYearAndRating) {
  Author("Poets", "Byron", {{"She walks in beauty, like the night", 1814, 80}, {"Nothing to see", 0, 0}});
  Author("Poets/Ancient", "Homer", {{"Beauty is a fading flower", -750, 0}, {"BEAUTY and the beast", 0, 55}});
  Author("Thinkers", "Aristotle", {{"Happiness depends upon ourselves", -350, 90}});

  const TSearchSummary summary = Run(Query("beauty"));
  EXPECT_EQ(summary.Hits, 3);
  EXPECT_EQ(summary.Unreadable, 0);
  EXPECT_FALSE(summary.Stopped);
  ASSERT_EQ(hits.size(), 3u);
  std::sort(hits.begin(), hits.end(), [](const TSearchHit& a, const TSearchHit& b) { return a.Text < b.Text; });
  EXPECT_EQ(hits[0].Kind, shQuote);
  EXPECT_EQ(hits[0].Author, "Homer");
  EXPECT_EQ(hits[0].Category, "Aphora/Categories/Poets/Ancient/");
  EXPECT_EQ(hits[0].Path, Categories() + "Poets/Ancient/Homer.aphdb");
  EXPECT_EQ(hits[0].Text, "BEAUTY and the beast");
  EXPECT_EQ(hits[0].Rating, 55);
  EXPECT_EQ(hits[1].Text, "Beauty is a fading flower");
  EXPECT_EQ(hits[1].Year, -750);
  EXPECT_EQ(hits[2].Author, "Byron");
  EXPECT_EQ(hits[2].Category, "Aphora/Categories/Poets/");
  EXPECT_EQ(hits[2].Year, 1814);
  EXPECT_EQ(hits[2].Rating, 80);
}

TEST_F(SearchWalkTest, ReportsHitsOfAFileInRecordOrderAndWalksDepthFirst) {
  Author("A", "One", {{"x 1"}, {"x 2"}, {"y"}, {"x 3"}});
  Author("A/Inner", "Two", {{"x 4"}});
  Author("B", "Three", {{"x 5"}});
  Run(Query("x"));
  ASSERT_EQ(hits.size(), 5u);
  // The three hits of One stay together in record order, whatever the folder order is.
  std::vector<std::string> ones;
  for (size_t i = 0; i < hits.size(); ++i)
    if (hits[i].Author == "One") ones.push_back(hits[i].Text);
  EXPECT_EQ(ones, (std::vector<std::string>{"x 1", "x 2", "x 3"}));
  // Depth first: everything below A comes before or after B as a block.
  const auto inA = [](const TSearchHit& hit) { return hit.Category.find("Categories/A/") != std::string::npos; };
  const size_t firstA = std::find_if(hits.begin(), hits.end(), inA) - hits.begin();
  for (size_t i = firstA; i < firstA + 4; ++i) EXPECT_TRUE(inA(hits[i])) << hits[i].Path;
}

TEST_F(SearchWalkTest, EntersNoHiddenFolderNorSymbolicLinkAndSearchesOnlyAuthorFiles) {
  Author("Poets", "Byron", {{"the sea"}});
  Author(".hidden", "Secret", {{"the sea"}});
  f.MakeFolder("Elsewhere");
  test::MakeAuthorFile(f / "Elsewhere/", "Linked", {{"the sea"}});
  std::filesystem::create_directory_symlink(f / "Elsewhere", Categories() + "Link to folder");
  std::filesystem::create_symlink(f / "Elsewhere/Linked.aphdb", Categories() + "Poets/Alias.aphdb");
  f.MakeFile("Aphora/Categories/Poets/notes.txt", "the sea");
  f.MakeFile("Aphora/Categories/Poets/Upper.APHDB", "");  // an author file by its extension, letter case aside
  test::MakeAuthorFile(Categories() + "Poets/", "Shelley", {{"the sea, the sea"}});
  std::filesystem::rename(Categories() + "Poets/Shelley.aphdb", Categories() + "Poets/Shelley.APHDB");

  Run(Query("sea"));
  std::vector<std::string> found;
  for (const TSearchHit& hit : hits) found.push_back(hit.Author);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Byron", "Shelley"}));
  // The empty "Upper.APHDB" was tried as an author file and could not be read.
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].first, Categories() + "Poets/Upper.APHDB");
}

TEST_F(SearchWalkTest, ADamagedFileIsNamedWithTheEnginesMessageAndTheWalkGoesOn) {
  Author("Poets", "Byron", {{"love"}});
  Author("Poets", "Keats", {{"love"}});
  f.MakeFile("Aphora/Categories/Poets/Broken.aphdb", "this is no database");
  Author("Thinkers", "Plato", {{"love"}});

  const TSearchSummary summary = Run(Query("love"));
  EXPECT_EQ(summary.Hits, 3);
  EXPECT_EQ(summary.Unreadable, 1);
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].first, Categories() + "Poets/Broken.aphdb");
  EXPECT_EQ(unreadable[0].second, "Database file '" + Categories() + "Poets/Broken.aphdb' is a invalid KivoDB");
}

TEST_F(SearchWalkTest, AnAuthorSearchListsEveryFileWhoseNameMatches) {
  Author("Poets", "Byron", {{"love"}});
  Author("Poets", "Lord BYRON", {});
  Author("Thinkers", "Plato", {});
  f.MakeFile("Aphora/Categories/Thinkers/byronic notes.txt");  // any file, not only author files
  f.MakeFolder("Aphora/Categories/Byron Folder");               // folders are walked, not listed
  f.MakeFolder("Aphora/Categories/.byron");

  const TSearchSummary summary = Run(Query("", "byron"));
  EXPECT_EQ(summary.Hits, 3);
  std::vector<std::string> found;
  for (const TSearchHit& hit : hits) {
    EXPECT_EQ(hit.Kind, shAuthor);
    EXPECT_TRUE(hit.Text.empty());
    found.push_back(hit.Category + hit.Author);
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Aphora/Categories/Poets/Byron", "Aphora/Categories/Poets/Lord BYRON",
                                             "Aphora/Categories/Thinkers/byronic notes"}));
}

// While another program changes or creates an author file, the engine's files beside it (the
// journal, a new file being written) are no authors of their own; a build in the hidden build
// folder is not reached.
TEST_F(SearchWalkTest, AnAuthorSearchPassesOverTheEnginesFilesBesideAnAuthor) {
  Author("Poets", "Byron", {{"love"}});
  const std::string byron = Categories() + "Poets/Byron.aphdb";
  f.MakeFile("Aphora/Categories/Poets/" + std::filesystem::path(kivo::JournalName(byron)).filename().string());
  f.MakeFile("Aphora/Categories/Poets/Byron.aphdb.kivodb-new-0123abcd");
  f.MakeFile("Aphora/Categories/Poets/.aphora-new/123-0123456789abcdef");
  f.MakeFolder("Aphora/Categories/Byron-journal");  // a folder so named is a category, walked
  test::MakeAuthorFile(Categories() + "Byron-journal/", "Byron", {});

  EXPECT_EQ(Run(Query("", "byron")).Hits, 2);
  std::vector<std::string> found;
  for (const TSearchHit& hit : hits) found.push_back(hit.Category + hit.Author);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Aphora/Categories/Byron-journal/Byron", "Aphora/Categories/Poets/Byron"}));
  hits.clear();
  EXPECT_EQ(Run(Query("love", "byron")).Hits, 1);
  EXPECT_EQ(unreadable.size(), 0u);
}

TEST_F(SearchWalkTest, TheNameAndTheTextMustBothMatch) {
  Author("Poets", "Byron", {{"the night"}, {"the day"}});
  Author("Poets", "Keats", {{"the night"}});
  Run(Query("night", "BYR"));
  EXPECT_EQ(HitTexts(), (std::vector<std::string>{"Byron: the night"}));
}

TEST_F(SearchWalkTest, NothingToSearchOrNoFolderFindsNothingQuietly) {
  Author("Poets", "Byron", {{"love"}});
  EXPECT_EQ(Run(Query("")).Hits, 0);
  EXPECT_EQ(scanned, 0);
  EXPECT_EQ(Run(Query("love", "", Home() + "missing")).Hits, 0);
  EXPECT_TRUE(unreadable.empty());
  // A scope with a trailing separator is the same folder.
  EXPECT_EQ(Run(Query("love", "", Categories() + "Poets//")).Hits, 1);
  EXPECT_EQ(hits.back().Path, Categories() + "Poets/Byron.aphdb");
}

TEST_F(SearchWalkTest, AFolderOutsideTheProgramFolderKeepsItsFullPath) {
  test::TTestFolder other;
  test::MakeAuthorFile(other.Path(), "Stranger", {{"hello"}});
  Run(Query("hello", "", other.Path()));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Category, other.Path());
  EXPECT_EQ(hits[0].Path, other.Path() + "Stranger.aphdb");
}

TEST_F(SearchWalkTest, StopsBeforeTheNextRecordAndKeepsWhatWasFound) {
  Author("Poets", "Byron", {{"a 1"}, {"a 2"}, {"a 3"}});
  Author("Poets", "Keats", {{"a 4"}});
  stopAfter = 1;
  const TSearchSummary summary = Run(Query("a"));
  EXPECT_TRUE(summary.Stopped);
  EXPECT_EQ(summary.Hits, 1);
  EXPECT_EQ(hits.size(), 1u);
}

TEST_F(SearchWalkTest, AnotherThreadCanStopALongWalk) {
  // Many files without a hit: the stop must not wait for one.
  for (int i = 0; i < 8; ++i) Author("Many", "Author " + std::to_string(i), {{"nothing here"}});
  std::promise<void> reached, stopped;
  std::shared_future<void> stoppedNow = stopped.get_future().share();
  int scannedNow = 0;
  TSearchEvents events;
  events.Scanning = [&](const std::string&, const std::string&) {
    if (++scannedNow != 3) return;
    reached.set_value();
    stoppedNow.wait();
  };
  TSearchSummary summary;
  std::thread walker([&] { summary = SearchLibrary(Home(), Query("absent", "", Categories()), events, stop); });
  reached.get_future().wait();
  stop = true;
  stopped.set_value();
  walker.join();
  EXPECT_TRUE(summary.Stopped);
  EXPECT_EQ(scannedNow, 3);
}

}  // namespace
}  // namespace aphora
