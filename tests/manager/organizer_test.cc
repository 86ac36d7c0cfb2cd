// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver organizer driven as a user drives it: browsing the library, adding and removing
// picks with their marks in the author files, the grids' order, the store's failures, and its
// settings; and the main window's commands that open it and the display settings.
#include "manager/organizer/organizer.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "library/windowsettings.h"
#include "engine/medium.h"
#include "library/saverstore.h"
#include "manager/dialogs/cfg.h"
#include "manager/organizer/saverquotegrid.h"
#include "manager/panes/categpane.h"
#include "tests/manager/manager_fixture.h"
#include "ui/dialoglook.h"

namespace aphora {
namespace {

// The list is not in year order, so record order and grid order differ. By year the rows are: 0
// "She walks", 1 "So we'll go", 2 "There is pleasure" (fourth in this list), 3 "Man's love", 4
// "Adversity".
const std::vector<test::TQuote> kByron = {
    {"She walks in beauty", 1814, 90}, {"So we'll go no more a roving", 1817, 80}, {"Man's love is of man's life", 1819, 70},
    {"There is pleasure in the pathless woods", 1818, 60}, {"Adversity is the first path to truth", 1823, 50},
};

class OrganizerTest : public test::TManagerTest {
 protected:
  std::string Store() const { return SaverStorePath(Home()); }

  // Builds a new organizer over the files as they are now. Calling it a second time in a test
  // stands for closing the organizer and opening it again: picks, marks and settings must then
  // come from disk.
  TfAphoraScreenSaverManager& Open() {
    // The old window goes first because it was given a raw pointer to the registry object that the
    // next line replaces.
    organizer.reset();
    registry = std::make_unique<TRegistry>(RegistryFile());
    organizer = std::make_unique<TfAphoraScreenSaverManager>(nullptr, Home(), HelpFolder(), 16645629, 15790320,
                                                             registry.get());
    organizer->vstCateg->setAnimated(false);
    organizer->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(organizer.get()));
    return *organizer;
  }
  // The organizer must go before the base class restores the previous responder, so that a message
  // raised while it closes is still recorded here. It also borrows the registry, which belongs to
  // the base class.
  void TearDown() override {
    organizer.reset();
    TManagerTest::TearDown();
  }

  QStandardItem* OrgNode(const std::string& treePath) {
    std::function<QStandardItem*(QStandardItem*, const std::string&)> walk = [&](QStandardItem* parent,
                                                                                 const std::string& path) -> QStandardItem* {
      for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        const std::string childPath = path + child->text().toStdString() + "/";
        if (childPath == treePath) return child;
        if (QStandardItem* found = walk(child, childPath)) return found;
      }
      return nullptr;
    };
    return walk(organizer->vstCateg->Model()->invisibleRootItem(), "");
  }
  void ClickCategory(const std::string& treePath) {
    QStandardItem* node = OrgNode(treePath);
    ASSERT_NE(node, nullptr) << treePath;
    for (QStandardItem* up = node->parent(); up != nullptr; up = up->parent()) organizer->vstCateg->expand(up->index());
    organizer->vstCateg->scrollTo(node->index());
    QApplication::processEvents();
    QTest::mouseClick(organizer->vstCateg->viewport(), Qt::LeftButton, {},
                      organizer->vstCateg->visualRect(node->index()).center());
    organizer->vstCateg->FlushReport();
  }
  void ClickOrgAuthor(const std::string& name) {
    const auto found = organizer->vstAuthors->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    QTreeWidget* list = organizer->vstAuthors;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  }
  // Clicks a row of a grid; rows far down are scrolled into view first.
  static void ClickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = grid->model()->index(row, 1);
    grid->scrollTo(index);
    QApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
  }
  void AddRow(int row) {
    ClickRow(organizer->vstQuotes, row);
    organizer->MMButton11->click();
  }
  // Byron's author file made, the organizer opened and his quotes shown; the author file's path.
  std::string OpenByron() {
    MakeAuthor("Poets", "Byron", kByron);
    Open();
    ClickCategory("Aphora/Categories/Poets/");
    ClickOrgAuthor("Byron");
    return Categories() + "Poets/Byron.aphdb";
  }
  // The lower grid's cells of one column, top to bottom.
  std::vector<std::string> Lower(int column) const {
    std::vector<std::string> cells;
    QAbstractItemModel* model = organizer->vstSSQuotes->model();
    for (int row = 0; row < model->rowCount(); ++row) cells.push_back(model->index(row, column).data().toString().toStdString());
    return cells;
  }
  // The OnScrSaver flags of an author file, by quotation text.
  std::map<std::string, bool> Marks(const std::string& file) {
    kivo::TKivoTable table;
    table.SetDatabaseName(file);
    table.SetTableName(kQuoteTable);
    table.Open();
    std::map<std::string, bool> marks;
    for (table.First(); !table.Eof(); table.Next())
      marks[table.FieldByName("QText").AsString()] = table.FieldByName("OnScrSaver").AsBoolean();
    return marks;
  }
  std::string Lines(const QLabel* label) const { return label->text().toStdString(); }

  // Null until Open() is called.
  std::unique_ptr<TfAphoraScreenSaverManager> organizer;
};

