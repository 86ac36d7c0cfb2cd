// SPDX-License-Identifier: GPL-3.0-or-later
// The library on disk: folder kinds and paths, names users type, new categories (also several
// programs adding one at once), author file names, the library scan and the file operations.
#include "library/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/platform/programs.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;

// A folder's kind comes from its exact name, letter case included. Only "Deleted" is the bin, so
// "deleted" and "Deleted Scenes" are plain categories.
TEST(LibraryLayout, KindsFoldersAndTreePaths) {
  const std::pair<const char*, TCategKind> kinds[] = {
      {"Aphora", ckDataRoot},   {"Categories", ckCategoriesRoot}, {"Deleted", ckDeletedBin},
      {"deleted", ckCategory},  {"Poets", ckCategory},            {"Deleted Scenes", ckCategory},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(CategKindOf(name), kind) << name;

  // The library folder is given both with and without its closing separator. The result ends in
  // one separator either way, so a name can be appended to it directly.
  EXPECT_EQ(DataFolder("/srv/q/"), "/srv/q/Aphora/");
  EXPECT_EQ(CategoriesFolder("/srv/q"), "/srv/q/Aphora/Categories/");
  EXPECT_EQ(BinFolder("/srv/q/"), "/srv/q/Aphora/Deleted/");
  const std::string romantic = TreePath({"Aphora", "Categories", "Poets", "Romantic"});
  EXPECT_EQ(romantic, "Aphora/Categories/Poets/Romantic/");
  EXPECT_EQ(NodeFolder("/srv/q/", romantic), "/srv/q/Aphora/Categories/Poets/Romantic/");

  // LiesInBin goes by the text of the path and is looser than CategKindOf: a separator followed by
  // "Deleted" is enough. "Deleted Scenes" is therefore an ordinary category by kind, yet its path
  // counts as lying in the bin.
  const std::pair<const char*, bool> inBin[] = {
      {"Aphora/Categories/Poets/", false},
      {"Aphora/Deleted/Poets/", true},
      {"Aphora/Categories/Deleted Scenes/", true},  // the name begins with "Deleted"
      {"Aphora/Categories/deleted/", false},        // letter case counts
      {"Deleted/", false},                          // a top-level folder has no separator before it
  };
  for (const auto& [path, expected] : inBin) EXPECT_EQ(LiesInBin(path), expected) << path;
}

TEST(LibraryLayout, NamesTypedByTheUserNeverLeaveTheirFolder) {
  // The name with a zero byte is built with an explicit length of 3. From the bare literal the
  // string would end at the zero byte and become "a", which is a valid name.
  const std::pair<std::string, bool> names[] = {
      {"Poets", true},  {"Mr. Smith", true}, {"...", true},         {".hidden", true}, {"Zoë", true},
      {"", false},      {".", false},        {"..", false},         {"a/b", false},    {"../Poets", false},
      {"/etc", false},  {std::string("a\0b", 3), false},
  };
  for (const auto& [name, valid] : names) {
    EXPECT_EQ(IsValidName(name), valid) << name;
    // ChildPath answers a refused name with an empty string, so a caller has to test for that
    // before using the path.
    EXPECT_EQ(ChildPath("/lib/Poets/", name), valid ? "/lib/Poets/" + name : "") << name;
  }
}

// NewCategoryName only proposes a name and makes nothing, which is why the test makes each folder
// before asking again. The first name has no number and the next one starts at 1.
TEST(LibraryLayout, NamesANewCategoryAfterTheFreeNumber) {
  TTestFolder f;
  EXPECT_EQ(NewCategoryName(f.Path()), "New Category");
  f.MakeFolder("New Category");
  EXPECT_EQ(NewCategoryName(f.Path()), "New Category 1");
  f.MakeFolder("New Category 1");
  EXPECT_EQ(NewCategoryName(f.Path()), "New Category 2");
}

TEST(LibraryLayout, MakesANewCategoryUnderTheFreeNameOrSaysWhyNot) {
  TTestFolder f;
  for (const char* name : {"New Category", "New Category 1"}) {
    const TPathResult made = MakeNewCategory(f.Path());
    EXPECT_TRUE(made.Ok) << made.Message;
    EXPECT_EQ(made.Path, f / name);
    EXPECT_TRUE(FolderExists(f / name));
  }
  // A missing parent folder is not made on the way. The message holds the full path in quotation
  // marks, a carriage return and then the system's reason.
  const TPathResult refused = MakeNewCategory(f / "Missing/");
  EXPECT_FALSE(refused.Ok);
  EXPECT_EQ(refused.Message, "\"" + f / "Missing/New Category" + "\" could not be made.\rNo such file or directory");
}

// Several programs adding a category to one folder at the same moment: each gets a new, empty
// category of its own, none is told it failed, and none is left without one.
TEST(LibraryLayout, ProgramsAddingCategoriesAtOnceEachGetTheirOwn) {
  constexpr int kPrograms = 8;
  // Whether two programs pick the same free name at the same moment depends on timing, so the race
  // is run five times, each in a fresh folder.
  for (int round = 0; round < 5; ++round) {
    TTestFolder f;
    // Each program is a separate process, so its outcome comes back as an exit code, 0 for a
    // category made.
    const std::vector<int> codes = test::RunTogether(kPrograms, [&](int) { return MakeNewCategory(f.Path()).Ok ? 0 : 1; });
    EXPECT_EQ(codes, std::vector<int>(kPrograms, 0)) << "round " << round;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(f.Path())) names.insert(entry.path().filename());
    // Eight programs must leave exactly "New Category" and "New Category 1" to "New Category 7". A
    // shared folder would make the set too small, and a skipped number would put a wrong name in
    // it.
    std::set<std::string> expected{"New Category"};
    for (int n = 1; n < kPrograms; ++n) expected.insert("New Category " + std::to_string(n));
    EXPECT_EQ(names, expected) << "round " << round;
  }
}

