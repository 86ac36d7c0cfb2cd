// SPDX-License-Identifier: GPL-3.0-or-later
// Sync tools' conflict copies: each naming form gives its author, the library lists them apart from
// the authors, and merging one into its author adds what the author lacks, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "library/conflictcopy.h"
#include "library/exchange.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "library/search.h"
#include "tests/library/author_files.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;

// Feeds bare names to ConflictCopyOwner, then builds small libraries on disk and checks the
// listing, search and merge calls against them. Each test that touches the disk makes its own
// TTestFolder, so no state passes from one to the next. Both of those call CreateLibraryFolders
// before any author file is written, and the merge test reads its result back with ReadQuotes.
TEST(ConflictCopy, EachToolsNameGivesTheAuthor) {
  const struct {
    const char* name;
    const char* owner;  // nullptr: an ordinary author
  } cases[] = {
      {"Mark Twain.sync-conflict-20240131-101500-ABCDEFG", "Mark Twain"},
      {"Mark Twain (conflicted copy 2024-01-31 101500)", "Mark Twain"},
      {"Mark Twain_conflict-20240131-101500", "Mark Twain"},
      {"Mark Twain (Laptop's conflicted copy 2024-01-31)", "Mark Twain"},
      {"Mark Twain (Anna\xE2\x80\x99s MacBook's conflicted copy 2024-01-31 (2))", nullptr},
      {"Vincent Sardi, Jr. (Desk\xE2\x80\x99s conflicted copy 2024-01-31)", "Vincent Sardi, Jr."},
      {"A (B).sync-conflict-20240131-101500-XYZ1234", "A (B)"},
      {"Mark Twain", nullptr},
      {"Conflicted copy", nullptr},
      {"X (conflicted copy)", nullptr},
      {".sync-conflict-20240131-101500-ABCDEFG", nullptr},
      {"Name_conflict-soon", nullptr},
  };
  // A marker alone does not make a copy: "X (conflicted copy)" has no date, "Name_conflict-soon"
  // has a word in the date's place, and ".sync-conflict-..." has no name before it to be the
  // owner.
  for (const auto& c : cases) {
    const std::optional<std::string> owner = ConflictCopyOwner(c.name);
    // A null owner cannot be compared as a string, so the two outcomes are checked apart; "(none)"
    // makes a missing owner fail the comparison instead of reading an empty optional.
    if (c.owner == nullptr) EXPECT_FALSE(owner.has_value()) << c.name << " -> " << owner.value_or("");
    else EXPECT_EQ(owner.value_or("(none)"), c.owner) << c.name;
  }
}

TEST(ConflictCopy, TheLibraryListsCopiesApartFromAuthors) {
  TTestFolder home;
  ASSERT_TRUE(CreateLibraryFolders(home.Path()));
  const std::string folder = CategoriesFolder(home.Path()) + "Writers/";
  home.MakeFolder("Aphora/Categories/Writers");
  test::MakeAuthorFile(folder, "Twain", {{"Golf is a good walk spoiled."}});
  test::MakeAuthorFile(folder, "Twain.sync-conflict-20240131-101500-ABCDEFG", {{"Golf is a good walk spoiled."}});
  // This copy has no Wilde.aphdb beside it, while Twain's copy does have its author, so both
  // situations are in one folder.
  test::MakeAuthorFile(folder, "Wilde (conflicted copy 2024-01-31 101500)", {{"I can resist anything except temptation."}});

  EXPECT_EQ(ListAuthorFiles(folder), std::vector<std::string>{"Twain"});
  std::vector<std::string> copies;
  for (const TConflictCopyFile& copy : ListConflictCopies(folder)) copies.push_back(copy.Name + " > " + copy.Owner);
  // Sorted so that the check does not depend on the order in which the folder gives its files.
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"Twain.sync-conflict-20240131-101500-ABCDEFG > Twain",
                                              "Wilde (conflicted copy 2024-01-31 101500) > Wilde"}));
  // A copy under its author is one row with it; a copy whose author is not there is a row of its own.
  EXPECT_EQ(CountAuthorFiles(folder), 2);
  // The count above is 2 because Wilde's copy takes a row, but a copy is never an author, so only
  // Twain comes back here.
  const std::vector<TAuthorRef> authors = AuthorsBelow(home.Path(), CategoriesFolder(home.Path()));
  ASSERT_EQ(authors.size(), 1u);
  EXPECT_EQ(authors[0].Name, "Twain");
  // The file name of a copy is taken: no author of that name can be made beside it.
  EXPECT_TRUE(AuthorFileExists(folder, "twain.sync-conflict-20240131-101500-abcdefg"));

  TSearchQuery query;
  query.Folder = CategoriesFolder(home.Path());
  // All three texts hold an "a", so a search that read the copies too would report three hits
  // instead of one.
  query.Text = "a";
  std::vector<std::string> hits;
  TSearchEvents events;
  // Hits arrive only through this callback, which fills `hits` by reference; `stop` stays false so
  // that the search runs to its end.
  events.Found = [&](TSearchHit&& hit) { hits.push_back(hit.Author); };
  std::atomic<bool> stop{false};
  SearchLibrary(home.Path(), query, events, stop);
  EXPECT_EQ(hits, std::vector<std::string>{"Twain"});
}