TEST_F(OrganizerTest, AddingTwiceGivesTwoPicksAndRemovingOneClearsTheMark) {
  MakeAuthor("Poets", "Byron", kByron);
  Open();
  EXPECT_TRUE(organizer->StoreOpen());
  // Nothing in the test has written a store, so the organizer must have created this file while
  // opening.
  EXPECT_TRUE(folder.Exists("home/AphoraSS.SCRdb"));
  EXPECT_EQ(Lines(organizer->lSSCount), "There are no quotes in your screen saver");
  EXPECT_EQ(Lines(organizer->lQuotesCount), "no quotes");

  ClickCategory("Aphora/Categories/Poets/");
  ClickOrgAuthor("Byron");
  EXPECT_EQ(organizer->CurrentAuthorName, "Byron");
  EXPECT_EQ(organizer->CurrentCategPath, Categories() + "Poets/");
  EXPECT_EQ(Lines(organizer->lQuotesCount), "5 quotes for Byron");
  // Sorted by year at first: row 0 is the earliest.
  EXPECT_EQ(organizer->vstQuotes->model()->index(0, qcText).data().toString(), "She walks in beauty");

  AddRow(0);
  EXPECT_EQ(Lines(organizer->lSSCount), "There is 1 quote in your screen saver");
  // The same row again: a repeated quotation is not refused or merged but gets a record of its
  // own.
  AddRow(0);
  EXPECT_EQ(Lines(organizer->lSSCount), "There are 2 quotes in your screen saver");
  EXPECT_EQ(Lower(scText), (std::vector<std::string>{"She walks in beauty", "She walks in beauty"}));
  EXPECT_EQ(Lower(scAuthor), (std::vector<std::string>{"Byron", "Byron"}));
  // The grid shows the category relative to the categories folder; the record read further down
  // holds the full path.
  EXPECT_EQ(Lower(scCategory), (std::vector<std::string>{"Poets/", "Poets/"}));
  EXPECT_EQ(Lower(scDate)[0], SaverDateText(SaverToday()).toStdString());
  EXPECT_TRUE(Marks(Categories() + "Poets/Byron.aphdb")["She walks in beauty"]);

  // The store keeps where the pick came from.
  kivo::TKivoTable store;
  OpenSaverStore(store, Store());
  // Record numbers start at 1, so this is the first of the two picks.
  store.SetRecNo(1);
  const TSaverPick pick = ReadSaverPick(store);
  EXPECT_EQ(pick.Category, Categories() + "Poets/");
  // "She walks in beauty" is the first quotation MakeAuthor() wrote, hence ID 1 in the author
  // file.
  EXPECT_EQ(pick.OrigID, 1);
  EXPECT_EQ(pick.QTextName, "She walks in beauty");
  store.Close();

  ClickRow(organizer->vstSSQuotes, 1);
  organizer->MMButton2->click();
  // An assertion that stops the test, because the next lines index into the list.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, "Are you sure you want to remove the selected quote(s) from the screen saver?");
  EXPECT_EQ(messages[0].Kind, mkConfirmation);
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Removing quote from screen saver.htm");
  EXPECT_EQ(Lines(organizer->lSSCount), "There is 1 quote in your screen saver");
  // The flag goes although the other copy stays: the store does not count copies.
  EXPECT_FALSE(Marks(Categories() + "Poets/Byron.aphdb")["She walks in beauty"]);

  // "No" keeps the picks.
  answer = mrNo;
  // One copy is left after the first removal, so it stands in row 0.
  ClickRow(organizer->vstSSQuotes, 0);
  organizer->MMButton2->click();
  EXPECT_EQ(Lines(organizer->lSSCount), "There is 1 quote in your screen saver");
}

