// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the autostart entry that stands for the Run value.
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

// Drives the autostart entry through its life in a throwaway folder, from absent to written to
// deleted, then checks which names are refused and how a program path is quoted. The file's text
// is compared whole, so a changed line or order fails.
TEST(Autostart, WritesAndDeletesTheEntryThatStandsForTheRunValue) {
  test::TTestFolder folder;
  // Nothing has made this folder yet, so WriteEntry has to make it.
  TAutostart autostart(folder / "autostart");
  EXPECT_FALSE(autostart.EntryExists("Aphora"));
  EXPECT_TRUE(autostart.DeleteEntry("Aphora"));  // an absent entry is no error

  ASSERT_TRUE(autostart.WriteEntry("Aphora", "/opt/aphora/Aphora"));
  EXPECT_EQ(folder.Read("autostart/Aphora.desktop"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Aphora\n"
            "Exec=\"/opt/aphora/Aphora\"\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  EXPECT_TRUE(autostart.EntryExists("Aphora"));
  ASSERT_TRUE(autostart.DeleteEntry("Aphora"));
  EXPECT_FALSE(folder.Exists("autostart/Aphora.desktop"));
}

TEST(Autostart, RefusesNamesThatAreNoFileNames) {
  test::TTestFolder folder;
  TAutostart autostart(folder.Path());
  for (const std::string name : {"", ".", "..", "../Aphora", "a/b"}) {
    EXPECT_FALSE(autostart.WriteEntry(name, "/bin/true")) << name;
    EXPECT_EQ(autostart.EntryFile(name), "") << name;
  }
}

TEST(Autostart, QuotesTheProgramPathForTheExecLine) {
  // Two layers of escaping add up: quoting puts a backslash before a quote, dollar, backtick or
  // backslash, then the file's own string rule doubles every backslash. So one backslash in a path
  // becomes four, while a percent sign is only doubled.
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/opt/Aphora", R"("/opt/Aphora")"},
      {"/home/me/My Programs/Aphora", R"("/home/me/My Programs/Aphora")"},
      {"/a\"b", R"("/a\\"b")"},
      {"/a$b`c", R"("/a\\$b\\`c")"},
      {"/a\\b", R"("/a\\\\b")"},
      {"/100%/x", R"("/100%%/x")"},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecArgument(c.path), c.exec) << c.path;
}

}  // namespace
}  // namespace aphora
