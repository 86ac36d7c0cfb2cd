// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the author editor, the author chooser and the splash window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "manager/dialogs/chooseauthor.h"
#include "library/layout.h"
#include "tests/manager/dialog_test_util.h"
#include "manager/dialogs/editauthors.h"
#include "ui/helpwindow.h"
#include "manager/dialogs/quoteform.h"
#include "manager/dialogs/splash.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::ShowActive;
using test::TMessageRecorder;

// Drives the author editor, the author chooser, the quote form's help button and the splash window
// with typed keys, clicks and direct calls, then checks what they show and return. The fixture
// tests start from a test folder with one author, Plato, in the category Poets, and hand the
// dialogs paths inside it. Errors raised on the way are collected in messages_, so a test clears
// Asked before the step it judges and reads it afterwards. The splash test needs none of this and
// uses no fixture.
class AuthorDialogTest : public ::testing::Test {
 protected:
  AuthorDialogTest() : registry_("APHORA_REGISTRY", folder_ / "registry.reg") { folder_.MakeFile("Poets/Plato.aphdb"); }
  // Path() is joined by plain string addition, so it has to end in a slash itself. The result ends
  // in one too, like the Empty/ and Gone/ paths used further down.
  std::string Categ() const { return folder_.Path() + "Poets/"; }
  std::string Help() const { return folder_ / "help"; }

  // Reads the rows from top to bottom, so a comparison with the result checks the order as well as
  // the names.
  static std::vector<std::string> Rows(const TfChooseAuthor& chooser) {
    std::vector<std::string> rows;
    for (int i = 0; i < chooser.vstAuthors->topLevelItemCount(); ++i)
      rows.push_back(chooser.vstAuthors->topLevelItem(i)->text(0).toStdString());
    return rows;
  }

  // Declared first, so that it exists when registry_ asks for a path in it and is destroyed after
  // the other members.
  test::TTestFolder folder_;
  test::TScopedEnv registry_;  // the quote editor keeps its place there
  TMessageRecorder messages_;
};

// Runs each typed name through a fresh editor, so that no text or result carries over from the
// case before. A refused name must give one error and leave the dialog open; an accepted one must
// close it without a message. The wording of the errors is checked separately at the end.
TEST_F(AuthorDialogTest, EditorSavesOnlyAFreeSingleName) {
  // The longest name leaves room in a file name for ".aphdb" and the engine's journal beside it.
  const std::string kLongestName(MaxAuthorNameBytes(), 'a');
  // One byte past the limit, so that the two long names test both sides of it. Each letter is a
  // single byte, so bytes and characters agree here.
  const std::string kLongName(MaxAuthorNameBytes() + 1, 'b');
  // The table keeps bare pointers into the two long names, which is sound because those strings
  // are declared before it and outlive it.
  const struct {
    const char* typed;
    const char* topic;  // of the error shown; null when the name is accepted
  } cases[] = {
      {"", "Application Dialog Messages\\Author name is missing.htm"},
      {" \t ", "Application Dialog Messages\\Author name is missing.htm"},
      {"Plato", "Application Dialog Messages\\Author exists.htm"},  // a rename to the same name too
      {"PLATO", "Application Dialog Messages\\Author exists.htm"},
      {"Marcus/Aurelius", "Application Dialog Messages\\Author name is invalid.htm"},
      {".", "Application Dialog Messages\\Author name is invalid.htm"},
      {"..", "Application Dialog Messages\\Author name is invalid.htm"},
      {kLongName.c_str(), "Application Dialog Messages\\Author name is invalid.htm"},  // no file takes it
      {kLongestName.c_str(), nullptr},
      {"Seneca", nullptr},
      {"Plato the Younger", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TfEditAuthors editor(nullptr, Help(), Categ());
    EXPECT_EQ(editor.windowTitle(), "Kivo - Aphora / Edit Author");
    ShowActive(editor);
    // The recorder lives as long as the test. Without this, the second blank name would find 2
    // messages where 1 is expected.
    messages_.Asked.clear();
    QTest::keyClicks(editor.findChild<QLineEdit*>("edAuthor"), c.typed);
    QTest::keyClick(editor.findChild<QLineEdit*>("edAuthor"), Qt::Key_Return);  // Enter is Save

    if (c.topic) {
      // Has to stop the test on failure, as the next lines read Asked[0].
      ASSERT_EQ(messages_.Asked.size(), 1u);
      EXPECT_EQ(messages_.Asked[0].Kind, mkError);
      EXPECT_FALSE(messages_.Asked[0].Question);
      EXPECT_EQ(messages_.Asked[0].Topic, c.topic);
      EXPECT_TRUE(editor.isVisible());
    } else {
      EXPECT_TRUE(messages_.Asked.empty());
      EXPECT_FALSE(editor.isVisible());
      EXPECT_EQ(editor.result(), mrYes);
      // Save only hides the dialog; the object lives on to the end of the loop body, so its text
      // can still be read.
      EXPECT_EQ(editor.findChild<QLineEdit*>("edAuthor")->text(), c.typed);
    }
  }
  const std::vector<std::string> texts = {
      "The authors name cannot be blank. Please enter a name.",
      "This author already exists, please enter a different name.",
      "The authors name cannot contain \"/\" or be \".\" or \"..\". Please enter a different name.",
      "The authors name is too long. Please enter a shorter name."};
  TfEditAuthors editor(nullptr, Help(), Categ());
  messages_.Asked.clear();
  // Name i must give message i, so this list and the texts above have to stay in the same order:
  // a/b is third and meets the text about the slash.
  for (const std::string& typed : {std::string(), std::string("plato"), std::string("a/b"), kLongName}) {
    editor.findChild<QLineEdit*>("edAuthor")->setText(QString::fromStdString(typed));
    // Calls the handler directly on an editor that is never shown, so keyboard focus plays no
    // part. A refused name leaves the editor usable for the next.
    editor.BitBtn1Click();
  }
  ASSERT_EQ(messages_.Asked.size(), 4u);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(messages_.Asked[i].Text, texts[i]);
}

// Save would accept the name Seneca, as the test above shows, so mrNo comes from cancelling and
// not from a refused name.
TEST_F(AuthorDialogTest, EditorCancelsWithEscOrTheButton) {
  for (const bool esc : {true, false}) {
    TfEditAuthors editor(nullptr, Help(), Categ());
    ShowActive(editor);
    QTest::keyClicks(editor.findChild<QLineEdit*>("edAuthor"), "Seneca");
    if (esc) QTest::keyClick(editor.findChild<QLineEdit*>("edAuthor"), Qt::Key_Escape);
    else QTest::mouseClick(editor.findChild<QPushButton*>("MMButton3"), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), mrNo);
  }
  EXPECT_TRUE(messages_.Asked.empty());
}

