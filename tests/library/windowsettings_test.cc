// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the manager's other windows: what is written, in which order, what is read back,
// and what is left out when read.
#include "library/windowsettings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/registry.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

// Saves each window's settings to a registry file, checks the names and their order in the written
// text, then loads them back. One TRegistry serves a whole test, and each window has its own key
// below it. Loading changes only the fields whose stored value is usable and leaves the others as
// the caller had them. The tests rely on that: they load over a filled struct or over known
// defaults, and a refused value shows as an unchanged field.
class WindowSettingsTest : public ::testing::Test {
 protected:
  // Reads the file's text and not reg, so it shows what has really been written and in which
  // order.
  std::string WrittenNames() const { return test::RegistryValueNames(f.Read("registry.reg")); }
  void Store(const std::string& key, const std::function<void(TRegistry&)>& write) {
    ASSERT_TRUE(reg.OpenKey(key, true));
    write(reg);
    ASSERT_TRUE(reg.CloseKey());
  }

  test::TTestFolder f;
  TRegistry reg{f / "registry.reg"};
};

TEST_F(WindowSettingsTest, TheOrganizerRoundTripsInItsOrderAndLeavesOutTooSmallSizes) {
  TOrganizerSettings s;
  // Unlike the main settings, a missing key is reported with false, so a caller can tell a first
  // opening from a stored state.
  EXPECT_FALSE(LoadOrganizerSettings(s, reg)) << "no key yet";
  s.Top = -5;
  s.Left = 1930;
  s.Width = 900;
  s.Height = 600;
  s.LeftPanelWidth = 0;
  s.vstColPosition = {3, 2, 1, 0};
  s.vstSSColWidth = {1, 2, 3, 4};
  ASSERT_TRUE(SaveOrganizerSettings(s, reg));
  EXPECT_EQ(WrittenNames(),
            "Top Left Width Height LeftPanelWidth CategHeight QuotesGridHeight vstCol0Width vstCol1Width vstCol2Width "
            "vstCol3Width vstCol0Position vstCol1Position vstCol2Position vstCol3Position vstSSCol0Width "
            "vstSSCol1Width vstSSCol2Width vstSSCol3Width vstSSCol0Position vstSSCol1Position vstSSCol2Position "
            "vstSSCol3Position ");
  TOrganizerSettings loaded;
  ASSERT_TRUE(LoadOrganizerSettings(loaded, reg));
  EXPECT_EQ(loaded, s);

  // Three ways to be refused: a Width of 199 is too small, a CategHeight is negative, and a Height
  // is text instead of a number. LeftPanelWidth shows that 0 is still accepted for a panel.
  Store(kOrganizerKey, [](TRegistry& r) {
    r.WriteInteger("Width", 199);
    r.WriteInteger("CategHeight", -1);
    r.WriteString("Height", "700");
  });
  // loaded still holds the earlier values, so a refused Width has to stay 900 and Height 600. A
  // load that fell back to defaults would fail here.
  ASSERT_TRUE(LoadOrganizerSettings(loaded, reg));
  EXPECT_EQ(loaded, s);
}

TEST_F(WindowSettingsTest, TheSearchKeepsItsBoundsWhileMaximisedAndTakesOnlyAWholeColumnOrder) {
  TSearchSettings s;
  s.Top = 10;
  s.Left = 20;
  s.Width = 800;
  s.Height = 500;
  s.chbCase = true;
  s.LastSearchPath = "/home/ann/Poets";
  s.vstColWidth = {50, 60, 70, 80};
  s.vstColPosition = {1, 0, 3, 2};
  ASSERT_TRUE(SaveSearchSettings(s, reg));
  EXPECT_EQ(WrittenNames(),
            "Maximized Top Left Width Height chbCase chbMatch LastSearchPath vstCol0Width vstCol0Position "
            "vstCol1Width vstCol1Position vstCol2Width vstCol2Position vstCol3Width vstCol3Position ");
  TSearchSettings loaded;
  ASSERT_TRUE(LoadSearchSettings(loaded, reg));
  EXPECT_EQ(loaded, s);

  TSearchSettings maximised = s;
  maximised.Maximized = true;
  // A changed Top makes the check meaningful: if the maximised save wrote its bounds, the file
  // would hold 0 instead of 10.
  maximised.Top = 0;
  ASSERT_TRUE(SaveSearchSettings(maximised, reg));
  ASSERT_TRUE(reg.OpenKey(kSearchKey, false));
  EXPECT_EQ(reg.ReadInteger("Top"), 10) << "the bounds of the last close that was not maximised";
  reg.CloseKey();

  Store(kSearchKey, [](TRegistry& r) {
    // The save before left Maximized on in the file; it is turned off so that this load sees a
    // normal window.
    r.WriteBool("Maximized", false);
    r.DeleteValue("vstCol3Position");
    r.WriteInteger("vstCol0Width", 0);
  });
  // Starting again from defaults makes the fallback visible. The remaining positions 1, 0 and 3 do
  // not place every column, so the default order stays as a whole, while widths are judged one by
  // one: column 0 keeps 100 and the others take 60, 70 and 80.
  loaded = TSearchSettings();
  ASSERT_TRUE(LoadSearchSettings(loaded, reg));
  EXPECT_EQ(loaded.vstColPosition, TSearchSettings().vstColPosition) << "three places are no order";
  EXPECT_EQ(loaded.vstColWidth, (std::array<int32_t, 4>{100, 60, 70, 80})) << "a width of 0 is left out";
}

TEST_F(WindowSettingsTest, TheQuoteEditorAndThePreviewKeepTheirPlaces) {
  ASSERT_TRUE(SaveQuoteFormSettings({30, 40}, reg));
  ASSERT_TRUE(SavePreviewSettings({1, 2, 0, 400}, reg));
  TQuoteFormSettings quoteForm;
  ASSERT_TRUE(LoadQuoteFormSettings(quoteForm, reg));
  EXPECT_EQ(quoteForm.Top, 30);
  EXPECT_EQ(quoteForm.Left, 40);
  // The 640 and 480 stand for the size the preview already has. The stored width of 0 leaves 640
  // alone, while the stored height of 400 replaces 480.
  TPreviewSettings preview{0, 0, 640, 480};
  ASSERT_TRUE(LoadPreviewSettings(preview, reg));
  EXPECT_EQ(preview.Top, 1);
  EXPECT_EQ(preview.Left, 2);
  EXPECT_EQ(preview.Width, 640) << "a width of 0 is left out";
  EXPECT_EQ(preview.Height, 400);
}

// The answer to the first-start offer stays where earlier versions kept it.
TEST_F(WindowSettingsTest, TheFirstStartAnswerIsOneValueUnderItsOwnKey) {
  TFirstStartSettings s;
  EXPECT_FALSE(LoadFirstStartSettings(s, reg)) << "no key yet";
  EXPECT_FALSE(s.Answered);
  ASSERT_TRUE(SaveFirstStartSettings({.Answered = true}, reg));
  // The key line and the value are matched as one piece, so the answer has to come directly under
  // its own key, with true stored as the number 1.
  EXPECT_NE(f.Read("registry.reg").find("[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\FirstStart]\n\"Answered\"=dword:00000001"),
            std::string::npos)
      << f.Read("registry.reg");
  EXPECT_EQ(WrittenNames(), "Answered ");
  ASSERT_TRUE(LoadFirstStartSettings(s, reg));
  EXPECT_TRUE(s.Answered);
}

}  // namespace
}  // namespace aphora
