// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's add and edit commands for authors and quotations, driven through the real
// dialogs: the test fills the modal dialog when it opens and presses its button.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "engine/medium.h"
#include "manager/dialogs/editauthors.h"
#include "tests/engine/test_util.h"
#include "tests/manager/manager_fixture.h"
#include "manager/dialogs/quoteform.h"

namespace aphora::test {
namespace {

namespace fs = std::filesystem;

class EditingTest : public TManagerTest {
 protected:
  // Runs `fill` on the next modal dialog of type T once it is on screen.
  template <typename T>
  void WhenShown(std::function<void(T&)> fill) {
    // The main form is the timer's parent, so a timer whose dialog never opens is destroyed with
    // the form and cannot fire at a dialog of a later test.
    auto* timer = new QTimer(form.get());
    timer->setInterval(10);
    // Polls every 10 ms, because nothing announces the dialog. While no modal dialog is up, or one
    // of another type is, the tick does nothing and the timer goes on. Both captures are copies,
    // since WhenShown() has returned long before the first tick.
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (auto* typed = dynamic_cast<T*>(dialog)) {
          // Stopped before `fill` runs: the key presses and the click in it can process events,
          // and another tick would then fill the same dialog a second time. The timer is deleted
          // later and not here because this code is still running from its signal.
          timer->stop();
          timer->deleteLater();
          fill(*typed);
        }
      }
    });
    timer->start();
  }

  // Byron, with the quotations "A first" and "B second", open in the main window.
  TMainForm& StartOnByron() {
    // The file has to exist before Start() for the window to find it, and the category has to be
    // clicked before the author, since row 0 is a row of the clicked category's list. The two
    // zeros are year and rating.
    MakeAuthor("Poets", "Byron", {{"A first", 0, 0}, {"B second", 0, 0}});
    TMainForm& f = Start();
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(0);
    return f;
  }
  std::string ByronFile() const { return Categories() + "Poets/Byron.aphdb"; }

  // Another program deletes the first quotation of `file`.
  static void DeleteFirstQuoteElsewhere(const std::string& file) {
    // A table object of its own on the same file plays the other program. The main window's table
    // is not told of the deletion, so it still counts on the old records when it goes to save.
    kivo::TKivoTable other;
    other.SetDatabaseName(file);
    other.SetTableName(kQuoteTable);
    other.Open();
    other.First();
    other.Delete();
    other.Close();
  }

  void TypeQuote(TQuoteForm& d, const std::string& author, const std::string& text, const std::string& year, bool bc,
                 const std::string& rating) {
    if (d.findChild<QLineEdit*>("edQName")->isEnabled()) {
      d.findChild<QLineEdit*>("edQName")->setFocus();
      d.findChild<QLineEdit*>("edQName")->selectAll();
      QTest::keyClicks(d.findChild<QLineEdit*>("edQName"), QString::fromStdString(author));
    }
    d.findChild<QPlainTextEdit*>("mQuote")->setFocus();
    d.findChild<QPlainTextEdit*>("mQuote")->selectAll();
    const QStringList lines = QString::fromStdString(text).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(d.findChild<QPlainTextEdit*>("mQuote"), Qt::Key_Return);
      QTest::keyClicks(d.findChild<QPlainTextEdit*>("mQuote"), lines[i]);
    }
    d.findChild<QLineEdit*>("edQDate")->setFocus();
    d.findChild<QLineEdit*>("edQDate")->selectAll();
    QTest::keyClicks(d.findChild<QLineEdit*>("edQDate"), QString::fromStdString(year));
    d.findChild<QCheckBox*>("cbBI")->setChecked(bc);
    d.findChild<QLineEdit*>("seRate")->setFocus();
    d.findChild<QLineEdit*>("seRate")->selectAll();
    QTest::keyClicks(d.findChild<QLineEdit*>("seRate"), QString::fromStdString(rating));
    QTest::mouseClick(d.findChild<QPushButton*>("bSaveQ"), Qt::LeftButton);
  }

  // One record copied out of the table, so the values can be checked after the table is gone. The
  // order of the members matters: Stored() fills them by position.
  struct TStored {
    std::string QTextName, QText;
    int64_t Year, Rating;
    bool OnScrSaver;
    std::string Font;
    int64_t Size;
  };
  // Reads the file through a table of its own, so the checks see what was written and not what the
  // main window holds in memory. The tests that save a quotation call CloseAuthor(true) first.
  // Rows come in the table's order, and the callers index them by it.
  std::vector<TStored> Stored(const std::string& file) {
    kivo::TKivoTable t;
    t.SetDatabaseName(file);
    t.SetTableName(kQuoteTable);
    t.Open();
    std::vector<TStored> rows;
    // An empty table is at its end straight after First(), so it gives an empty list.
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({t.FieldByName("QTextName").AsString(), t.FieldByName("QText").AsString(),
                      t.FieldByName("Year").AsInteger(), t.FieldByName("Rating").AsInteger(),
                      t.FieldByName("OnScrSaver").AsBoolean(), t.FieldByName("SGFontName").AsString(),
                      t.FieldByName("SGFontSize").AsInteger()});
    return rows;
  }
};

