// SPDX-License-Identifier: GPL-3.0-or-later
// The first-start offer on a library of its own: made only for an empty library and only until it
// is answered; the starter collection and the ticked fortune files filled in through the fortune
// import, the files done shown while the window goes on answering, Cancel keeping what came in,
// the summary of what came in, was refused and was renamed; "No", and closing the window,
// remembered; over the main window, what came in shown in the tree.
#include "manager/dialogs/firststart.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "library/layout.h"
#include "library/quotes.h"
#include "tests/manager/dialog_test_util.h"
#include "tests/manager/manager_fixture.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TScopedEnv;
using test::TTestFolder;

// Each test gets a library of its own in `home`, created but empty, and a second folder `files`
// with the starter collection, the fortune files and the registry file that remembers the answer.
// Content and answer lie apart, so a test can reset one and keep the other.
class FirstStart : public ::testing::Test {
 protected:
  FirstStart() {
    files.MakeFile("starter/Poets", "A thing of beauty is a joy for ever.\n-- John Keats, 1818\n%\n");
    files.MakeFile("starter/Statesmen", "The die is cast.\n-- Julius Caesar, 49 BC\n%\nVeni, vidi, vici.\n-- Julius Caesar\n%\n");
    files.MakeFile("fortunes/wisdom", "Look before you leap.\n%\nHaste makes waste.\n\t-- Proverb\n%\n");
    // The .dat file, the folder `off` and the link wisdom.u8 are there to be left out: the listing
    // test expects only "art" and "wisdom".
    files.MakeFile("fortunes/wisdom.dat", "\x02\x00");
    files.MakeFile("fortunes/art", "Art is long.\n%\n");
    files.MakeFolder("fortunes/off");
    std::filesystem::create_symlink("wisdom", files / "fortunes/wisdom.u8");
    CreateLibraryFolders(home.Path());
  }
  // The dialog lists the fortune files when it is made, so a test must add its own files before
  // this call.
  std::unique_ptr<TfFirstStart> Dialog() {
    return std::make_unique<TfFirstStart>(nullptr, home.Path(), "", files / "starter/", files / "fortunes/");
  }
  // Reads the library back from its files, one line per quotation, as "category/author: text
  // (year)". A year BC is negative and a missing one is 0, so "49 BC" reads as (-49).
  std::vector<std::string> Library() {
    std::vector<std::string> lines;
    for (const TAuthorRef& author : AuthorsBelow(home.Path(), CategoriesFolder(home.Path())))
      for (const TQuote& quote : ReadQuotes(author.Path))
        lines.push_back(author.Category + "/" + author.Name + ": " + quote.Text + " (" + std::to_string(quote.Year) + ")");
    return lines;
  }

  // `files` must stay declared before `registry`, whose initializer uses its path. Members go in
  // reverse order, so the variable's guard ends before the folder does.
  TTestFolder home, files;
  TScopedEnv registry{"APHORA_REGISTRY", files / "registry.reg"};
};

TEST_F(FirstStart, ListsTheFortuneFilesAndFillsWhatIsTicked) {
  EXPECT_EQ(FortuneFilesIn(files / "fortunes/"), (std::vector<std::string>{"art", "wisdom"}));
  ASSERT_TRUE(ShouldOfferToFillLibrary(home.Path()));
  auto dialog = Dialog();
  // The 3 is counted from the fixture's files: one quotation in Poets and two in Statesmen.
  EXPECT_EQ(dialog->cbStarter->text(),
            "The starter collection: 3 quotations by philosophers, poets, scientists, statesmen and writers");
  EXPECT_TRUE(dialog->cbStarter->isChecked());
  ASSERT_EQ(dialog->lbFortunes->count(), 2);
  EXPECT_EQ(dialog->lbFortunes->item(1)->text(), "wisdom (2 quotations)");
  dialog->lbFortunes->item(1)->setCheckState(Qt::Checked);

  QTest::mouseClick(dialog->bFill, Qt::LeftButton);
  // Three from the starter files and two from wisdom make 5, out of 3 files; art is not ticked and
  // adds nothing.
  EXPECT_EQ(dialog->Added(), 5);
  EXPECT_EQ(dialog->lIntro->text(), "5 quotations came into the library from 3 files, 0 refused.");
  // Nothing was refused, renamed or unreadable, so there are no details to show.
  EXPECT_TRUE(dialog->mSummary->isHidden());
  EXPECT_EQ(dialog->bFill->text(), "Close");
  QTest::mouseClick(dialog->bFill, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), mrYes);
  // A starter file becomes a category itself, while a fortune file becomes one below Fortunes. A
  // quotation without an attribution goes to the author Unknown.
  EXPECT_EQ(Library(), (std::vector<std::string>{
                           "Fortunes/wisdom/Proverb: Haste makes waste. (0)",
                           "Fortunes/wisdom/Unknown: Look before you leap. (0)",
                           "Poets/John Keats: A thing of beauty is a joy for ever. (1818)",
                           "Statesmen/Julius Caesar: The die is cast. (-49)",
                           "Statesmen/Julius Caesar: Veni, vidi, vici. (0)",
                       }));
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
}

