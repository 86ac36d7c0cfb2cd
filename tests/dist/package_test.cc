// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as cpack made it from this build (the test fixture runs `cpack -G DEB` into a
// folder of its own): its control fields, the files it holds, lintian's verdict, and the programs
// run from the package unpacked into a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/dist/shell.h"
#include "tests/platform/test_folder.h"

namespace {

using aphora::test::Shell;
using aphora::test::ShellWord;
using aphora::test::TTestFolder;

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Shell("dpkg --print-architecture", scratch / "arch"), 0);
    std::string arch = scratch.Read("arch");
    while (!arch.empty() && arch.back() == '\n') arch.pop_back();
    package = std::string(PACKAGE_DIR) + "/aphora_" + APHORA_VERSION + "_" + arch + ".deb";
    ASSERT_TRUE(std::filesystem::is_regular_file(package)) << package << " was not made (see the fixture's output)";
  }
  // The output of a command run on the package, which must succeed.
  std::string Run(const std::string& command) {
    const std::string log = scratch / "log";
    EXPECT_EQ(Shell(command, log), 0) << command << "\n" << scratch.Read("log");
    return scratch.Read("log");
  }
  TTestFolder scratch;
  std::string package;
};

TEST_F(DebianPackage, ControlFieldsNameTheVersionAndTheLibrariesItNeeds) {
  const std::string info = Run("dpkg-deb --info " + ShellWord(package));
  for (const std::string field : {" Package: aphora\n", " Version: " APHORA_VERSION "\n", " Section: ", " Maintainer: ",
                                  " Description: "})
    EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
  // Found by dpkg-shlibdeps from the programs, with the plug-in it cannot see.
  const size_t depends = info.find(" Depends: ");
  ASSERT_NE(depends, std::string::npos) << info;
  const std::string line = info.substr(depends, info.find('\n', depends) - depends);
  for (const char* library : {"libc6 (", "libqt6widgets6 (", "libqt6core6 (", "libicu", "zlib1g", "libqt6svg6"})
    EXPECT_NE(line.find(library), std::string::npos) << library << "\n" << line;
}

TEST_F(DebianPackage, HoldsThePrograms_TheirDataAndWhatDebianAsksOfAPackage) {
  const std::string contents = Run("dpkg-deb --contents " + ShellWord(package));
  const std::string id = "com.kivo_software.Aphora";
  std::vector<std::string> files = {
      "usr/bin/Aphora", "usr/bin/AphoraSS", "usr/bin/AphoraSS.scr", "usr/bin/aphora", "usr/bin/kivodb",
      "usr/share/doc/aphora/copyright", "usr/share/doc/aphora/changelog.gz",
      "usr/share/man/man1/Aphora.1.gz", "usr/share/man/man1/AphoraSS.1.gz", "usr/share/man/man1/aphora.1.gz",
      "usr/share/man/man1/kivodb.1.gz",
      "usr/share/applications/" + id + ".desktop", "usr/share/metainfo/" + id + ".metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/" + id + ".svg", "usr/share/icons/hicolor/48x48/apps/" + id + ".png",
      "usr/share/aphora/help/Welcome.htm", "usr/share/aphora/starter/Poets",
      "usr/share/xscreensaver/config/aphorass.xml",
      "usr/share/bash-completion/completions/aphora", "usr/share/bash-completion/completions/kivodb",
      "usr/share/zsh/vendor-completions/_aphora", "usr/share/zsh/vendor-completions/_kivodb",
      "usr/share/aphora/translations/aphora_de.qm",
  };
  for (const std::string& file : files) {
    const bool listed = contents.find(" ./" + file + "\n") != std::string::npos ||
                        contents.find(" ./" + file + " -> ") != std::string::npos;  // a symbolic link
    EXPECT_TRUE(listed) << file;
  }
  // Nothing outside /usr, and no manual page left uncompressed.
  EXPECT_EQ(contents.find(" ./etc/"), std::string::npos);
  EXPECT_EQ(contents.find(".1\n"), std::string::npos) << contents;
}

TEST_F(DebianPackage, LintianFindsNoErrors) {
  const std::string log = scratch / "lintian";
  // lintian fails (exit 1) on a tag of error severity, and also when it cannot run.
  const int status = Shell("lintian " + ShellWord(package) + " 2>/dev/null", log);
  const std::string report = scratch.Read("lintian");
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report.find("E: "), std::string::npos) << report;
}

TEST_F(DebianPackage, UnpackedProgramsRunAndItsDocumentsAreInDebiansForms) {
  const std::string root = scratch / "root";
  Run("dpkg -x " + ShellWord(package) + " " + ShellWord(root));
  const std::string bin = root + "/usr/bin/";
  Run(ShellWord(bin + "kivodb") + " create " + ShellWord(scratch / "fresh.kdb"));
  EXPECT_EQ(Run(ShellWord(bin + "kivodb") + " check " + ShellWord(scratch / "fresh.kdb")).find("error"), std::string::npos);

  const std::string env = "APHORA_HOME=" + ShellWord(scratch / "home") + " ";
  Run(env + ShellWord(bin + "aphora") + " import-fortune " + ShellWord(root + "/usr/share/aphora/starter/Poets") +
      " --category Poets");
  EXPECT_EQ(Run(env + ShellWord(bin + "aphora") + " list categories"), "Poets\n");

  const std::string doc = root + "/usr/share/doc/aphora/";
  EXPECT_EQ(Run("head -1 " + ShellWord(doc + "copyright")),
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n");
  // The changelog's newest entry is this version.
  const std::string changelog = Run("zcat " + ShellWord(doc + "changelog.gz") + " | dpkg-parsechangelog -l - -S Version");
  EXPECT_EQ(changelog, APHORA_VERSION "\n");
}

}  // namespace
