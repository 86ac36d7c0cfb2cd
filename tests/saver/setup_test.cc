// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the screen saver's settings dialog: its defaults, OK, Cancel and Test.
#include "saver/setup.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "platform/registry.h"
#include "saver/scrn.h"
#include "tests/saver/saver_fixture.h"
#include "tests/ui/accessible_util.h"
#include "tests/ui/translation_util.h"

namespace aphora {
namespace {

// Drives the settings dialog through its own widgets and compares three things: what the widgets
// show, the SaverSettings held in memory, and the values in the registry file. Tests that need
// stored values write the registry file before they build the dialog. Two callbacks take the place
// of interaction, ChooseFont for picking a font and OnTestShown for looking at the running
// display. The last two tests check the dialog's texts for translation and its controls for
// accessible names and tab order.
class SetupTest : public test::TSaverTest {
 protected:
  // The values of the key "Main" as the registry file holds them now.
  std::string Stored(const std::string& name) {
    // Opened afresh on each call, so the answer comes from the file on disk and not from anything
    // the dialog still holds.
    TRegistry registry(RegistryFile());
    // A missing key and a missing value give different answers, so a test can tell "nothing was
    // ever saved" from "this value was not saved".
    if (!registry.OpenKey("Software\\Aphora v1.0\\Main", false)) return "(no key)";
    if (const auto text = registry.ReadString(name)) return *text;
    // Numbers come back as decimal text, so a dword of 0000000b compares equal to "11".
    if (const auto number = registry.ReadInteger(name)) return std::to_string(*number);
    return "(absent)";
  }
};

TEST_F(SetupTest, WithoutRegistryTheDialogsOwnDefaults) {
  TSetup setup;
  setup.show();
  EXPECT_EQ(setup.windowTitle(), "Kivo - Aphora / Screen saver settings");
  EXPECT_EQ(setup.size(), QSize(473, 237));
  EXPECT_EQ(setup.TrackBar1->value(), 50);
  EXPECT_EQ(setup.TrackBar1->minimum(), 0);
  EXPECT_EQ(setup.TrackBar1->maximum(), 1000);
  EXPECT_EQ(setup.TrackBar1->tickInterval(), 50);
  EXPECT_EQ(setup.spInterval->value(), 1);
  EXPECT_EQ(setup.spInterval->minimum(), 1);
  EXPECT_EQ(setup.spInterval->maximum(), 240);
  EXPECT_FALSE(setup.spInterval->wrapping());
  EXPECT_EQ(setup.edInterval->text(), "1");
  EXPECT_TRUE(setup.edInterval->isReadOnly());
  EXPECT_EQ(setup.Label1->text(), "Sample text");
  EXPECT_EQ(setup.Label1->font().family(), "Verdana");
  EXPECT_EQ(setup.Label1->font().pixelSize(), 48);
  EXPECT_EQ(setup.Label1->palette().color(QPalette::WindowText), QColor(128, 128, 192));
  EXPECT_EQ(setup.Label4->text(), "sec");
  // The same colour as the label's, with red in the lowest byte: 128 + 128 * 256 + 192 * 65536 =
  // 12615808.
  EXPECT_EQ(SaverSettings.SsFontColor, 12615808);
  for (const auto& [button, caption] : std::vector<std::pair<QPushButton*, QString>>{
           {setup.BitBtn3, "Test"}, {setup.BitBtn4, "Font size, style and colour"}, {setup.BitBtn1, "OK"},
           {setup.BitBtn2, "Cancel"}})
    EXPECT_EQ(button->text(), caption);
  EXPECT_EQ(setup.BitBtn4->geometry(), QRect(96, 206, 197, 25));
  // Building and showing the dialog must not create the key.
  EXPECT_EQ(Stored("SsInterval"), "(no key)");
}

TEST_F(SetupTest, OkWritesTheChoiceButNotTheProgramFolder) {
  // The dwords are hexadecimal: 0000000a is the interval 10 and 00000384 is the movement 900
  // expected below.
  WriteRegistry("\"SsInterval\"=dword:0000000a\n\"SsMovement\"=dword:00000384\n\"SsFontName\"=\"DejaVu Sans\"\n"
                "\"SsFontItalic\"=dword:00000001\n\"DataLocation\"=\"/somewhere/\"\n");
  TSetup setup;
  setup.show();
  EXPECT_EQ(setup.spInterval->value(), 10);
  EXPECT_EQ(setup.TrackBar1->value(), 900);
  EXPECT_TRUE(setup.Label1->font().italic());
  EXPECT_EQ(SaverSettings.DataLocation, "/somewhere/");
  setup.TrackBar1->setValue(1000);
  setup.spInterval->stepUp();
  // Stands in for the user's choice in a font dialog. Both arguments are changed in place, and
  // true means the choice is accepted.
  setup.ChooseFont = [](QFont& font, QColor& color) {
    font = QFont("DejaVu Serif");
    font.setPixelSize(30);
    font.setBold(true);
    color = QColor(10, 20, 30);
    return true;
  };
  setup.BitBtn4->click();
  EXPECT_EQ(setup.Label1->font().pixelSize(), 30);
  EXPECT_EQ(setup.Label1->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  setup.BitBtn1->click();
  EXPECT_EQ(setup.result(), QDialog::Accepted);
  EXPECT_EQ(Stored("SsMovement"), "1000");
  EXPECT_EQ(Stored("SsInterval"), "11");
  EXPECT_EQ(Stored("SsFontName"), "DejaVu Serif");
  // The pixel size is stored negated, so 30 pixels become -30.
  EXPECT_EQ(Stored("SsFontSize"), "-30");
  // Shifts bind tighter than |, so this is 10 + 20 * 256 + 30 * 65536 = 1971210, red lowest again.
  EXPECT_EQ(Stored("SsFontColor"), std::to_string(10 | 20 << 8 | 30 << 16));
  EXPECT_EQ(Stored("SsFontBold"), "1");
  EXPECT_EQ(Stored("SsFontUnder"), "0");
  // The file started with italic set. The chosen font is upright, so OK has to write the 0 over
  // the old 1.
  EXPECT_EQ(Stored("SsFontItalic"), "0");
  EXPECT_EQ(Stored("DataLocation"), "/somewhere/");
  EXPECT_EQ(SaverSettings.SsMovement, 1000);
  EXPECT_EQ(SaverSettings.SsInterval, 11);
}

TEST_F(SetupTest, CancelAndACancelledFontChangeWriteNothing) {
  TSetup setup;
  setup.show();
  setup.ChooseFont = [](QFont& font, QColor&) {
    // The font is altered before the refusal, so the label keeps its 48 pixels only if the dialog
    // drops the changed font when false comes back.
    font.setPixelSize(99);
    return false;
  };
  setup.BitBtn4->click();
  EXPECT_EQ(setup.Label1->font().pixelSize(), 48);
  setup.TrackBar1->setValue(700);
  QTest::keyClick(&setup, Qt::Key_Escape);
  EXPECT_EQ(setup.result(), QDialog::Rejected);
  // Not even an empty registry file may appear.
  EXPECT_FALSE(folder.Exists("registry.reg"));
}

TEST_F(SetupTest, TestSavesThenRunsTheDisplayUntilAnyInput) {
  MakeStore({});
  WriteRegistry("\"DataLocation\"=\"" + Home() + "\"\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                "\"ScreenSaveUsePassword\"=dword:00000001\n");
  const test::TScopedEnv system("APHORA_SYSTEM_DIR", std::string(APHORA_STANDIN_DIR) + "/no");
  TSetup setup;
  setup.show();
  setup.TrackBar1->setValue(1000);
  setup.spInterval->setValue(3);
  bool shown = false;
  // Called while the click on Test is still being handled. The flag proves that it ran at all,
  // because otherwise the checks inside would be skipped without a failure.
  setup.OnTestShown = [&](TScrn& display) {
    shown = true;
    EXPECT_TRUE(TestMode);
    EXPECT_TRUE(display.isVisible());
    EXPECT_EQ(display.Label1->text(), "Kivo Aphora");  // an empty store
    // The interval is set in seconds and the timer counts milliseconds: 3 * 1000.
    EXPECT_EQ(display.Timer1->interval(), 3000);
    EXPECT_DOUBLE_EQ(std::abs(display.Motion.StepX), 0.1);  // 1000 / 10000 a step
    // The settings were saved before the display started.
    EXPECT_EQ(Stored("SsMovement"), "1000");
    // Any input ends a test at once, without the password check (which would refuse).
    QTimer::singleShot(0, &display, [&display] { QTest::keyClick(&display, Qt::Key_A); });
  };
  // Returns only once the display has ended, which is why the key press had to be queued from
  // inside the callback.
  setup.BitBtn3->click();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(TestMode);
  EXPECT_TRUE(setup.isVisible());
  // Cancel after Test does not undo what Test saved.
  setup.BitBtn2->click();
  EXPECT_EQ(Stored("SsInterval"), "3");
}

}  // namespace
}  // namespace aphora

namespace aphora {
namespace {

TEST_F(SetupTest, EveryTextGoesThroughTranslation) {
  // Installed before the dialog is built, so that texts set during construction pass through it
  // too. The inner block destroys the dialog before the translator is removed.
  test::TMarkingTranslator marking;
  QCoreApplication::installTranslator(&marking);
  {
    TSetup setup;
    EXPECT_EQ(test::Unmarked(setup), std::vector<std::string>{});
  }
  QCoreApplication::removeTranslator(&marking);
}

TEST_F(SetupTest, ScreenReadersAndTheKeyboard) {
  TSetup setup;
  EXPECT_EQ(test::UnnamedControls(setup), std::vector<std::string>{});
  setup.show();
  setup.activateWindow();
  // Keyboard focus follows the active window, so the tab order cannot be walked until the window
  // system has activated this one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
  const std::vector<std::string> order = {"Speed of movement", "Interval between quotes", "Test",
                                          "Font size, style and colour", "OK", "Cancel"};
  EXPECT_EQ(test::TabVisits(setup), order);
}

}  // namespace
}  // namespace aphora
