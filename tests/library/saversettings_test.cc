// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's display settings: both sets of starting values, the round trip through the
// registry file, the order of the written values and values of the wrong type.
#include "library/saversettings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "library/settings.h"
#include "platform/registry.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

// The registry file lies in the test's own folder, so each test starts without one and no real
// settings are touched.
class SaverSettingsTest : public ::testing::Test {
 protected:
  std::string RegistryFile() const { return f / "registry.reg"; }
  std::string WrittenNames() const { return test::RegistryValueNames(f.Read("registry.reg")); }

  test::TTestFolder f;
};

TEST_F(SaverSettingsTest, StartingValuesOfTheDialogsAndOfTheShow) {
  TSaverSettings dialog;
  // Red is the lowest byte and blue the highest: 12615808 is 0xC08080.
  dialog.SsFontColor = 12615808;  // red 128, green 128, blue 192
  dialog.SsFontName = "Verdana";
  dialog.SsFontSize = -48;
  dialog.SsInterval = 1;
  dialog.SsMovement = 50;
  EXPECT_EQ(SaverSettingsDefaults(TSaverDefaults::Dialog), dialog);

  // The show starts from the dialog's values and differs in two of them, the colour and the
  // interval.
  TSaverSettings show = dialog;
  show.SsFontColor = 0xFFFFFF;
  show.SsInterval = 1000;
  EXPECT_EQ(SaverSettingsDefaults(TSaverDefaults::ScreenSaver), show);
}

TEST_F(SaverSettingsTest, RoundTripsEveryValueInItsOrder) {
  TSaverSettings s;
  // The numbers and the font name differ from both sets of starting values, so a value that was
  // not loaded would show up in the comparison.
  s.SsFontColor = 0x00123456;
  s.SsFontName = "DejaVu Serif \"Book\"";
  s.SsFontSize = -72;
  s.SsFontBold = true;
  s.SsFontUnder = true;
  s.SsFontStrike = true;
  s.SsFontItalic = true;
  s.SsInterval = 240;
  s.SsMovement = 1000;
  s.DataLocation = "/home/ann/.local/share/Aphora/";
  {
    // This registry object is gone before the file is read, so the checks see what reached the
    // disk.
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(SaveSaverSettings(s, reg, true));
  }
  EXPECT_EQ(WrittenNames(),
            "DataLocation SsFontColor SsFontName SsFontSize SsFontBold SsFontUnder SsFontStrike SsFontItalic "
            "SsInterval SsMovement ");
  for (const TSaverDefaults which : {TSaverDefaults::Dialog, TSaverDefaults::ScreenSaver}) {
    TSaverSettings loaded = SaverSettingsDefaults(which);
    TRegistry reg(RegistryFile());
    std::vector<std::string> wrongType;
    ASSERT_TRUE(LoadSaverSettings(loaded, reg, &wrongType));
    EXPECT_EQ(loaded, s);
    EXPECT_TRUE(wrongType.empty());
  }
}

TEST_F(SaverSettingsTest, TheScreenSaversDialogLeavesTheDataLocationAlone) {
  {
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    reg.WriteString("DataLocation", "/opt/aphora/");
    reg.WriteInteger("Top", 105);
  }
  TSaverSettings s = SaverSettingsDefaults(TSaverDefaults::Dialog);
  s.DataLocation = "/elsewhere/";
  TRegistry reg(RegistryFile());
  // With false as the last argument the data location in the settings is not written. The interval
  // of 1 checked below shows that the rest was.
  ASSERT_TRUE(SaveSaverSettings(s, reg, false));
  ASSERT_TRUE(reg.OpenKey(kMainKey, false));
  EXPECT_EQ(reg.ReadString("DataLocation"), "/opt/aphora/");
  EXPECT_EQ(reg.ReadInteger("Top"), 105);
  EXPECT_EQ(reg.ReadInteger("SsInterval"), 1);
}

TEST_F(SaverSettingsTest, AbsentKeyOrValuesKeepTheStartingValuesAndWrongTypesAreNamed) {
  TSaverSettings s = SaverSettingsDefaults(TSaverDefaults::ScreenSaver);
  {
    TRegistry reg(RegistryFile());
    // Loading from an absent key reports false and must not make the key as a side effect.
    EXPECT_FALSE(LoadSaverSettings(s, reg));
    EXPECT_FALSE(reg.KeyExists(kMainKey));
  }
  EXPECT_EQ(s, SaverSettingsDefaults(TSaverDefaults::ScreenSaver));
  {
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    // Text is not converted to a number: the interval keeps its starting 1000 and the value is
    // named as wrong.
    reg.WriteString("SsInterval", "15");
    reg.WriteInteger("SsFontName", 3);
    reg.WriteInteger("SsFontBold", 7);  // any number but 0 reads as true
    // A stored 0 is a value like any other, not an absent one, so it replaces the starting 50.
    reg.WriteInteger("SsMovement", 0);
  }
  TRegistry reg(RegistryFile());
  std::vector<std::string> wrongType;
  ASSERT_TRUE(LoadSaverSettings(s, reg, &wrongType));
  TSaverSettings expected = SaverSettingsDefaults(TSaverDefaults::ScreenSaver);
  expected.SsFontBold = true;
  expected.SsMovement = 0;
  EXPECT_EQ(s, expected);
  // The names do not follow the order of writing above, where SsInterval came first.
  EXPECT_EQ(wrongType, (std::vector<std::string>{"SsFontName", "SsInterval"}));
}

}  // namespace
}  // namespace aphora