TEST_F(EditingTest, AddAuthorCreatesAnEmptyAuthorFileAndOpensIt) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  WhenShown<TfEditAuthors>([](TfEditAuthors& d) {
    EXPECT_EQ(d.windowTitle(), "Kivo - Aphora / Add Author");
    QTest::keyClicks(d.findChild<QLineEdit*>("edAuthor"), "Emily Dickinson");
    QTest::mouseClick(d.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  });
  QTest::keyClick(&f, Qt::Key_F10);
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Poets/Emily Dickinson.aphdb"));
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Emily Dickinson"}));
  EXPECT_EQ(f.CurrentAuthorName, "Emily Dickinson");
  EXPECT_EQ(Status(1), " 1 author");
  EXPECT_TRUE(f.Actions.AddQuote->isEnabled());
  EXPECT_TRUE(Stored(Categories() + "Poets/Emily Dickinson.aphdb").empty());
}

TEST_F(EditingTest, AddQuotationsThroughTheEditorAlsoForANewAuthor) {
  MakeAuthor("Philosophers", "Seneca");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Philosophers/");
  ClickAuthor(0);

  WhenShown<TQuoteForm>([this](TQuoteForm& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("edQName")->text(), "Seneca");
    EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "Philosophers");
    TypeQuote(d, "Seneca", "Luck is what happens when preparation meets opportunity.", "50", false, "85");
  });
  QTest::keyClick(&f, Qt::Key_F11);
  EXPECT_EQ(f.QuoteCount, 1);
  EXPECT_EQ(Status(2), " 1 quote");

  // A name that has no file yet: the editor asks, the file is made, the quotation goes there.
  WhenShown<TQuoteForm>([this](TQuoteForm& d) {
    TypeQuote(d, "Aristotle", "We are what we repeatedly do.\nExcellence, then, is a habit.", "350", true, "95");
  });
  f.Actions.NewQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "The author, Aristotle, appears to be a new author.\r\rWould you like to create this new author?");
  EXPECT_EQ(f.CurrentAuthorName, "Aristotle");
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Aristotle", "Seneca"}));
  EXPECT_EQ(f.Settings.LastUserSelectedAuthorName, "Aristotle");
  f.CloseAuthor(true);

  const auto seneca = Stored(Categories() + "Philosophers/Seneca.aphdb");
  ASSERT_EQ(seneca.size(), 1u);
  EXPECT_EQ(seneca[0].QTextName, "Luck is what happens when prep");
  EXPECT_EQ(seneca[0].Year, 50);
  EXPECT_EQ(seneca[0].Rating, 85);
  EXPECT_FALSE(seneca[0].OnScrSaver);
  EXPECT_EQ(seneca[0].Font, "Verdana");
  EXPECT_EQ(seneca[0].Size, -11);
  const auto aristotle = Stored(Categories() + "Philosophers/Aristotle.aphdb");
  ASSERT_EQ(aristotle.size(), 1u);
  EXPECT_EQ(aristotle[0].QText, "We are what we repeatedly do.\r\nExcellence, then, is a habit.");
  EXPECT_EQ(aristotle[0].QTextName, "We are what we repeatedly do.\r");
  EXPECT_EQ(aristotle[0].Year, -350);
}

