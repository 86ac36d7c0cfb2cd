// SPDX-License-Identifier: GPL-3.0-or-later
// The manager's windows among the desktop's, on a real X server with openbox: the print preview
// above the main window it came from and below the message it raises and the help that message
// opens, so that a failed export is seen and answered instead of waiting unseen under the
// preview; the settings dialog and the about box in the middle of the screen, frame and all.
#include <QApplication>
#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "library/layout.h"
#include "manager/dialogs/preview.h"
#include "manager/mainwindow/mainform.h"
#include "platform/autostart.h"
#include "platform/registry.h"
#include "tests/library/author_files.h"
#include "tests/platform/test_folder.h"
#include "tests/ui/x11_desktop.h"
#include "ui/helpwindow.h"
#include "ui/messages.h"

namespace aphora::test {
namespace {

class DesktopTest : public TX11DesktopTest {
 protected:
  TTestFolder folder;
  TScopedEnv home{"APHORA_HOME", folder / "home/"};
  TScopedEnv registryFile{"APHORA_REGISTRY", folder / "registry.reg"};
};

TEST_F(DesktopTest, DialogsCentredOnTheScreenAreCentredWithTheirFrames) {
  constexpr int kNear = 2;  // an odd size has no middle pixel
  TRegistry registry(folder / "registry.reg");
  TAutostart autostart(folder / "autostart");
  // The quote editor keeps a place of its own, which its centring must win over.
  ASSERT_TRUE(registry.OpenKey("Software\\Aphora v1.0\\QuoteForm", true));
  registry.WriteInteger("Top", 40);
  registry.WriteInteger("Left", 30);
  registry.CloseKey();
  const std::string poets = folder / "home/Aphora/Categories/Poets/";
  folder.MakeFolder("home/Aphora/Categories/Poets");
  MakeAuthorFile(poets, "Byron", {{"She walks in beauty, like the night"}, {"So we'll go no more a roving"}});
  TMainForm form(&registry, &autostart);
  form.setGeometry(10, 30, 700, 500);  // well away from the middle, so that centring on it shows
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() != form.geometry(); }, kDesktopWaitMs));
  form.GoToAuthorFile(poets + "Byron.aphdb");
  for (QAction* command : {form.Actions.SettingsDialog, form.Actions.About, form.Actions.RandomQuote, form.Actions.AddQuote}) {
    QPoint centre, screenCentre;
    bool framed = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      screenCentre = dialog->screen()->availableGeometry().center();
      // The desktop frames the window and may move it once more after that.
      const auto centred = [&] {
        centre = FrameOf(dialog, &framed).center();
        return framed && (centre - screenCentre).manhattanLength() <= kNear;
      };
      (void)QTest::qWaitFor(centred, kDesktopWaitMs);
      dialog->close();
    });
    command->trigger();
    EXPECT_TRUE(framed) << command->text().toStdString();
    EXPECT_LE((centre - screenCentre).manhattanLength(), kNear)
        << command->text().toStdString() << ": " << centre.x() << "," << centre.y();
  }
}

TEST_F(DesktopTest, TheExportMessageAndItsHelpShowAboveThePreviewWhichShowsAboveTheMainWindow) {
  TRegistry registry(folder / "registry.reg");
  TAutostart autostart(folder / "autostart");
  TMainForm form(&registry, &autostart);
  const std::string poets = folder / "home/Aphora/Categories/Poets/";
  folder.MakeFolder("home/Aphora/Categories/Poets");
  MakeAuthorFile(poets, "Byron", {{"She walks in beauty, like the night"}});
  form.TBItem84Click();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.GoToAuthorFile(poets + "Byron.aphdb");
  ASSERT_EQ(form.CurrentAuthorName, "Byron");

  THelpWindow* help = THelpWindow::Instance();
  bool previewAbove = false, messageAbove = false, helpAbove = false, messageSeen = false;
  QTimer::singleShot(0, [&] {
    TfPreview* preview = form.PreviewForm;
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    previewAbove = QTest::qWaitFor([&] { return AboveAndActive(preview, &form); }, kDesktopWaitMs);
    QTimer::singleShot(0, [&] {
      auto* message = dynamic_cast<TDynaMess*>(QApplication::activeModalWidget());
      ASSERT_NE(message, nullptr);
      messageSeen = true;
      ASSERT_TRUE(QTest::qWaitForWindowExposed(message));
      messageAbove = QTest::qWaitFor([&] { return AboveAndActive(message, preview); }, kDesktopWaitMs);
      message->MMButton4->click();
      helpAbove = QTest::qWaitFor([&] { return AboveAndActive(help, message); }, kDesktopWaitMs);
      message->Button2->click();
    });
    EXPECT_FALSE(preview->ExportPdfTo(QString::fromStdString(folder / "no such folder/report.pdf")));
    preview->close();
  });
  form.Actions.PrintPreview->trigger();
  EXPECT_TRUE(previewAbove);
  EXPECT_TRUE(messageSeen);
  EXPECT_TRUE(messageAbove);
  EXPECT_TRUE(helpAbove);
  help->close();
}

}  // namespace
}  // namespace aphora::test
