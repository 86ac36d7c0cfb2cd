// The first-start offer on a library of its own: made only for an empty library and only until it
// is answered; the starter collection and the ticked fortune files filled in through the fortune
// import; "No", and closing the window, remembered.
#include "manager/dialogs/firststart.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "library/layout.h"
#include "library/quotes.h"
#include "tests/manager/dialog_test_util.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TScopedEnv;
using test::TTestFolder;

// Each test gets an empty library in `home` and its sources in `files`. The registry is a file
// there too, so an answer remembered by one test does not reach the next.
class FirstStart : public ::testing::Test {
 protected:
  FirstStart() {
    files.MakeFile("starter/Poets", "A thing of beauty is a joy for ever.\n-- John Keats, 1818\n%\n");
    files.MakeFile("starter/Statesmen", "The die is cast.\n-- Julius Caesar, 49 BC\n%\nVeni, vidi, vici.\n-- Julius Caesar\n%\n");
    files.MakeFile("fortunes/wisdom", "Look before you leap.\n%\nHaste makes waste.\n\t-- Proverb\n%\n");
    // This index file, the folder "off" and the link wisdom.u8 are there to be left out: the
    // listing must name only art and wisdom.
    files.MakeFile("fortunes/wisdom.dat", "\x02\x00");
    files.MakeFile("fortunes/art", "Art is long.\n%\n");
    files.MakeFolder("fortunes/off");
    std::filesystem::create_symlink("wisdom", files / "fortunes/wisdom.u8");
    CreateLibraryFolders(home.Path());
  }
  std::unique_ptr<TfFirstStart> Dialog() {
    return std::make_unique<TfFirstStart>(nullptr, home.Path(), "", files / "starter/", files / "fortunes/");
  }
  // Puts the whole library into lines such as "Poets/John Keats: text (1818)", so one comparison
  // covers category, author, text and year.
  std::vector<std::string> Library() {
    std::vector<std::string> lines;
    for (const TAuthorRef& author : AuthorsBelow(home.Path(), CategoriesFolder(home.Path())))
      for (const TQuote& quote : ReadQuotes(author.Path))
        lines.push_back(author.Category + "/" + author.Name + ": " + quote.Text + " (" + std::to_string(quote.Year) + ")");
    return lines;
  }

  // The folders have to be declared before `registry`, whose initialiser takes a path from
  // `files`. They are also destroyed after it.
  TTestFolder home, files;
  TScopedEnv registry{"APHORA_REGISTRY", files / "registry.reg"};
};

TEST_F(FirstStart, ListsTheFortuneFilesAndFillsWhatIsTicked) {
  EXPECT_EQ(FortuneFilesIn(files / "fortunes/"), (std::vector<std::string>{"art", "wisdom"}));
  ASSERT_TRUE(ShouldOfferToFillLibrary(home.Path()));
  auto dialog = Dialog();
  EXPECT_EQ(dialog->cbStarter->text(),
            "The starter collection: 3 quotations by philosophers, poets, scientists, statesmen and writers");
  EXPECT_TRUE(dialog->cbStarter->isChecked());
  ASSERT_EQ(dialog->lbFortunes->count(), 2);
  EXPECT_EQ(dialog->lbFortunes->item(1)->text(), "wisdom (2 quotations)");
  dialog->lbFortunes->item(1)->setCheckState(Qt::Checked);

  QTest::mouseClick(dialog->bFill, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), mrYes);
  // The starter files hold 1 + 2 quotations and wisdom holds 2. The file art was not ticked and
  // adds nothing.
  EXPECT_EQ(dialog->Added(), 5);
  // A fortune file becomes a category under Fortunes. A quotation without an author line goes to
  // Unknown, a missing year is 0, and 49 BC is -49.
  EXPECT_EQ(Library(), (std::vector<std::string>{
                           "Fortunes/wisdom/Proverb: Haste makes waste. (0)",
                           "Fortunes/wisdom/Unknown: Look before you leap. (0)",
                           "Poets/John Keats: A thing of beauty is a joy for ever. (1818)",
                           "Statesmen/Julius Caesar: The die is cast. (-49)",
                           "Statesmen/Julius Caesar: Veni, vidi, vici. (0)",
                       }));
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
}

TEST_F(FirstStart, NoAndClosingAreRememberedAndLeaveTheLibraryEmpty) {
  for (const bool byCloseBox : {false, true}) {
    // The answer is kept in this file. Without removing it the second round would find the "No" of
    // the first and get no offer.
    std::filesystem::remove(files / "registry.reg");
    ASSERT_TRUE(ShouldOfferToFillLibrary(home.Path()));
    auto dialog = Dialog();
    if (byCloseBox) dialog->reject();
    else QTest::mouseClick(dialog->bNo, Qt::LeftButton);
    EXPECT_TRUE(Library().empty());
    // The library is still empty, so only the remembered answer can hold the offer back.
    EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path())) << byCloseBox;
  }
}

// Nothing is answered here, so the results depend on the folders alone: a category without authors
// is enough to stop the offer, and so is an author file lying directly in Categories.
TEST_F(FirstStart, IsNotOfferedForALibraryThatHoldsSomething) {
  home.MakeFolder("Aphora/Categories/Poets");
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
  std::filesystem::remove_all(home / "Aphora/Categories/Poets");
  home.MakeFile("Aphora/Categories/Keats.aphdb");
  EXPECT_FALSE(ShouldOfferToFillLibrary(home.Path()));
  std::filesystem::remove(home / "Aphora/Categories/Keats.aphdb");
  EXPECT_TRUE(ShouldOfferToFillLibrary(home.Path()));
}

}  // namespace
}  // namespace aphora
