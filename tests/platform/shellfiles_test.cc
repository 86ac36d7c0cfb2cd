// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the shell file operations: delete, move and rename, with rename-on-collision and moves
// across file systems.
#include "platform/shellfiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;

// Runs delete, move and rename on real files in a temporary folder and compares both the returned
// result and what is left on disk. A TShellResult converts to true on success, carries the final
// place in Path and explains a failure in Error. NumberedName is checked by itself first, since
// the collision tests expect moved and renamed items to get names of that form. The last test
// needs a second file system and is skipped where there is none.
TEST(NumberedName, GoesBeforeAFilesExtension) {
  const struct {
    const char* name;
    bool folder;
    const char* numbered;
  } cases[] = {
      {"Poets", true, "Poets (2)"},
      {"Mr. Smith", true, "Mr. Smith (2)"},
      {"Bob.aphdb", false, "Bob (2).aphdb"},
      {"J. R. Tolkien.aphdb", false, "J. R. Tolkien (2).aphdb"},
      {"notes", false, "notes (2)"},
      {".hidden", false, ".hidden (2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedName(c.name, 2, c.folder), c.numbered) << c.name;
}

class ShellFilesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts with an empty folder, which is
  // removed again even when an ASSERT ends the test early.
  TTestFolder f;
};

TEST_F(ShellFilesTest, DeletesFilesAndWholeFolders) {
  f.MakeFile("Deleted/Poets/Romantic/Keats.aphdb");
  f.MakeFile("Deleted/Byron.aphdb");
  EXPECT_TRUE(ShellDelete(f / "Deleted/Byron.aphdb"));
  EXPECT_FALSE(f.Exists("Deleted/Byron.aphdb"));
  EXPECT_TRUE(ShellDelete(f / "Deleted"));
  EXPECT_FALSE(f.Exists("Deleted"));

  // The folder went in the step above, so this deletes a path that no longer exists: that counts
  // as a failure with a message, not as a silent success.
  const TShellResult missing = ShellDelete(f / "Deleted");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Error, "");
}

TEST_F(ShellFilesTest, DeletesALinkButNotWhatItPointsTo) {
  f.MakeFile("Elsewhere/Keep.aphdb");
  f.MakeFolder("Bin");
  // The link sits inside the folder being deleted, so the recursive delete meets it on the way. It
  // must remove the link itself; following it would empty Elsewhere.
  std::filesystem::create_directory_symlink(f / "Elsewhere", f / "Bin/Link");
  ASSERT_TRUE(ShellDelete(f / "Bin"));
  EXPECT_TRUE(f.Exists("Elsewhere/Keep.aphdb"));
}

TEST_F(ShellFilesTest, MovesIntoAFolderOrToAFullPath) {
  f.MakeFile("Poets/Byron.aphdb", "byron");
  f.MakeFile("Poets/Keats.aphdb", "keats");
  f.MakeFolder("Deleted");

  // The target is an existing folder, so the file goes into it under its own name, and Path
  // reports the full place it ended up.
  const TShellResult into = ShellMove(f / "Poets/Byron.aphdb", f / "Deleted");
  ASSERT_TRUE(into) << into.Error;
  EXPECT_EQ(into.Path, f / "Deleted/Byron.aphdb");
  EXPECT_EQ(f.Read("Deleted/Byron.aphdb"), "byron");
  EXPECT_FALSE(f.Exists("Poets/Byron.aphdb"));

  // Here the target does not exist but its parent does, so it is taken as the item's complete new
  // path.
  const TShellResult full = ShellMove(f / "Poets/Keats.aphdb", f / "Deleted/Keats.aphdb");
  ASSERT_TRUE(full);
  EXPECT_EQ(f.Read("Deleted/Keats.aphdb"), "keats");

  // A folder path with a trailing separator is the same folder.
  ASSERT_TRUE(ShellMove(f / "Poets/", f / "Deleted/"));
  // std::filesystem sees an empty file name after a trailing separator, so the name "Poets" has to
  // be found with the separator left out.
  EXPECT_TRUE(f.Exists("Deleted/Poets"));
}