// Another program makes the same new author, in another letter case, while the new-author question
// is open: the quotation goes into that program's file, and no second author is made.
TEST_F(EditingTest, ANewAuthorMadeMeanwhileByAnotherProgramTakesTheQuotation) {
  folder.MakeFolder("home/Aphora/Categories/Philosophers");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Philosophers/");
  // Takes the place of the fixture's responder, so it has to record the message itself. Making the
  // file here puts it exactly between the editor's finding no such author and the program's making
  // one.
  SetMessageResponder([this](const TAppMessage& message) {
    messages.push_back(message);
    kivo::TKivoDB other;
    EXPECT_TRUE(CreateAuthorFile(other, Categories() + "Philosophers/", "aristotle.aphdb"));
    return mrYes;
  });
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "Aristotle", "We are what we repeatedly do.", "", false, ""); });
  f.Actions.NewQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  // The typed "Aristotle" is matched to the file without regard to letter case, and the name shown
  // from then on is the file's, not the typed one.
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"aristotle"}));
  EXPECT_EQ(f.CurrentAuthorName, "aristotle");
  EXPECT_EQ(f.QuoteCount, 1);
  f.CloseAuthor(true);
  const auto rows = Stored(Categories() + "Philosophers/aristotle.aphdb");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].QText, "We are what we repeatedly do.");
}

TEST_F(EditingTest, ABlankAuthorNameFilesTheQuotationUnderUnknown) {
  folder.MakeFolder("home/Aphora/Categories/Proverbs");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Proverbs/");
  // With no author chosen the name field has nothing in it, and the empty argument leaves it so.
  // The year is left blank too and is stored as 0.
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "", "Still waters run deep.", "", false, "x7"); });
  f.Actions.AddQuote->trigger();
  EXPECT_EQ(f.CurrentAuthorName, "Unknown");
  f.CloseAuthor(true);
  const auto rows = Stored(Categories() + "Proverbs/Unknown.aphdb");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Year, 0);
  EXPECT_EQ(rows[0].Rating, 7) << "the key filter dropped the letter";
}

TEST_F(EditingTest, EditChangesTextYearAndRatingAndKeepsTheRest) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty", 1814, 80, true}, {"Zz last", 0, 0}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  f.vstQuotes->selectRow(0);
  WhenShown<TQuoteForm>([this](TQuoteForm& d) {
    EXPECT_FALSE(d.findChild<QLineEdit*>("edQName")->isEnabled());
    EXPECT_FALSE(d.findChild<QToolButton*>("Button1")->isEnabled());
    EXPECT_EQ(d.findChild<QPlainTextEdit*>("mQuote")->toPlainText(), "She walks in beauty");
    EXPECT_EQ(d.findChild<QLineEdit*>("edQDate")->text(), "1814");
    EXPECT_FALSE(d.findChild<QCheckBox*>("cbBI")->isChecked());
    EXPECT_EQ(d.findChild<QLineEdit*>("seRate")->text(), "80");
    TypeQuote(d, "", "She walks in beauty, like the night", "1815", false, "90");
  });
  f.Actions.EditQuote->trigger();
  EXPECT_TRUE(messages.empty());
  f.CloseAuthor(true);
  const auto rows = Stored(Categories() + "Poets/Byron.aphdb");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].QText, "She walks in beauty, like the night");
  EXPECT_EQ(rows[0].QTextName, "She walks in beauty, like the ");
  EXPECT_EQ(rows[0].Year, 1815);
  EXPECT_EQ(rows[0].Rating, 90);
  EXPECT_TRUE(rows[0].OnScrSaver) << "the screen saver mark is carried through";
  EXPECT_EQ(rows[1].QText, "Zz last");
}