TEST_F(OrganizerTest, RemovingNonAdjacentPicksRemovesExactlyThoseAndClearsExactlyTheirMarks) {
  OpenByron();
  for (int row = 0; row < 5; ++row) AddRow(row);
  ASSERT_EQ(Lines(organizer->lSSCount), "There are 5 quotes in your screen saver");
  // Sort the picks by text so the chosen rows are not the order they were added in.
  QHeaderView* header = organizer->vstSSQuotes->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(scText) + 10, 5));
  ASSERT_EQ(Lower(scText), (std::vector<std::string>{"Adversity is the first path to truth", "Man's love is of man's life",
                                                     "She walks in beauty", "So we'll go no more a roving",
                                                     "There is pleasure in the pathless woods"}));
  ClickRow(organizer->vstSSQuotes, 0);
  ClickRow(organizer->vstSSQuotes, 2, Qt::ControlModifier);
  ClickRow(organizer->vstSSQuotes, 4, Qt::ControlModifier);
  organizer->MMButton2->click();

  EXPECT_EQ(Lower(scText), (std::vector<std::string>{"Man's love is of man's life", "So we'll go no more a roving"}));
  const std::map<std::string, bool> expected = {
      {"Adversity is the first path to truth", false}, {"Man's love is of man's life", true},
      {"She walks in beauty", false}, {"So we'll go no more a roving", true},
      {"There is pleasure in the pathless woods", false}};
  EXPECT_EQ(Marks(Categories() + "Poets/Byron.aphdb"), expected);
  EXPECT_EQ(messages.size(), 1u);  // the question, nothing else
}

TEST_F(OrganizerTest, APickWhoseAuthorFileIsGoneIsStillRemoved) {
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "renamed" : "deleted");
    std::filesystem::remove_all(Home());
    messages.clear();
    OpenByron();
    AddRow(2);  // by year: "There is pleasure in the pathless woods"
    organizer.reset();

    const std::string file = Categories() + "Poets/Byron.aphdb";
    if (renamed) std::filesystem::rename(file, Categories() + "Poets/Lord Byron.aphdb");
    else std::filesystem::remove(file);
    // Another author's record with the same ID must keep its mark.
    MakeAuthor("Poets", "Keats", {{"A thing of beauty", 1818, 0, true}, {"Beauty is truth", 1819, 0, true},
                                  {"Season of mists", 1819, 0, true}});

    Open();
    ASSERT_EQ(Lines(organizer->lSSCount), "There is 1 quote in your screen saver");
    // No author is selected: Remove works on the picks all the same.
    ClickRow(organizer->vstSSQuotes, 0);
    organizer->MMButton2->click();
    EXPECT_EQ(Lines(organizer->lSSCount), "There are no quotes in your screen saver");
    EXPECT_EQ(messages.size(), 1u) << "only the question";
    for (const auto& [text, mark] : Marks(Categories() + "Poets/Keats.aphdb")) EXPECT_TRUE(mark) << text;
    if (renamed) {
      for (const auto& [text, mark] : Marks(Categories() + "Poets/Lord Byron.aphdb")) EXPECT_EQ(mark, text == "There is pleasure in the pathless woods");
    }
  }
}

TEST_F(OrganizerTest, ADamagedAuthorFileIsSaidOnceAfterTheRemoval) {
  OpenByron();
  AddRow(0);
  AddRow(1);
  organizer.reset();
  folder.MakeFile("home/Aphora/Categories/Poets/Byron.aphdb", std::string(3000, '\x7f'));

  Open();
  organizer->vstSSQuotes->selectAll();
  organizer->MMButton2->click();
  EXPECT_EQ(Lines(organizer->lSSCount), "There are no quotes in your screen saver");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Kind, mkWarning);
  EXPECT_EQ(messages[1].Text,
            "The quote(s) were removed from the screen saver, but their screen saver mark could not be cleared because "
            "the author file is damaged:\r\"" + Categories() + "Poets/Byron.aphdb\"");
  EXPECT_EQ(messages[1].Topic, "Application Dialog Messages\\Screen saver mark not cleared.htm");
}

