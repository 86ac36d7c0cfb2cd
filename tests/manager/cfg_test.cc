// SPDX-License-Identifier: GPL-3.0-or-later
// The display settings dialog: its starting values on an empty registry and what OK writes, stored
// values read into its controls, the font button, and Cancel writing nothing.
#include "manager/dialogs/cfg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "library/settings.h"
#include "platform/registry.h"
#include "tests/manager/dialog_test_util.h"
#include "tests/platform/test_folder.h"
#include "ui/fontcolordialog.h"

namespace aphora {
namespace {

// Opens the display settings dialog on a registry file in a test folder, works its controls, and
// compares either the file's text or the settings loaded from it. Tests store their starting
// values first and call Open() afterwards. Two forms of storage run through the checks: a font
// size is kept as the negated pixel size, and a colour has red in its lowest byte.
class CfgTest : public ::testing::Test {
 protected:
  std::string RegistryFile() const { return folder / "registry.reg"; }
  // The dialog gets a bare pointer to a registry that the fixture owns, and each call replaces
  // that registry. A dialog from an earlier call must therefore be gone before the next one, as in
  // the Cancel test, where it ends with the loop body.
  std::unique_ptr<TfCFG> Open() {
    registry = std::make_unique<TRegistry>(RegistryFile());
    return std::make_unique<TfCFG>(nullptr, "/home/ann/.local/share/Aphora/", folder / "help", registry.get());
  }
  // What OK wrote, read back from the registry file as the screen saver reads it.
  bool LoadWritten(TSaverSettings& written) const {
    // A second registry object on the same file, so the values come from what reached the disk and
    // not from what the dialog's registry holds in memory.
    TRegistry reg(RegistryFile());
    return LoadSaverSettings(written, reg);
  }

  // Declared before the registry, so the folder is still there when the registry is destroyed.
  test::TTestFolder folder;
  test::TMessageRecorder messages;
  std::unique_ptr<TRegistry> registry;
};

// No control is touched between opening and OK, so what is written must be what was shown, with
// the starting values stored in full.
TEST_F(CfgTest, AnEmptyRegistryGivesTheStartingValuesAndOkWritesExactlyThose) {
  auto cfg = Open();
  EXPECT_EQ(cfg->TrackBar1->value(), 50);
  EXPECT_EQ(cfg->TrackBar1->minimum(), 0);
  EXPECT_EQ(cfg->TrackBar1->maximum(), 100);
  EXPECT_EQ(cfg->TrackBar1->tickInterval(), 5);
  EXPECT_EQ(cfg->spInterval->value(), 1);
  EXPECT_EQ(cfg->spInterval->minimum(), 1);
  EXPECT_EQ(cfg->spInterval->maximum(), 240);
  EXPECT_TRUE(cfg->edInterval->isReadOnly());
  EXPECT_EQ(cfg->Sample->text(), "Sample text");
  EXPECT_EQ(cfg->Sample->font().family(), "Verdana");
  EXPECT_EQ(cfg->Sample->font().pixelSize(), 48);
  EXPECT_FALSE(cfg->Sample->font().bold() || cfg->Sample->font().italic() || cfg->Sample->font().underline() ||
               cfg->Sample->font().strikeOut());
  EXPECT_EQ(cfg->Sample->palette().color(QPalette::WindowText), QColor(128, 128, 192));

  cfg->BitBtn1->click();
  EXPECT_EQ(cfg->result(), QDialog::Accepted);
  // Compares the whole file, so a missing, extra or reordered value fails. Size 48 is stored as
  // -48, which is ffffffd0 in 32 bits; the colour 128, 128, 192 becomes c08080 with blue first;
  // the movement 50 is 32 in hex.
  EXPECT_EQ(folder.Read("registry.reg"),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Aphora v1.0\\Main]\n"
            "\"DataLocation\"=\"/home/ann/.local/share/Aphora/\"\n"
            "\"SsFontColor\"=dword:00c08080\n"
            "\"SsFontName\"=\"Verdana\"\n"
            "\"SsFontSize\"=dword:ffffffd0\n"
            "\"SsFontBold\"=dword:00000000\n"
            "\"SsFontUnder\"=dword:00000000\n"
            "\"SsFontStrike\"=dword:00000000\n"
            "\"SsFontItalic\"=dword:00000000\n"
            "\"SsInterval\"=dword:00000001\n"
            "\"SsMovement\"=dword:00000032\n");
  EXPECT_TRUE(messages.Asked.empty());
}

// Each stored value differs from its starting value, so one that was not read would show. The
// interval and the movement must come through the font change untouched.
TEST_F(CfgTest, ReadsTheStoredValuesAndTheFontButtonChangesOnlyTheFont) {
  {
    // The block ends this registry's life before Open() makes another on the same file.
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    reg.WriteInteger("SsMovement", 85);
    reg.WriteInteger("SsInterval", 30);
    reg.WriteString("SsFontName", "DejaVu Serif");
    reg.WriteInteger("SsFontSize", -20);
    // With red in the lowest byte this is 255, 0, 0; read the other way round it would be blue.
    reg.WriteInteger("SsFontColor", 0x0000FF);
    reg.WriteBool("SsFontItalic", true);
  }
  auto cfg = Open();
  EXPECT_EQ(cfg->TrackBar1->value(), 85);
  EXPECT_EQ(cfg->spInterval->value(), 30);
  EXPECT_EQ(cfg->Sample->font().family(), "DejaVu Serif");
  EXPECT_EQ(cfg->Sample->font().pixelSize(), 20);
  EXPECT_TRUE(cfg->Sample->font().italic());
  EXPECT_EQ(cfg->Sample->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  // The font window starts from the current choice; what it gives back becomes the choice.
  QTimer::singleShot(0, [] {
    // Runs during the click on BitBtn4 below. The font window is modal and holds that click until
    // it closes, so this has to be queued beforehand and fires from the window's own event loop.
    auto* dialog = dynamic_cast<TFontColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->SelectedFont().italic());
    EXPECT_EQ(dialog->SelectedColor(), QColor(255, 0, 0));
    QFont font("DejaVu Sans");
    font.setPixelSize(36);
    font.setBold(true);
    font.setUnderline(true);
    dialog->SetSelectedFont(font);
    dialog->SetColor(QColor(10, 20, 30));
    dialog->accept();
  });
  cfg->BitBtn4->click();
  EXPECT_EQ(cfg->Sample->font().family(), "DejaVu Sans");
  EXPECT_EQ(cfg->Sample->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  cfg->BitBtn1->click();

  TSaverSettings written;
  ASSERT_TRUE(LoadWritten(written));
  EXPECT_EQ(written.SsFontName, "DejaVu Sans");
  EXPECT_EQ(written.SsFontSize, -36);
  // Red 10 is 0A, green 20 is 14 and blue 30 is 1E, written with blue first.
  EXPECT_EQ(written.SsFontColor, 0x1E140A);
  EXPECT_TRUE(written.SsFontBold);
  EXPECT_TRUE(written.SsFontUnder);
  // Italic was stored as on and is off in the font handed back, so the old value must be
  // overwritten and not just left alone.
  EXPECT_FALSE(written.SsFontItalic);
  EXPECT_EQ(written.SsInterval, 30);
  EXPECT_EQ(written.SsMovement, 85);
}

// OK in the font window without a change keeps the font the user had, also one this desktop lacks
// (the window shows a stand-in for it), with a colour changed beside it.
TEST_F(CfgTest, TheFontWindowUnchangedKeepsAFontThisDesktopLacks) {
  {
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    reg.WriteString("SsFontName", "Nowhere Installed Sans");
    reg.WriteInteger("SsFontSize", -30);
    reg.WriteBool("SsFontBold", true);
  }
  auto cfg = Open();
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<TFontColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SetColor(QColor(10, 20, 30));
    dialog->accept();
  });
  cfg->BitBtn4->click();
  cfg->BitBtn1->click();
  TSaverSettings written;
  ASSERT_TRUE(LoadWritten(written));
  // Name, size and bold come back as they were stored, so they are not taken from the font the
  // window showed instead.
  EXPECT_EQ(written.SsFontName, "Nowhere Installed Sans");
  EXPECT_EQ(written.SsFontSize, -30);
  EXPECT_TRUE(written.SsFontBold);
  EXPECT_EQ(written.SsFontColor, 0x1E140A);
}