TEST_F(FirstStart, EnterFillsTheLibraryAndThenClosesTheSummary) {
  auto dialog = Dialog();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  // The focus is on the list and not on a button, so Return has to reach the fill button from
  // there.
  dialog->lbFortunes->setFocus();
  QTest::keyClick(dialog->lbFortunes, Qt::Key_Return);
  // Only the starter collection is ticked at first, hence 3.
  EXPECT_EQ(dialog->Added(), 3);
  QTest::keyClick(dialog->lbFortunes, Qt::Key_Return);
  EXPECT_EQ(dialog->result(), mrYes);
}

TEST_F(FirstStart, ShowsTheFilesDoneAndCancelKeepsWhatCameIn) {
  files.MakeFile("fortunes/zen", "Be here now.\n-- Ram Dass\n%\n");
  auto dialog = Dialog();
  dialog->cbStarter->setChecked(false);
  for (int row = 0; row < dialog->lbFortunes->count(); ++row) dialog->lbFortunes->item(row)->setCheckState(Qt::Checked);
  // The window answers while it fills: a timer of its event loop sees the files done and cancels.
  QString progress, bar;
  bool cancelShown = false;
  QTimer watch;
  // The click on bFill below returns only when the filling has ended, so the test can look at the
  // window in between only from a timer that the filling's own event loop serves.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Waits for the first finished file, then acts once: `progress` is no longer empty after that,
    // and later ticks return here.
    if (dialog->pbFiles->value() < 1 || !progress.isEmpty()) return;
    progress = dialog->lProgress->text();
    bar = dialog->pbFiles->text();
    cancelShown = !dialog->bNo->isHidden() && dialog->bNo->text() == "Cancel" && dialog->bFill->isHidden();
    QTest::mouseClick(dialog->bNo, Qt::LeftButton);
  });
  // An interval of 0 fires on each pass of the event loop, so the state after the first file is
  // not missed.
  watch.start(0);
  QTest::mouseClick(dialog->bFill, Qt::LeftButton);
  watch.stop();
  EXPECT_EQ(progress, "File 2 of 3: wisdom");
  EXPECT_EQ(bar, "1 of 3 files");
  EXPECT_TRUE(cancelShown);
  EXPECT_TRUE(dialog->Outcome().Cancelled);
  // With art done and wisdom next, the cancel leaves art's quotation and nothing of wisdom or zen.
  EXPECT_EQ(Library(), (std::vector<std::string>{"Fortunes/art/Unknown: Art is long. (0)"}));
  EXPECT_EQ(dialog->lIntro->text(),
            "The filling was cancelled after 1 of 3 files; what came in is kept. 1 quotation came into the library, 0 refused.");
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
  dialog->reject();  // Esc on the summary closes it
  EXPECT_EQ(dialog->result(), mrYes);
}

TEST_F(FirstStart, TheSummaryNamesTheAuthorsRenamedAndTheFilesNotRead) {
  // "AC/DC" cannot be a file name because of its slash, and ".." means the parent folder. AC/DC
  // comes twice to show that both quotations go to one author and the renaming is reported once.
  files.MakeFile("fortunes/bands", "Highway to hell.\n-- AC/DC\n%\nDot dot.\n-- ..\n%\nAgain.\n-- AC/DC\n%\n");
  files.MakeFile("fortunes/gone", "Vanished.\n%\n");
  auto dialog = Dialog();
  dialog->cbStarter->setChecked(false);
  for (int row = 0; row < dialog->lbFortunes->count(); ++row) {
    // Looks the files up by the name kept in the item, since the added files shift the rows and
    // the text also carries a count.
    const QString name = dialog->lbFortunes->item(row)->data(Qt::UserRole).toString();
    if (name == "bands" || name == "gone") dialog->lbFortunes->item(row)->setCheckState(Qt::Checked);
  }
  // Removed after the dialog has listed it, so that the reading fails during the filling.
  std::filesystem::remove(files / "fortunes/gone");
  QTest::mouseClick(dialog->bFill, Qt::LeftButton);
  EXPECT_EQ(Library(), (std::vector<std::string>{"Fortunes/bands/AC\u2215DC: Highway to hell. (0)",
                                                 "Fortunes/bands/AC\u2215DC: Again. (0)",
                                                 "Fortunes/bands/\uFF0E\uFF0E: Dot dot. (0)"}));
  // The 2 files are the ticked ones, including the one that could not be read.
  EXPECT_EQ(dialog->lIntro->text(), "3 quotations came into the library from 2 files, 0 refused, 1 file not read.");
  // The dialog is never shown here, so isVisible() would be false; isVisibleTo() asks whether the
  // summary would appear with it.
  ASSERT_TRUE(dialog->mSummary->isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->mSummary->toPlainText().toStdString(),
            "Files not read, and why:\n"
            "    The fortune file \"" + (files / "fortunes/gone") + "\" cannot be read: No such file or directory.\n"
            "\n"
            "Author names changed so that they can be file names (a \"/\" becomes \"\u2215\", U+2215):\n"
            "    \"AC/DC\" is filed as \"AC\u2215DC\"\n"
            "    \"..\" is filed as \"\uFF0E\uFF0E\"\n");
}

