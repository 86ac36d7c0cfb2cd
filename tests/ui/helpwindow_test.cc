// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the help window: topics given with backslashes, a missing page, back, forward and home,
// and help opened from modal dialogs.
#include "ui/helpwindow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "ui/dialoglook.h"

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The title matters as well as the body: the window caption is expected to be built from it.
    f.MakeFile("help/Welcome.htm", "<html><head><title>Welcome</title></head><body>Welcome to Aphora</body></html>");
    f.MakeFile("help/Application Dialog Messages/Deleting quote.htm", "<html><body>Deleting quotes</body></html>");
    // Sits beside the help folder, so a topic starting with ".." would reach a real file.
    f.MakeFile("secret.htm", "<html><body>outside</body></html>");
  }
  QString Help() const { return QString::fromStdString(f / "help"); }
  QString Shown() const { return window->Browser()->toPlainText(); }

  test::TTestFolder f;
  THelpWindow* window = THelpWindow::Instance();
};

TEST_F(HelpWindowTest, ShowsATopicGivenWithBackslashes) {
  window->ShowTopic(Help(), "Application Dialog Messages\\Deleting quote.htm");
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->Browser()->ShowingMissingPage());
  EXPECT_EQ(Shown(), "Deleting quotes");
  EXPECT_EQ(THelpWindow::Instance(), window);  // one window, reused
}

TEST_F(HelpWindowTest, SaysWhenAPageIsMissing) {
  // Two of these lead to the existing secret.htm, so a mere check that the file exists would not
  // make them missing.
  const QString topics[] = {"Using Aphora\\Nowhere.htm", "..\\secret.htm", "/etc/passwd", "..\\help\\..\\secret.htm"};
  for (const QString& topic : topics) {
    window->ShowTopic(Help(), topic);
    EXPECT_TRUE(window->Browser()->ShowingMissingPage()) << topic.toStdString();
    EXPECT_TRUE(Shown().startsWith("The page cannot be displayed")) << Shown().toStdString();
    EXPECT_FALSE(Shown().contains("outside"));
    // The page shown before comes back when asked for again.
    window->ShowTopic(Help(), "Welcome.htm");
    EXPECT_EQ(Shown(), "Welcome to Aphora");
  }
}

// In German the pages of help/de/ are shown where there are any; a page not translated, opened
// or reached by a link of a translated page, is the English one.
TEST_F(HelpWindowTest, ATranslatedPageComesFirstAndEnglishStandsInForTheRest) {
  f.MakeFile("help/de/Welcome.htm",
             "<html><head><title>Willkommen</title></head><body><a href=\"Application Dialog Messages/Deleting quote.htm\">"
             "Willkommen bei Aphora</a></body></html>");
  {
    test::TScopedEnv language("LANGUAGE", "de");
    window->ShowTopic(Help(), "Welcome.htm");
    EXPECT_EQ(Shown(), "Willkommen bei Aphora");
    window->ShowTopic(Help(), "Application Dialog Messages\\Deleting quote.htm");
    EXPECT_EQ(Shown(), "Deleting quotes");
    window->ShowTopic(Help(), "Welcome.htm");
    window->Browser()->setSource(window->Browser()->source().resolved(QUrl("Application%20Dialog%20Messages/Deleting%20quote.htm")));
    EXPECT_FALSE(window->Browser()->ShowingMissingPage());
    EXPECT_EQ(Shown(), "Deleting quotes");
  }
  test::TScopedEnv language("LANGUAGE", "en");
  window->ShowTopic(Help(), "Welcome.htm");
  EXPECT_EQ(Shown(), "Welcome to Aphora");
}

TEST_F(HelpWindowTest, GoesBackForwardAndHome) {
  window->ShowTopic(Help(), "Welcome.htm");
  window->ShowTopic(Help(), "Application Dialog Messages\\Deleting quote.htm");
  ASSERT_TRUE(window->BackButton()->isEnabled());
  window->BackButton()->click();
  EXPECT_EQ(Shown(), "Welcome to Aphora");
  EXPECT_EQ(window->windowTitle(), "Welcome - Aphora Help");
  ASSERT_TRUE(window->ForwardButton()->isEnabled());
  window->ForwardButton()->click();
  EXPECT_EQ(Shown(), "Deleting quotes");
  // Pressed from the other topic, so that a Home button doing nothing would be noticed.
  window->HomeButton()->click();
  EXPECT_EQ(Shown(), "Welcome to Aphora");
}

// Runs `inside` while `dialog` waits modally for its answer, then closes the dialog.
void WhileModal(QDialog& dialog, const std::function<void()>& inside) {
  QTimer::singleShot(0, &dialog, [&] {
    inside();
    dialog.reject();
  });
  dialog.exec();
}

// Presses `key` in the help window the way the desktop does, where a modal window's blocking applies.
int ScrolledByKey(THelpWindow* window, Qt::Key key) {
  QScrollBar* bar = window->Browser()->verticalScrollBar();
  bar->setValue(0);
  QTest::keyClick(window->windowHandle(), key);
  return bar->value();
}

TEST_F(HelpWindowTest, OpenedFromModalDialogsItTakesKeysAndStaysOpenWhenTheyClose) {
  std::string page = "<html><body>";
  for (int i = 0; i < 400; ++i) page += "<p>line " + std::to_string(i) + "</p>";
  f.MakeFile("help/Long.htm", page + "</body></html>");
  QWidget main;
  main.show();
  QDialog search(&main);  // opened with exec() alone: modal to the whole program
  QDialog message(&search);
  message.setWindowModality(Qt::WindowModal);
  int scrolledOverMessage = 0, scrolledOverSearch = 0;
  WhileModal(search, [&] {
    WhileModal(message, [&] {
      window->ShowTopic(Help(), "Long.htm");
      EXPECT_TRUE(window->isVisible());
      scrolledOverMessage = ScrolledByKey(window, Qt::Key_PageDown);
    });
    // The message has closed; the help window is still there and still takes keys.
    EXPECT_TRUE(window->isVisible());
    scrolledOverSearch = ScrolledByKey(window, Qt::Key_PageDown);
  });
  EXPECT_GT(scrolledOverMessage, 0);
  EXPECT_GT(scrolledOverSearch, 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_GT(ScrolledByKey(window, Qt::Key_PageDown), 0);
  window->close();
}

TEST_F(HelpWindowTest, HelpButtonsAreReachedWithTabAndPressedWithF1) {
  QDialog dialog;
  int pressed = 0;
  auto* layout = new QVBoxLayout;
  auto* other = new QPushButton("other", &dialog);
  layout->addWidget(other);
  const TFooterButtons buttons = LayOutWithFooter(&dialog, layout, "OK", "Cancel");
  QObject::connect(buttons.Help, &QToolButton::clicked, [&] { ++pressed; });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  other->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == 1; }));  // a shortcut presses its button visibly
  bool reached = false;
  for (int i = 0; i < 5 && !reached; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached = QApplication::focusWidget() == buttons.Help;
  }
  EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace aphora