// The font, the movement and the interval are all changed first, so there is something to lose.
// Closing the window must count as Cancel, with the same result as the button.
TEST_F(CfgTest, CancelAfterAFontChangeWritesNothing) {
  {
    TRegistry reg(RegistryFile());
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    reg.WriteInteger("SsInterval", 12);
  }
  // Keeps the full text, so a value added to the file shows as well as one changed.
  const std::string before = folder.Read("registry.reg");
  for (const bool closeBox : {false, true}) {
    auto cfg = Open();
    QFont font("DejaVu Sans");
    font.setPixelSize(20);
    cfg->ApplyFont(font, Qt::green);
    cfg->TrackBar1->setValue(3);
    cfg->spInterval->stepUp();
    if (closeBox) cfg->close();
    else cfg->BitBtn2->click();
    EXPECT_EQ(cfg->result(), QDialog::Rejected);
    EXPECT_EQ(folder.Read("registry.reg"), before);
  }
}

TEST_F(CfgTest, SaysWhenTheValuesCannotBeWrittenAndStaysOpen) {
  // A plain file stands where the registry's folder would have to be, so nothing can be created
  // below it, whatever rights the test runs with.
  folder.MakeFile("file");
  registry = std::make_unique<TRegistry>(folder / "file/registry.reg");
  TfCFG cfg(nullptr, "/opt/aphora/", folder / "help", registry.get());
  // Shown first, since the last check asks whether the dialog is still visible, which one that was
  // never shown could not pass.
  test::ShowActive(cfg);
  cfg.BitBtn1->click();
  ASSERT_EQ(messages.Asked.size(), 1u);
  EXPECT_EQ(messages.Asked[0].Kind, mkError);
  EXPECT_EQ(messages.Asked[0].Topic, "Using Aphora Screen Saver\\Display settings.htm");
  EXPECT_TRUE(cfg.isVisible());
}

}  // namespace
}  // namespace aphora
