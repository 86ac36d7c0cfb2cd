// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog (its controls from the options, Defaults, Apply, Cancel, the backup on close, the tool-tip switch and the autostart entry through the main window) and the about box
// (its version from the build and where its clicks lead).
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "manager/dialogs/about.h"
#include "manager/dialogs/settings.h"
#include "tests/manager/dialog_test_util.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

// The dialog works on the options object it is given, so a test can look at options after a click
// to see what was taken over. The tool-tip switch is different: it belongs to the whole
// application, so it is saved before each test and put back afterwards, or one test's Apply would
// carry over into the next.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hintsBefore_ = ApplicationShowHint();
    // These values are the opposite of what the Defaults button chooses, so each control has to
    // move visibly when it is pressed.
    options.RunAtStartup = true;
    options.LoadMinimised = true;
    options.MinimiseToTray = true;
    options.BackupDataOnClose = true;
    options.BackupDataLocation = "/backups/";
    SetApplicationShowHint(false);
  }
  void TearDown() override { SetApplicationShowHint(hintsBefore_); }

  TMainSettings options;

 private:
  bool hintsBefore_ = true;
};

TEST_F(SettingsDialogTest, ShowsTheOptionsAsTheyAre) {
  TfSettings d(nullptr, HelpFolder(), options);
  EXPECT_EQ(d.windowTitle(), "Aphora - Settings");
  EXPECT_TRUE(d.chbAutoGo->isChecked());
  EXPECT_TRUE(d.rbLoadmin->isChecked());
  EXPECT_FALSE(d.rbLoadNormal->isChecked());
  EXPECT_TRUE(d.chbSysTray->isChecked());
  EXPECT_FALSE(d.chbClose->isChecked());
  EXPECT_TRUE(d.chbBackup->isChecked());
  EXPECT_EQ(d.edBackupFolder->text(), "/backups/");
  const std::pair<QAbstractButton*, const char*> captions[] = {
      {d.chbAutoGo, "Load on startup"}, {d.rbLoadmin, "Load minimized"}, {d.rbLoadNormal, "Load normal"},
      {d.chbSysTray, "Always minimize to system tray"}, {d.chbClose, "Show mouse tooltip hints"},
      {d.chbBackup, "Back up the library when Aphora closes, into:"},
      {d.BitBtn2, "Defaults"}, {d.BitBtn1, "Apply"}, {d.BitBtn3, "Cancel"},
  };
  for (const auto& [button, caption] : captions) EXPECT_EQ(button->text(), caption);
  ExpectHelpPage([&] { QTest::mouseClick(d.MMButton4, Qt::LeftButton); }, "Using Aphora\\Settings.htm");

  // Freshly built options do not ask for a minimized start, so the other button of the pair has to
  // be the one marked.
  TMainSettings normal;
  TfSettings other(nullptr, HelpFolder(), normal);
  EXPECT_TRUE(other.rbLoadNormal->isChecked());
  EXPECT_FALSE(other.rbLoadmin->isChecked());
}

TEST_F(SettingsDialogTest, DefaultsThenCancelChangesNothing) {
  // A full copy is compared at the end, so a change to any option that the comparison covers is
  // noticed, not just to those with a control checked here.
  const TMainSettings before = options;
  TfSettings d(nullptr, HelpFolder(), options);
  QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
  // Defaults changes the controls alone. The options and the application's tool-tip switch wait
  // for Apply, which is why Cancel can still drop everything.
  EXPECT_FALSE(d.chbAutoGo->isChecked());
  EXPECT_TRUE(d.rbLoadNormal->isChecked());
  EXPECT_FALSE(d.chbSysTray->isChecked());
  EXPECT_TRUE(d.chbClose->isChecked());
  EXPECT_FALSE(d.chbBackup->isChecked());
  QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(options, before);
  EXPECT_FALSE(ApplicationShowHint());
}

TEST_F(SettingsDialogTest, DefaultsThenApplySwitchesTheBackupOffToo) {
  TfSettings d(nullptr, HelpFolder(), options);
  QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
  QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(options.RunAtStartup);
  EXPECT_FALSE(options.LoadMinimised);
  EXPECT_FALSE(options.MinimiseToTray);
  EXPECT_TRUE(options.ShowHint);
  EXPECT_TRUE(ApplicationShowHint());  // at once, for every window
  EXPECT_FALSE(options.BackupDataOnClose);
  // Defaults unticks the backup but leaves its folder in place, so the user need not enter it
  // again when switching the backup back on.
  EXPECT_EQ(options.BackupDataLocation, "/backups/");
}

TEST_F(SettingsDialogTest, ApplyTakesEveryControl) {
  TfSettings d(nullptr, HelpFolder(), options);
  // Some controls are changed and others left alone: the tray and backup boxes are not touched and
  // must come through Apply still true, next to the new values.
  d.chbAutoGo->setChecked(false);
  d.rbLoadNormal->setChecked(true);
  d.chbClose->setChecked(true);
  d.edBackupFolder->setText("/elsewhere/");
  QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(options.RunAtStartup);
  EXPECT_FALSE(options.LoadMinimised);
  EXPECT_TRUE(options.MinimiseToTray);
  EXPECT_TRUE(options.ShowHint);
  EXPECT_TRUE(options.BackupDataOnClose);
  EXPECT_EQ(options.BackupDataLocation, "/elsewhere/");
}

class SettingsFromMainWindowTest : public TManagerTest {
 protected:
  // The dialogs' registry is a file of its own, apart from RegistryFile(), from which the main
  // window's values are read below.
  TScopedEnv registry_{"APHORA_REGISTRY", folder / "dialogs.reg"};
};