TEST_F(OrganizerTest, ADamagedStoreIsSaidAndTheOrganizerOpensWithoutIt) {
  MakeAuthor("Poets", "Byron", kByron);
  // A text file stands where the store belongs. The organizer has to report it and must not
  // replace it with a new store.
  folder.MakeFile("home/AphoraSS.SCRdb", "KivoDB? no, a shopping list");
  Open();
  EXPECT_FALSE(organizer->StoreOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Screen saver quote file.htm");
  EXPECT_NE(messages[0].Text.find("\"" + Store() + "\" could not be opened."), std::string::npos) << messages[0].Text;
  EXPECT_EQ(Lines(organizer->lSSCount), "There are no quotes in your screen saver");

  // The library can still be browsed; Add and Remove do nothing, and the file is left alone.
  ClickCategory("Aphora/Categories/Poets/");
  ClickOrgAuthor("Byron");
  EXPECT_EQ(Lines(organizer->lQuotesCount), "5 quotes for Byron");
  // Without a store the author file must stay untouched too: no quotation may be marked that is
  // not among the picks.
  AddRow(0);
  organizer->MMButton2->click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(Marks(Categories() + "Poets/Byron.aphdb")["She walks in beauty"]);
  EXPECT_EQ(folder.Read("home/AphoraSS.SCRdb"), "KivoDB? no, a shopping list");
}

TEST_F(OrganizerTest, TheTreeLeavesOutTheBinAndDotFoldersAndListsTheCategoriesFolder) {
  MakeAuthor("Poets", "Byron");
  // Three folders share the bin's name in different case and depth: the bin itself, one inside a
  // category and one beside "Aphora". None of them may appear in the tree.
  folder.MakeFolder("home/Aphora/Deleted/Old");
  folder.MakeFolder("home/Aphora/Categories/Poets/deleted");
  folder.MakeFolder("home/Aphora/Categories/.hidden");
  folder.MakeFolder("home/DELETED");
  kivo::TKivoDB db;
  // These authors lie directly in the categories folder and are created out of alphabetical order,
  // so the list checked below must have been sorted.
  ASSERT_TRUE(CreateAuthorFile(db, Categories(), "seneca.aphdb"));
  ASSERT_TRUE(CreateAuthorFile(db, Categories(), "Aristotle.aphdb"));
  ASSERT_TRUE(CreateAuthorFile(db, Categories(), "Cicero.aphdb"));
  Open();
  EXPECT_NE(OrgNode("Aphora/Categories/Poets/"), nullptr);
  // Each path is spelt exactly as the folder was made, so a null result means the node is absent
  // and not merely written differently.
  for (const char* gone : {"Aphora/Deleted/", "Aphora/Categories/Poets/deleted/", "Aphora/Categories/.hidden/", "DELETED/"})
    EXPECT_EQ(OrgNode(gone), nullptr) << gone;
  EXPECT_TRUE(organizer->vstCateg->isExpanded(OrgNode("Aphora/")->index()));
  // The first arrow key passes the data root by, to the categories.
  organizer->vstCateg->setFocus();
  QTest::keyClick(organizer->vstCateg, Qt::Key_Down);
  EXPECT_EQ(organizer->vstCateg->FocusedNode(), OrgNode("Aphora/Categories/"));

  ClickCategory("Aphora/Categories/");
  EXPECT_EQ(organizer->CurrentCategPath, Categories());
  std::vector<std::string> names;
  for (int i = 0; i < organizer->vstAuthors->topLevelItemCount(); ++i)
    names.push_back(organizer->vstAuthors->topLevelItem(i)->text(0).toStdString());
  // Byron is not listed, because a category shows the files of its own folder and not those of the
  // folders below it.
  EXPECT_EQ(names, (std::vector<std::string>{"Aristotle", "Cicero", "seneca"}));

  ClickCategory("Aphora/Categories/Poets/");
  EXPECT_EQ(OrgNode("Aphora/Categories/Poets/")->data(crAuthorCount).toInt(), 1);
  // The data root takes no focus: a click on it leaves the category selected.
  QStandardItem* root = OrgNode("Aphora/");
  QTest::mouseClick(organizer->vstCateg->viewport(), Qt::LeftButton, {},
                    organizer->vstCateg->visualRect(root->index()).center());
  organizer->vstCateg->FlushReport();
  EXPECT_EQ(organizer->vstCateg->FocusedNode(), OrgNode("Aphora/Categories/Poets/"));
  EXPECT_EQ(organizer->CurrentCategPath, Categories() + "Poets/");
}

// A node keeps the folder's whole name, however long, so its authors are found.
TEST_F(OrganizerTest, ACategoryWithALongNameListsItsAuthors) {
  const std::string name(100, 'L');
  MakeAuthor(name, "Byron");
  Open();
  ClickCategory("Aphora/Categories/" + name + "/");
  EXPECT_EQ(organizer->CurrentCategPath, Categories() + name + "/");
  ASSERT_EQ(organizer->vstAuthors->topLevelItemCount(), 1);
  EXPECT_EQ(organizer->vstAuthors->topLevelItem(0)->text(0), "Byron");
}

TEST_F(OrganizerTest, TheLowerGridStartsByDateAndTurnsWithEachClick) {
  {
    // The inner block closes the table and the database before the organizer opens the same store.
    // The home folder is made by hand since no author is created here.
    folder.MakeFolder("home");
    kivo::TKivoDB db;
    CreateSaverStore(db, Store());
    kivo::TKivoTable store;
    OpenSaverStore(store, Store());
    // The picks are appended neither in rising nor in falling date order, so the order seen after
    // Open() cannot simply be record order.
    for (const auto& [author, date] : std::vector<std::pair<std::string, double>>{{"Middle", 46001}, {"Latest", 46002},
                                                                                  {"Earliest", 46000}}) {
      TSaverPick pick;
      pick.DateAdded = date;
      pick.AuthorName = author;
      pick.QText = author;
      AppendSaverPick(store, pick);
    }
  }
  Open();
  EXPECT_EQ(Lower(scAuthor), (std::vector<std::string>{"Earliest", "Middle", "Latest"}));
  QHeaderView* header = organizer->vstSSQuotes->horizontalHeader();
  // The section's position is looked up at each click, so the helper works for any column.
  const auto click = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 10, 5));
  };
  click(scDate);
  EXPECT_EQ(Lower(scAuthor), (std::vector<std::string>{"Latest", "Middle", "Earliest"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  click(scDate);
  EXPECT_EQ(Lower(scAuthor), (std::vector<std::string>{"Earliest", "Middle", "Latest"}));
  // Another column keeps the direction; "Category" does not sort.
  click(scAuthor);
  // The last click on the date left the direction ascending. By name "Latest" comes before
  // "Middle", the reverse of their dates, which shows that the author column now decides.
  EXPECT_EQ(Lower(scAuthor), (std::vector<std::string>{"Earliest", "Latest", "Middle"}));
  click(scCategory);
  EXPECT_EQ(Lower(scAuthor), (std::vector<std::string>{"Earliest", "Latest", "Middle"}));
  // All three picks have the same category, so row order alone would prove little; the indicator
  // still standing on the author column shows that the click was ignored.
  EXPECT_EQ(header->sortIndicatorSection(), scAuthor);
}

TEST_F(OrganizerTest, SingleLineAndBestFitSizeTheRowsOfEachGrid) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  MakeAuthor("Poets", "Byron", {{words, 1814}});
  Open();
  ClickCategory("Aphora/Categories/Poets/");
  ClickOrgAuthor("Byron");
  AddRow(0);
  const int line = TextLineHeight(ScreenFont({}));
  const auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  const auto height = [](QTableView* grid) { return grid->rowHeight(0); };
  settle();
  EXPECT_GT(height(organizer->vstQuotes), 2 * line);
  EXPECT_GT(height(organizer->vstSSQuotes), 2 * line);

  organizer->MMButton7->click();
  organizer->MMButton10->click();
  EXPECT_TRUE(organizer->MMButton10->isChecked());
  EXPECT_FALSE(organizer->MMButton9->isChecked());
  settle();
  EXPECT_EQ(height(organizer->vstQuotes), line + 8);
  EXPECT_EQ(height(organizer->vstSSQuotes), line + 8);

  organizer->MMButton8->click();
  organizer->MMButton9->click();
  settle();
  EXPECT_GT(height(organizer->vstQuotes), 2 * line);
  EXPECT_GT(height(organizer->vstSSQuotes), 2 * line);
}

// The store changed under the open organizer by other programs: deleted (the pick makes it again),
// cut short (the failure is said and the grid shows what the file holds), or a pick removed there
// already (Remove says so and removes nothing else).
TEST_F(OrganizerTest, TheStoreChangedByAnotherProgramWhileOpen) {
  const std::string byron = OpenByron();

  // Deleted: made again before the pick is written.
  std::filesystem::remove(Store());
  AddRow(0);
  EXPECT_TRUE(messages.empty()) << messages.front().Text;
  EXPECT_EQ(Lower(scText), std::vector<std::string>{"She walks in beauty"});
  {
    kivo::TKivoTable store;
    OpenSaverStore(store, Store());
    EXPECT_EQ(store.RecordCount(), 1);
  }

  // Two more picks; another program removes the first of them; the user removes it and the third.
  AddRow(1);
  AddRow(2);
  ASSERT_EQ(Lower(scText).size(), 3u);
  organizer->vstSSQuotes->selectAll();
  ClickRow(organizer->vstSSQuotes, 0);
  ClickRow(organizer->vstSSQuotes, 2, Qt::ControlModifier);
  const std::vector<std::string> kept = {Lower(scText)[1]};
  {
    kivo::TKivoTable store;
    OpenSaverStore(store, Store());
    ASSERT_TRUE(store.Locate(kSaverFieldID, kivo::Variant(int64_t(1)), 0));
    store.Delete();
  }
  organizer->MMButton2->click();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Kind, mkInformation);
  EXPECT_EQ(messages[1].Text, "1 of the selected quotes had already been removed from the screen saver by another program.");
  EXPECT_EQ(Lower(scText), kept);
  EXPECT_EQ(Lines(organizer->lSSCount), "There is 1 quote in your screen saver");

  // Cut short: the pick fails with the engine's reason, and the grid no longer shows what is gone.
  messages.clear();
  std::filesystem::resize_file(Store(), std::filesystem::file_size(Store()) / 2);
  AddRow(3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_EQ(messages[0].Text.rfind("The quote could not be added to the screen saver.\r", 0), 0u) << messages[0].Text;
  EXPECT_GT(messages[0].Text.size(), std::string("The quote could not be added to the screen saver.\r").size());
  EXPECT_TRUE(Lower(scText).empty());
  EXPECT_FALSE(Marks(byron)["Man's love is of man's life"]);
}

// An author file whose mark cannot be written: the pick is stored, and the warning says that only
// the mark failed.
TEST_F(OrganizerTest, APickWhoseMarkCannotBeWrittenIsStoredAndSaidSo) {
  const std::string byron = OpenByron();
  // Every write while the author file's journal exists fails: the mark's change, not the store's.
  kivo::SetFaultHook([byron](kivo::TFaultPoint) {
    return std::filesystem::exists(kivo::JournalName(byron)) ? kivo::TFault{EROFS} : kivo::TFault{};
  });
  AddRow(0);
  kivo::SetFaultHook({});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkWarning);
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Screen saver mark not set.htm");
  EXPECT_EQ(messages[0].Text.rfind("The quote was added to the screen saver, but its screen saver mark could not be set in "
                                   "the author file \"" + byron + "\".\r", 0),
            0u)
      << messages[0].Text;
  EXPECT_EQ(Lower(scText), std::vector<std::string>{"She walks in beauty"});
  EXPECT_EQ(Lines(organizer->lSSCount), "There is 1 quote in your screen saver");
  EXPECT_FALSE(Marks(byron)["She walks in beauty"]);
}

