// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the main window's quotation commands: sorting, delete, font, export, copy and selection.
#include <QAction>
#include <QClipboard>
#include <QFontDialog>
#include <QTimer>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/medium.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

namespace fs = std::filesystem;

// Drives a main window over author files made on disk. A typical test makes the files, starts the
// window, selects rows and triggers a command, then compares the grid, the command states, the
// recorded messages and the file as it reads once the author is closed. Questions are answered
// from the shared answer variable and kept in messages, so a test sets the answer before it
// triggers. Grid rows count from 0 in the order of the current index, so a row number has a
// meaning only together with the sort in force.
class QuoteCommandsTest : public TManagerTest {
 protected:
  // Five quotations of one author, opened in the grid.
  TMainForm& StartWithFive() {
    // Each entry is text, year and rating, with a negative year for BC. They are stored in none of
    // the sorted orders, and the three fields each rank them differently, so no two indexes give
    // the same rows. The file is made before the window starts, and Byron is author 0 because
    // Poets holds no other.
    MakeAuthor("Poets", "Byron",
               {{"Cc third", 1812, 10}, {"Aa first", -44, 50}, {"Ee fifth", 0, 0}, {"Bb second", 1999, 90}, {"Dd fourth", 5, 70}});
    TMainForm& f = Start();
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(0);
    return f;
  }
  std::string File() const { return Categories() + "Poets/Byron.aphdb"; }
  // The texts as the grid shows them, row by row.
  std::vector<std::string> GridTexts() {
    std::vector<std::string> texts;
    for (int row = 0; row < form->vstQuotes->model()->rowCount(); ++row) {
      // The text is read from the table after its cursor has moved to the row's record, so the
      // cursor ends on the last row. EXPECT is used because ASSERT returns without a value, which
      // does not compile in a function that returns one.
      EXPECT_TRUE(form->vstQuotes->Model()->GotoRow(row));
      texts.push_back(form->tt.FieldByName("QText").AsString());
    }
    return texts;
  }
  // Replaces the selection with whole rows, which need not be adjacent, and makes the last one
  // given the current row. The list must not be empty, since back() needs an element.
  void SelectRows(const std::vector<int>& rows) {
    form->vstQuotes->clearSelection();
    for (int row : rows)
      form->vstQuotes->selectionModel()->select(form->vstQuotes->model()->index(row, qcText),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The focused row is set apart from the selection: with NoUpdate the current index moves and
    // the rows selected above stay selected.
    form->vstQuotes->selectionModel()->setCurrentIndex(form->vstQuotes->model()->index(rows.back(), qcText),
                                                       QItemSelectionModel::NoUpdate);
  }
};

// A click on the column already sorted by turns the direction round, while a click on another
// column keeps it.
TEST_F(QuoteCommandsTest, HeaderClicksSortThroughTheIndexes) {
  TMainForm& f = StartWithFive();
  EXPECT_EQ(GridTexts(), (std::vector<std::string>{"Aa first", "Bb second", "Cc third", "Dd fourth", "Ee fifth"}));
  struct Case {
    int column;
    const char* index;
    std::vector<std::string> rows;
  };
  // The cases form one chain, each starting from the sort the last one left, so their order
  // matters. The grid opens by text ascending: the first click on the text turns it to descending,
  // the second back, the year then starts ascending, and the rating starts descending because the
  // year was left so. By year the rows run -44, 0, 5, 1812, 1999, and by rating downwards 90, 70,
  // 50, 10, 0.
  const std::vector<Case> cases = {
      {qcText, "ByQTextNameDesc", {"Ee fifth", "Dd fourth", "Cc third", "Bb second", "Aa first"}},
      {qcText, "ByQTextName", {"Aa first", "Bb second", "Cc third", "Dd fourth", "Ee fifth"}},
      {qcYear, "ByYear", {"Aa first", "Ee fifth", "Dd fourth", "Cc third", "Bb second"}},
      {qcYear, "ByYearDesc", {"Bb second", "Cc third", "Dd fourth", "Ee fifth", "Aa first"}},
      {qcRating, "ByRatingDesc", {"Bb second", "Dd fourth", "Aa first", "Cc third", "Ee fifth"}},
      {qcRating, "ByRating", {"Ee fifth", "Cc third", "Aa first", "Dd fourth", "Bb second"}},
  };
  QHeaderView* header = f.vstQuotes->horizontalHeader();
  for (const Case& c : cases) {
    // The click goes to the viewport, which receives the header's mouse events, 10 pixels inside
    // the section, as a press on its very edge would grip the border to resize it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c.column) + 10, header->height() / 2));
    EXPECT_EQ(f.tt.IndexName(), c.index);
    EXPECT_EQ(GridTexts(), c.rows) << c.index;
    EXPECT_EQ(header->sortIndicatorSection(), c.column);
  }
  EXPECT_TRUE(f.Actions.SortByRating->isChecked());
  EXPECT_FALSE(f.Actions.SortByText->isChecked());
  EXPECT_TRUE(f.Actions.SortAscending->isChecked());
  // The menu's direction commands and sort keys go the same way.
  f.Actions.SortDescending->trigger();
  EXPECT_EQ(f.tt.IndexName(), "ByRatingDesc");
  EXPECT_TRUE(f.Actions.SortDescending->isChecked());
  EXPECT_FALSE(f.Actions.SortAscending->isChecked());
  // Choosing another key in the menu keeps the direction too: from ByRatingDesc it goes to
  // ByQTextNameDesc, not to ByQTextName.
  f.Actions.SortByText->trigger();
  EXPECT_EQ(f.tt.IndexName(), "ByQTextNameDesc");
}

TEST_F(QuoteCommandsTest, DeleteRemovesExactlyTheSelectedRowsAfterYes) {
  TMainForm& f = StartWithFive();
  f.vstQuotesHeaderClick(qcRating);  // rows now by rating: Ee, Cc, Aa, Dd, Bb
  // By rating, rows 1 and 2 are Cc and Aa; by text they would be Bb and Cc. The texts left at the
  // end therefore show that the rows were looked up in the grid's order.
  SelectRows({1, 2});
  f.UpdateCommandState();
  EXPECT_TRUE(f.Actions.DeleteQuote->isEnabled());
  // Two rows are selected: delete takes several, edit does not.
  EXPECT_FALSE(f.Actions.EditQuote->isEnabled());
  // After No the count is still 5, so the same selection can be used again for the Yes run.
  answer = mrNo;
  f.Actions.DeleteQuote->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Are you sure you want to delete the selected quote(s).");
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Deleting quote.htm");
  EXPECT_EQ(f.QuoteCount, 5);
  answer = mrYes;
  f.Actions.DeleteQuote->trigger();
  EXPECT_EQ(f.QuoteCount, 3);
  EXPECT_EQ(f.vstQuotes->model()->rowCount(), 3);
  EXPECT_EQ(Status(2), " 3 quotes");
  // The author is closed before the file is read, so the check is on what was stored and not on
  // what the window holds.
  f.CloseAuthor(true);
  EXPECT_EQ(Texts(File()), (std::vector<std::string>{"Bb second", "Dd fourth", "Ee fifth"}));
}

// A disk that fails a write of one kind: the delete and the font commands, whose changes are
// written when their update ends, say that they failed, as add and edit do, and the grid and the
// file keep every quotation as it was.
TEST_F(QuoteCommandsTest, DeleteAndFontSayWhenTheirWriteFails) {
  struct Command {
    const char* failure;
    std::function<void(TMainForm&)> run;
  };
  const std::vector<Command> commands = {
      {"The selected quote(s) could not be deleted.", [](TMainForm& f) { f.Actions.DeleteQuote->trigger(); }},
      {"The font of the selected quote(s) could not be changed.",
       [](TMainForm& f) {
         QFont font("DejaVu Serif");
         font.setPixelSize(15);
         f.SetQuoteFont(f.vstQuotes->SelectedRows(), font, QColor(0x11, 0x22, 0x33));
       }},
  };
  for (const Command& command : commands)
    for (const kivo::TFaultPoint point : {kivo::TFaultPoint::Write, kivo::TFaultPoint::Sync, kivo::TFaultPoint::JournalWrite,
                                          kivo::TFaultPoint::JournalSync}) {
      SCOPED_TRACE(std::string(command.failure) + " at fault point " + std::to_string(int(point)));
      // Two commands at four fault points make eight runs. Each one starts from a new file and an
      // empty message list, so nothing carries over from the run before.
      fs::remove_all(Categories());
      messages.clear();
      TMainForm& f = StartWithFive();
      SelectRows({1, 2});
      // The first write of that kind fails; the undo that follows writes in place, as on a full disk.
      bool failed = false;
      // An empty TFault lets the operation pass. Only the first one at the chosen point gets
      // ENOSPC; without the failed flag the undo would meet the same error.
      kivo::SetFaultHook([point, &failed](kivo::TFaultPoint at) {
        if (at != point || failed) return kivo::TFault{};
        failed = true;
        return kivo::TFault{ENOSPC};
      });
      command.run(f);
      // The hook holds a reference to the local failed, so it is taken out before the first
      // ASSERT, which could leave the function and end that variable's life.
      kivo::SetFaultHook({});
      ASSERT_FALSE(messages.empty());
      // The last message is taken because the delete command asks its question first.
      const TAppMessage& said = messages.back();
      EXPECT_EQ(said.Kind, mkError);
      EXPECT_EQ(said.Topic, "Application Dialog Messages\\Quote not saved.htm");
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix. The text after the carriage return is left open and printed if the check fails.
      EXPECT_EQ(said.Text.rfind(std::string(command.failure) + "\r", 0), 0u) << said.Text;
      // Browse state shows that the failed command did not leave the table in the middle of an
      // edit.
      EXPECT_EQ(f.tt.State(), kivo::dsBrowse);
      EXPECT_EQ(f.QuoteCount, 5);
      EXPECT_EQ(f.vstQuotes->model()->rowCount(), 5);
      f.CloseAuthor(true);
      EXPECT_EQ(Texts(File()).size(), 5u);
      kivo::TKivoTable t;
      t.SetDatabaseName(File());
      t.SetTableName(kQuoteTable);
      t.Open();
      // The file is opened afresh and every row must still have Verdana, the font the quotations
      // were made with, so not even the first selected row may keep a half-finished change.
      for (t.First(); !t.Eof(); t.Next()) EXPECT_EQ(ReadGridFont(t).Name, "Verdana");
    }
}

TEST_F(QuoteCommandsTest, ExportWritesEveryRowInGridOrderWithCrLf) {
  TMainForm& f = StartWithFive();
  f.vstQuotesHeaderClick(qcText);  // descending
  // One row is selected on purpose: the export must write all five all the same.
  SelectRows({0});
  // The parentheses matter: with braces the string would hold two characters, the one with code 70
  // and a hyphen, instead of 70 hyphens.
  const std::string hyphens(70, '-');
  ASSERT_TRUE(f.ExportQuotes(folder / "out.txt"));
  std::string expected;
  for (const char* text : {"Ee fifth", "Dd fourth", "Cc third", "Bb second", "Aa first"})
    expected += std::string(text) + "\r\n" + hyphens + "\r\n";
  EXPECT_EQ(folder.Read("out.txt"), expected);
}

TEST_F(QuoteCommandsTest, ExportKeepsTheQuotationsOwnLineBreaksAndText) {
  MakeAuthor("Poets", "Rilke", {{"Ich lebe mein Leben\r\nin wachsenden Ringen"}, {"Über allen Gipfeln ist Ruh"}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  const std::string hyphens(70, '-');
  ASSERT_TRUE(f.ExportQuotes(folder / "rilke.txt"));
  // The line break inside the first quotation comes out as the same single CR LF. The literal is
  // split after \x9C because the letters b and e are hexadecimal digits and would otherwise be
  // read as part of the escape.
  EXPECT_EQ(folder.Read("rilke.txt"), "Ich lebe mein Leben\r\nin wachsenden Ringen\r\n" + hyphens + "\r\n" +
                                          "\xC3\x9C" "ber allen Gipfeln ist Ruh\r\n" + hyphens + "\r\n");
  // The folder is missing, so the file cannot be created: the export returns false and says so
  // once. As messages holds just this one entry, the successful export above said nothing.
  EXPECT_FALSE(f.ExportQuotes(folder / "no-such-folder/rilke.txt"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_EQ(messages[0].Text, "The quotes could not be written to \"" + (folder / "no-such-folder/rilke.txt") +
                                  "\".\rThe file may be incomplete.");
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Export failed.htm");
}

TEST_F(QuoteCommandsTest, CopyPutsTheFocusedQuotationOnTheClipboard) {
  TMainForm& f = StartWithFive();
  // In the opening order by text, row 3 is the fourth quotation. The selection is made by code, so
  // the command states are then brought up to date by hand.
  SelectRows({3});
  f.UpdateCommandState();
  ASSERT_TRUE(f.Actions.CopyQuote->isEnabled());
  f.Actions.CopyQuote->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Dd fourth");
}

TEST_F(QuoteCommandsTest, SelectAllAndTheCommandsThatFollowTheRows) {
  TMainForm& f = StartWithFive();
  EXPECT_TRUE(f.Actions.RandomQuote->isEnabled());
  EXPECT_TRUE(f.Actions.Export->isEnabled());
  // This selection comes from the keyboard and no UpdateCommandState follows, so the states below
  // are those the key press itself leaves. Delete and font work on all five rows, while copy is
  // off with more than one selected.
  QTest::keyClick(f.vstQuotes, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.vstQuotes->SelectedRows().size(), 5u);
  EXPECT_TRUE(f.Actions.DeleteQuote->isEnabled());
  EXPECT_TRUE(f.Actions.QuoteFont->isEnabled());
  EXPECT_FALSE(f.Actions.CopyQuote->isEnabled());
}

TEST_F(QuoteCommandsTest, FontCommandStoresTheFontOfEverySelectedRow) {
  TMainForm& f = StartWithFive();
  SelectRows({0, 4});
  QFont font("DejaVu Serif");
  font.setPixelSize(15);
  font.setBold(true);
  font.setItalic(true);
  f.SetQuoteFont(f.vstQuotes->SelectedRows(), font, QColor(0x11, 0x22, 0x33));
  f.CloseAuthor(true);
  kivo::TKivoTable t;
  t.SetDatabaseName(File());
  t.SetTableName(kQuoteTable);
  t.Open();
  t.SetIndexName("ByQTextName");
  for (t.First(); !t.Eof(); t.Next()) {
    // RecNo counts from 1 and the grid from 0, so with the table in the same order by text the
    // selected rows 0 and 4 are records 1 and 5.
    const bool changed = t.RecNo() == 1 || t.RecNo() == 5;
    EXPECT_EQ(t.FieldByName("SGFontName").AsString(), changed ? "DejaVu Serif" : "Verdana");
    // A size in pixels is stored as a negative number, so 15 pixels become -15.
    EXPECT_EQ(t.FieldByName("SGFontSize").AsInteger(), changed ? -15 : -11);
    EXPECT_EQ(t.FieldByName("SGFontBold").AsBoolean(), changed);
    EXPECT_EQ(t.FieldByName("SGFontItalic").AsBoolean(), changed);
    EXPECT_FALSE(t.FieldByName("SGFontUnder").AsBoolean());
    // The stored colour has blue in the high byte and red in the low one: red 0x11, green 0x22 and
    // blue 0x33 give 0x332211.
    EXPECT_EQ(t.FieldByName("SGFontColor").AsInteger(), changed ? 0x332211 : 0);
  }
}

// Cancel in the progress of a long font run stops it at its next check (every 256 rows): the rows
// done until then have the new font, whole, the others keep theirs, and the window works on.
TEST_F(QuoteCommandsTest, CancelStopsTheFontRunAndKeepsTheRowsDone) {
  constexpr int kRows = 600;
  std::vector<TQuote> quotes;
  for (int i = 0; i < kRows; ++i) {
    char text[32];
    // The padding to four digits makes the order by text the order of the numbers, with 0002
    // before 0010, so the finished rows can be checked as one unbroken run from the start.
    std::snprintf(text, sizeof text, "Quote %04d", i);
    quotes.push_back({text});
  }
  MakeAuthor("Poets", "Byron", quotes);
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  // With no delay the progress window is up by the time the run first handles events, which the
  // timer below counts on.
  f.ProgressDelay = 0;
  f.vstQuotes->selectAll();
  QFont font("DejaVu Serif");
  font.setPixelSize(15);
  font.setBold(true);
  bool shown = false;
  // The first look at the events the run takes after its progress has shown presses Cancel.
  QTimer::singleShot(0, &f, [&] {
    auto* progress = f.findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    shown = progress->isVisible();
    progress->cancel();
  });
  f.SetQuoteFont(f.vstQuotes->SelectedRows(), font, QColor(0x11, 0x22, 0x33));
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.tt.State(), kivo::dsBrowse);
  EXPECT_EQ(f.vstQuotes->model()->rowCount(), kRows);
  EXPECT_TRUE(messages.empty());

  kivo::TKivoTable t;
  t.SetDatabaseName(File());
  t.SetTableName(kQuoteTable);
  t.Open();
  t.SetIndexName("ByQTextName");
  int done = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const TStoredFont stored = ReadGridFont(t);
    const bool changed = stored.Name == "DejaVu Serif";
    // The rows are done in order: a changed row after an unchanged one would be a row skipped.
    if (changed) {
      // done grows only on changed rows, so it equals RecNo just as long as no unchanged row has
      // come before.
      EXPECT_EQ(t.RecNo(), ++done) << "row " << t.RecNo() - 1;
    }
    EXPECT_EQ(stored.Size, changed ? -15 : -11);
    EXPECT_EQ(stored.Bold, changed);
    EXPECT_EQ(stored.Color, changed ? 0x332211 : 0);
  }
  EXPECT_GT(done, 0);
  EXPECT_LT(done, kRows);
  // With 600 rows and a check every 256, the run can have stopped at 256 or at 512. The three
  // checks together allow these two counts and no other.
  EXPECT_EQ(done % 256, 0);

  // The next run, not cancelled, does every row.
  f.ProgressDelay = 500;
  f.SetQuoteFont(f.vstQuotes->SelectedRows(), font, QColor(0x11, 0x22, 0x33));
  // This table was opened before the second run, so it is refreshed to see what the window has
  // written since.
  t.Refresh();
  int changed = 0;
  for (t.First(); !t.Eof(); t.Next()) changed += ReadGridFont(t).Name == "DejaVu Serif";
  EXPECT_EQ(changed, kRows);
}

// The font dialog opens at the focused quotation's stored font; OK without a change keeps it.
TEST_F(QuoteCommandsTest, FontDialogOpensAtTheQuotationsFontAndOkKeepsIt) {
  TMainForm& f = StartWithFive();
  SelectRows({1});
  TStoredFont stored;
  stored.Name = "DejaVu Serif";
  stored.Size = -15;
  stored.Bold = true;
  stored.Color = 0x332211;
  f.SetQuoteFont({1}, ScreenFont(stored), ToQColor(stored.Color));
  QFont shown;
  // The trigger below does not return while the modal dialog is open, so the timer that reads the
  // font and presses OK has to be set beforehand.
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* fonts = dialog->findChild<QFontDialog*>();
    ASSERT_NE(fonts, nullptr);
    shown = fonts->currentFont();
    dialog->accept();
  });
  f.Actions.QuoteFont->trigger();
  EXPECT_EQ(shown.family(), "DejaVu Serif");
  // At 96 dots per inch 15 pixels are 11.25 points, and the dialog may show 11, hence the
  // tolerance of half a point.
  EXPECT_NEAR(shown.pointSizeF(), 15 * 72.0 / 96, 0.5);  // the dialog lists whole points
  EXPECT_TRUE(shown.bold());
  // The table is put on the quotation's record first, since ReadGridFont reads from the current
  // one. The whole stored font is compared, so rounding to whole points in the dialog must not
  // have changed the size.
  ASSERT_TRUE(f.vstQuotes->Model()->GotoRow(1));
  EXPECT_EQ(ReadGridFont(f.tt), stored);
}

TEST_F(QuoteCommandsTest, EmptyingTheBinErasesItAfterYes) {
  // One author lies in a subfolder of the bin and one directly in it, so emptying has to remove
  // folders as well as files.
  MakeAuthor("../Deleted/Old", "Gone");
  MakeAuthor("../Deleted", "Lost");
  TMainForm& f = Start();
  EXPECT_TRUE(f.Actions.EmptyBin->isEnabled());
  answer = mrNo;
  f.Actions.EmptyBin->trigger();
  EXPECT_TRUE(fs::exists(Bin() + "Lost.aphdb"));
  answer = mrYes;
  f.Actions.EmptyBin->trigger();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Text, "Are you sure you want to empty the deleted items bin?");
  EXPECT_EQ(messages[1].Topic, "Application Dialog Messages\\Empty deleted items bin.htm");
  // The contents go but the bin's own folder stays, and the command turns itself off once there is
  // nothing left to erase.
  EXPECT_TRUE(fs::is_directory(Bin()));
  EXPECT_TRUE(fs::is_empty(Bin()));
  EXPECT_EQ(f.vstCateg->BinNode()->rowCount(), 0);
  EXPECT_EQ(f.vstCateg->BinNode()->data(crAuthorCount).toInt(), 0);
  EXPECT_FALSE(f.Actions.EmptyBin->isEnabled());
}