TEST(LibraryLayout, AuthorFileNames) {
  // The ending must match in letter case and have a name before it. For a file that fails this,
  // AuthorNameOf gives the whole file name back unchanged instead of an empty one.
  const struct {
    const char* file;
    bool author;
    const char* name;
  } cases[] = {
      {"Byron.aphdb", true, "Byron"},
      {"J. R. R. Tolkien.aphdb", true, "J. R. R. Tolkien"},
      {"Byron.aphdb.bak", false, "Byron.aphdb.bak"},
      {"Byron.APHDB", false, "Byron.APHDB"},
      {".aphdb", false, ".aphdb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAuthorFileName(c.file), c.author) << c.file;
    EXPECT_EQ(AuthorNameOf(c.file), c.name) << c.file;
  }
  EXPECT_EQ(AuthorFileName("Byron"), "Byron.aphdb");
}

// The one check the author editor, the quote editor and the `aphora` command share.
TEST(LibraryLayout, AuthorNameProblems) {
  // The limit is in bytes and inclusive. Each 'a' is one byte, so this name just fits and the same
  // name with one more letter is refused.
  const std::string longest(MaxAuthorNameBytes(), 'a');
  const struct {
    std::string name;
    const char* text;  // nullptr: the name is fine
  } cases[] = {
      {"Lord Byron", nullptr},
      {longest, nullptr},
      {"", kBlankAuthorNameText},
      {" \t\r\n", kBlankAuthorNameText},
      {"AC/DC", kInvalidAuthorNameText},
      {"..", kInvalidAuthorNameText},
      {longest + "a", kLongAuthorNameText},
  };
  for (const auto& c : cases) {
    const auto problem = AuthorNameProblem(c.name);
    if (!c.text) {
      EXPECT_FALSE(problem) << c.name;
      continue;
    }
    ASSERT_TRUE(problem) << c.name;
    EXPECT_STREQ(problem->Text, c.text) << c.name;
    // The table holds the constants themselves, so comparing pointers is enough to tell the cases
    // apart. Only a blank name has a help topic of its own; a name that is too long shares the one
    // for invalid names.
    EXPECT_STREQ(problem->Topic, c.text == kBlankAuthorNameText ? kBlankAuthorNameTopic : kInvalidAuthorNameTopic);
  }
}

TEST(LibraryLayout, ListsAndCountsOnlyAuthorFilesDirectlyInTheFolder) {
  TTestFolder f;
  f.MakeFile("Byron.aphdb");
  f.MakeFile("Keats.aphdb");
  f.MakeFile("Keats.aphdb.bak");
  f.MakeFile("notes.txt");
  f.MakeFile("Romantic/Shelley.aphdb");
  // A folder and a symbolic link that carry the right ending are still not author files: the
  // ending alone does not decide.
  f.MakeFolder("Folder.aphdb");
  std::filesystem::create_symlink(f / "Byron.aphdb", f / "Link.aphdb");
  std::vector<std::string> names = ListAuthorFiles(f.Path());
  // A directory is read in no particular order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Byron", "Keats"}));
  EXPECT_EQ(CountAuthorFiles(f.Path()), 2);
  EXPECT_EQ(CountAuthorFiles(f / "Missing"), 0);
}

class LibraryScanTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a library that was not made.
  void SetUp() override { ASSERT_TRUE(CreateLibraryFolders(f.Path())); }
  // Gives a pointer into the vector passed in, or null when no node has that name. The scan must
  // therefore outlive the pointer, which is why the tests keep it in a local variable.
  static const TFolderNode* Child(const std::vector<TFolderNode>& nodes, const std::string& name) {
    const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const TFolderNode& n) { return n.Name == name; });
    return it == nodes.end() ? nullptr : &*it;
  }
  TTestFolder f;
};