TEST(ConflictCopy, MergingAddsWhatTheAuthorLacksWithEveryFieldOnce) {
  TTestFolder home;
  ASSERT_TRUE(CreateLibraryFolders(home.Path()));
  const std::string folder = CategoriesFolder(home.Path());
  test::MakeAuthorFile(folder, "Twain", {{"Golf is a good walk spoiled."}});
  const std::string copy = folder + "Twain (Laptop's conflicted copy 2024-01-31).aphdb";
  // Every field set here differs from a plain quotation's, so one that the merge dropped would
  // show when the whole quotations are compared.
  TQuote styled;
  styled.Text = "The secret of getting ahead\r\nis getting started.";
  styled.Year = 1890;
  styled.Rating = 70;
  styled.OnScrSaver = true;
  styled.Font.Name = "DejaVu Serif";
  styled.Font.Color = 0x00FF00;
  styled.Font.Size = -18;
  styled.Font.Bold = styled.Font.Italic = true;
  styled.Source = "Notebook";
  TQuote same;
  same.Text = "  Golf is a good walk spoiled.\r\n\r\n";  // the author's text, blanks aside
  test::MakeAuthorFile(folder, "Twain (Laptop's conflicted copy 2024-01-31)", {});
  AppendQuotes(copy, {styled, same});

  // The copy holds two quotations: `styled` is new to Twain and is added, `same` matches Twain's
  // text once the blanks around it are left out and is skipped.
  const TImportResult first = MergeAuthorFile(copy, folder, "Twain");
  EXPECT_EQ(first.Added, 1);
  EXPECT_EQ(first.Skipped, 1);
  const std::vector<TQuote> merged = ReadQuotes(folder + "Twain.aphdb");
  ASSERT_EQ(merged.size(), 2u);
  TQuote got = merged[1];
  // The merged quotation gets a number of its own in Twain's file, while `styled` never had one;
  // it is set to 0 so that == compares the rest.
  EXPECT_NE(got.ID, 0);
  got.ID = 0;
  EXPECT_EQ(got, styled);
  // The first merge left the copy in place, so it can be merged again; now both of its texts are
  // in Twain's file and both are skipped.
  const TImportResult second = MergeAuthorFile(copy, folder, "Twain");
  EXPECT_EQ(second.Added, 0);
  EXPECT_EQ(second.Skipped, 2);
  EXPECT_EQ(ReadQuotes(folder + "Twain.aphdb").size(), 2u);
  // A file that is no author file changes nothing.
  home.MakeFile("Aphora/Categories/junk.aphdb", "not a database");
  // The source has to prove readable before the author is created, or a failed merge would leave
  // an empty Nobody behind.
  EXPECT_ANY_THROW(MergeAuthorFile(folder + "junk.aphdb", folder, "Nobody"));
  EXPECT_FALSE(home.Exists("Aphora/Categories/Nobody.aphdb"));
}

}  // namespace
}  // namespace aphora