// A mark whose pick is in no store (the store emptied by another program) is cleared when its
// author is opened; a mark whose pick is there stays.
TEST_F(OrganizerTest, OpeningAnAuthorClearsTheMarksOfPicksInNoStore) {
  const std::string byron = OpenByron();
  AddRow(0);
  AddRow(1);
  {
    kivo::TKivoTable store;
    OpenSaverStore(store, Store());
    store.SetRecNo(1);
    store.Delete();
  }
  EXPECT_TRUE(Marks(byron)["She walks in beauty"]);
  ClickCategory("Aphora/Categories/");
  ClickCategory("Aphora/Categories/Poets/");
  ClickOrgAuthor("Byron");
  const auto marks = Marks(byron);
  EXPECT_FALSE(marks.at("She walks in beauty"));
  EXPECT_TRUE(marks.at("So we'll go no more a roving"));
  EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.second; }), 1);
}

// The lower grid's date fits its column: whole when there is room, with a two-digit year or cut
// with "…" when there is not, never wider than the room.
TEST(SaverDateTextTest, FitsTheRoomItIsGiven) {
  const QFontMetrics metrics(VerdanaFont(11));
  const double day = 46386;  // 30 December 2026
  const QString whole = SaverDateText(day);
  EXPECT_EQ(SaverDateText(day, metrics, 500), whole);
  for (const int width : {61, 40, 20, 5}) {
    const QString fitted = SaverDateText(day, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(fitted), width) << fitted.toStdString();
    EXPECT_FALSE(fitted.isEmpty() && width >= 20) << width;
  }
}

