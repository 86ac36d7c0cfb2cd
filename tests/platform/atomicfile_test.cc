// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes that replace only a regular file and keep what the user set on it; new files
// put in place without replacing what another program put there first (by the system's rename
// that never replaces, and by the hard link taken where that is not offered), and the folder lock
// that lets one program at a time create in a folder, giving up after its wait limit.
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using namespace std::chrono_literals;
using test::TTestFolder;
namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Each case sets up what lies at the name written to and says what must lie there afterwards.
TEST(WriteFileAtomicallyTest, ReplacesOnlyARegularFileAndKeepsWhatWasSetOnIt) {
  const mode_t oldUmask = ::umask(027);
  const struct {
    const char* what;
    std::function<std::string(const TTestFolder&)> setUp;  // the name to write to
    TMissingFolders folders;
    std::string error;  // "" when the write must succeed
    std::function<void(const TTestFolder&, const std::string&)> check;
  } cases[] = {
      {"a new file gets the mode the umask gives", [](const TTestFolder& f) { return f / "new.txt"; },
       TMissingFolders::Refuse, "",
       [](const TTestFolder&, const std::string& path) { EXPECT_EQ(ModeOf(path) & 07777, 0640u); }},
      {"an existing file keeps its mode",
       [](const TTestFolder& f) {
         f.MakeFile("private.txt", "old");
         ::chmod((f / "private.txt").c_str(), 0600);
         return f / "private.txt";
       },
       TMissingFolders::Refuse, "",
       [](const TTestFolder&, const std::string& path) { EXPECT_EQ(ModeOf(path) & 07777, 0600u); }},
      // Only root can give a file away; another user's file keeps its owner where the system allows.
      {"an existing file keeps its owner",
       [](const TTestFolder& f) {
         f.MakeFile("theirs.txt", "old");
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown((f / "theirs.txt").c_str(), 65534, 65534), 0);
         }
         return f / "theirs.txt";
       },
       TMissingFolders::Refuse, "",
       [](const TTestFolder&, const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());
         EXPECT_EQ(st.st_gid, ::geteuid() == 0 ? 65534u : ::getegid());
       }},
      {"a link is followed and its target replaced",
       [](const TTestFolder& f) {
         f.MakeFile("real/target.txt", "old");
         fs::create_symlink("real/target.txt", f / "link.txt");
         return f / "link.txt";
       },
       TMissingFolders::Refuse, "",
       [](const TTestFolder& f, const std::string&) {
         EXPECT_TRUE(fs::is_symlink(f / "link.txt"));
         EXPECT_EQ(f.Read("real/target.txt"), "contents");
       }},
      {"a link to nothing yet makes its target",
       [](const TTestFolder& f) {
         f.MakeFolder("real");
         fs::create_symlink(f / "real/later.txt", f / "dangling.txt");
         return f / "dangling.txt";
       },
       TMissingFolders::Refuse, "",
       [](const TTestFolder& f, const std::string&) {
         EXPECT_TRUE(fs::is_symlink(f / "dangling.txt"));
         EXPECT_EQ(f.Read("real/later.txt"), "contents");
       }},
      {"a device is written into, not replaced", [](const TTestFolder&) { return std::string("/dev/null"); },
       TMissingFolders::Refuse, "",
       [](const TTestFolder&, const std::string& path) { EXPECT_TRUE(S_ISCHR(ModeOf(path))); }},
      {"a full device says so and stays a device", [](const TTestFolder&) { return std::string("/dev/full"); },
       TMissingFolders::Refuse, "No space left on device",
       [](const TTestFolder&, const std::string& path) { EXPECT_TRUE(S_ISCHR(ModeOf(path))); }},
      {"a folder is left as it is",
       [](const TTestFolder& f) {
         f.MakeFolder("folder.txt");
         return f / "folder.txt";
       },
       TMissingFolders::Refuse, "Is a directory",
       [](const TTestFolder&, const std::string& path) { EXPECT_TRUE(fs::is_directory(path)); }},
      {"missing folders are not made", [](const TTestFolder& f) { return f / "no/such/folder.txt"; },
       TMissingFolders::Refuse, "the folder \"",
       [](const TTestFolder& f, const std::string&) { EXPECT_FALSE(f.Exists("no")); }},
      {"missing folders are made when asked", [](const TTestFolder& f) { return f / "cache/Aphora/counts"; },
       TMissingFolders::Make, "",
       [](const TTestFolder& f, const std::string&) { EXPECT_EQ(f.Read("cache/Aphora/counts"), "contents"); }},
  };
  for (const auto& c : cases) {
    TTestFolder f;
    const std::string path = c.setUp(f);
    std::string error;
    EXPECT_EQ(WriteFileAtomically(path, "contents", &error, c.folders), c.error.empty()) << c.what;
    if (c.error.empty() && !path.starts_with("/dev/")) {
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "contents") << c.what;
    } else if (!c.error.empty()) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    c.check(f, path);
    // No temporary file is left beside the file.
    for (const auto& entry : fs::recursive_directory_iterator(f.Path()))
      EXPECT_EQ(entry.path().string().find(".txt."), std::string::npos) << c.what << ": " << entry.path();
  }
  ::umask(oldUmask);
}

