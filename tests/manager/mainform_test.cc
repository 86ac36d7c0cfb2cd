// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the main window: first start, the category tree, the status counts and the commands that
// follow the focus.
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "manager/dialogs/choosecategory.h"
#include "tests/manager/dialog_test_util.h"
#include "tests/manager/manager_fixture.h"
#include "ui/dialoglook.h"
#include "manager/panes/quotegrid.h"

namespace aphora::test {
namespace {

namespace fs = std::filesystem;

using MainFormTest = TManagerTest;

// The test makes no folder of its own, so the three directories checked first have to come from
// the window's start. The rest pins down what a user meets before touching anything: title, place,
// size, status texts, tree, and which commands are enabled or checked.
TEST_F(MainFormTest, FirstStartMakesTheLibraryAndOpensAtTheDesignedPlace) {
  TMainForm& f = Start();
  for (const std::string& dir : {Home() + "Aphora", Categories(), Bin()}) EXPECT_TRUE(fs::is_directory(dir)) << dir;
  EXPECT_EQ(f.windowTitle(), "Kivo - Aphora");
  // The designed place, moved in only as far as the test's 800-pixel-wide screen needs.
  EXPECT_EQ(f.pos(), QPoint(std::min(198, AvailableArea(&f).right() + 1 - f.frameGeometry().width()), 105));
  EXPECT_EQ(f.size(), QSize(742, 523));
  EXPECT_EQ(Status(0), " no categories");
  EXPECT_EQ(Status(1), " no authors");
  EXPECT_EQ(Status(2), " no quotes");
  EXPECT_EQ(Status(5), " Kivo - Aphora");
  ASSERT_NE(Node("Aphora/Categories/"), nullptr);
  ASSERT_NE(f.vstCateg->BinNode(), nullptr);
  EXPECT_EQ(f.vstCateg->NodeTreePath(f.vstCateg->BinNode()), "Aphora/Deleted/");
  // The data root starts open, so its two children, the categories and the bin, can be seen
  // without a click.
  EXPECT_TRUE(f.vstCateg->isExpanded(Node("Aphora/")->index()));
  // Nothing focused: none of the commands that need a category.
  for (QAction* a : {f.Actions.AddCategory, f.Actions.AddAuthor, f.Actions.AddQuote, f.Actions.EmptyBin})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  for (QAction* a : {f.Actions.ShowMainToolbar, f.Actions.ShowCategories, f.Actions.ShowAuthors, f.Actions.LinesPerRow[0],
                     f.Actions.SortAscending, f.Actions.SortByText, f.Actions.ShowYear, f.Actions.ShowRating,
                     f.Actions.ShowScrSaverMark, f.Actions.ShowPanes})
    EXPECT_TRUE(a->isChecked()) << a->text().toStdString();

  // The window is still open here. The data location is already in the registry, while "Top" is
  // not: the window's place is written when it closes, as the test of the maximised window below
  // relies on.
  TRegistry reg(RegistryFile());
  ASSERT_TRUE(reg.OpenKey(kMainKey, false));
  EXPECT_EQ(reg.ReadString("DataLocation"), Home());
  EXPECT_FALSE(reg.ValueExists("Top"));
}

TEST_F(MainFormTest, TheTreeOfAFreshLibraryIsEnteredWithTabAndWalkedWithKeys) {
  fs::create_directories(Categories() + "Poets");
  TMainForm& f = Start();
  ShowActive(f);
  // Entering the tree by Tab has to pick a node by itself, as nothing was clicked. The focus goes
  // to Categories, the first node that can take it, and this is enough to enable the command for a
  // new category.
  f.vstCateg->setFocus(Qt::TabFocusReason);
  // Gives the tree path of the focused node, but only if that node is selected too, and "none"
  // otherwise, so a focus frame without its highlight fails the test. The tree reports a selection
  // after a delay; FlushReport delivers it now, so that the window has caught up before each
  // check.
  const auto focused = [&] {
    f.vstCateg->FlushReport();
    QStandardItem* node = f.vstCateg->FocusedNode();
    const bool selected = node && f.vstCateg->selectionModel()->isSelected(node->index());
    return node && selected ? f.vstCateg->NodeTreePath(node) : std::string("none");
  };
  EXPECT_EQ(focused(), "Aphora/Categories/");
  EXPECT_TRUE(f.Actions.AddCategory->isEnabled());
  // Right on Categories unfolds it and stays there, which is why the next Down reaches Poets. Home
  // stops at Categories, and Up from there does not move, because the data root above cannot take
  // the focus. The steps depend on each other and must keep this order.
  const std::pair<Qt::Key, const char*> walk[] = {
      {Qt::Key_Right, "Aphora/Categories/"}, {Qt::Key_Down, "Aphora/Categories/Poets/"},
      {Qt::Key_End, "Aphora/Deleted/"},      {Qt::Key_Home, "Aphora/Categories/"},
      {Qt::Key_Up, "Aphora/Categories/"},    {Qt::Key_Down, "Aphora/Categories/Poets/"},
  };
  for (const auto& [key, node] : walk) {
    QTest::keyClick(f.vstCateg, key);
    EXPECT_EQ(focused(), node) << key;
  }
  // The last step ended on Poets, and the flush inside focused() has passed that on, so no wait is
  // needed here.
  EXPECT_EQ(f.CurrentCateg, "Poets");
}

TEST_F(MainFormTest, SaysWhichLibraryFolderCannotBeMadeAndWhy) {
  // A file where a folder of the library should be: the program says so instead of starting on
  // a library it cannot use.
  const struct {
    // Relative to the test folder, as MakeFile takes it, while the next field is the full path
    // with its closing slash, as the message quotes it.
    std::string file;
    std::string folder;
  } cases[] = {
      {"home/Aphora", Home() + "Aphora/"},
      {"home/Aphora/Categories", Categories()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The first case leaves a plain file at home/Aphora. Unless it is cleared away, the second
    // case cannot put a file inside that path.
    fs::remove_all(Home());
    folder.MakeFile(c.file, "not a folder");
    // Messages add up over the starts of one test, so each case begins with an empty list for the
    // count of one to hold.
    messages.clear();
    Start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Kind, mkError);
    EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Library folder missing.htm");
    // A result of 0 from rfind with start position 0 means that the message begins with this text;
    // the reason after it depends on the system and is not compared.
    EXPECT_EQ(messages[0].Text.rfind("The library folder \"" + c.folder + "\" could not be made.\r", 0), 0u)
        << messages[0].Text;
    EXPECT_GT(messages[0].Text.size(), c.folder.size() + 40);  // the reason follows
  }
}

TEST_F(MainFormTest, StatusCountsSayNoneOneOrTheNumber) {
  struct Case {
    int categories;
    const char* text;
  };
  for (const Case& c : {Case{0, " no categories"}, Case{1, " 1 category"}, Case{2, " 2 categories"}}) {
    // Takes the folders of the previous case away, and Categories with them. With a count of 0 the
    // loop below makes nothing, so the start itself has to make Categories again.
    fs::remove_all(Categories());
    for (int i = 0; i < c.categories; ++i) folder.MakeFolder("home/Aphora/Categories/C" + std::to_string(i));
    Start();
    EXPECT_EQ(Status(0), c.text);
  }
  // Both counts are set by hand to test the wording alone: UpdateCommandState writes the panels
  // from these fields, with no author or quotation on disk. The fixture's form pointer is the
  // window of the last Start in the loop.
  form->QuoteCount = 1;
  form->AuthorCount = 12;
  form->UpdateCommandState();
  EXPECT_EQ(Status(1), " 12 authors");
  EXPECT_EQ(Status(2), " 1 quote");
}

TEST_F(MainFormTest, TreeMirrorsTheFoldersSortedAndCountsOnlyCategoriesOutsideTheBin) {
  // Six folders for two questions, which of them get a node and which are counted. The two names
  // that begin with a dot, one beside the data root and one inside Categories, get no node.
  for (const char* dir : {"Aphora/Categories/poets", "Aphora/Categories/Artists/Painters", "Aphora/Categories/Deleted Scenes",
                          "Aphora/Deleted/Old", ".hidden", "Aphora/Categories/.git"})
    folder.MakeFolder(std::string("home/") + dir);
  TMainForm& f = Start();
  QStandardItem* categories = Node("Aphora/Categories/");
  // Three children and not four, since .git is left out. Painters lies a level deeper, under
  // Artists.
  ASSERT_EQ(categories->rowCount(), 3);
  EXPECT_EQ(categories->child(0)->text(), "Artists");
  EXPECT_EQ(categories->child(1)->text(), "Deleted Scenes");
  EXPECT_EQ(categories->child(2)->text(), "poets");
  EXPECT_EQ(Node(".hidden/"), nullptr);
  // Artists, Painters and poets; "Deleted Scenes" reads as lying in the bin, "Old" lies there.
  EXPECT_EQ(f.vstCateg->CategoryCount(), 3);
  EXPECT_EQ(Status(0), " 3 categories");
}

TEST_F(MainFormTest, CommandsFollowTheFocusedNode) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  folder.MakeFolder("home/Aphora/Deleted/Old");
  TMainForm& f = Start();
  // The commands that need a real category in focus. They are expected to switch together, so one
  // flag for each case below covers the whole list.
  const std::vector<QAction*> needC = {f.Actions.AddAuthor,     f.Actions.NewAuthor,      f.Actions.RenameCategory,
                                       f.Actions.DeleteCategory, f.Actions.AddQuote,       f.Actions.AddQuoteFile,
                                       f.Actions.NewQuote,       f.Actions.PrintPreview,   f.Actions.Print,
                                       f.Actions.PopupRenameCategory, f.Actions.PopupDeleteCategory,
                                       f.Actions.PopupAddAuthor};
  struct Case {
    const char* node;
    bool c;
    bool addCategory;
  };
  // Categories itself can take a new category but is not one, so it enables only the commands that
  // add. Inside the bin both flags are false, even for Old, which is a folder like any other.
  for (const Case& k : {Case{"Aphora/Categories/Poets/", true, true}, Case{"Aphora/Categories/", false, true},
                        Case{"Aphora/Deleted/Old/", false, false}, Case{"Aphora/Deleted/", false, false}}) {
    ClickNode(k.node);
    EXPECT_EQ(f.vstCateg->CategoryFocused(), k.c) << k.node;
    for (QAction* a : needC) EXPECT_EQ(a->isEnabled(), k.c) << k.node << " " << a->text().toStdString();
    EXPECT_EQ(f.Actions.AddCategory->isEnabled(), k.addCategory) << k.node;
    EXPECT_EQ(f.Actions.NewFolder->isEnabled(), k.addCategory) << k.node;
    // No author exists in this library, so the command to edit one stays disabled whatever node
    // has the focus.
    EXPECT_FALSE(f.Actions.EditAuthor->isEnabled());
    EXPECT_TRUE(f.Actions.EmptyBin->isEnabled()) << "the bin holds Old";
  }
  // Always enabled, whatever the selection.
  for (QAction* a : {f.Actions.ToolbarPrint, f.Actions.ToolbarPrintPreview, f.Actions.QuoteFontPopup, f.Actions.Search})
    EXPECT_TRUE(a->isEnabled());
}

TEST_F(MainFormTest, DataRootNeverTakesTheFocus) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  // The click on the root must change nothing: the focus stays on Poets, and so does the current
  // category that the window works with.
  ClickNode("Aphora/");
  EXPECT_EQ(f.vstCateg->NodeTreePath(f.vstCateg->FocusedNode()), "Aphora/Categories/Poets/");
  EXPECT_EQ(f.CurrentCateg, "Poets");
}

