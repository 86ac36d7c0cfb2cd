// New files put in place without replacing what another program put there first (by the system's
// rename that never replaces, and by the hard link taken where that is not offered), and the folder
// lock that lets one program at a time create in a folder, giving up after its wait limit.
#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using namespace std::chrono_literals;
using test::TTestFolder;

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
