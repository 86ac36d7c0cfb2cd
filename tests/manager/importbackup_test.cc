// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's ways in and out: a sync tool's conflict copy listed under its author and
// merged on Yes, File ▸ Import into the selected category with its summary, and the backup that
// closing the window writes.
#include <QAction>
#include <filesystem>

#include "library/backup.h"
#include "library/quotes.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

namespace fs = std::filesystem;

using ImportBackupTest = TManagerTest;

const char* const kCopy = "Twain (Laptop's conflicted copy 2024-01-31)";

TEST_F(ImportBackupTest, AConflictCopyIsShownUnderItsAuthorAndMergedOnYes) {
  MakeAuthor("Writers", "Twain", {{"Golf is a good walk spoiled."}});
  MakeAuthor("Writers", kCopy, {{"Golf is a good walk spoiled."}, {"Get your facts first."}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Writers/");
  EXPECT_EQ(AuthorRows(), std::vector<std::string>{"Twain"});
  EXPECT_EQ(f.AuthorCount, 1);
  QStandardItem* twain = f.vstAuthors->Model()->item(0);
  ASSERT_EQ(twain->rowCount(), 1);
  QStandardItem* copy = twain->child(0);
  EXPECT_EQ(copy->text().toStdString(), kCopy);
  EXPECT_EQ(TAuthorPane::ConflictCopyOwnerOf(copy), "Twain");
  const auto clickCopy = [&] {
    QTest::mouseClick(f.vstAuthors->viewport(), Qt::LeftButton, {}, f.vstAuthors->visualRect(copy->index()).center());
  };

  // Declined, the copy opens as it is, to be looked at.
  answer = mrNo;
  clickCopy();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].Question);
  EXPECT_EQ(messages[0].Text, "Merge the copy made by the sync tool into Twain?");
  EXPECT_EQ(f.CurrentAuthorName, kCopy);
  EXPECT_EQ(f.QuoteCount, 2);

  answer = mrYes;
  ClickAuthor(0);
  clickCopy();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(Texts(Categories() + "Writers/Twain.aphdb"),
            (std::vector<std::string>{"Get your facts first.", "Golf is a good walk spoiled."}));
  EXPECT_FALSE(fs::exists(Categories() + "Writers/" + kCopy + ".aphdb"));
  EXPECT_TRUE(fs::exists(Bin() + kCopy + ".aphdb"));
  EXPECT_EQ(f.vstAuthors->Model()->item(0)->rowCount(), 0);
  EXPECT_EQ(f.CurrentAuthorName, "Twain");
  EXPECT_EQ(f.QuoteCount, 2);
  EXPECT_TRUE(f.Actions.EmptyBin->isEnabled());
}

// A copy that is no author file (the sync tool cut it short) is not merged: the message names it
// and says why, and the copy stays where it is, beside its author as it was.
TEST_F(ImportBackupTest, AConflictCopyThatCannotBeReadIsLeftWhereItIs) {
  MakeAuthor("Writers", "Twain", {{"Golf is a good walk spoiled."}});
  const std::string copyFile = Categories() + "Writers/" + kCopy + ".aphdb";
  folder.MakeFile("home/Aphora/Categories/Writers/" + std::string(kCopy) + ".aphdb", std::string(5000, 'x'));
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Writers/");
  QStandardItem* twain = f.vstAuthors->Model()->item(0);
  ASSERT_NE(twain, nullptr);
  ASSERT_EQ(twain->rowCount(), 1);
  QStandardItem* copy = twain->child(0);
  QTest::mouseClick(f.vstAuthors->viewport(), Qt::LeftButton, {}, f.vstAuthors->visualRect(copy->index()).center());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Kind, mkError);
  const std::string headline = "The copy \"" + copyFile + "\" could not be merged.\r";
  EXPECT_TRUE(messages[1].Text.starts_with(headline)) << messages[1].Text;
  EXPECT_GT(messages[1].Text.size(), headline.size()) << "no reason given";
  EXPECT_EQ(messages[1].Topic, "Application Dialog Messages\\Merging a conflict copy.htm");
  EXPECT_EQ(folder.Read("home/Aphora/Categories/Writers/" + std::string(kCopy) + ".aphdb"), std::string(5000, 'x'));
  EXPECT_EQ(Texts(Categories() + "Writers/Twain.aphdb"), std::vector<std::string>{"Golf is a good walk spoiled."});
}