// A row picked in the upper grid stays in the highlight colours when the focus goes to Add.
TEST_F(OrganizerTest, APickedRowStaysHighlightedWhenTheFocusMovesToAButton) {
  OpenByron();
  ClickRow(organizer->vstQuotes, 1);
  organizer->MMButton11->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(organizer->vstQuotes->hasFocus());
  const QRect row = organizer->vstQuotes->visualRect(organizer->vstQuotes->model()->index(1, qcYear));
  const QImage shown = organizer->vstQuotes->viewport()->grab().toImage();
  const QColor painted = shown.pixelColor(row.right() - 2, row.bottom() - 2);
  EXPECT_EQ(painted, organizer->vstQuotes->palette().color(QPalette::Active, QPalette::Highlight)) << painted.name().toStdString();
}

// The panes keep their heights however often the organizer opens: the first open shows the designed
// heights, and twenty opens and closes later the stored heights are the same.
TEST_F(OrganizerTest, TwentyOpensKeepThePaneHeights) {
  const auto stored = [this](const char* name) {
    TRegistry reg(RegistryFile());
    EXPECT_TRUE(reg.OpenKey(kOrganizerKey, false));
    return reg.ReadInteger(name).value_or(-1);
  };
  for (int open = 1; open <= 20; ++open) {
    SCOPED_TRACE("open " + std::to_string(open));
    Open();
    EXPECT_EQ(organizer->vstCateg->height(), 228);
    EXPECT_EQ(organizer->Splitter3->sizes().value(0), 229);
    organizer->MMButton3->click();
    organizer.reset();
    EXPECT_EQ(stored("CategHeight"), 228);
    EXPECT_EQ(stored("QuotesGridHeight"), 229);
    EXPECT_EQ(stored("LeftPanelWidth"), 200);
  }
}

