// The help window and the message dialog on a real X server with a real window manager (the
// test command runs these under Xvfb; the test starts openbox): only there do the desktop's
// stacking and the program's modality meet.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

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
#include "ui/helpwindow.h"
#include "ui/messages.h"

namespace aphora {
namespace {

class StackingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    c_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c_)) << "these tests need an X server (the test command runs Xvfb)";
    wm_ = new QProcess;
    wm_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_->start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm_->waitForStarted(5000)) << "openbox is needed (scripts/install-deps)";
    // openbox is ready once it frames a new window (one shown before it ran may never learn its frame).
    bool framed = false;
    for (int attempt = 0; attempt < 40 && !framed; ++attempt) {
      QWidget probe;
      probe.show();
      framed = QTest::qWaitFor([&] { return probe.frameGeometry() != probe.geometry(); }, 500);
    }
    ASSERT_TRUE(framed);
  }
  static void TearDownTestSuite() {
    wm_->terminate();
    wm_->waitForFinished(5000);
    delete wm_;
    xcb_disconnect(c_);
  }
  void SetUp() override { f.MakeFile("help/Welcome.htm", "<html><body>Welcome to Aphora</body></html>"); }

  // The values (windows, for the window lists: bottom to top for the stacking list) of a property
  // of the root window.
  static std::vector<xcb_window_t> Windows(const char* property) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(property)), property), nullptr);
    if (!atom) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, screen->root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::free(atom);
    if (!reply) return {};
    const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::vector<xcb_window_t> windows(data, data + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return windows;
  }
  // Whether the desktop shows `upper` above `lower` and gives `upper` the keyboard.
  static bool AboveAndActive(const QWidget* upper, const QWidget* lower) {
    const std::vector<xcb_window_t> stack = Windows("_NET_CLIENT_LIST_STACKING");
    const auto at = [&](const QWidget* w) { return std::find(stack.begin(), stack.end(), xcb_window_t(w->winId())); };
    const std::vector<xcb_window_t> active = Windows("_NET_ACTIVE_WINDOW");
    return at(upper) != stack.end() && at(lower) != stack.end() && at(upper) > at(lower) && !active.empty() &&
           active[0] == xcb_window_t(upper->winId());
  }

  static xcb_connection_t* c_;
  static QProcess* wm_;
  test::TTestFolder f;
};

xcb_connection_t* StackingTest::c_ = nullptr;
QProcess* StackingTest::wm_ = nullptr;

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
    above = QTest::qWaitFor([&] { return AboveAndActive(help, message); }, 5000);
    messageOpen = message->isVisible();
    message->Button2->click();
  });
  EXPECT_EQ(ShowAppMessage(mkInformation, "Read the help", (f / "help"), "Welcome.htm", &main), mrYes);
  EXPECT_TRUE(above);
  EXPECT_TRUE(messageOpen);
  EXPECT_TRUE(help->isVisible());
  help->close();
}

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
    above = QTest::qWaitFor([&] { return AboveAndActive(help, &dialog); }, 5000);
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.frameGeometry() != main.geometry(); }, 5000));
  QPoint centre, screenCentre;
  QTimer::singleShot(0, [&] {
    auto* message = dynamic_cast<TDynaMess*>(QApplication::activeModalWidget());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return message->frameGeometry() != message->geometry(); }, 5000));
    centre = message->frameGeometry().center();
    screenCentre = message->screen()->availableGeometry().center();
    message->Button2->click();
  });
  ShowAppMessage(mkInformation, "In the middle", "", "", &main);
  EXPECT_LE((centre - screenCentre).manhattanLength(), 2) << centre.x() << "," << centre.y();
}

}  // namespace
}  // namespace aphora