TEST_F(ShellFilesTest, RenamesOnCollisionAndKeepsBoth) {
  f.MakeFile("Deleted/Bob.aphdb", "old");
  f.MakeFolder("Deleted/Poets");
  f.MakeFile("A/Bob.aphdb", "second");
  f.MakeFile("B/Bob.aphdb", "third");
  f.MakeFile("Categories/Poets/Keats.aphdb");

  EXPECT_EQ(ShellMove(f / "A/Bob.aphdb", f / "Deleted").Path, f / "Deleted/Bob (2).aphdb");
  // "Bob.aphdb" and "Bob (2).aphdb" are both taken by now, so the search goes on to 3.
  EXPECT_EQ(ShellMove(f / "B/Bob.aphdb", f / "Deleted").Path, f / "Deleted/Bob (3).aphdb");
  EXPECT_EQ(f.Read("Deleted/Bob.aphdb"), "old");
  EXPECT_EQ(f.Read("Deleted/Bob (2).aphdb"), "second");
  EXPECT_EQ(f.Read("Deleted/Bob (3).aphdb"), "third");

  // A folder whose name is taken is numbered as well, not merged into the one already there.
  EXPECT_EQ(ShellMove(f / "Categories/Poets", f / "Deleted").Path, f / "Deleted/Poets (2)");
  EXPECT_TRUE(f.Exists("Deleted/Poets (2)/Keats.aphdb"));
}

TEST_F(ShellFilesTest, RefusesMovesThatCannotWork) {
  f.MakeFile("Poets/Romantic/Keats.aphdb");
  const struct {
    std::string source, target;
  } cases[] = {
      {f / "Nobody.aphdb", f / "Poets"},                // no source
      {f / "Poets", f / "Poets/Romantic"},              // a folder into its own subfolder
      {f / "Poets", f / "Poets"},                       // a folder onto itself
      {f / "Poets/Romantic/Keats.aphdb", f / "Missing/Keats.aphdb"},  // no target folder
      {"", f / "Poets"},
  };
  for (const auto& c : cases) {
    const TShellResult result = ShellMove(c.source, c.target);
    EXPECT_FALSE(result) << c.source << " -> " << c.target;
    EXPECT_NE(result.Error, "");
  }
  // A refused move leaves its source untouched, also when a folder was to go into itself.
  EXPECT_TRUE(f.Exists("Poets/Romantic/Keats.aphdb"));
}

TEST_F(ShellFilesTest, RenamesInPlaceAndAroundATakenName) {
  f.MakeFolder("Categories/Poets");
  f.MakeFolder("Categories/Writers");
  f.MakeFile("Categories/Bob.aphdb", "bob");

  const TShellResult plain = ShellRename(f / "Categories/Bob.aphdb", f / "Categories/Robert.aphdb");
  ASSERT_TRUE(plain);
  EXPECT_EQ(f.Read("Categories/Robert.aphdb"), "bob");

  // Renaming onto an existing folder does not move into it.
  const TShellResult taken = ShellRename(f / "Categories/Poets", f / "Categories/Writers");
  ASSERT_TRUE(taken);
  // ShellMove would have given "Writers/Poets" for the same two paths; a rename treats the
  // existing folder as a taken name and numbers it.
  EXPECT_EQ(taken.Path, f / "Categories/Writers (2)");
  EXPECT_FALSE(ShellRename(f / "Categories/Nobody", f / "Categories/Else"));

  // A new name never takes the item out of its folder.
  for (const std::string& target : {f / "Categories/../Escaped", f / "Categories/Writers/Inner", f / "Elsewhere",
                                   f / "Categories/..", f / "Categories/."}) {
    EXPECT_FALSE(ShellRename(f / "Categories/Robert.aphdb", target)) << target;
  }
  EXPECT_TRUE(f.Exists("Categories/Robert.aphdb"));
}

TEST_F(ShellFilesTest, MovesToAnotherFileSystemByCopying) {
  struct stat here {}, shm {};
  // A plain rename cannot cross devices, so the copying path runs only if the two folders report
  // different device numbers. Elsewhere the test would pass without exercising it, hence the skip.
  if (::stat(f.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system to move to";
  f.MakeFile("Poets/Romantic/Keats.aphdb", "keats");
  std::string pattern = "/dev/shm/aphora-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, not a literal.
  const std::string other = ::mkdtemp(pattern.data());
  const TShellResult moved = ShellMove(f / "Poets", other);
  EXPECT_TRUE(moved) << moved.Error;
  EXPECT_FALSE(f.Exists("Poets"));
  EXPECT_TRUE(std::filesystem::exists(other + "/Poets/Romantic/Keats.aphdb"));
  // This folder lies outside the fixture's own, whose destructor will not remove it.
  std::filesystem::remove_all(other);
}

}  // namespace
}  // namespace aphora