TEST_F(EditingTest, EditKeepsARatingTheUserDidNotTouch) {
  // A typed rating up to 999 is stored as typed; the arrows' range of 0 to 100 must not clamp it
  // when only the text is edited. A rating changed in the box is stored as typed.
  const struct {
    int stored;
    std::string typed;
    int64_t saved;
  } cases[] = {{999, "", 999}, {250, "", 250}, {999, "75", 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(Categories() + "Poets");
    MakeAuthor("Poets", "Byron", {{"She walks in beauty", 1814, c.stored}});
    TMainForm& f = Start();
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(0);
    f.vstQuotes->selectRow(0);
    WhenShown<TQuoteForm>([&](TQuoteForm& d) {
      EXPECT_EQ(d.findChild<QLineEdit*>("seRate")->text(), QString::number(c.stored));
      TypeQuote(d, "", "She walks in beauty, like the night", "1814", false, c.typed);
    });
    f.Actions.EditQuote->trigger();
    f.CloseAuthor(true);
    const auto rows = Stored(Categories() + "Poets/Byron.aphdb");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].QText, "She walks in beauty, like the night");
    EXPECT_EQ(rows[0].Rating, c.saved);
  }
}

TEST_F(EditingTest, RenameAnAuthorRenamesTheFileAndReopensIt) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
  MakeAuthor("Poets", "Keats");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  WhenShown<TfEditAuthors>([](TfEditAuthors& d) {
    EXPECT_EQ(d.windowTitle(), "Kivo - Aphora / Edit Author");
    EXPECT_EQ(d.findChild<QLineEdit*>("edAuthor")->text(), "Byron");
    d.findChild<QLineEdit*>("edAuthor")->setText("Lord Byron");
    QTest::mouseClick(d.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  });
  f.Actions.EditAuthor->trigger();
  EXPECT_FALSE(fs::exists(Categories() + "Poets/Byron.aphdb"));
  EXPECT_EQ(Stored(Categories() + "Poets/Lord Byron.aphdb").size(), 1u);
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Keats", "Lord Byron"}));
  EXPECT_EQ(f.CurrentAuthorName, "Lord Byron");
  EXPECT_EQ(f.QuoteCount, 1);
}

// Two copies of the program on one author: the other one deletes the quotation being edited. The
// failed save must not leave the table in edit state (a blank grid, dead commands, and the next
// quotation failing too), and what the user typed must not be lost.
TEST_F(EditingTest, AFailedSaveLeavesTheGridWorkingAndTheTypedTextOnTheClipboard) {
  const std::string file = ByronFile();
  TMainForm& f = StartOnByron();
  f.vstQuotes->selectRow(0);
  WhenShown<TQuoteForm>([&](TQuoteForm& d) {
    // Deleted only once the editor is open, so the record was there when the edit began and is
    // gone when it is saved.
    DeleteFirstQuoteElsewhere(file);
    TypeQuote(d, "", "A first, changed", "", false, "");
  });
  f.Actions.EditQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Quote not saved.htm");
  // rfind() with position 0 can match only at the start, so this checks how the text begins and
  // leaves the reason after it free.
  EXPECT_EQ(messages[0].Text.rfind("The quote could not be saved.\r", 0), 0u) << messages[0].Text;
  EXPECT_NE(messages[0].Text.find("on the clipboard"), std::string::npos);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "A first, changed");
  EXPECT_EQ(f.tt.State(), kivo::dsBrowse);
  EXPECT_EQ(f.QuoteCount, 1);
  EXPECT_EQ(f.vstQuotes->Model()->rowCount(), 1);

  // The grid and the next quotation work again.
  f.vstQuotes->selectRow(0);
  f.Actions.CopyQuote->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "B second");
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "Byron", "C third", "", false, ""); });
  f.Actions.AddQuote->trigger();
  // The count is still the one from the failed save, so adding the third quotation raised no
  // message.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(f.QuoteCount, 2);
  f.CloseAuthor(true);
  const auto rows = Stored(file);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].QText, "B second");
  EXPECT_EQ(rows[1].QText, "C third");
}