TEST_F(MainFormTest, SelectingACategoryIsReportedAfterAShortDelay) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  MakeAuthor("Poets", "Byron");
  MakeAuthor("Poets", "Keats");
  TMainForm& f = Start();
  QStandardItem* node = Node("Aphora/Categories/Poets/");
  // The click below goes to a point in the viewport, so the row has to be scrolled into view first
  // or the click could miss it.
  f.vstCateg->scrollTo(node->index());
  // Clicks by hand instead of through ClickNode, because this test needs to look at the moment
  // between the click and the report.
  QTest::mouseClick(f.vstCateg->viewport(), Qt::LeftButton, {}, f.vstCateg->visualRect(node->index()).center());
  // Straight after the click the window still has no current category. The next line runs the
  // event loop until the report arrives, or fails at its time limit; the author list and the count
  // on the node are filled by then.
  EXPECT_EQ(f.CurrentCateg, "");
  QTRY_COMPARE(QString::fromStdString(f.CurrentCateg), QString("Poets"));
  EXPECT_EQ(f.CurrentCategPath, Categories() + "Poets/");
  EXPECT_EQ(AuthorRows(), (std::vector<std::string>{"Byron", "Keats"}));
  EXPECT_EQ(node->data(crAuthorCount).toInt(), 2);
  EXPECT_EQ(Status(1), " 2 authors");
}