// Works on an outcome filled in by hand, without a window or a library. The skipped quotation
// appears in the details but not in the headline.
TEST(FillSummary, SaysWhatWasRefusedAndWhy) {
  TFillOutcome outcome;
  outcome.Files = 1;
  outcome.FilesDone = 1;
  outcome.Import.Added = 2;
  outcome.Import.Skipped = 1;
  outcome.Import.Refused = {"The author \"\" of \"Alone\": The authors name cannot be blank. Please enter a name."};
  EXPECT_EQ(FillHeadline(outcome), "2 quotations came into the library from 1 file, 1 refused.");
  EXPECT_EQ(FillDetails(outcome),
            "Refused, and why:\n"
            "    The author \"\" of \"Alone\": The authors name cannot be blank. Please enter a name.\n"
            "\n"
            "1 quotation was already in the library and left out.\n");
}

TEST_F(FirstStart, NoAndClosingAreRememberedAndLeaveTheLibraryEmpty) {
  for (const bool byCloseBox : {false, true}) {
    // Forgets the answer of the round before; the library stays empty, so the registry alone
    // decides whether the offer is made.
    std::filesystem::remove(files / "registry.reg");
    ASSERT_TRUE(ShouldOfferToFillLibrary(home.Path()));
    auto dialog = Dialog();
    if (byCloseBox) dialog->reject();
    else QTest::mouseClick(dialog->bNo, Qt::LeftButton);
    EXPECT_TRUE(Library().empty());
    EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path())) << byCloseBox;
  }
}

TEST_F(FirstStart, IsNotOfferedForALibraryThatHoldsSomething) {
  // An empty category is enough to stop the offer, and so is an author file directly in
  // Categories. No answer is stored here, so the last check shows that only the content held the
  // offer back.
  home.MakeFolder("Aphora/Categories/Poets");
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
  std::filesystem::remove_all(home / "Aphora/Categories/Poets");
  home.MakeFile("Aphora/Categories/Keats.aphdb");
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
  std::filesystem::remove(home / "Aphora/Categories/Keats.aphdb");
  EXPECT_TRUE(ShouldOfferToFillLibrary(home.Path()));
}

class FirstStartOverTheMainWindow : public test::TManagerTest {
 protected:
  TTestFolder files;
  // Set after the TManagerTest base is built and before the test body calls Start().
  TScopedEnv registry_{"APHORA_REGISTRY", files / "registry.reg"};
};

TEST_F(FirstStartOverTheMainWindow, ShowsTheNewCategoriesExpandedWithTheFirstAuthorOpen) {
  files.MakeFile("starter/Poets", "A thing of beauty is a joy for ever.\n-- John Keats\n%\nShe walks in beauty.\n-- Lord Byron\n%\n");
  files.MakeFile("fortunes/wisdom", "Look before you leap.\n%\n");
  TMainForm& f = Start();
  bool filledBehind = false;
  // Queued before the offer is made, because OfferToFillLibrary blocks in its modal dialog; the
  // callback runs inside that dialog's event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TfFirstStart*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->lbFortunes->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->bFill, Qt::LeftButton);
    // Behind the summary the tree shows what came in.
    filledBehind = f.CurrentAuthorName == "Unknown" && f.CurrentCateg == "wisdom";
    QTest::mouseClick(dialog->bFill, Qt::LeftButton);
  });
  EXPECT_TRUE(OfferToFillLibrary(f, files / "starter/", files / "fortunes/"));
  EXPECT_TRUE(filledBehind);
  for (const char* path : {"Aphora/Categories/", "Aphora/Categories/Fortunes/", "Aphora/Categories/Fortunes/wisdom/",
                           "Aphora/Categories/Poets/"}) {
    QStandardItem* node = Node(path);
    ASSERT_NE(node, nullptr) << path;
    // A category without subcategories has nothing to expand, so only nodes with children are
    // checked.
    EXPECT_TRUE(node->rowCount() == 0 || f.vstCateg->isExpanded(node->index())) << path;
  }
  // Fortunes comes before Poets, so the first author is the one in wisdom, not Keats.
  EXPECT_EQ(f.CurrentAuthorName, "Unknown");
  EXPECT_EQ(AuthorRows(), std::vector<std::string>{"Unknown"});
  EXPECT_EQ(f.QuoteCount, 1);
  // The library now holds something, so no dialog may open; none would be answered here, as the
  // timer has already fired.
  EXPECT_FALSE(OfferToFillLibrary(f, files / "starter/", files / "fortunes/"));
}

}  // namespace
}  // namespace aphora