TEST_F(ImportBackupTest, ImportFilesIntoTheSelectedCategoryAndSaysWhatCameIn) {
  MakeAuthor("Writers", "Twain", {{"Golf is a good walk spoiled."}});
  folder.MakeFile("quotes.csv", "author,text,category\nTwain,Golf is a good walk spoiled.,\nWilde,Be yourself.,Irish\n,No author,\n");
  folder.MakeFile("fortunes", "Know thyself.\n\t-- Socrates\n%\nRock on.\n\t-- AC/DC\n%\n");
  TMainForm& f = Start();
  EXPECT_FALSE(f.Actions.Import->isEnabled());
  ClickNode("Aphora/Categories/Writers/");
  ClickAuthor(0);
  EXPECT_TRUE(f.Actions.Import->isEnabled());
  const TImportResult result = f.ImportFiles({folder / "quotes.csv", folder / "fortunes", folder / "missing.txt"});
  EXPECT_EQ(result.Added, 3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkWarning);
  EXPECT_EQ(messages[0].Text, "Imported 3 quotations; 1 already there were skipped.\r\rNot imported:\r" + (folder / "quotes.csv") +
                                  ", line 4: no author\r" + (folder / "missing.txt") +
                                  ": the file cannot be read\r\rFiled under a name that can be a file name:\r"
                                  "\"AC/DC\" is filed as \"AC\u2215DC\"");
  // The new category is in the tree, the new author in the list, and the open author stays open.
  EXPECT_NE(Node("Aphora/Categories/Writers/Irish/"), nullptr);
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"AC\u2215DC", "Socrates", "Twain"}));
  EXPECT_EQ(f.CurrentAuthorName, "Twain");
  EXPECT_EQ(f.QuoteCount, 1);
}

TEST_F(ImportBackupTest, ClosingTheWindowBacksUpWhenTheFolderExists) {
  MakeAuthor("Writers", "Twain", {{"Golf is a good walk spoiled."}});
  const std::string backups = folder / "backups/";
  for (const bool folderThere : {false, true}) {
    SCOPED_TRACE(folderThere ? "the folder exists" : "no folder");
    if (folderThere) folder.MakeFolder("backups");
    TMainForm& f = Start();
    f.Settings.BackupDataOnClose = true;
    f.Settings.BackupDataLocation = backups;
    Close();
    EXPECT_TRUE(messages.empty());
    if (!folderThere) {
      EXPECT_FALSE(fs::exists(backups));
      continue;
    }
    const std::vector<fs::path> archives{fs::directory_iterator(backups), fs::directory_iterator()};
    ASSERT_EQ(archives.size(), 1u);
    TTestFolder restored;
    RestoreBackup(restored.Path(), archives[0].string(), "");
    EXPECT_EQ(restored.Read("Aphora/Categories/Writers/Twain.aphdb"), folder.Read("home/Aphora/Categories/Writers/Twain.aphdb"));
  }
}

// A folder where no file can be made, even by root: the window still closes, and says that this
// time no backup was made, and why.
TEST_F(ImportBackupTest, ABackupThatCannotBeWrittenIsReportedAsTheWindowCloses) {
  MakeAuthor("Writers", "Twain", {{"Golf is a good walk spoiled."}});
  TMainForm& f = Start();
  f.Settings.BackupDataOnClose = true;
  f.Settings.BackupDataLocation = "/proc/";
  Close();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  const std::string headline = "The library could not be backed up.\r";
  EXPECT_TRUE(messages[0].Text.starts_with(headline)) << messages[0].Text;
  EXPECT_GT(messages[0].Text.size(), headline.size()) << "no reason given";
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Backup failed.htm");
}

}  // namespace
}  // namespace aphora::test