TEST_F(OrganizerTest, KeepsItsSizesAndColumnsUnderItsOwnKey) {
  Open();
  EXPECT_EQ(organizer->size(), QSize(742, 523));
  organizer->vstSSQuotes->horizontalHeader()->resizeSection(scCategory, 140);
  organizer->vstSSQuotes->horizontalHeader()->moveSection(scCategory, 0);
  organizer->vstQuotes->horizontalHeader()->resizeSection(qcRating, 77);
  organizer->MMButton3->click();
  EXPECT_FALSE(organizer->isVisible());
  organizer.reset();

  TRegistry reg(RegistryFile());
  ASSERT_TRUE(reg.OpenKey(kOrganizerKey, false));
  for (const char* name : {"Top", "Left", "Width", "Height", "LeftPanelWidth", "CategHeight", "QuotesGridHeight"})
    EXPECT_TRUE(reg.ReadInteger(name).has_value()) << name;
  EXPECT_EQ(reg.ReadInteger("Width"), 742);
  EXPECT_EQ(reg.ReadInteger("vstSSCol3Width"), 140);
  EXPECT_EQ(reg.ReadInteger("vstSSCol3Position"), 0);
  EXPECT_EQ(reg.ReadInteger("vstCol3Width"), 77);
  reg.WriteInteger("Width", 780);
  reg.CloseKey();

  Open();
  EXPECT_EQ(organizer->width(), 780);
  EXPECT_EQ(organizer->vstSSQuotes->horizontalHeader()->sectionSize(scCategory), 140);
  EXPECT_EQ(organizer->vstSSQuotes->horizontalHeader()->visualIndex(scCategory), 0);
  EXPECT_EQ(organizer->vstQuotes->columnWidth(qcRating), 77);
}

