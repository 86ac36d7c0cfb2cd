// SPDX-License-Identifier: GPL-3.0-or-later
// The help window and the message dialog on a real X server with a real window manager (the
// test command runs these under Xvfb; the test starts openbox): only there do the desktop's
// stacking and the program's modality meet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/platform/test_folder.h"
#include "tests/ui/x11_desktop.h"
#include "ui/helpwindow.h"
#include "ui/messages.h"

namespace aphora {
namespace {

// Adds a help folder with one page to the desktop fixture, so the help window has something real
// to load.
class StackingTest : public test::TX11DesktopTest {
 protected:
  void SetUp() override { f.MakeFile("help/Welcome.htm", "<html><body>Welcome to Aphora</body></html>"); }

  test::TTestFolder f;
};

// The timer's code runs inside the message's modal loop: it opens help, waits for the stacking,
// notes whether the message is still open, and then presses Button2 so that ShowAppMessage can
// return.
TEST_F(StackingTest, TheHelpWindowOpensAboveTheMessageThatOpenedItAndTheMessageStaysOpen) {
  QWidget main;
  main.resize(400, 300);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  THelpWindow* help = THelpWindow::Instance();
  bool above = false, messageOpen = false;
  QTimer::singleShot(0, [&] {
    auto* message = dynamic_cast<TDynaMess*>(QApplication::activeModalWidget());
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(message));
    message->MMButton4->click();
    // Restacking and activation happen in the window manager, some time after the click, so the
    // state is polled with events running instead of being read once.
    above = QTest::qWaitFor([&] { return AboveAndActive(help, message); }, kDesktopWaitMs);
    messageOpen = message->isVisible();
    message->Button2->click();
  });
  EXPECT_EQ(ShowAppMessage(mkInformation, "Read the help", (f / "help"), "Welcome.htm", &main), mrYes);
  EXPECT_TRUE(above);
  EXPECT_TRUE(messageOpen);
  EXPECT_TRUE(help->isVisible());
  help->close();
}

// A dialog run with exec() and no modality of its own blocks the program's other windows, so help
// has to open above it and still become active. Here help is opened directly, not through a
// message's button.
TEST_F(StackingTest, TheHelpWindowOpensAboveADialogModalToTheWholeProgram) {
  QWidget main;
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QDialog dialog(&main);
  dialog.resize(500, 400);
  THelpWindow* help = THelpWindow::Instance();
  bool above = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ShowHelpTopic(f / "help", "Welcome.htm");
    above = QTest::qWaitFor([&] { return AboveAndActive(help, &dialog); }, kDesktopWaitMs);
    dialog.accept();
  });
  dialog.exec();
  EXPECT_TRUE(above);
  help->close();
}

TEST_F(StackingTest, TheMessageIsCentredOnTheScreenWithItsFrame) {
  QWidget main;
  main.setGeometry(20, 40, 300, 200);
  main.show();
  // The outer and inner geometry differ only once the window manager has put its frame around the
  // window, which shows that it is at work before the message opens.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.frameGeometry() != main.geometry(); }, kDesktopWaitMs));
  QPoint centre, screenCentre;
  QTimer::singleShot(0, [&] {
    auto* message = dynamic_cast<TDynaMess*>(QApplication::activeModalWidget());
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(message));
    screenCentre = message->screen()->availableGeometry().center();
    // The frame as the X server has it, once the desktop has framed the window and placed it.
    bool framed = false;
    // Polled until the frame exists and its centre is near enough. The distance is the sum of both
    // offsets: 1 across and 1 down passes, 2 across and 1 down does not. `centre` keeps the last
    // reading for the check after the dialog has closed.
    const auto centred = [&] {
      centre = FrameOf(message, &framed).center();
      return framed && (centre - screenCentre).manhattanLength() <= 2;
    };
    // An EXPECT, so that a failure still goes on to the click below, which ends the modal loop.
    EXPECT_TRUE(QTest::qWaitFor(centred, kDesktopWaitMs)) << centre.x() << "," << centre.y();
    message->Button2->click();
  });
  ShowAppMessage(mkInformation, "In the middle", "", "", &main);
  EXPECT_LE((centre - screenCentre).manhattanLength(), 2) << centre.x() << "," << centre.y();
}

}  // namespace
}  // namespace aphora
