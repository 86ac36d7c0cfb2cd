/*
 * Drives the help window through its public widgets and reads back the plain text it displays.
 * Each test gets a small help folder on disk with a start page and one nested topic, plus a page
 * just outside that folder. The window is one shared instance, so what a test opened earlier may
 * still be in it, and each test opens its own pages before checking.
 */
#include "ui/helpwindow.h"

#include <gtest/gtest.h>

#include <QToolButton>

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

}  // namespace
}  // namespace aphora