TEST_F(LibraryScanTest, AnEmptyLibraryHasTheRootTheCategoriesFolderAndTheBin) {
  const TLibraryScan scan = ScanLibrary(f.Path());
  ASSERT_EQ(scan.Nodes.size(), 1u);
  const TFolderNode& root = scan.Nodes[0];
  EXPECT_EQ(root.Kind, ckDataRoot);
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(Child(root.Children, "Categories")->Kind, ckCategoriesRoot);
  EXPECT_EQ(Child(root.Children, "Deleted")->Kind, ckDeletedBin);
  EXPECT_EQ(scan.BinTreePath, "Aphora/Deleted/");
  // The root, the categories folder and the bin are nodes of the tree but are not counted as
  // categories.
  EXPECT_EQ(scan.CategoryCount, 0);
  EXPECT_FALSE(BinHoldsSomething(BinFolder(f.Path())));
}

TEST_F(LibraryScanTest, CountsCategoriesOutsideTheBinAndSkipsHiddenFoldersAndLinks) {
  f.MakeFolder("Aphora/Categories/Poets/Romantic");
  // Left out of the count below, because its path passes for one in the bin.
  f.MakeFolder("Aphora/Categories/Deleted Scenes");
  f.MakeFolder("Aphora/Categories/.cache");
  f.MakeFolder("Aphora/Deleted/Old");
  f.MakeFolder("help");
  // The link points back to the library folder that contains it, so a scan that followed it would
  // come round to the same folders again.
  std::filesystem::create_directory_symlink(f.Path(), f / "Aphora/Categories/Poets/Loop");
  const TLibraryScan scan = ScanLibrary(f.Path());
  EXPECT_EQ(scan.CategoryCount, 3);  // Poets, Romantic and the top-level "help"
  const TFolderNode* categories = Child(Child(scan.Nodes, "Aphora")->Children, "Categories");
  const TFolderNode* poets = Child(categories->Children, "Poets");
  ASSERT_NE(poets, nullptr);
  EXPECT_EQ(poets->TreePath, "Aphora/Categories/Poets/");
  EXPECT_EQ(Child(categories->Children, ".cache"), nullptr);
  EXPECT_EQ(Child(poets->Children, "Loop"), nullptr);
  EXPECT_TRUE(BinHoldsSomething(BinFolder(f.Path())));
}