// Plain byte order would give Aristotle, Plato, homer, zeno, with the capitals first; the expected
// order puts homer before Plato. The text file and the folder are left out, which makes the count
// 4.
TEST_F(AuthorDialogTest, ChooserListsTheCategorysAuthorsSortedLetterCaseAside) {
  folder_.MakeFile("Poets/zeno.aphdb");
  folder_.MakeFile("Poets/Aristotle.aphdb");
  folder_.MakeFile("Poets/homer.aphdb");
  folder_.MakeFile("Poets/notes.txt");
  folder_.MakeFolder("Poets/Drafts.aphdb");  // a folder is no author
  folder_.MakeFolder("Empty");

  TfChooseAuthor chooser(nullptr, Help(), Categ());
  EXPECT_EQ(chooser.windowTitle(), "Choose an Author");
  EXPECT_EQ(Rows(chooser), (std::vector<std::string>{"Aristotle", "homer", "Plato", "zeno"}));
  EXPECT_EQ(chooser.lStatus->text(), "4 Authors listed");
  EXPECT_EQ(chooser.vstAuthors->headerItem()->text(0), "Name");

  // A folder without authors counts 0, while a folder that does not exist gets a wording of its
  // own, so the two states can be told apart.
  TfChooseAuthor empty(nullptr, Help(), folder_.Path() + "Empty/");
  EXPECT_TRUE(Rows(empty).empty());
  EXPECT_EQ(empty.lStatus->text(), "0 Authors listed");
  TfChooseAuthor missing(nullptr, Help(), folder_.Path() + "Gone/");
  EXPECT_EQ(missing.lStatus->text(), "No authors listed");

  // The third letter decides, c before d. By bytes the small a would come after the capital A and
  // the result would turn round.
  EXPECT_LT(CompareAuthorNames("abc", "ABD"), 0);
  EXPECT_GT(CompareAuthorNames("b", "A"), 0);
  // The file on disk is homer.aphdb, so this holds only if case is ignored.
  EXPECT_TRUE(AuthorFileExists(Categ(), "HOMER"));
  EXPECT_FALSE(AuthorFileExists(Categ(), "Drafts"));
  EXPECT_FALSE(AuthorFileExists(folder_.Path() + "Gone/", "Plato"));
}