TEST_F(MainFormTest, F9AddsANewCategoryAndTheTypedNameRenamesIt) {
  // With the plain name and the one numbered 1 taken, the new folder has to get the next free
  // number, 2.
  folder.MakeFolder("home/Aphora/Categories/New Category");
  folder.MakeFolder("home/Aphora/Categories/New Category 1");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/");
  QTest::keyClick(&f, Qt::Key_F9);
  EXPECT_TRUE(fs::is_directory(Categories() + "New Category 2"));
  // The two folders made above and the new one. The new category is counted at once, before its
  // name has been edited.
  EXPECT_EQ(f.vstCateg->CategoryCount(), 3);
  // The name editor is found as the widget with the keyboard focus, which also proves that the
  // user can type without clicking first.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "the new node's name is open for editing";
  EXPECT_EQ(editor->text(), "New Category 2");
  editor->selectAll();
  QTest::keyClicks(editor, "Poets");
  QTest::keyClick(editor, Qt::Key_Return);
  // Return only ends the edit, and the rename and the new current path may follow a little later,
  // so both are awaited. Once the new folder is there, the old name can be checked directly, as a
  // rename leaves nothing behind.
  QTRY_VERIFY(fs::is_directory(Categories() + "Poets"));
  EXPECT_FALSE(fs::exists(Categories() + "New Category 2"));
  QTRY_COMPARE(QString::fromStdString(f.CurrentCategPath), QString::fromStdString(Categories() + "Poets/"));
  EXPECT_EQ(f.vstCateg->FocusedNode()->text(), "Poets");
  // Sorted among its siblings after the rename.
  EXPECT_EQ(Node("Aphora/Categories/")->child(2)->text(), "Poets");
}

// A category that another program took away (moved to its bin, say) cannot take a new category:
// the user is told why, instead of nothing happening.
TEST_F(MainFormTest, F9SaysWhyWhenTheNewCategoryCannotBeMade) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  // The folder goes away behind the window's back while its node is still in the tree and focused,
  // so the command is enabled and fails only on the disk.
  fs::remove(Categories() + "Poets");
  messages.clear();
  QTest::keyClick(&f, Qt::Key_F9);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  // The message gives the full path that was tried, then the system's own reason on a new line. It
  // also shows that a missing parent is not made again on the way.
  EXPECT_EQ(messages[0].Text, "\"" + Categories() + "Poets/New Category\" could not be made.\rNo such file or directory");
  // The failed attempt must leave no node behind: Poets has no child and remains the one category
  // counted.
  EXPECT_EQ(Node("Aphora/Categories/Poets/")->rowCount(), 0);
  EXPECT_EQ(f.vstCateg->CategoryCount(), 1);
}

TEST_F(MainFormTest, RenameKeepsTheOldNameWhenTheNewOneCannotBeUsed) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  folder.MakeFolder("home/Aphora/Categories/Painters");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  // The flag tells whether the user gets a message. A name already taken and an empty name are
  // dropped in silence; a name with a slash, a dot name or a name the library uses for its own
  // folders is explained.
  struct Case {
    const char* name;
    bool says;
  };
  for (const Case& c : {Case{"Painters", false}, Case{"", false}, Case{"a/b", true}, Case{"..", true}, Case{".", true},
                        Case{"Aphora", true}, Case{"Categories", true}, Case{"Deleted", true}}) {
    messages.clear();
    // Hands each name straight to the handler that the tree calls after an edit, without typing
    // it. Poets must come out unchanged every time, as the next case starts from the same node.
    f.vstCategNewText(f.vstCateg->FocusedNode(), c.name);
    EXPECT_TRUE(fs::is_directory(Categories() + "Poets")) << c.name;
    EXPECT_EQ(f.vstCateg->FocusedNode()->text(), "Poets") << c.name;
    EXPECT_EQ(messages.size(), c.says ? 1u : 0u) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(Categories() + "Painters"));
  // A name like "a/b" could be read as a path, so no folder "a" may appear either. The reserved
  // names are checked in the same way, on disk and not just by the node's text.
  EXPECT_FALSE(fs::exists(Categories() + "a"));
  for (const char* reserved : {"Aphora", "Categories", "Deleted"}) EXPECT_FALSE(fs::exists(Categories() + reserved));
}

