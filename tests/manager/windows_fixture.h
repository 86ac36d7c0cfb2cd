// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of Aphora, made as its command makes it, over a small library with the main window
// open on an author: for the tests that go through all windows alike.
#pragma once

#include <functional>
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
#include "ui/fontcolordialog.h"
#include "ui/helpwindow.h"
#include "ui/messages.h"

namespace aphora::test {

// Sets up one category, one author and one quotation, opens the main window on that author, and
// offers every other kind of window through named factories. Windows() makes no window itself: a
// test calls make with the main form, looks at the result and lets it go before the next. SetUp
// must have run first, since the factories draw on its library and registry. A subclass that needs
// something in force while the windows are built, such as a translator, installs it before calling
// this SetUp.
class TAllWindowsTest : public TManagerTest {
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
    // The caller owns the window. All but the print preview are given a pointer to the form, so
    // the form has to outlive them.
    std::function<std::unique_ptr<QWidget>(TMainForm&)> make;
  };
  std::vector<TWindow> Windows() {
    // Static, so the settings factory can use it without capturing it: a local taken by [=] would
    // be a const copy inside the lambda. All calls share this one object.
    static TMainSettings options;
    // [=] copies these strings into the factories that use them, so they stay valid after the
    // return; the fixture is held only as a pointer and must still exist when make is called.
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
           message->Prepare({mkConfirmation, "?", help, "Welcome.htm", true, &f});
           return message;
         }},
    };
  }
};

}  // namespace aphora::test
