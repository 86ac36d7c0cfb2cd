// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the author list: its order, opening authors, remembering the last one, delete and drops.
#include <QAction>
#include <QHeaderView>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>

#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

namespace fs = std::filesystem;

using AuthorListTest = TManagerTest;

// Drives the author list inside the main window: the tests write author files, start the window,
// then click, trigger actions or send drop events, and read back the rows, the counts and the open
// author. The files come first, before Start(), and a category is chosen before ClickAuthor, whose
// row number counts in the sorted list and not in the order of creation. Deleting and dropping
// move files, so those tests look at the disk as well as at the window.
TEST_F(AuthorListTest, ListsAuthorFilesByNameAndTheHeaderTurnsTheOrder) {
  MakeAuthor("Poets", "bryant");
  MakeAuthor("Poets", "Auden");
  MakeAuthor("Poets", "Cowper");
  // Neither this file nor the folder after it may be listed: the first ends in .bak, the second
  // has the right ending but is no file. That leaves 3 authors.
  folder.MakeFile("home/Aphora/Categories/Poets/Notes.aphdb.bak");
  folder.MakeFolder("home/Aphora/Categories/Poets/Folder.aphdb");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Auden", "bryant", "Cowper"}));
  EXPECT_EQ(f.AuthorCount, 3);
  QHeaderView* header = f.vstAuthors->header();
  // The click goes to the viewport, the part of a Qt header that takes the mouse, 10 pixels into
  // the first column. The list starts in ascending order, so one click turns it round.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 10, header->height() / 2));
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Cowper", "bryant", "Auden"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Byron has 2 quotes and Keats 1, so a count left over from the author before would show.
TEST_F(AuthorListTest, SelectingAnAuthorOpensItAndCtrlClickOpensTheOther) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}, {"So we'll go no more a roving"}});
  MakeAuthor("Poets", "Keats", {{"A thing of beauty is a joy for ever"}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  EXPECT_EQ(f.CurrentAuthorName, "Byron");
  EXPECT_EQ(f.QuoteCount, 2);
  EXPECT_EQ(f.vstQuotes->model()->rowCount(), 2);
  EXPECT_TRUE(f.Actions.EditAuthor->isEnabled());
  // Ctrl adds Keats to the selection and opens it as well, so the quotes follow the last click
  // while two rows stay selected.
  ClickAuthor(1, Qt::ControlModifier);
  EXPECT_EQ(f.CurrentAuthorName, "Keats");
  EXPECT_EQ(f.QuoteCount, 1);
  EXPECT_EQ(Status(2), " 1 quote");
  // Two selected: delete is offered, edit is not.
  EXPECT_FALSE(f.Actions.EditAuthor->isEnabled());
  EXPECT_FALSE(f.Actions.DeleteThisAuthor->isEnabled());
  EXPECT_TRUE(f.Actions.DeleteAuthors->isEnabled());
  // Select all opens nothing.
  f.Actions.SelectAllAuthors->trigger();
  EXPECT_EQ(f.CurrentAuthorName, "Keats");
  EXPECT_EQ(f.vstAuthors->selectionModel()->selectedRows().size(), 2);
}

// The banner over the quotes: its caption, then the open author's name in bold as it was typed,
// markup characters and all; with no author open the caption stands alone, the name cleared.
TEST_F(AuthorListTest, TheBannerNamesTheOpenAuthorInBold) {
  // The name contains an ampersand and a tag. Put into the label's rich text as it is, the tag
  // would be taken as markup and be missing from the visible text.
  MakeAuthor("Poets", "Tom & <i>Jerry");
  MakeAuthor("Painters", "Turner");
  TMainForm& f = Start();
  // Reads the label's HTML as a document and returns two strings: the visible text, and only those
  // pieces of it that are bold. The second one catches bold that spills over onto the caption.
  const auto banner = [&] {
    QTextDocument shown;
    shown.setHtml(f.Label4->text());
    std::string bold;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
      for (auto part = block.begin(); !part.atEnd(); ++part)
        if (part.fragment().charFormat().fontWeight() >= QFont::Bold) bold += part.fragment().text().toStdString();
    // What is seen: a blank at the end is not.
    return std::pair(shown.toPlainText().trimmed().toStdString(), bold);
  };
  EXPECT_EQ(banner(), std::pair(std::string("Quotations by"), std::string()));
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  EXPECT_EQ(banner(), std::pair(std::string("Quotations by Tom & <i>Jerry"), std::string("Tom & <i>Jerry")));
  // Turner is in this category but was never opened, so there is no last author to bring back and
  // none is open.
  ClickNode("Aphora/Categories/Painters/");
  ASSERT_EQ(f.CurrentAuthorName, "");
  EXPECT_EQ(banner(), std::pair(std::string("Quotations by"), std::string()));
}

// The name is reported as the file spells it, not as it was asked for. A name that is not in the
// list clears the selection instead of leaving Byron selected.
TEST_F(AuthorListTest, SelectAuthorFindsTheNameWithoutRegardToCase) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  f.SelectAuthor("BYRON", false);
  EXPECT_EQ(f.CurrentAuthorName, "Byron");
  EXPECT_EQ(f.QuoteCount, 1);
  f.SelectAuthor("Shelley", false);
  EXPECT_TRUE(f.vstAuthors->selectionModel()->selectedRows().isEmpty());
}