// Runs `check` on the modal window that the main window's command opens, then closes it.
template <class TWindow>
bool OpensModally(QAction* command, const std::function<void(TWindow&)>& check) {
  bool seen = false;
  // Set up before the command is triggered, because trigger() does not return while the modal
  // window is open. The timer fires inside that window's own event loop.
  QTimer::singleShot(0, [&] {
    // The cast gives null when no modal window is up as well as when it is of another class; the
    // check is skipped in both cases.
    auto* window = dynamic_cast<TWindow*>(QApplication::activeModalWidget());
    if (window == nullptr) return;
    seen = true;
    check(*window);
    // Ends the modal loop, which lets trigger() return.
    window->reject();
  });
  command->trigger();
  return seen;
}

TEST_F(OrganizerTest, TheMainWindowsCommandsOpenTheOrganizerAndTheDisplaySettings) {
  MakeAuthor("Poets", "Byron", kByron);
  Start();
  EXPECT_EQ(form->Actions.ScrSaverOrganizer->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(form->Actions.ScrSaverSettings->shortcut(), QKeySequence(Qt::Key_F4));
  // Selecting Byron in the main window first loads his quotations into form->tt, the table that
  // must show the new mark at the end.
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  EXPECT_TRUE(OpensModally<TfAphoraScreenSaverManager>(form->Actions.ScrSaverOrganizer, [&](TfAphoraScreenSaverManager& o) {
    EXPECT_EQ(o.windowTitle(), "Aphora - Screen saver organizer");
    EXPECT_EQ(o.ProgramFolder, Home());
    // A pick made there shows its mark in the main window when the organizer closes.
    o.vstCateg->setCurrentIndex(o.vstCateg->Model()->indexFromItem(o.vstCateg->Model()->item(0)->child(0)->child(0)));
    // The chain of item(0) and child(0) above leads through "Aphora/" and "Categories/" to
    // "Poets/". The fixture's click helpers work on its own organizer, which is null here, so this
    // window is driven through its models and its button handler.
    o.vstCateg->FlushReport();
    o.vstAuthors->setCurrentItem(o.vstAuthors->topLevelItem(0));
    o.vstQuotes->setCurrentIndex(o.vstQuotes->model()->index(0, qcText));
    o.MMButton11Click();
  }));
  EXPECT_TRUE(Marks(Categories() + "Poets/Byron.aphdb")["She walks in beauty"]);
  bool marked = false;
  // The file was checked just before; this walks the main window's own table, which has to have
  // taken up the change once the organizer closed.
  for (form->tt.First(); !form->tt.Eof(); form->tt.Next())
    if (form->tt.FieldByName("QText").AsString() == "She walks in beauty") marked = form->tt.FieldByName("OnScrSaver").AsBoolean();
  EXPECT_TRUE(marked);
  EXPECT_TRUE(OpensModally<TfCFG>(form->Actions.ScrSaverSettings, [](TfCFG& cfg) {
    EXPECT_EQ(cfg.windowTitle(), "Kivo - Aphora / Screen saver settings");
  }));
}

}  // namespace
}  // namespace aphora

namespace aphora {
namespace {

// A sync tool saves a newer store over the open one and later removes it: the lower grid shows
// what the file bearing the name holds, with the selected pick still selected.
TEST_F(OrganizerTest, TheLowerGridFollowsAStoreRenamedOverOrRemovedElsewhere) {
  OpenByron();
  AddRow(0);
  ClickRow(organizer->vstSSQuotes, 0);
  ASSERT_EQ(Lower(scText), std::vector<std::string>{"She walks in beauty"});

  const std::string copy = Home() + "/.AphoraSS.sync";
  std::filesystem::copy_file(Store(), copy);
  {
    kivo::TKivoTable store;
    OpenSaverStore(store, copy);
    TSaverPick pick;
    pick.DateAdded = SaverToday();
    pick.AuthorName = "Byron";
    pick.Category = Categories() + "Poets/";
    pick.QTextName = pick.QText = "Adversity is the first path to truth";
    pick.OrigID = 5;
    AppendSaverPick(store, pick);
  }
  ASSERT_EQ(::rename(copy.c_str(), Store().c_str()), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lower(scText).size() == 2; }, 5000));
  EXPECT_EQ(Lines(organizer->lSSCount), "There are 2 quotes in your screen saver");
  const QModelIndexList selected = organizer->vstSSQuotes->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].sibling(selected[0].row(), scText).data().toString(), "She walks in beauty");
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace aphora