TEST_F(MainFormTest, DeleteMovesTheCategoryIntoTheBinOnlyAfterYes) {
  MakeAuthor("Poets/Romantic", "Byron");
  folder.MakeFolder("home/Aphora/Categories/Painters");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  // Poets, Romantic inside it, and Painters.
  EXPECT_EQ(f.vstCateg->CategoryCount(), 3);

  // The reply the fixture gives to the next question. After No the folder must still be in place,
  // and the same command is then given again with Yes.
  answer = mrNo;
  f.Actions.DeleteCategory->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Are you sure you want to delete the category, Poets");
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Deleting category.htm");
  EXPECT_TRUE(messages[0].Question);
  EXPECT_TRUE(fs::is_directory(Categories() + "Poets"));

  answer = mrYes;
  f.Actions.DeleteCategory->trigger();
  EXPECT_FALSE(fs::exists(Categories() + "Poets"));
  // The whole folder moves, with the category and the author file inside it. Two of the three
  // categories leave the count this way, and Painters alone is left.
  EXPECT_TRUE(fs::is_regular_file(Bin() + "Poets/Romantic/Byron.aphdb"));
  ASSERT_NE(Node("Aphora/Deleted/Poets/Romantic/"), nullptr);
  EXPECT_EQ(f.vstCateg->CategoryCount(), 1);
  EXPECT_EQ(Status(0), " 1 category");
  EXPECT_EQ(f.vstAuthors->Model()->rowCount(), 0);
  // Nothing is current after the deletion, so a command that needs a category cannot act on a path
  // that is gone.
  EXPECT_EQ(f.CurrentCategPath, "");
  EXPECT_FALSE(f.vstCateg->CategoryFocused());
  EXPECT_FALSE(f.Actions.DeleteCategory->isEnabled());
  EXPECT_TRUE(f.Actions.EmptyBin->isEnabled());
}

// Deleting the category of the open author leaves nothing open; the deleted category, now in the
// bin, is both highlighted and focused, and a click on any node makes it current. A second
// category of the same name lands in the bin under a new name, and its node bears that name.
TEST_F(MainFormTest, DeleteWhileAnAuthorIsOpenLeavesNothingOpenAndTheNodeCurrent) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
  MakeAuthor("Painters", "Turner", {{"Light is therefore colour"}});
  // Occupies the name in the bin, so that the deleted folder has to land under another one.
  folder.MakeFolder("home/Aphora/Deleted/Poets");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  f.SelectAuthor("Byron", false);
  ASSERT_TRUE(f.tt.Active());
  // No reply is set in this test, and the deletion goes through, so it relies on the reply the
  // fixture starts with.
  f.Actions.DeleteCategory->trigger();
  QTest::qWait(120);  // any delayed selection report has come by now
  EXPECT_FALSE(f.tt.Active());
  EXPECT_EQ(f.vstQuotes->Model()->rowCount(), 0);
  EXPECT_EQ(f.vstAuthors->Model()->rowCount(), 0);
  EXPECT_FALSE(f.Actions.Export->isEnabled());
  // The folder landed as "Poets (2)" beside the earlier "Poets".
  EXPECT_TRUE(fs::is_regular_file(Bin() + "Poets (2)/Byron.aphdb"));
  QStandardItem* moved = Node("Aphora/Deleted/Poets (2)/");
  ASSERT_NE(moved, nullptr);
  // In a Qt view the focused item and the selected rows are kept apart, and either can be right
  // while the other is stale. Both have to point at the moved node, and no second row may be
  // highlighted.
  EXPECT_EQ(f.vstCateg->FocusedNode(), moved);
  const QModelIndexList selected = f.vstCateg->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0], moved->index());
  // A click on the node makes it current and lists the deleted category's authors.
  ClickNode("Aphora/Deleted/Poets (2)/");
  EXPECT_EQ(f.CurrentCategPath, Bin() + "Poets (2)/");
  EXPECT_EQ(AuthorRows(), std::vector<std::string>{"Byron"});
  ClickNode("Aphora/Categories/Painters/");
  EXPECT_EQ(f.CurrentCategPath, Categories() + "Painters/");
}

TEST_F(MainFormTest, DeleteWithTheBinMissingMakesItAgainAndRebuilds) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  // Takes the bin away while the window is open. The deletion then has to make the folder before
  // it can move anything into it.
  fs::remove_all(Bin());
  f.TBItem5Click();
  EXPECT_TRUE(fs::is_directory(Bin() + "Poets"));
  EXPECT_NE(Node("Aphora/Deleted/Poets/"), nullptr);
  // The tree was built anew here, so no node has the focus, unlike after a plain deletion, where
  // the moved node keeps it.
  EXPECT_EQ(f.vstCateg->FocusedNode(), nullptr);
}