// Keats is in the second row, so falling back on the first would give Byron and fail. The visit to
// Painters empties the current name in between, so Keats cannot simply be left over.
TEST_F(AuthorListTest, TheCategoryRemembersItsLastAuthor) {
  MakeAuthor("Poets", "Byron");
  MakeAuthor("Poets", "Keats");
  MakeAuthor("Painters", "Turner");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(1);
  ClickNode("Aphora/Categories/Painters/");
  EXPECT_EQ(f.CurrentAuthorName, "");
  ClickNode("Aphora/Categories/Poets/");
  EXPECT_EQ(f.CurrentAuthorName, "Keats");
}

TEST_F(AuthorListTest, DeleteMovesTheSelectedAuthorsIntoTheBin) {
  for (const char* name : {"Auden", "Byron", "Cowper"}) MakeAuthor("Poets", name);
  // The bin already holds this name, so the Byron deleted below runs into a taken one.
  folder.MakeFile("home/Aphora/Deleted/Byron.aphdb", "an older Byron");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  ClickAuthor(1, Qt::ControlModifier);
  // After a No all 3 rows stay, and so must the selection: the second trigger below acts on it
  // without another click.
  answer = mrNo;
  f.Actions.DeleteAuthors->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Are you sure you want to delete the selected author(s) ");
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Deleting author.htm");
  EXPECT_EQ(AuthorRows().size(), 3u);
  answer = mrYes;
  f.Actions.DeleteAuthors->trigger();
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Cowper"}));
  EXPECT_TRUE(fs::is_regular_file(Bin() + "Auden.aphdb"));
  // The older file keeps both its name and its content, so the new one must have gone in under
  // another name. Auden and two Byrons make the 3 counted next.
  EXPECT_EQ(folder.Read("home/Aphora/Deleted/Byron.aphdb"), "an older Byron");
  EXPECT_EQ(f.vstCateg->BinNode()->data(crAuthorCount).toInt(), 3) << "both Byrons are kept";
  EXPECT_EQ(Node("Aphora/Categories/Poets/")->data(crAuthorCount).toInt(), 1);
}

TEST_F(AuthorListTest, DroppingAuthorsOnACategoryMovesThemAndOpensTheLast) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
  MakeAuthor("Poets", "Keats", {{"A thing of beauty"}, {"Beauty is truth"}});
  MakeAuthor("Poets", "Shelley");
  MakeAuthor("Romantics", "Blake");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  ClickAuthor(1, Qt::ControlModifier);
  QStandardItem* target = Node("Aphora/Categories/Romantics/");
  QMimeData data;
  // The data is only an x and names no author, so which files move is decided by the selection in
  // the list.
  data.setData(kAuthorsMime, "x");
  const QPoint at = f.vstCateg->visualRect(target->index()).center();
  // Qt announces a drag before it delivers the drop, so both events are sent in that order, at the
  // middle of the Romantics row.
  QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(f.vstCateg->viewport(), &enter);
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(f.vstCateg->viewport(), &drop);
  // Lets any work put off until after the drop finish before the checks.
  QApplication::processEvents();
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Romantics/Byron.aphdb"));
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Romantics/Keats.aphdb"));
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Poets/Shelley.aphdb"));
  EXPECT_EQ(f.vstCateg->FocusedNode(), target);
  EXPECT_EQ(f.CurrentCateg, "Romantics");
  EXPECT_EQ(f.CurrentAuthorName, "Keats");
  // Keats has 2 quotes and Byron 1, so the grid must show Keats, read from its new place.
  EXPECT_EQ(f.QuoteCount, 2);
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Blake", "Byron", "Keats"}));
  // Only Shelley is left, so the count of the source category has to fall from 3 to 1 without a
  // click on it.
  EXPECT_EQ(Node("Aphora/Categories/Poets/")->data(crAuthorCount).toInt(), 1);
  EXPECT_TRUE(messages.empty());
}

// Nothing is clicked here: the call has to expand Poets, focus the category below it and open the
// author by itself. CurrentCateg holds just the last part of the path, CurrentCategPath the whole
// folder.
TEST_F(AuthorListTest, GoToAuthorFileOpensACollapsedCategory) {
  MakeAuthor("Poets/Romantic", "Byron", {{"She walks in beauty"}});
  TMainForm& f = Start();
  f.GoToAuthorFile(Categories() + "Poets/Romantic/Byron.aphdb");
  EXPECT_EQ(f.vstCateg->NodeTreePath(f.vstCateg->FocusedNode()), "Aphora/Categories/Poets/Romantic/");
  EXPECT_TRUE(f.vstCateg->isExpanded(Node("Aphora/Categories/Poets/")->index()));
  EXPECT_EQ(f.CurrentCateg, "Romantic");
  EXPECT_EQ(f.CurrentCategPath, Categories() + "Poets/Romantic/");
  EXPECT_EQ(f.CurrentAuthorName, "Byron");
  EXPECT_EQ(f.QuoteCount, 1);
  // No such file exists, and the author opened before stays open.
  f.GoToAuthorFile(Categories() + "Poets/Nobody.aphdb");
  EXPECT_EQ(f.CurrentAuthorName, "Byron");
}

// Broken sorts before Byron, so row 0 is the bad file. It becomes the current author by name, with
// no quotes and no message.
TEST_F(AuthorListTest, AFileThatIsNoAuthorLeavesTheGridEmpty) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
  folder.MakeFile("home/Aphora/Categories/Poets/Broken.aphdb", "not a database");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  EXPECT_EQ(f.CurrentAuthorName, "Broken");
  EXPECT_EQ(f.QuoteCount, 0);
  EXPECT_EQ(f.vstQuotes->model()->rowCount(), 0);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace aphora::test