// A pipe gets the contents through, and is a pipe afterwards.
TEST(WriteFileAtomicallyTest, WritesIntoAPipe) {
  TTestFolder f;
  const std::string fifo = f / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  EXPECT_TRUE(WriteFileAtomically(fifo, "through the pipe"));
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

// Each test runs both ways of placing: the rename, and the link that stands in for it.
class PlaceNewFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { SetRenameNoReplaceOffered(GetParam()); }
  void TearDown() override { SetRenameNoReplaceOffered(true); }
};

TEST_P(PlaceNewFileTest, TakesAFreeNameAndNeverReplacesWhatHoldsIt) {
  TTestFolder f;
  f.MakeFile("new", "whole file");
  EXPECT_EQ(PlaceNewFile(f / "new", f / "Byron.aphdb"), TPlaceResult::Placed);
  EXPECT_EQ(f.Read("Byron.aphdb"), "whole file");
  EXPECT_FALSE(f.Exists("new"));

  // Another program was first, with a file or anything else of that name: it stays as it was.
  f.MakeFile("Keats.aphdb", "the first program's quotations");
  f.MakeFolder("Shelley.aphdb");
  for (const char* taken : {"Keats.aphdb", "Shelley.aphdb", "Byron.aphdb"}) {
    f.MakeFile("new", "a second file");
    EXPECT_EQ(PlaceNewFile(f / "new", f / taken), TPlaceResult::Taken) << taken;
    EXPECT_FALSE(f.Exists("new")) << taken;
  }
  EXPECT_EQ(f.Read("Keats.aphdb"), "the first program's quotations");
  EXPECT_TRUE(std::filesystem::is_directory(f / "Shelley.aphdb"));
  EXPECT_EQ(f.Read("Byron.aphdb"), "whole file");
}

TEST_P(PlaceNewFileTest, SaysWhyWhenTheSystemRefuses) {
  TTestFolder f;
  f.MakeFile("new", "x");
  std::string error;
  EXPECT_EQ(PlaceNewFile(f / "new", f / "Missing/Byron.aphdb", &error), TPlaceResult::Failed);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(f.Exists("new"));

  error.clear();
  EXPECT_EQ(PlaceNewFile(f / "gone", f / "Byron.aphdb", &error), TPlaceResult::Failed);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(f.Exists("Byron.aphdb"));
}

INSTANTIATE_TEST_SUITE_P(BothWays, PlaceNewFileTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Rename" : "Link"; });

// flock belongs to each opening of the folder, so two locks in one program exclude each other as
// two programs' do.
TEST(FolderLockTest, WaitsForTheHolderOnlyUpToItsLimit) {
  TTestFolder f;
  f.MakeFolder("Poets");
  {
    const TFolderLock first(f / "Poets", 0ms);
    ASSERT_TRUE(first.Locked());
    const auto start = std::chrono::steady_clock::now();
    const TFolderLock second(f / "Poets", 200ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(second.Locked());
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 5s);
    // Another folder is not held.
    f.MakeFolder("Poets/Romantic");
    EXPECT_TRUE(TFolderLock(f / "Poets/Romantic", 0ms).Locked());
  }
  EXPECT_TRUE(TFolderLock(f / "Poets", 0ms).Locked());
  EXPECT_FALSE(TFolderLock(f / "Missing", 1s).Locked());
  f.MakeFile("Byron.aphdb");
  EXPECT_FALSE(TFolderLock(f / "Byron.aphdb", 1s).Locked());
  // Nothing is left in the folder by the locks.
  EXPECT_TRUE(std::filesystem::is_empty(f / "Poets/Romantic"));
}

}  // namespace
}  // namespace aphora