// Drops as the tree receives them from a drag: a drop event on the node's row.
void Drop(TMainForm& f, QStandardItem* target, const char* mime) {
  // The content is a mere "x", which names no category. What gets moved comes from the tree's own
  // selection, so callers click the node to drag before they call this.
  QMimeData data;
  data.setData(mime, "x");
  f.vstCateg->scrollTo(target->index());
  const QPoint at = f.vstCateg->visualRect(target->index()).center();
  // Enter, move and drop arrive in the order of a real drag, each at the centre of the target's
  // row. sendEvent returns after the event is handled, so data on the stack lives long enough.
  QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(f.vstCateg->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(f.vstCateg->viewport(), &move);
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(f.vstCateg->viewport(), &drop);
  // Lets anything that the drop put in the event queue run, so that callers can check the folders
  // and the tree straight away.
  QApplication::processEvents();
}

TEST_F(MainFormTest, DroppingCategoriesMovesTheirFolders) {
  MakeAuthor("Poets/Romantic", "Byron");
  folder.MakeFolder("home/Aphora/Categories/Painters");
  TMainForm& f = Start();

  ClickNode("Aphora/Categories/Poets/Romantic/");
  Drop(f, Node("Aphora/Categories/Poets/"), kCategoryMime);  // onto its own parent: nothing
  EXPECT_TRUE(fs::is_directory(Categories() + "Poets/Romantic"));

  // Moves the folder with its contents: Byron's file is found under the new parent without having
  // been touched itself.
  Drop(f, Node("Aphora/Categories/Painters/"), kCategoryMime);
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Painters/Romantic/Byron.aphdb"));
  EXPECT_NE(Node("Aphora/Categories/Painters/Romantic/"), nullptr);

  ClickNode("Aphora/Categories/Painters/Romantic/");
  Drop(f, f.vstCateg->BinNode(), kCategoryMime);  // onto the bin: deleted without a question
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fs::is_regular_file(Bin() + "Romantic/Byron.aphdb"));
  // Poets and Painters. Romantic lies in the bin and does not count until it is dragged back
  // below, which makes three again.
  EXPECT_EQ(f.vstCateg->CategoryCount(), 2);

  ClickNode("Aphora/Deleted/Romantic/");
  Drop(f, Node("Aphora/Categories/"), kCategoryMime);  // back from the bin
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Romantic/Byron.aphdb"));
  EXPECT_EQ(f.vstCateg->CategoryCount(), 3);

  ClickNode("Aphora/Categories/Poets/");
  Drop(f, Node("Aphora/"), kCategoryMime);  // never onto the data root
  EXPECT_TRUE(fs::is_directory(Categories() + "Poets"));
}

// Answers the category chooser with the keyboard: `keys` in its tree, then Enter.
void ChooseWithKeys(const std::vector<Qt::Key>& keys) {
  // The command that opens the chooser does not return until the chooser closes, so the keys have
  // to be queued before it is triggered. The timer fires once the chooser's own event loop runs.
  // The keys are captured by copy because the caller's list is gone by then.
  QTimer::singleShot(0, [keys] {
    auto* chooser = dynamic_cast<TfChooseCategory*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    chooser->vstCateg->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : keys) QTest::keyClick(chooser->vstCateg, key);
    QTest::keyClick(chooser->vstCateg, Qt::Key_Return);
    // A chooser left open would keep the command from returning and hang the test, so the failure
    // is recorded and the dialog is closed.
    if (chooser->isVisible()) {
      ADD_FAILURE() << "the chooser stayed open";
      chooser->reject();
    }
  });
}

TEST_F(MainFormTest, MoveToAndRestoreDoWhatDropsDo) {
  MakeAuthor("Poets/Romantic", "Byron");
  MakeAuthor("Poets/Romantic", "Keats");
  folder.MakeFolder("home/Aphora/Categories/Painters");
  TMainForm& f = Start();
  // The chooser's tree: Categories, then Painters, Poets (Romantic folded inside).
  ClickNode("Aphora/Categories/Poets/Romantic/");
  ASSERT_TRUE(f.Actions.MoveCategory->isEnabled());
  // One step down from Categories, the chooser's first node, is Painters. This call must come
  // before the trigger.
  ChooseWithKeys({Qt::Key_Down});
  f.Actions.MoveCategory->trigger();
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Painters/Romantic/Byron.aphdb"));
  EXPECT_NE(Node("Aphora/Categories/Painters/Romantic/"), nullptr);

  ClickNode("Aphora/Categories/Painters/Romantic/");
  ClickAuthor(0);
  ASSERT_TRUE(f.Actions.MoveAuthors->isEnabled());
  // End goes to the last row in view, which is Poets: Romantic has moved to Painters by now and so
  // no longer comes below it.
  ChooseWithKeys({Qt::Key_End});
  f.Actions.MoveAuthors->trigger();
  // The author in row 0 is Byron, and he alone moves. Keats stays in Romantic and is the file
  // looked for at the end.
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Poets/Byron.aphdb"));
  EXPECT_FALSE(fs::exists(Categories() + "Painters/Romantic/Byron.aphdb"));

  ClickNode("Aphora/Categories/Painters/Romantic/");
  Drop(f, f.vstCateg->BinNode(), kCategoryMime);
  ClickNode("Aphora/Deleted/Romantic/");
  // The menu key opens the focused node's menu, where Restore takes the place of Move to.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), f.vstCateg->viewport()->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(f.vstCateg->viewport(), &menuKey);
  // The menu has to be opened for real, because the check that the move command is hidden comes
  // after it. The wait allows for the menu showing a moment after the event, and it is closed
  // again before the test goes on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.PopupMenu1->isVisible(); }));
  f.PopupMenu1->close();
  EXPECT_FALSE(f.Actions.MoveCategory->isVisible());
  ASSERT_TRUE(f.Actions.RestoreCategory->isEnabled());
  f.Actions.RestoreCategory->trigger();
  // Restoring puts the category directly under Categories, not back under Painters, where it was
  // before it went into the bin.
  EXPECT_TRUE(fs::is_regular_file(Categories() + "Romantic/Keats.aphdb"));
  EXPECT_NE(Node("Aphora/Categories/Romantic/"), nullptr);
}

