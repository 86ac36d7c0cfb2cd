// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered quotation counts that spare a random draw opening every author file: used only
// while a file is unchanged, made again when the cache is damaged, corrected by the file drawn,
// and never kept for a file that changed a moment ago.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "library/authordb.h"
#include "library/fortune.h"
#include "library/layout.h"
#include "library/quotecounts.h"
#include "library/quotes.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;

class QuoteCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateLibraryFolders(home.Path()));
    folder = CategoryFolderOf(home.Path(), "Greeks");
    std::filesystem::create_directories(folder);
    ImportFortune(folder, ParseFortune("One\n-- Plato\n%\nTwo\n-- Plato\n%\nAlone\n-- Zeno\n%\n").Entries, "");
    plato = folder + AuthorFileName("Plato");
    zeno = folder + AuthorFileName("Zeno");
  }
  std::string CacheFile() const { return cache / "counts"; }
  // The cache as the next run reads it, with files counted as settled at once.
  TQuoteCounts NextRun() const { return TQuoteCounts(CacheFile(), 0); }

  TTestFolder home, cache;
  std::string folder, plato, zeno;
};

TEST_F(QuoteCounts, UnchangedFilesAreTakenFromTheCacheAndChangedOnesCountedAgain) {
  {
    TQuoteCounts counts = NextRun();
    EXPECT_EQ(counts.Count(plato), 2);
    EXPECT_EQ(counts.Count(zeno), 1);
    EXPECT_EQ(counts.Count(folder + "Nobody.aphdb"), 0);
    counts.Save(false);
  }
  // A remembered count stands in for the file as long as the file is unchanged: the cache's own
  // claim is what comes back, not a count of the file.
  std::string text = cache.Read("counts");
  const size_t line = text.find("\n2 ");
  ASSERT_NE(line, std::string::npos) << text;
  text[line + 1] = '7';
  cache.MakeFile("counts", text);
  EXPECT_EQ(NextRun().Count(plato), 7);

  AppendQuotes(plato, {{"Three", 0, 0}});
  TQuoteCounts counts = NextRun();
  EXPECT_EQ(counts.Count(plato), 3);
  EXPECT_EQ(counts.Count(zeno), 1);
}

TEST_F(QuoteCounts, ADamagedOrForeignCacheIsMadeAgain) {
  for (const std::string& bytes : {std::string("garbage"), std::string("Aphora quote counts 1\n5 x 999:/nowhere\n"),
                                  std::string("Aphora quote counts 1\n12"), std::string("\0\0\0", 3)}) {
    cache.MakeFile("counts", bytes);
    TQuoteCounts counts = NextRun();
    EXPECT_EQ(counts.Count(plato), 2) << bytes;
    counts.Save(false);
    EXPECT_EQ(NextRun().Count(zeno), 1) << bytes;
  }
}

TEST_F(QuoteCounts, AWrongCountIsCorrectedByTheFileDrawnAndTheDrawStaysWhole) {
  {
    TQuoteCounts counts = NextRun();
    counts.Count(plato);
    counts.Count(zeno);
    counts.Save(false);
  }
  std::string text = cache.Read("counts");
  text[text.find("\n2 ") + 1] = '9';  // Plato claims 9 quotations and holds 2
  cache.MakeFile("counts", text);

  std::mt19937_64 generator(3);
  const std::vector<TAuthorRef> authors = AuthorsBelow(home.Path(), folder);
  for (int i = 0; i < 20; ++i) {
    TQuoteCounts counts = NextRun();
    const std::optional<TRandomQuote> pick = DrawRandomQuote(authors, generator, &counts);
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->Quote.Text == "One" || pick->Quote.Text == "Two" || pick->Quote.Text == "Alone") << pick->Quote.Text;
    counts.Save(false);
  }
  EXPECT_EQ(NextRun().Count(plato), 2);
}

TEST_F(QuoteCounts, FilesJustChangedAndFilesNotAskedAboutAreNotKept) {
  {
    TQuoteCounts counts(CacheFile());  // the files were written a moment ago
    EXPECT_EQ(counts.Count(plato), 2);
    counts.Save(false);
  }
  EXPECT_EQ(cache.Read("counts").find("Plato"), std::string::npos);

  {
    TQuoteCounts counts = NextRun();
    counts.Count(plato);
    counts.Count(zeno);
    counts.Save(false);
  }
  {
    TQuoteCounts counts = NextRun();
    counts.Count(zeno);
    counts.Save(true);  // a draw over the whole library: Plato is gone
  }
  const std::string text = cache.Read("counts");
  EXPECT_EQ(text.find("Plato"), std::string::npos) << text;
  EXPECT_NE(text.find("Zeno"), std::string::npos) << text;
}

}  // namespace
}  // namespace aphora