// The kind is taken from the name at any depth, so this library has two bin nodes, while the scan
// has room for one bin path.
TEST_F(LibraryScanTest, AUserCategoryNamedDeletedIsABinNode) {
  f.MakeFolder("Aphora/Categories/Deleted");
  const TLibraryScan scan = ScanLibrary(f.Path());
  const TFolderNode* categories = Child(Child(scan.Nodes, "Aphora")->Children, "Categories");
  EXPECT_EQ(Child(categories->Children, "Deleted")->Kind, ckDeletedBin);
  // Whichever is met last while scanning is the bin.
  EXPECT_TRUE(scan.BinTreePath == "Aphora/Deleted/" || scan.BinTreePath == "Aphora/Categories/Deleted/");
}

class FileOperationsTest : public LibraryScanTest {
 protected:
  std::string Bin() const { return f / "Aphora/Deleted"; }
};

TEST_F(FileOperationsTest, DeletingIntoTheBinKeepsBothOnACollision) {
  f.MakeFile("Aphora/Categories/Poets/Byron.aphdb", "new");
  f.MakeFile("Aphora/Deleted/Byron.aphdb", "old");
  // MovePath takes the folder to move into, not the new path. On a collision the number goes
  // before the ending, starting at 2, and the result's Path is the only word of the new name, as
  // Message stays empty.
  const TPathResult moved = MovePath(f / "Aphora/Categories/Poets/Byron.aphdb", Bin());
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved.Path, f / "Aphora/Deleted/Byron (2).aphdb");
  EXPECT_EQ(moved.Message, "");
  EXPECT_EQ(f.Read("Aphora/Deleted/Byron.aphdb"), "old");
  ASSERT_TRUE(MovePath(f / "Aphora/Categories/Poets", Bin()));
  EXPECT_TRUE(f.Exists("Aphora/Deleted/Poets"));
  // Unlike MovePath, RenamePath takes the full new path.
  ASSERT_TRUE(RenamePath(f / "Aphora/Deleted/Poets", f / "Aphora/Deleted/Writers"));
  EXPECT_TRUE(f.Exists("Aphora/Deleted/Writers"));
}

// The library shows nothing: a failure comes back with the words the window that asked shows.
TEST_F(FileOperationsTest, AFailureReturnsFalseWithItsMessage) {
  const std::string nobody = f / "Aphora/Categories/Nobody";
  const struct {
    TPathResult Result;
    std::string Start;
  } cases[] = {
      {DeletePath(nobody), "\"" + nobody + "\" could not be deleted.\r"},
      {MovePath(nobody + ".aphdb", Bin()), "\"" + nobody + ".aphdb\" could not be moved.\r"},
      {RenamePath(nobody, f / "Aphora/Categories/Else"), "\"" + nobody + "\" could not be renamed.\r"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.Result);
    EXPECT_EQ(c.Result.Message.rfind(c.Start, 0), 0u) << c.Result.Message;
    EXPECT_GT(c.Result.Message.size(), c.Start.size()) << "the reason follows";
  }
}

TEST_F(FileOperationsTest, EmptyingTheBinLeavesAnEmptyBin) {
  f.MakeFile("Aphora/Deleted/Poets/Byron.aphdb");
  f.MakeFile("Aphora/Deleted/Keats.aphdb");
  ASSERT_TRUE(EmptyBin(f.Path()));
  EXPECT_TRUE(std::filesystem::is_directory(Bin()));
  EXPECT_TRUE(std::filesystem::is_empty(Bin()));
  // This remove works only on an empty folder, so it relies on the emptying above.
  std::filesystem::remove(Bin());
  ASSERT_TRUE(EmptyBin(f.Path()));  // a vanished bin is made again
  EXPECT_TRUE(std::filesystem::is_directory(Bin()));
}

}  // namespace
}  // namespace aphora
