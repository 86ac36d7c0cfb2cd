// SPDX-License-Identifier: GPL-3.0-or-later
// Screen readers and the keyboard in every window of Aphora: each control the keyboard reaches has
// a name to be read out, and Tab walks a dialog's controls in the order they are read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/manager/windows_fixture.h"
#include "tests/ui/accessible_util.h"

namespace aphora {
namespace {

using AccessibilityTest = test::TAllWindowsTest;

TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasAName) {
  EXPECT_EQ(test::UnnamedControls(*form), std::vector<std::string>{}) << "main window";
  EXPECT_EQ(test::UnnamedControls(*THelpWindow::Instance()), std::vector<std::string>{}) << "help window";
  for (const TWindow& kind : Windows()) {
    std::unique_ptr<QWidget> window = kind.make(*form);
    EXPECT_EQ(test::UnnamedControls(*window), std::vector<std::string>{}) << kind.name;
  }
}

// Tab from the control that has the focus when the dialog opens goes through the others as they
// are read: top to bottom, left to right, the footer last.
TEST_F(AccessibilityTest, TabVisitsEveryDialogsControlsInReadingOrder) {
  const std::map<std::string, std::vector<std::string>> orders = {
      {"search",
       {"Quotes containing text", "Case sensitive", "Whole Words", "Search", "New search", "Close", "Help",
        "Search Results", "Search from category", "Browse", "Author name"}},
      {"quote editor",
       {"Type the text you like to put in Aphora", "Author name", "Choose an author", "Year of the quote",
        "BC (Before Christ)", "Rate it - 0 to 100", "Help", "Save", "Cancel"}},
      {"author editor", {"Authors name", "Help", "Save", "Cancel"}},
      {"author chooser", {"Authors", "Help", "OK", "Cancel"}},
      {"category chooser", {"Categories", "Help", "OK", "Cancel"}},
      // The window itself keeps the focus, so that its keys always reach it.
      {"random quote", {"Kivo - Aphora / Random Quote", "Help"}},
      {"settings",
       {"Load on startup", "Load minimized", "Always minimize to system tray", "Show mouse tooltip hints",
        "Back up the library when Aphora closes, into:", "Backup folder", "Browse\u2026", "Help", "Defaults", "Apply",
        "Cancel"}},
      {"about", {"Aphora website", "Send an e-mail", "Close this screen"}},
      {"first start", {"Help", "Fill the library", "No"}},
      {"print preview", {"Preview", "Help", "Export to PDF\u2026", "Print", "Close"}},
      {"organizer",
       {"Categories", "Authors", "Quotations available in the selected author", "Add",
        "Current quotations in the screen saver", "Display settings", "Remove", "Help", "Close"}},
      {"display settings",
       {"Speed of movement", "Interval between quotes", "Font size, style and colour", "Help", "OK", "Cancel"}},
      {"font and colour",
       {"Font", "Font style", "Size", "Strikeout", "Underline", "Sample", "Any", "Colour...", "OK", "Cancel"}},
      // The message dialog's buttons are clicked, never focused (its keys answer it).
      {"message", {}},
  };
  for (const TWindow& kind : Windows()) {
    std::unique_ptr<QWidget> window = kind.make(*form);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << kind.name;
    const auto expected = orders.find(kind.name);
    EXPECT_EQ(test::TabVisits(*window), expected == orders.end() ? std::vector<std::string>{} : expected->second)
        << kind.name;
  }
}

TEST_F(AccessibilityTest, ThePanesSayWhatTheyHold) {
  for (QWidget* pane : std::initializer_list<QWidget*>{form->vstCateg, form->vstAuthors, form->vstQuotes}) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pane);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << test::Describe(pane);
    EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << test::Describe(pane);
  }
  EXPECT_EQ(test::AccessibleName(form->vstCateg).toStdString(), "Categories");
  EXPECT_EQ(test::AccessibleName(form->vstAuthors).toStdString(), "Authors");
  EXPECT_EQ(test::AccessibleName(form->vstQuotes).toStdString(), "Quotes");
}

}  // namespace
}  // namespace aphora
