// SPDX-License-Identifier: GPL-3.0-or-later
// `cmake --install` into a temporary prefix, and the installed tree checked as a desktop sees it:
// the programs, shared data, desktop entry, icons, metainfo and manual pages are where they belong,
// the desktop entry and the metainfo pass their validators, and the installed command runs and
// finds the installed starter collection.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/dist/shell.h"
#include "tests/platform/test_folder.h"

namespace {

using aphora::test::Shell;
using aphora::test::TTestFolder;
namespace fs = std::filesystem;

constexpr const char* kAppId = "com.kivo_software.Aphora";

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TTestFolder;
    installExit_ = Shell(std::string("'") + CMAKE_COMMAND + "' --install '" + BUILD_DIR + "' --prefix '" + prefix_->Path() + "'",
                         (*prefix_ / "install.log"));
  }
  static void TearDownTestSuite() { delete prefix_; }
  void SetUp() override { ASSERT_EQ(installExit_, 0) << prefix_->Read("install.log"); }

  static std::string At(const std::string& relative) { return *prefix_ / relative; }
  static TTestFolder* prefix_;
  static int installExit_;
  TTestFolder scratch;
};

TTestFolder* InstalledTree::prefix_ = nullptr;
int InstalledTree::installExit_ = -1;

TEST_F(InstalledTree, PutsEveryFileWhereTheDesktopLooks) {
  const std::string id = kAppId;
  std::vector<std::string> files = {
      "bin/Aphora", "bin/aphora", "bin/kivodb",
      "share/aphora/help/Welcome.htm", "share/aphora/help/Using Aphora/Search.htm",
      "share/aphora/starter/Philosophers", "share/aphora/starter/Poets",
      "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
      "share/icons/hicolor/scalable/apps/" + id + ".svg",
      "share/man/man1/aphora.1", "share/man/man1/Aphora.1", "share/man/man1/kivodb.1", "share/man/man1/AphoraSS.1",
  };
  for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
    files.push_back("share/icons/hicolor/" + std::string(size) + "x" + size + "/apps/" + id + ".png");
  if (APHORA_HAS_SAVER) {
    files.push_back("bin/AphoraSS");
    files.push_back("bin/AphoraSS.scr");
  }
  if (APHORA_HAS_SAVER_XML) files.push_back("share/xscreensaver/config/aphorass.xml");
  for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(At(file))) << file;
  for (const char* program : {"bin/Aphora", "bin/aphora", "bin/kivodb"})
    EXPECT_NE(fs::status(At(program)).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
  // The PNGs are drawn at their own sizes: a 16-pixel icon is a small file, a 256-pixel one not.
  EXPECT_LT(fs::file_size(At("share/icons/hicolor/16x16/apps/" + id + ".png")),
            fs::file_size(At("share/icons/hicolor/256x256/apps/" + id + ".png")));
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoPassTheirValidators) {
  const std::string log = scratch / "log";
  EXPECT_EQ(Shell("desktop-file-validate '" + At(std::string("share/applications/") + kAppId + ".desktop") + "'", log), 0)
      << scratch.Read("log");
  EXPECT_EQ(scratch.Read("log"), "");  // not even a hint
  const std::string metainfo = At(std::string("share/metainfo/") + kAppId + ".metainfo.xml");
  EXPECT_EQ(Shell("appstreamcli validate --pedantic --no-net '" + metainfo + "'", log), 0) << scratch.Read("log");
  // The newest release named is this version, so that a new version cannot ship without its entry.
  const std::string text = prefix_->Read(metainfo.substr(prefix_->Path().size()));
  EXPECT_NE(text.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
  EXPECT_NE(text.find("<releases>\n    <release version=\"" APHORA_VERSION "\""), std::string::npos) << text;
}

TEST_F(InstalledTree, InstalledCommandRunsFromThePrefix) {
  const std::string log = scratch / "log";
  ASSERT_EQ(Shell("'" + At("bin/aphora") + "' --help", log), 0) << scratch.Read("log");
  EXPECT_EQ(scratch.Read("log").rfind("aphora: the Aphora quotation library in the terminal.\n", 0), 0u) << scratch.Read("log");

  const std::string env = "APHORA_HOME='" + scratch.Path() + "' ";
  ASSERT_EQ(Shell(env + "'" + At("bin/aphora") + "' import-fortune '" + At("share/aphora/starter/Poets") + "' --category Poets", log), 0)
      << scratch.Read("log");
  ASSERT_EQ(Shell(env + "'" + At("bin/aphora") + "' random --category Poets", log), 0) << scratch.Read("log");
  EXPECT_NE(scratch.Read("log").find("\n-- "), std::string::npos) << scratch.Read("log");
}

}  // namespace
