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

#include "library/settings.h"
#include "manager/dialogs/about.h"
#include "manager/dialogs/cfg.h"
#include "manager/dialogs/chooseauthor.h"
#include "manager/dialogs/choosecategory.h"
#include "manager/dialogs/editauthors.h"
#include "manager/dialogs/firststart.h"
#include "manager/dialogs/preview.h"
#include "manager/dialogs/quoteform.h"
#include "manager/dialogs/randomquote.h"
#include "manager/dialogs/search.h"
#include "manager/dialogs/settings.h"
#include "manager/organizer/organizer.h"
#include "tests/manager/manager_fixture.h"
#include "tests/ui/accessible_util.h"
#include "ui/fontcolordialog.h"
#include "ui/helpwindow.h"
#include "ui/messages.h"

namespace aphora {
namespace {

class AccessibilityTest : public test::TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
    Start();
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(0);
  }

  // One window of each kind the program shows, made as the commands make them.
  struct TWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TMainForm&)> make;
  };
  std::vector<TWindow> Windows() {
    static TMainSettings options;
    const std::string help = HelpFolder();
    const std::string poets = Categories() + "Poets/";
    return {
        {"search", [=, this](TMainForm& f) { return std::make_unique<TfSearch>(&f, Home(), help, [](const std::string&) {}); }},
        {"quote editor", [=, this](TMainForm& f) { return std::make_unique<TQuoteForm>(&f, help, poets); }},
        {"author editor", [=, this](TMainForm& f) { return std::make_unique<TfEditAuthors>(&f, help, poets); }},
        {"author chooser", [=, this](TMainForm& f) { return std::make_unique<TfChooseAuthor>(&f, help, poets); }},
        {"category chooser", [=, this](TMainForm& f) { return std::make_unique<TfChooseCategory>(&f, Home(), help); }},
        {"random quote",
         [=, this](TMainForm& f) {
           return std::make_unique<TfRandomQuote>(&f, help, "Byron", [](std::string& text) {
             text = "She walks in beauty";
             return true;
           });
         }},
        {"settings", [=, this](TMainForm& f) { return std::make_unique<TfSettings>(&f, help, options); }},
        {"about", [=, this](TMainForm& f) { return std::make_unique<TfAbout>(&f, help); }},
        {"first start",
         [=, this](TMainForm& f) { return std::make_unique<TfFirstStart>(&f, Home(), help, folder / "starter/", folder / "fortunes/"); }},
        {"print preview", [=, this](TMainForm&) { return std::make_unique<TfPreview>(help, "Byron"); }},
        {"organizer",
         [=, this](TMainForm& f) {
           return std::make_unique<TfAphoraScreenSaverManager>(&f, Home(), help, 16645629, 15790320, registry.get());
         }},
        {"display settings", [=, this](TMainForm& f) { return std::make_unique<TfCFG>(&f, Home(), help, registry.get()); }},
        {"font and colour", [=, this](TMainForm& f) { return std::make_unique<TFontColorDialog>(&f, f.font(), QColor(Qt::black)); }},
        {"message",
         [=, this](TMainForm& f) {
           auto message = std::make_unique<TDynaMess>(&f);
           message->Prepare({mkConfirmation, "Are you sure?", help, "Welcome.htm", true, &f});
           return message;
         }},
    };
  }
};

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
       {"Load on startup", "Load minimized", "Always minimize to system tray", "Show mouse tooltip hints", "Help",
        "Defaults", "Apply", "Cancel"}},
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