TEST_F(QuoteCommandsTest, LaunchingAMissingScreenSaverSaysSo) {
  TMainForm& f = Start();
  std::vector<std::string> started;
  bool found = false;
  SetProgramStarter([&](const std::string& program, const std::vector<std::string>& args) {
    started.push_back(program + " " + args.at(0));
    return found;
  });
  // The deleter puts the usual starter back on every way out, a failed ASSERT included. Its
  // pointer serves only to be non-null, as a unique_ptr skips the deleter for null. Declared last,
  // it runs before the variables the starter refers to are gone.
  const std::unique_ptr<void, void (*)(void*)> restore(&started, [](void*) { SetProgramStarter({}); });
  f.Actions.LaunchScrSaver->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkWarning);
  EXPECT_FALSE(messages[0].Question);
  EXPECT_EQ(messages[0].Text,
            "The Aphora Screen Saver has been deleted or moved by user\rPlease re-install Aphora. Reinstalling Aphora will "
            "only install the ScreenSaver and not overwrite Aphora.");
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Screen saver missing.htm");

  // The screen saver beside the program: the show, and its own settings dialog.
  found = true;
  f.Actions.LaunchScrSaver->trigger();
  f.Actions.ScrSaverManager->trigger();
  EXPECT_EQ(messages.size(), 1u);
  const std::string saver = ProgramDirectory() + "AphoraSS.scr";
  // The first entry is the failed attempt, which had also tried /s. The settings command differs
  // only in passing /c.
  EXPECT_EQ(started, (std::vector<std::string>{saver + " /s", saver + " /s", saver + " /c"}));
}