TEST_F(MainFormTest, F5RebuildsFromTheFoldersAndLeavesNothingSelected) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  // Made outside the window, so the tree learns of it from the refresh.
  folder.MakeFolder("home/Aphora/Categories/Made Outside");
  // The category path starts in Categories, so "../Deleted" leads to the bin and puts an author
  // file there without a category around it.
  MakeAuthor("../Deleted", "Gone");
  QTest::keyClick(&f, Qt::Key_F5);
  EXPECT_NE(Node("Aphora/Categories/Made Outside/"), nullptr);
  EXPECT_EQ(f.vstCateg->FocusedNode(), nullptr);
  EXPECT_EQ(f.vstCateg->CategoryCount(), 2);
  // The bin's own count takes in an author file that lies directly in it, here the one.
  EXPECT_EQ(f.vstCateg->BinNode()->data(crAuthorCount).toInt(), 1);
  EXPECT_EQ(Node("Aphora/Categories/Poets/")->data(crAuthorCount).toInt(), 0);
  EXPECT_TRUE(f.vstCateg->isExpanded(Node("Aphora/")->index()));
}

TEST_F(MainFormTest, ExpandAndCollapseAll) {
  folder.MakeFolder("home/Aphora/Categories/Poets/Romantic");
  TMainForm& f = Start();
  f.Actions.ExpandAll->trigger();
  EXPECT_TRUE(f.vstCateg->isExpanded(Node("Aphora/Categories/Poets/")->index()));
  f.Actions.CollapseAll->trigger();
  // Collapsing closes Categories but leaves the data root open, so the two top nodes stay in view.
  EXPECT_FALSE(f.vstCateg->isExpanded(Node("Aphora/Categories/")->index()));
  EXPECT_TRUE(f.vstCateg->isExpanded(Node("Aphora/")->index()));
}

TEST_F(MainFormTest, PaneCommandsShowAndHideTheSections) {
  TMainForm& f = Start();
  // Hiding the authors leaves the categories as the sole section of the left pane, the state that
  // the next step needs.
  f.Actions.ShowAuthors->trigger();
  EXPECT_TRUE(f.Panel5->isHidden());
  EXPECT_FALSE(f.Actions.ShowAuthors->isChecked());
  // With only the categories left, "Show Categories" hides the whole left pane.
  f.Actions.ShowCategories->trigger();
  EXPECT_TRUE(f.Panel2->isHidden());
  EXPECT_FALSE(f.Actions.ShowPanes->isChecked());
  // The mark stays because the pane was hidden, not the section. When the pane comes back, the
  // categories are in it as before.
  EXPECT_TRUE(f.Actions.ShowCategories->isChecked());
  f.Actions.ShowPanes->trigger();
  EXPECT_FALSE(f.Panel2->isHidden());
  // The pane has to return to the first place in the splitter, left of the quotations.
  EXPECT_EQ(f.Splitter1->widget(0), f.Panel2);
  f.Actions.ShowAuthors->trigger();
  EXPECT_FALSE(f.Panel5->isHidden());
  // With both sections showing again, the categories get half the height of the pane, rounded
  // down.
  EXPECT_EQ(f.Panel4->height(), f.Panel2->height() / 2);

  f.Actions.ShowMainToolbar->trigger();
  EXPECT_TRUE(f.Panel1->parentWidget()->isHidden());
  EXPECT_FALSE(f.Actions.ShowMainToolbar->isChecked());
}

TEST_F(MainFormTest, ClosingAndStartingAgainRestoresTheWindow) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty", 1814, 90}});
  MakeAuthor("Poets", "Keats");
  {
    TMainForm& f = Start();
    // Each value set from here on differs from what a fresh start gives or has to be restored on
    // purpose, so that a setting that was not saved shows up after the second start.
    f.resize(760, 640);
    f.move(30, 30);
    f.Splitter1->setSizes({260, 500});
    f.Splitter2->setSizes({200, 380});
    f.vstQuotes->horizontalHeader()->resizeSection(qcText, 420);
    // The number is also the index in LinesPerRow, where 0 is the best fit, so the check after the
    // restart looks at entry 3 and at the text " 3 lines".
    f.N11Click(3);
    ClickNode("Aphora/Categories/Poets/");
    ClickAuthor(0);
    EXPECT_EQ(f.CurrentAuthorName, "Byron");
    Close();
  }
  TMainForm& f = Start();
  EXPECT_EQ(f.pos(), QPoint(30, 30));
  EXPECT_EQ(f.size(), QSize(760, 640));
  EXPECT_EQ(f.Panel2->width(), 260);
  EXPECT_EQ(f.Panel4->height(), 200);
  EXPECT_EQ(f.vstQuotes->horizontalHeader()->sectionSize(qcText), 420);
  EXPECT_TRUE(f.Actions.LinesPerRow[3]->isChecked());
  EXPECT_EQ(f.RowCombo->text(), " 3 lines");
  // No click was made in this second window: the category, its author and the one quotation are
  // all opened again from what the first window saved.
  EXPECT_EQ(f.vstCateg->NodeTreePath(f.vstCateg->FocusedNode()), "Aphora/Categories/Poets/");
  EXPECT_EQ(f.CurrentCateg, "Poets");
  EXPECT_EQ(f.CurrentAuthorName, "Byron");
  EXPECT_EQ(f.QuoteCount, 1);
  EXPECT_EQ(Status(2), " 1 quote");
}

