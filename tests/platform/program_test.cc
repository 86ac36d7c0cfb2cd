// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the program's folders and of starting other programs.
#include "platform/program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <filesystem>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TScopedEnv;

// Checks the paths the program works out for its own file, data, library and configuration, then
// starting another program and the switch for tool tips. The folder functions give their result
// with a slash at the end, whether or not the input had one. TScopedEnv sets a variable for its
// scope, or unsets it when given nullopt, so the cases do not depend on the user's environment.
TEST(Program, FindsItsOwnFile) {
  EXPECT_TRUE(std::filesystem::is_regular_file(ProgramFile()));
  EXPECT_EQ(ProgramDirectory(), std::filesystem::path(ProgramFile()).parent_path().string() + "/");
  EXPECT_EQ(HelpFolder(), DataDirectory() + "help/");
}

TEST(Program, FindsItsDataBesideItOrInTheInstallsShareFolder) {
  test::TTestFolder prefix;
  prefix.MakeFolder("bin");
  EXPECT_EQ(DataDirectoryOf(prefix / "bin"), prefix.Path() + "share/aphora/");
  // A help folder beside the program is what decides: without it the data is looked for in
  // share/aphora next to bin, with it in bin itself.
  prefix.MakeFolder("bin/help");
  EXPECT_EQ(DataDirectoryOf(prefix.Path() + "bin/"), prefix.Path() + "bin/");
}

TEST(Program, TakesTheLibraryFolderFromTheEnvironmentElseTheUsersDataFolder) {
  // Never the program's own folder: a data root "Aphora" cannot lie beside a program file of
  // that name, and an installed program's folder is not the user's.
  TScopedEnv userHome("HOME", "/home/u");
  // APHORA_HOME wins and is used as it is; XDG_DATA_HOME comes next, with Aphora/ added. An empty
  // variable counts as unset, and a relative XDG_DATA_HOME is passed over, so "relative/data" ends
  // at /home/u/.local/share/Aphora/.
  const struct {
    std::optional<std::string> home;
    std::optional<std::string> dataHome;
    std::string folder;
  } cases[] = {
      {"/srv/quotes", "/home/u/data", "/srv/quotes/"},
      {"/srv/quotes/", std::nullopt, "/srv/quotes/"},
      {std::nullopt, "/home/u/data", "/home/u/data/Aphora/"},
      {"", "/home/u/data/", "/home/u/data/Aphora/"},
      {std::nullopt, std::nullopt, "/home/u/.local/share/Aphora/"},
      {std::nullopt, "", "/home/u/.local/share/Aphora/"},
      {std::nullopt, "relative/data", "/home/u/.local/share/Aphora/"},
  };
  for (const auto& c : cases) {
    TScopedEnv home("APHORA_HOME", c.home);
    TScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(ProgramFolder(), c.folder) << c.home.value_or("(unset)") << " " << c.dataHome.value_or("(unset)");
    EXPECT_NE(ProgramFolder(), ProgramDirectory());
  }
}

TEST(Program, FindsTheConfigurationFolder) {
  {
    TScopedEnv config("XDG_CONFIG_HOME", "/home/u/conf");
    EXPECT_EQ(ConfigHome(), "/home/u/conf/");
  }
  TScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  TScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(ConfigHome(), "/home/u/.config/");
}

TEST(Program, SaysWhenAProgramCannotBeStarted) {
  EXPECT_FALSE(StartProgram("/nonexistent/AphoraSS.scr", {"/s"}));
}

TEST(Program, ToolTipSwitchSilencesEveryWindow) {
  QPushButton button;
  button.setToolTip("Help");
  button.show();
  // Sends the tool tip event straight to the button, so no mouse or hover delay is needed, and
  // hides any earlier tip first so that the text returned belongs to this event.
  const auto hover = [&] {
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), button.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&button, &event);
    return QToolTip::text();
  };
  SetApplicationShowHint(false);
  EXPECT_FALSE(ApplicationShowHint());
  EXPECT_EQ(hover(), "");
  // The switch holds for the whole application, so the test ends with it on and no tip showing.
  SetApplicationShowHint(true);
  EXPECT_TRUE(ApplicationShowHint());
  EXPECT_EQ(hover(), "Help");
  QToolTip::hideText();
}

}  // namespace
}  // namespace aphora