TEST_F(QuoteCommandsTest, LinesPerRowFollowsBothMenus) {
  TMainForm& f = Start();
  struct Case {
    int lines;
    const char* text;
  };
  for (const Case& c : {Case{1, " 1 line"}, Case{7, " 7 lines"}, Case{0, " Best fit"}}) {
    // The array is indexed by the number of lines, with 0 standing for best fit.
    f.Actions.LinesPerRow[c.lines]->trigger();
    EXPECT_EQ(f.RowCombo->text(), c.text);
    EXPECT_EQ(f.vstQuotes->VisibleQuoteLines(), c.lines);
    EXPECT_EQ(f.Settings.VisibleQuoteLines, c.lines);
  }
  f.PopupMenu3->actions()[10]->trigger();
  EXPECT_EQ(f.RowCombo->text(), " 10 lines");
  EXPECT_TRUE(f.Actions.LinesPerRow[10]->isChecked());
  // 11 is beyond the choices and is ignored, so the setting stays at 10.
  f.N11Click(11);
  EXPECT_EQ(f.Settings.VisibleQuoteLines, 10);
}

TEST_F(QuoteCommandsTest, ColumnSwitchesHideAndShowTheColumns) {
  TMainForm& f = StartWithFive();
  f.Actions.ShowYear->trigger();
  EXPECT_TRUE(f.vstQuotes->isColumnHidden(qcYear));
  f.Actions.ShowYear->trigger();
  EXPECT_FALSE(f.vstQuotes->isColumnHidden(qcYear));
  // A column shown again must still have its fixed width mode.
  EXPECT_EQ(f.vstQuotes->horizontalHeader()->sectionResizeMode(qcYear), QHeaderView::Fixed);
  f.Actions.ShowScrSaverMark->trigger();
  EXPECT_FALSE(f.vstQuotes->ShowScrSaverMark());
}

}  // namespace
}  // namespace aphora::test