TEST_F(MainFormTest, MaximisedCloseKeepsTheEarlierBounds) {
  // The first run saves ordinary bounds. The second is maximised when it closes and must save that
  // fact without writing the maximised place over Left and Top.
  Start().move(60, 70);
  Close();
  Start().showMaximized();
  // Lets the change to the maximised state reach the window before it is closed.
  QApplication::processEvents();
  Close();
  TRegistry reg(RegistryFile());
  ASSERT_TRUE(reg.OpenKey(kMainKey, false));
  EXPECT_EQ(reg.ReadBool("Maximized"), true);
  EXPECT_EQ(reg.ReadInteger("Left"), 60);
  EXPECT_EQ(reg.ReadInteger("Top"), 70);
}

TEST_F(MainFormTest, HintsShowInTheLastStatusPanel) {
  folder.MakeFolder("home/Aphora/Categories/Poets");
  folder.MakeFolder("home/Aphora/Categories/Painters");
  TMainForm& f = Start();
  // The panel puts a space before the hint. If the hint has a bar, the part after it is shown, so
  // "short|the long part" gives " the long part". An empty hint brings back the standing text.
  struct Case {
    const char* tip;
    const char* panel;
  };
  for (const Case& c : {Case{"Add a new author", " Add a new author"}, Case{"short|the long part", " the long part"},
                        Case{"", " Kivo - Aphora"}}) {
    QStatusTipEvent tip(c.tip);
    QApplication::sendEvent(&f, &tip);
    EXPECT_EQ(Status(5), c.panel);
  }
  ClickNode("Aphora/Categories/Poets/");
  EXPECT_EQ(f.vstCateg->statusTip().toStdString(), Categories() + "Poets/");
  EXPECT_TRUE(f.vstCateg->toolTip().isEmpty());
  // While the mouse stays over the tree its hint shows, and follows the category chosen there.
  QStatusTipEvent hover(f.vstCateg->statusTip());
  QApplication::sendEvent(&f, &hover);
  EXPECT_EQ(Status(5), " " + Categories() + "Poets/");
  ClickNode("Aphora/Categories/Painters/");
  // No new hint event is sent after this click, so the panel has to be updated by the change of
  // category itself.
  EXPECT_EQ(Status(5), " " + Categories() + "Painters/");
}

TEST_F(MainFormTest, MinimisingWithTheTraySwitchHidesTheWindowAndTheTrayBringsItBack) {
  TMainForm& f = Start();
  // Answers for the desktop, so the result does not depend on whether the machine running the
  // tests has a tray.
  f.TrayAvailable = [] { return true; };
  f.Settings.MinimiseToTray = true;
  f.showMinimized();
  // The window hides itself some time after it was minimised, so this waits for it instead of
  // checking at once.
  QTRY_VERIFY(f.isHidden());
  f.Actions.TrayShow->trigger();
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.isMinimized());
}

TEST_F(MainFormTest, WithoutATrayTheTraySwitchesMinimiseToTheTaskBar) {
  TMainForm& f = Start();
  f.TrayAvailable = [] { return false; };
  f.Settings.MinimiseToTray = true;
  f.showMinimized();
  // Runs the events that are due, so that a hide put off until later would have happened by now.
  // Without this the window would count as visible simply because nothing had run yet.
  QTest::qWait(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.isMinimized());
  // Back to a plain hidden window, so that what follows is the work of ShowAtStart alone. Without
  // a tray it must show the window minimised, or the user would have no way to reach it; with one,
  // the window stays hidden.
  f.showNormal();
  f.hide();
  f.Settings.LoadMinimised = true;
  f.ShowAtStart();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.isMinimized());
  f.TrayAvailable = [] { return true; };
  f.hide();
  f.ShowAtStart();
  EXPECT_TRUE(f.isHidden());
}

// The menu bar as the user reads it: each item with its shortcut, separators as "-", submenus
// indented under their item.
std::vector<std::string> MenuLines(const QList<QAction*>& actions, const std::string& indent) {
  std::vector<std::string> lines;
  for (QAction* a : actions) {
    // Hidden items are left out, as the user does not see them. This is why the category menu is
    // expected with its move command and without the one that restores.
    if (!a->isVisible()) continue;
    if (a->isSeparator()) {
      lines.push_back(indent + "-");
      continue;
    }
    std::string line = indent + a->text().toStdString();
    if (!a->shortcut().isEmpty()) line += "\t" + a->shortcut().toString().toStdString();
    lines.push_back(line);
    if (a->menu() != nullptr) {
      // Each level adds two spaces, and its lines come right after the item that opens it: "Best
      // fit" has four, under an item with two, under a menu title with none.
      const auto sub = MenuLines(a->menu()->actions(), indent + "  ");
      lines.insert(lines.end(), sub.begin(), sub.end());
    }
  }
  return lines;
}