TEST_F(SettingsFromMainWindowTest, LoadOnStartupReachesTheAutostartEntryWhenTheWindowCloses) {
  TMainForm& f = Start();
  EXPECT_EQ(f.Actions.SettingsDialog->shortcut(), QKeySequence("Ctrl+T"));
  // Queued before the command, because trigger() returns only after the dialog has closed.
  QTimer::singleShot(0, [] {
    auto* d = dynamic_cast<TfSettings*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->chbAutoGo->setChecked(true);
    d->chbSysTray->setChecked(true);
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
  });
  f.Actions.SettingsDialog->trigger();
  EXPECT_TRUE(f.Settings.RunAtStartup);
  EXPECT_TRUE(f.Settings.MinimiseToTray);
  // Apply changes the settings in memory, but the autostart entry is not made until the main
  // window closes.
  EXPECT_FALSE(autostart.EntryExists("Aphora"));
  Close();
  EXPECT_TRUE(autostart.EntryExists("Aphora"));
  TRegistry reg(RegistryFile());
  ASSERT_TRUE(reg.OpenKey("Software\\Aphora v1.0\\Main", false));
  EXPECT_EQ(reg.ReadBool("RunAtStartup"), true);
  EXPECT_EQ(reg.ReadBool("MinimiseToTray"), true);
}

TEST(AboutBox, VersionTextFromTheBuild) {
  const struct {
    int major, minor;
    // The minor number is padded to two digits: 5 becomes "05", while 12 stays as it is. Without
    // the padding, 1.5 and 1.50 would be easy to mix up.
    const char* text;
  } cases[] = {{1, 0, "Aphora  v.1.00"}, {1, 5, "Aphora  v.1.05"}, {2, 12, "Aphora  v.2.12"}};
  for (const auto& c : cases) EXPECT_EQ(AboutVersionText(c.major, c.minor), c.text);
  // Called without arguments, the function has to use the numbers the build defines, so this check
  // needs no change when the version does.
  EXPECT_EQ(AboutVersionText(), AboutVersionText(APHORA_VERSION_MAJOR, APHORA_VERSION_MINOR));
}

TEST(AboutBox, ShowsTheVersionAndOpensWhatItsClicksName) {
  TfAbout d(nullptr, HelpFolder());
  ShowActive(d);
  EXPECT_EQ(d.windowTitle(), "Aphora - About");
  EXPECT_EQ(d.Version->text(), AboutVersionText());
  EXPECT_EQ(d.Label4->cursor().shape(), Qt::PointingHandCursor);
  // The web site line and both buttons lead to our own support page.
  for (QWidget* link : std::initializer_list<QWidget*>{d.Label4, d.SpeedButton1, d.SpeedButton2})
    ExpectHelpPage([&] { QTest::mouseClick(link, Qt::LeftButton); }, kSupportTopic);
  EXPECT_EQ(d.Label5->palette().color(QPalette::Window), QColor(216, 197, 160));
  QStringList lines;
  // The panel's text sits in child labels, which findChildren returns in the order they were
  // added, so the list also fixes the order of the lines.
  for (QLabel* line : d.Label5->findChildren<QLabel*>()) lines << line->text();
  EXPECT_EQ(lines, QStringList({"M a k e   a   d i f f e r e n c e", "M a k e   a   d o n a t i o n   t o d a y"}));
  ExpectHelpPage([&] { QTest::mouseClick(d.Label5, Qt::LeftButton); }, "Welcome.htm");
  QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
}

// The maker's web site and support address are our own support page, wherever they are offered.
TEST_F(SettingsFromMainWindowTest, TheSettingsDialogOpensInTheMiddleOfTheScreen) {
  TMainForm& f = Start();
  // The main window is moved into the corner so that a dialog centred on its parent would miss the
  // middle of the screen and fail the test.
  f.move(0, 0);
  QPoint centre, screenCentre;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<TfSettings*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    // Both points are taken while the dialog is open and kept outside the lambda, since the dialog
    // cannot be asked once the command has returned.
    centre = d->frameGeometry().center();
    screenCentre = d->screen()->availableGeometry().center();
    d->close();
  });
  f.Actions.SettingsDialog->trigger();
  // Halving an even width or height in whole pixels rounds, so a distance of one pixel is allowed:
  // a span from 0 to 719 has its centre at 359, not 359.5.
  EXPECT_LE((centre - screenCentre).manhattanLength(), 1) << centre.x() << "," << centre.y();
}

TEST_F(SettingsFromMainWindowTest, TheMakersAddressesOpenTheSupportPage) {
  TMainForm& f = Start();
  for (QAction* a : {f.Actions.ToolbarOtherProducts, f.Actions.ToolbarSupport, f.Actions.CustomerSupport})
    ExpectHelpPage([&] { a->trigger(); }, kSupportTopic);
}

TEST_F(SettingsFromMainWindowTest, AboutOpensFromTheMenuAndTheLogo) {
  TMainForm& f = Start();
  int seen = 0;
  // Used for both ways in. It has to be queued anew before each one, as a single-shot timer fires
  // once, and the count of 2 shows that both really opened the box.
  const auto closeAbout = [&] {
    auto* d = dynamic_cast<TfAbout*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    ++seen;
    d->close();
  };
  QTimer::singleShot(0, closeAbout);
  f.Actions.About->trigger();
  // The logo is a tool button in the right corner of the menu bar and not a menu entry, so it is
  // fetched as the corner widget and clicked with the mouse.
  auto* logo = dynamic_cast<QToolButton*>(f.menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(logo, nullptr);
  QTimer::singleShot(0, closeAbout);
  QTest::mouseClick(logo, Qt::LeftButton);
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace aphora::test