// The first quotation of a new author cannot be written (a full disk): the new author's file,
// which takes its name only with the quotation in it, never appears, and the message of a failed
// save says why, so no empty author stays behind.
TEST_F(EditingTest, AFailedFirstQuotationOfANewAuthorLeavesNoAuthorBehind) {
  TMainForm& f = StartOnByron();
  const std::string keats = Categories() + "Poets/Keats.aphdb";
  WhenShown<TQuoteForm>([this](TQuoteForm& d) {
    kivo::SetFaultHook([](kivo::TFaultPoint) { return kivo::TFault{ENOSPC}; });
    TypeQuote(d, "Keats", "A thing of beauty is a joy for ever", "", false, "");
  });
  f.Actions.AddQuote->trigger();
  kivo::SetFaultHook({});
  ASSERT_FALSE(messages.empty());
  const std::string& text = messages.back().Text;
  EXPECT_EQ(text.rfind("The quote could not be saved.\rThe author file \"" + keats + "\" could not be created: ", 0), 0u) << text;
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "A thing of beauty is a joy for ever");
  EXPECT_FALSE(fs::exists(keats));
  EXPECT_EQ(AuthorRows(), std::vector<std::string>{"Byron"});
  EXPECT_EQ(Status(1), " 1 author");
  EXPECT_EQ(Stored(ByronFile()).size(), 2u);
}

// A quotation for an author whose file is damaged (it opens as an empty grid) is not dropped
// without a word: the user is told why and keeps the text, and the file stays as it was.
TEST_F(EditingTest, AQuotationForADamagedAuthorFileSaysWhyAndKeepsTheText) {
  TMainForm& f = StartOnByron();
  const std::string damaged = Categories() + "Poets/Keats.aphdb";
  kivo::test::WriteBytes(damaged, std::vector<uint8_t>(3000, 'x'));
  f.ListAuthors(Categories() + "Poets/");
  f.SelectAuthor("Keats", false);
  ASSERT_FALSE(f.tt.Active());
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "Keats", "The poetry of earth is never dead", "", false, ""); });
  f.Actions.AddQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_EQ(messages[0].Text, "The quote could not be saved.\rDatabase file '" + damaged +
                                  "' is a invalid KivoDB\rThe text you typed has been put on the clipboard.");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "The poetry of earth is never dead");
  EXPECT_EQ(kivo::test::ReadBytes(damaged), std::vector<uint8_t>(3000, 'x'));
}

// An edited quotation is saved into itself even when another program's changes moved the rows.
TEST_F(EditingTest, EditSavesIntoTheSameQuotationWhenOtherRecordsWereDeleted) {
  const std::string file = ByronFile();
  TMainForm& f = StartOnByron();
  // "B second" is row 1 here but the first record once the other program has deleted "A first". A
  // save by row number would miss it.
  f.vstQuotes->selectRow(1);
  WhenShown<TQuoteForm>([&](TQuoteForm& d) {
    DeleteFirstQuoteElsewhere(file);
    TypeQuote(d, "", "B second, changed", "", false, "");
  });
  f.Actions.EditQuote->trigger();
  EXPECT_TRUE(messages.empty());
  f.CloseAuthor(true);
  const auto rows = Stored(file);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].QText, "B second, changed");
}

// An author file the user may only read: the editing commands say so instead of failing.
TEST_F(EditingTest, EditingCommandsSayTheAuthorFileIsReadOnly) {
  const std::string file = ByronFile();
  TMainForm& f = StartOnByron();
  ASSERT_TRUE(f.tt.Active());
  // Stands for a file opened for reading only, which is how an unwritable file is opened.
  f.tt.SetReadOnly(true);
  f.vstQuotes->selectRow(0);
  // No dialog is armed for these three commands: they have to stop at the warning before one
  // opens.
  for (QAction* command : {f.Actions.EditQuote, f.Actions.DeleteQuote, f.Actions.QuoteFont}) {
    messages.clear();
    command->trigger();
    ASSERT_EQ(messages.size(), 1u) << command->text().toStdString();
    EXPECT_EQ(messages[0].Kind, mkWarning);
    EXPECT_EQ(messages[0].Text, "The author file \"" + file + "\" is read-only: its quotes cannot be changed.");
    EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Author file is read-only.htm");
    EXPECT_EQ(messages[0].Parent, &f) << "modal to the main window";
  }
  messages.clear();
  // Adding is refused later than editing: the editor opens and can be filled, and the warning
  // comes on saving. By then there is typed text to lose, so it goes to the clipboard.
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "Byron", "C third", "", false, ""); });
  f.Actions.AddQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkWarning);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "C third");
  EXPECT_EQ(f.tt.State(), kivo::dsBrowse);
  f.CloseAuthor(true);
  EXPECT_EQ(Stored(file).size(), 2u);
}