TEST_F(MainFormTest, MenusHoldEveryCommandWithItsShortcut) {
  TMainForm& f = Start();
  // The comparison is exact, in order, text and shortcut, so a command added, moved or renamed
  // needs its line changed here. The ampersand in a title marks its access key and is part of the
  // text.
  const std::vector<std::string> expected = {
      "&File", "  Add new quote\tF11", "  -", "  Import quotations\u2026", "  Export selected author\tCtrl+E", "  -", "  Setup printer",
      "  Print Preview\tCtrl+P", "  Print", "  -", "  Exit Aphora\tCtrl+Q",
      "&Edit", "  Copy quote to clipboard", "  Select all quotes\tCtrl+A", "  -", "  Move to\u2026", "  Empty the Deleted items bin",
      "&View", "  Show main toolbar", "  Show Categories", "  Show Authors", "  -", "  View quote lines at a time",
      "    Best fit", "    1", "    2", "    3", "    4", "    5", "    6", "    7", "    8", "    9", "    10",
      "&Categories", "  Add a new category\tF9", "  Rename the selected category", "  Delete the selected category", "  -",
      "  Refresh\tF5", "  -", "  Expand all categories", "  Collapse all categories",
      "&Authors", "  Add a new author\tF10", "  Edit the selected author", "  Delete this author",
      "&Quotes", "  Add a new quote\tF11", "  Edit the selected quote", "  Delete the selected quote", "  -",
      "  Search for a quote", "  -", "  Sort in ascending order", "  Sort in descending order", "  -",
      "  Sort quotes by quote text", "  Sort quotes by rating", "  Sort quotes by year", "  -", "  Show columns",
      "    Year of quote", "    Rating", "    ScreenSaver indicator", "  Change quote display", "    Font style and colour",
      "    Background colour of light rows", "    Background colour of dark rows",
      "&Tools", "  Display a random quote\tF12", "  Search\tCtrl+F", "  -", "  Screensaver display settings\tF4",
      "  Screen saver manager\tF6", "  Launch screen saver\tF7", "  Screen saver organizer\tF8", "  -",
      "  Settings\tCtrl+T",
      "&Help", "  Getting started with Aphora", "  Help on Aphora\tF1", "  -", "  Make a difference", "  Customer Support",
      "  Other Kivo Products", "  -", "  About Aphora",
  };
  EXPECT_EQ(MenuLines(f.menuBar()->actions(), ""), expected);
  EXPECT_EQ(MenuLines(f.TrayMenu->actions(), ""),
            (std::vector<std::string>{"Show Aphora", "Minimize Aphora", "Help", "-", "Close and Exit Aphora"}));
  EXPECT_TRUE(f.Actions.TrayShow->font().bold());
  EXPECT_EQ(MenuLines(f.PopupMenu1->actions(), ""),
            (std::vector<std::string>{"Add a new category\tF9", "Rename category", "Delete category", "Move to\u2026", "-",
                                      "Help"}));
  EXPECT_EQ(MenuLines(f.PopupMenu4->actions(), ""), (std::vector<std::string>{"Empty the Deleted items bin", "-", "Help"}));
  EXPECT_EQ(MenuLines(f.pumAuthors->actions(), ""),
            (std::vector<std::string>{"Add new author", "Edit selected author", "Delete selected author", "Move to\u2026",
                                      "-", "Select all authors", "-", "Help"}));
  EXPECT_EQ(MenuLines(f.pumQuote->actions(), ""),
            (std::vector<std::string>{"Add a new quote\tF11", "Edit the quote", "Delete selected quote", "-",
                                      "Copy quote to clipboard", "-", "Font style and colour",
                                      "Grid background light row colour", "Grid background dark row colour", "-", "Help"}));
}

TEST_F(MainFormTest, ToolbarButtonsCarryTheirHints) {
  TMainForm& f = Start();
  // Reads the first toolbar found inside a pane, so each pane passed in needs one. Separators are
  // skipped, which leaves the buttons from left to right.
  const auto hints = [](const QWidget* pane) {
    std::vector<std::string> texts;
    for (QAction* a : pane->findChild<QToolBar*>()->actions())
      if (!a->isSeparator()) texts.push_back(a->toolTip().toStdString());
    return texts;
  };
  EXPECT_EQ(hints(f.Panel4), (std::vector<std::string>{"Help", "Add category", "Rename category", "Delete category"}));
  EXPECT_EQ(hints(f.Panel5), (std::vector<std::string>{"Help", "Add a new author", "Edit selected author", "Delete author"}));
  EXPECT_EQ(hints(f.Panel3),
            (std::vector<std::string>{"Copy this quote text to clipboard", "Add a new quote", "Edit quote", "Delete quote",
                                      "Font style and colour", "Light row back colour", "Dark row back colour",
                                      "Random quote", "Help"}));
  // The main bar is made of two toolbars, read one after the other into a single list. The second
  // is read without skipping separators, so one added there would put an extra entry in the list
  // and fail the comparison.
  std::vector<std::string> main;
  for (QAction* a : f.TBToolbar5->actions())
    if (!a->isSeparator()) main.push_back(a->toolTip().toStdString());
  for (QAction* a : f.TBToolbar6->actions()) main.push_back(a->toolTip().toStdString());
  EXPECT_EQ(main, (std::vector<std::string>{"Add a new category folder", "Add a new author", "Add a new quote", "Search",
                                            "Setup printer", "Print Preview", "Print selected quotes", "Settings",
                                            "Launch screensaver", "Screensaver manager", "Screensaver organizer",
                                            "Screensaver display settings", "Show/Hide categories and authors",
                                            "Aphora Help", "Other Kivo Products", "Customer Support"}));
}

}  // namespace
}  // namespace aphora::test