TEST_F(AuthorDialogTest, ChooserGivesTheFocusedAuthor) {
  folder_.MakeFile("Poets/Homer.aphdb");
  folder_.MakeFile("Poets/Sappho.aphdb");
  TfChooseAuthor chooser(nullptr, Help(), Categ());
  ShowActive(chooser);

  // OK with no focused row does nothing, also when the list has taken the keyboard focus (and
  // made its first row current on its own) before any row was chosen.
  chooser.vstAuthors->setFocus();
  // Lets the list react to the focus before OK is clicked.
  QApplication::processEvents();
  QTest::mouseClick(chooser.bSaveQ, Qt::LeftButton);
  EXPECT_TRUE(chooser.isVisible());
  EXPECT_EQ(chooser.ChosenName(), "");
  // The list may have made a row current by itself, so the same click is tried again with no
  // current row at all.
  chooser.vstAuthors->setCurrentItem(nullptr);
  QTest::mouseClick(chooser.bSaveQ, Qt::LeftButton);
  EXPECT_TRUE(chooser.isVisible());
  EXPECT_EQ(chooser.ChosenName(), "");

  // Typing moves to the author whose name begins with the letters; Enter is OK.
  chooser.vstAuthors->setFocus();
  // Of Homer, Plato and Sappho only the last begins with these letters, and it is found although
  // they are typed small.
  QTest::keyClicks(chooser.vstAuthors, "sa");
  ASSERT_NE(chooser.vstAuthors->currentItem(), nullptr);
  EXPECT_EQ(chooser.vstAuthors->currentItem()->text(0), "Sappho");
  QTest::keyClick(chooser.vstAuthors, Qt::Key_Return);
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_EQ(chooser.result(), QDialog::Accepted);
  EXPECT_EQ(chooser.ChosenName(), "Sappho");

  TfChooseAuthor cancelled(nullptr, Help(), Categ());
  ShowActive(cancelled);
  // A row is current when Esc comes, so mrNo shows that a current row alone does not count as OK.
  cancelled.vstAuthors->setCurrentItem(cancelled.vstAuthors->topLevelItem(0));
  QTest::keyClick(cancelled.vstAuthors, Qt::Key_Escape);
  EXPECT_EQ(cancelled.result(), mrNo);
}

// Each page holds a single word, which tells afterwards which of the two was opened.
TEST_F(AuthorDialogTest, HelpButtonsOpenTheirPages) {
  folder_.MakeFile("help/Using Aphora/Working with authors.htm", "<html><body>Authors</body></html>");
  folder_.MakeFile("help/Using Aphora/Adding, editing and deleting quotes.htm", "<html><body>Quotes</body></html>");
  TfEditAuthors editor(nullptr, Help(), Categ());
  TfChooseAuthor chooser(nullptr, Help(), Categ());
  TQuoteForm form(nullptr, Help(), Categ());
  const struct {
    QToolButton* button;
    const char* page;
  } cases[] = {{editor.findChild<QToolButton*>("MMButton4"), "Authors"}, {chooser.MMButton4, "Authors"}, {form.findChild<QToolButton*>("MMButton4"), "Quotes"}};
  for (const auto& c : cases) {
    // The three buttons share one help window. Without the clear, the chooser's case would pass on
    // the Authors page that the editor had just opened.
    THelpWindow::Instance()->Browser()->clear();
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(THelpWindow::Instance()->Browser()->toPlainText(), c.page);
  }
  THelpWindow::Instance()->close();
}

TEST(Splash, IsThePictureAloneAndClosesOnlyAfterItsMinimumTime) {
  constexpr qint64 kMinimumMs = 300;  // the program's two seconds, shortened
  TfSplash splash(nullptr, kMinimumMs);
  EXPECT_EQ(splash.size(), QSize(379, 383));
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

  QElapsedTimer sinceShown;
  // Started before show(), so the time measured is never shorter than the time the splash has been
  // up.
  sinceShown.start();
  splash.show();
  bool eventsFlowed = false;
  // Due after 100 ms, well inside the 300 ms wait. Nothing here runs events after close(), so a
  // wait that merely slept would leave the flag false.
  QTimer::singleShot(100, [&eventsFlowed] { eventsFlowed = true; });
  splash.close();
  EXPECT_FALSE(splash.isVisible());
  EXPECT_GE(sinceShown.elapsed(), kMinimumMs);
  EXPECT_TRUE(eventsFlowed);  // the program's events went on while it waited
}

}  // namespace
}  // namespace aphora