// A sync tool renames a newer copy of the open author file over it: the next add and edit go into
// that file, and the grid and the counts show what it holds, the selection kept on its quotation.
TEST_F(EditingTest, AnAuthorFileRenamedOverTakesTheNextAddAndEdit) {
  const std::string file = ByronFile(), copy = Categories() + "Poets/.Byron.sync";
  TMainForm& f = StartOnByron();
  fs::copy_file(file, copy);
  AppendQuotes(copy, {{"C third", 0, 0}});
  ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
  f.vstQuotes->selectRow(1);
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "Byron", "D fourth", "", false, ""); });
  f.Actions.AddQuote->trigger();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(f.QuoteCount, 4);
  EXPECT_EQ(Status(2), " 4 quotes");
  EXPECT_EQ(f.vstQuotes->Model()->rowCount(), 4);
  EXPECT_EQ(f.vstQuotes->SelectedRows(), std::vector<int>{1});

  fs::copy_file(file, copy);
  ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
  f.vstQuotes->selectRow(0);
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "", "A first, changed", "", false, ""); });
  f.Actions.EditQuote->trigger();
  EXPECT_TRUE(messages.empty());
  f.CloseAuthor(true);
  EXPECT_EQ(Texts(file), (std::vector<std::string>{"A first, changed", "B second", "C third", "D fourth"}));
}

// The delete and the font command act on the quotations the user picked, also when a newer file
// renamed over the open one moves the rows: here by a quotation that sorts before all others.
TEST_F(EditingTest, DeleteAndFontActOnThePickedQuotationsOfAFileRenamedOver) {
  const std::string file = ByronFile(), copy = Categories() + "Poets/.Byron.sync";
  TMainForm& f = StartOnByron();
  const auto renameOver = [&](const std::string& text) {
    fs::copy_file(file, copy);
    AppendQuotes(copy, {{text, 0, 0}});
    ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
  };
  renameOver("0 zero");
  f.vstQuotes->selectRow(1);
  f.Actions.DeleteQuote->trigger();
  EXPECT_EQ(Texts(file), (std::vector<std::string>{"0 zero", "A first"}));

  renameOver("00 zeros");
  f.vstQuotes->selectRow(0);
  f.SetQuoteFont(f.vstQuotes->SelectedRows(), QFont("Courier", 12), QColor(Qt::red));
  f.CloseAuthor(true);
  for (const TStored& row : Stored(file)) EXPECT_EQ(row.Font == "Courier", row.QText == "0 zero") << row.QText;
}

// The open author file removed by another program: an edit is refused like any failed save, the
// typed text kept on the clipboard, and nothing is written into the removed file; the editor asks
// whether this is a new author, and for an add Yes makes the file anew for the quotation.
TEST_F(EditingTest, AnAuthorFileRemovedRefusesTheEditAndMakesANewFileForTheAdd) {
  const std::string file = ByronFile(), kept = folder.Path() + "kept.aphdb";
  TMainForm& f = StartOnByron();
  fs::create_hard_link(file, kept);
  const auto bytes = fs::file_size(kept);
  fs::remove(file);
  f.vstQuotes->selectRow(0);
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "", "A first, changed", "", false, ""); });
  f.Actions.EditQuote->trigger();
  // The editor finds no file of the author, and asks first.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Text, "The quote could not be saved.\rDatabase file '" + file +
                                  "' was removed by another program\rThe text you typed has been put on the clipboard.");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "A first, changed");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(f.tt.State(), kivo::dsBrowse);

  messages.clear();
  WhenShown<TQuoteForm>([this](TQuoteForm& d) { TypeQuote(d, "Byron", "C third", "", false, ""); });
  f.Actions.AddQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "The author, Byron, appears to be a new author.\r\rWould you like to create this new author?");
  EXPECT_EQ(f.QuoteCount, 1);
  EXPECT_EQ(f.vstQuotes->Model()->rowCount(), 1);
  f.CloseAuthor(true);
  EXPECT_EQ(Texts(file), std::vector<std::string>{"C third"});
  EXPECT_EQ(fs::file_size(kept), bytes);
  EXPECT_EQ(Texts(kept), (std::vector<std::string>{"A first", "B second"}));
}

}  // namespace
}  // namespace aphora::test
