// SPDX-License-Identifier: GPL-3.0-or-later
// The search window driven as the user drives it: criteria, the results grid and its panels, the
// status, the buttons' states through a search, stopping and closing while the walk is busy,
// damaged files, its stored settings, and going to an author in the main window.
#include "manager/dialogs/search.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>

#include "tests/manager/dialog_test_util.h"
#include "ui/application.h"
#include "ui/dialoglook.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

// Every test starts with its own small library of three authors and four quotations in a temporary
// folder, and with a registry file in that same folder. A test calls Open, sets the criteria
// through Search, which comes back once the window is idle, and then reads the grid's model
// through Cell, Rows or RowOf. The callback given to the window puts each path it is handed into
// wentTo, which stands in for the main window.
class SearchWindowTest : public ::testing::Test {
 protected:
  SearchWindowTest() : registry_("APHORA_REGISTRY", folder / "registry.reg") {
    // The stored numbers and their display differ: the year -500 is listed as "500 BC", and a
    // rating of 0 as an empty cell. Byron's second quotation contains none of the words searched
    // for, so a text search lists him once, while an author search must still give him a single
    // row.
    Author("Poets", "Byron", {{"She walks in beauty, like the night", 1814, 80}, {"Nothing to see", 0, 0}});
    Author("Poets/Ancient", "Homer", {{"Beauty is a fading flower", -500, 0}});
    Author("Thinkers", "Aristotle", {{"Happiness depends upon ourselves", -350, 90}});
  }

  // Categories() joins this to "Aphora/Categories/" without a separator, so the path has to end in
  // a slash.
  std::string Home() const { return folder.Path(); }
  std::string Categories() const { return Home() + "Aphora/Categories/"; }
  // The category may be nested, as in "Poets/Ancient". Its folder is made first, because the
  // author file is written straight into it.
  void Author(const std::string& category, const std::string& name, const std::vector<TQuote>& quotes) {
    folder.MakeFolder("Aphora/Categories/" + category);
    MakeAuthorFile(Categories() + category + "/", name, quotes);
  }

  // A second call builds the new window before the old one is destroyed, and references from the
  // first call are dead afterwards. A test that wants its settings read back must therefore close
  // the first window before it calls this again.
  TfSearch& Open() {
    window = std::make_unique<TfSearch>(nullptr, Home(), HelpFolder(), [this](const std::string& path) { wentTo.push_back(path); });
    ShowActive(*window);
    return *window;
  }
  // Types the criteria, clicks Search and waits until the window is idle again.
  void Search(const QString& text, const QString& author = {}) {
    // Both boxes are set on each call, so leaving out the author clears the one from an earlier
    // search. The check boxes and the folder stay as the test left them.
    window->edSearch->setText(text);
    window->Edit1->setText(author);
    QTest::mouseClick(window->bGo, Qt::LeftButton);
    // Waiting this way keeps the event loop running, which the window needs to take in what the
    // walk reports. On a timeout the macro fails the test but returns from this helper alone, so
    // the test body goes on.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Searching(), 10000);
  }
  // Reads the model and not the view, so a hidden or moved column still answers under its original
  // number.
  QString Cell(int row, int column) const {
    return window->Results()->data(window->Results()->index(row, column), Qt::DisplayRole).toString();
  }
  // The rows as "Author|Category|Year|Rating", sorted: the walk's order is the file system's.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < window->Results()->rowCount(); ++row)
      rows.push_back((Cell(row, 0) + "|" + Cell(row, 1) + "|" + Cell(row, 2) + "|" + Cell(row, 3)).toStdString());
    // Sorting makes the comparison independent of the order in which files were met: "Byron|..."
    // comes before "Homer|..." even if Homer was found first.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Gives the first row of that author, or -1 if there is none. Tests look rows up this way
  // because a row number can differ from one file system to the next.
  int RowOf(const std::string& author) const {
    for (int row = 0; row < window->Results()->Count(); ++row)
      if (window->Results()->Hit(row).Author == author) return row;
    return -1;
  }
  // Moves the current index and the selection together, over the whole row, so the panel and the
  // buttons see the same change as when a user picks a row.
  void Focus(int row) {
    window->vstQuotes->selectionModel()->setCurrentIndex(window->Results()->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // The order of these members matters. The registry path is built from the folder, so the folder
  // comes first; and as members are destroyed in reverse, the window goes while its registry
  // setting and its folder still exist.
  TTestFolder folder;
  TScopedEnv registry_;
  std::unique_ptr<TfSearch> window;
  std::vector<std::string> wentTo;
};

TEST_F(SearchWindowTest, OpensOnTheCategoriesFolderIdle) {
  TfSearch& w = Open();
  EXPECT_EQ(w.windowTitle(), "Aphora Search");
  EXPECT_EQ(w.Edit2->text().toStdString(), Home() + "Aphora/Categories");
  EXPECT_EQ(w.minimumSize(), QSize(500, 440));
  // The two bits are tested together, so this holds only when neither button is on the title bar.
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w.bGo->isEnabled());
  EXPECT_TRUE(w.bNew->isEnabled());
  EXPECT_FALSE(w.bStop->isEnabled());
  EXPECT_FALSE(w.MMButton1->isEnabled());
  EXPECT_FALSE(w.MMButton2->isEnabled());
  EXPECT_FALSE(w.QuotePanel->isVisible());
  EXPECT_EQ(w.MMButton1->toolTip(), "Goes to the selected author in that category");
  EXPECT_EQ(w.MMButton2->toolTip(), "Copies the select quote to the clipboard");
  QStringList headers;
  for (int c = 0; c < 4; ++c) headers << w.Results()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  EXPECT_EQ(headers, QStringList({"Author", "Category", "Year", "Rating"}));
  // These are the widths with an empty registry; KeepsItsSettingsUnderSearch changes the second
  // from 273 to 200 and expects the other three unchanged.
  const std::vector<int> widths = {100, 273, 65, 50};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(w.vstQuotes->columnWidth(c), widths[size_t(c)]);
  QStringList items;
  for (QAction* a : w.vstQuotesGetPopupMenu()->actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, QStringList({"Go to Author", "Copy quote to clipboard", "-", "Help"}));
  ExpectHelpPage([&] { QTest::mouseClick(w.MMButton4, Qt::LeftButton); }, "Using Aphora\\Search.htm");
  ExpectHelpPage([&] { w.vstQuotesGetPopupMenu()->actions().back()->trigger(); }, "Using Aphora\\Search.htm");
}

TEST_F(SearchWindowTest, ListsQuotationsWithTheirYearsAndRatingsAndShowsTheFirst) {
  TfSearch& w = Open();
  Search("BEAUTY");
  // With the case box unticked, "BEAUTY" matches both "beauty" in Byron's line and "Beauty" in
  // Homer's.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Byron|Aphora/Categories/Poets/|1814|80 %",
                                              "Homer|Aphora/Categories/Poets/Ancient/|500 BC|"}));
  EXPECT_EQ(w.StatusState->text(), " 2 quote(s) found");
  EXPECT_EQ(w.StatusDocument->text(), " ");
  EXPECT_EQ(w.windowTitle(), "Aphora Search");
  EXPECT_TRUE(w.MMButton1->isEnabled());
  EXPECT_TRUE(w.MMButton2->isEnabled());
  EXPECT_FALSE(w.bStop->isEnabled());
  EXPECT_TRUE(w.vstQuotes->hasFocus());
  // The first row found has the focus, and its quotation shows below the grid.
  EXPECT_EQ(w.vstQuotes->currentIndex().row(), 0);
  EXPECT_TRUE(w.QuotePanel->isVisible());
  // Either author may be in row 0, so the panel is compared with whatever hit is there and not
  // with a fixed text.
  EXPECT_EQ(w.Memo1->toPlainText().toStdString(), w.Results()->Hit(0).Text);

  Focus(RowOf("Homer"));
  EXPECT_EQ(w.Memo1->toPlainText(), "Beauty is a fading flower");
  QTest::mouseClick(w.MMButton2, Qt::LeftButton);
  // The copied text is the quotation, two carriage returns and the author's name, with no line
  // feeds.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Beauty is a fading flower\r\rHomer");

  // Ticked, letter case counts.
  w.chbCase->setChecked(true);
  Search("Beauty");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Homer|Aphora/Categories/Poets/Ancient/|500 BC|"}));
}

// An empty text with a filled author box turns the search into one for authors, with one row for
// each matching file: Byron has two quotations but counts once, which gives 3 rows and not 4.
TEST_F(SearchWindowTest, AnAuthorSearchHidesYearAndRatingAndCopiesNothing) {
  TfSearch& w = Open();
  QGuiApplication::clipboard()->setText("before");
  Search("", "o");  // Byron, Homer, Aristotle
  EXPECT_EQ(w.Results()->Count(), 3);
  EXPECT_EQ(w.StatusState->text(), " 3 author(s) found");
  EXPECT_TRUE(w.vstQuotes->isColumnHidden(2));
  EXPECT_TRUE(w.vstQuotes->isColumnHidden(3));
  EXPECT_TRUE(w.MMButton1->isEnabled());
  EXPECT_FALSE(w.MMButton2->isEnabled());
  // The button is disabled and would swallow a mouse click, so its handler is called directly. The
  // text put on the clipboard beforehand shows that the handler leaves it alone.
  w.MMButton2Click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_FALSE(w.QuotePanel->isVisible());

  // A text search shows the columns again.
  Search("night");
  EXPECT_FALSE(w.vstQuotes->isColumnHidden(2));
  EXPECT_FALSE(w.vstQuotes->isColumnHidden(3));
}

TEST_F(SearchWindowTest, NothingToLookForDoesNothingAndNothingFoundSaysSearching) {
  TfSearch& w = Open();
  QTest::mouseClick(w.bGo, Qt::LeftButton);
  // With both boxes empty the click starts no walk, so the status does not even change to
  // "searching...".
  EXPECT_FALSE(w.Searching());
  EXPECT_EQ(w.StatusState->text(), "");

  Search("no such words anywhere");
  EXPECT_EQ(w.Results()->Count(), 0);
  // Without a hit the status keeps the text it was given when the walk began; no "0 quote(s)
  // found" replaces it.
  EXPECT_EQ(w.StatusState->text(), "searching...");
  EXPECT_FALSE(w.MMButton1->isEnabled());
  EXPECT_TRUE(w.bGo->isEnabled());
}

TEST_F(SearchWindowTest, WholeWordsFindWordsAtTheEdgesAndBesidePunctuation) {
  // The start and end of the text, a comma and a line break all count as word edges, so the first
  // three match. "nightly" and "knight" contain the letters but run on at one side, so they do
  // not.
  Author("Misc", "Edges", {{"night"}, {"the night, and"}, {"night\r\nfalls"}, {"nightly"}, {"knight"}});
  TfSearch& w = Open();
  w.chbMatch->setChecked(true);
  // The author is given as well because Byron's line also ends in the whole word "night" and would
  // add a fourth row.
  Search("night", "Edges");
  std::vector<std::string> texts;
  for (int row = 0; row < w.Results()->Count(); ++row) texts.push_back(w.Results()->Hit(row).Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"night", "the night, and", "night\r\nfalls"}));
  // A quotation of several lines shows them as lines.
  Focus(2);
  EXPECT_EQ(w.Memo1->toPlainText(), "night\nfalls");
}

TEST_F(SearchWindowTest, ADamagedFileIsNamedAndTheSearchGoesOn) {
  // The file has the right extension but plain text inside, so the walk tries to open it and
  // fails.
  folder.MakeFile("Aphora/Categories/Poets/Broken.aphdb", "no database");
  TfSearch& w = Open();
  Search("beauty");
  EXPECT_EQ(w.Results()->Count(), 2);
  // The unreadable file is counted apart from the hits: both quotations are still found, and the
  // document panel, which holds a single space after a clean run, keeps the file and the reason.
  EXPECT_EQ(w.StatusState->text(), " 2 quote(s) found, 1 file(s) could not be read");
  const std::string file = Categories() + "Poets/Broken.aphdb";
  EXPECT_EQ(w.StatusDocument->text().toStdString(),
            "Could not read " + file + ": Database file '" + file + "' is a invalid KivoDB");
  EXPECT_TRUE(w.bGo->isEnabled());
  EXPECT_TRUE(w.Edit1->isEnabled());
  EXPECT_FALSE(w.bStop->isEnabled());
}

// A walk that stands still (a huge library without hits) until it is told to stop.
struct TStuckWalk {
  std::mutex mutex;
  std::condition_variable changed;
  // entered is set once the walk has reported its position, left just before it returns. A true
  // left therefore shows that the walk really came out of its loop and was not merely abandoned by
  // the window.
  bool entered = false, left = false;

  // The returned function keeps a pointer to this object, so the walk has to be over before the
  // object goes out of scope. The tests stop the search or close the window before they end.
  TfSearch::TWalk Walk() {
    return [this](const std::string&, const TSearchQuery&, const TSearchEvents& events, const std::atomic<bool>& stop) {
      events.Scanning("/far/away", "Somebody.aphdb");
      {
        // The inner block releases the lock before the loop. The same mutex is taken again after
        // it, and a std::mutex must not be locked twice by one thread.
        std::lock_guard lock(mutex);
        entered = true;
      }
      while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard lock(mutex);
      left = true;
      return TSearchSummary{0, 0, true};
    };
  }
};

TEST_F(SearchWindowTest, StopEndsAWalkThatFindsNothingAndTheWindowStaysUsable) {
  TStuckWalk stuck;
  TfSearch& w = Open();
  // The walk has to be replaced before the click, since the click is what starts it.
  w.Walk = stuck.Walk();
  w.edSearch->setText("beauty");
  QTest::mouseClick(w.bGo, Qt::LeftButton);
  // The click returns although the walk is still in its loop, so the walk does not hold up the
  // window's own thread and the busy state can be checked at once.
  ASSERT_TRUE(w.Searching());
  for (QWidget* control : std::initializer_list<QWidget*>{w.bGo, w.bNew, w.SpeedButton1, w.Edit2, w.Edit1, w.edSearch})
    EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(w.bStop->isEnabled());
  EXPECT_TRUE(w.BitBtn1->isEnabled());
  EXPECT_EQ(w.StatusState->text(), "searching...");
  // The window keeps taking in what the walk reports while it is busy.
  QTRY_COMPARE(w.windowTitle(), "Searching.../far/away");
  EXPECT_EQ(w.StatusDocument->text(), "Scanning document Somebody.aphdb...");

  QTest::mouseClick(w.bStop, Qt::LeftButton);
  QTRY_VERIFY(!w.Searching());
  // The walk's last step has already run by the time Searching() turns false, so the window does
  // not call itself idle while the walk is still busy.
  EXPECT_TRUE(stuck.left);
  EXPECT_TRUE(w.bGo->isEnabled());
  EXPECT_FALSE(w.bStop->isEnabled());
  EXPECT_EQ(w.windowTitle(), "Aphora Search");
  EXPECT_EQ(w.StatusDocument->text(), " ");
}

TEST_F(SearchWindowTest, CloseDuringAWalkStopsItAndCloses) {
  TStuckWalk stuck;
  TfSearch& w = Open();
  w.Walk = stuck.Walk();
  w.edSearch->setText("beauty");
  QTest::mouseClick(w.bGo, Qt::LeftButton);
  // Waiting for entered makes sure that the close meets a walk already under way and not one that
  // has yet to start.
  QTRY_VERIFY(stuck.entered);
  QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  // Nothing waits between the click and these checks, so closing must itself tell the walk to stop
  // and stay until it has finished.
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(stuck.left);
  EXPECT_FALSE(w.Searching());
}

TEST_F(SearchWindowTest, StopKeepsTheRowsFoundSoFar) {
  TfSearch& w = Open();
  // This walk reports one hit and then idles until stopped, so the row and its count have to
  // appear while the search is still running and not when the summary arrives.
  w.Walk = [](const std::string&, const TSearchQuery&, const TSearchEvents& events, const std::atomic<bool>& stop) {
    TSearchHit hit;
    hit.Author = "Early";
    hit.Text = "found before the stop";
    events.Found(std::move(hit));
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return TSearchSummary{1, 0, true};
  };
  w.edSearch->setText("x");
  QTest::mouseClick(w.bGo, Qt::LeftButton);
  QTRY_COMPARE(w.Results()->Count(), 1);
  EXPECT_EQ(w.StatusState->text(), " 1 quote(s) found");
  QTest::mouseClick(w.bStop, Qt::LeftButton);
  QTRY_VERIFY(!w.Searching());
  EXPECT_EQ(w.Results()->Count(), 1);
  EXPECT_TRUE(w.MMButton2->isEnabled());
}

TEST_F(SearchWindowTest, TypingInTheGridGoesToTheNextAuthorBeginningWithIt) {
  TfSearch& w = Open();
  Search("", "o");
  w.vstQuotes->setFocus();
  Focus(0);
  const int homer = RowOf("Homer");
  // The typed letters are matched with the beginning of the name regardless of case, so "ho"
  // reaches "Homer" from whichever author happens to be in row 0.
  QTest::keyClicks(w.vstQuotes, "ho");
  EXPECT_EQ(w.vstQuotes->currentIndex().row(), homer);
}

TEST_F(SearchWindowTest, NewSearchEmptiesTheBoxesAndTheResults) {
  TfSearch& w = Open();
  // Text and author are combined here, so both boxes have something in them to be emptied.
  Search("beauty", "o");
  ASSERT_GT(w.Results()->Count(), 0);
  QTest::mouseClick(w.bNew, Qt::LeftButton);
  EXPECT_TRUE(w.Edit1->text().isEmpty());
  EXPECT_TRUE(w.edSearch->text().isEmpty());
  EXPECT_EQ(w.Results()->Count(), 0);
  EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(w.StatusState->text().trimmed().isEmpty());
  EXPECT_FALSE(w.MMButton1->isEnabled());
  EXPECT_FALSE(w.MMButton2->isEnabled());
  // A further search shows that the cleared window still works and that its buttons come back with
  // the first result.
  Search("beauty");
  EXPECT_TRUE(w.MMButton1->isEnabled());
}

TEST_F(SearchWindowTest, TheFolderPickerLeavesTheDesktopsSharedSettingsAlone) {
  // Qt's own file dialog keeps its state in QtProject.conf under the configuration folder.
  // Pointing that folder into the test's makes a stray write visible there and keeps it off the
  // user's desktop.
  TScopedEnv config("XDG_CONFIG_HOME", folder / "config");
  KeepToolkitSettingsApart();
  TfSearch& w = Open();
  bool seen = false;
  // The click on SpeedButton1 does not return while the picker is open, so the closing step is
  // queued first and runs inside the picker's event loop.
  QTimer::singleShot(0, [&] {
    QWidget* picker = QApplication::activeModalWidget();
    ASSERT_NE(picker, nullptr);
    seen = picker != &w;
    picker->close();
  });
  QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
  // The window is destroyed before the check, so that anything it or the picker writes on the way
  // out is already on disk.
  window.reset();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(folder.Exists("config/QtProject.conf"));
}

TEST_F(SearchWindowTest, ALongPathInTheStatusLosesItsMiddle) {
  TfSearch& w = Open();
  const QString path = "Could not read /home/someone/.local/share/Aphora/Aphora/Categories/" + QString(40, 'x') +
                       "/Poets and other writers/Byron.aphdb";
  for (QLabel* panel : {w.StatusState, w.StatusDocument}) {
    panel->setText(path);
    // text() would return the whole path as it was set; ShownText gives the shortened form that is
    // measured below.
    auto* shown = dynamic_cast<TStatusPanel*>(panel);
    ASSERT_NE(shown, nullptr);
    const QString text = shown->ShownText();
    EXPECT_TRUE(text.startsWith("Could not")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Byron.aphdb")) << text.toStdString();
    // U+2026 is the ellipsis character that takes the place of the part cut out of the middle.
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(text), panel->contentsRect().width());
  }
}

TEST_F(SearchWindowTest, GoToAuthorHandsOverTheFileAndCloses) {
  TfSearch& w = Open();
  Search("happiness");
  ASSERT_EQ(w.Results()->Count(), 1);
  // Column 1 is the category, so this also shows that the double click need not land on the
  // author's name.
  const QRect cell = w.vstQuotes->visualRect(w.Results()->index(0, 1));
  // A double click is a click and then the second press.
  QTest::mouseClick(w.vstQuotes->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(w.vstQuotes->viewport(), Qt::LeftButton, {}, cell.center());
  // Exactly one path is expected: the single click before the double click must not hand over
  // anything.
  EXPECT_EQ(wentTo, (std::vector<std::string>{Categories() + "Thinkers/Aristotle.aphdb"}));
  EXPECT_FALSE(w.isVisible());
}

TEST_F(SearchWindowTest, KeepsItsSettingsUnderSearch) {
  {
    TfSearch& w = Open();
    w.resize(720, 560);
    w.chbCase->setChecked(true);
    w.chbMatch->setChecked(true);
    w.Edit2->setText(QString::fromStdString(Categories() + "Poets"));
    w.vstQuotes->setColumnWidth(1, 200);
    w.vstQuotes->horizontalHeader()->moveSection(3, 0);  // Rating first
    // An author search hides two columns; they keep their widths.
    Search("", "Byron");
    w.close();
  }
  // The window object still exists here, so these values were written by close() and not by its
  // destructor.
  TRegistry registry(folder / "registry.reg");
  ASSERT_TRUE(registry.OpenKey("Software\\Aphora v1.0\\Search", false));
  EXPECT_EQ(registry.ReadBool("Maximized"), false);
  EXPECT_EQ(registry.ReadInteger("Width"), 720);
  EXPECT_EQ(registry.ReadInteger("Height"), 560);
  EXPECT_EQ(registry.ReadBool("chbCase"), true);
  EXPECT_EQ(registry.ReadString("LastSearchPath"), Categories() + "Poets");
  // Moving column 3 to the front pushes columns 0, 1 and 2 one place to the right, which gives the
  // positions 1, 2, 3, 0. The widths 65 and 50 belong to the columns hidden at the time; a hidden
  // section reports 0, which must not be what is stored.
  const std::vector<int> widths = {100, 200, 65, 50}, positions = {1, 2, 3, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(registry.ReadInteger("vstCol" + std::to_string(c) + "Width"), widths[size_t(c)]) << c;
    EXPECT_EQ(registry.ReadInteger("vstCol" + std::to_string(c) + "Position"), positions[size_t(c)]) << c;
  }
  registry.CloseKey();

  TfSearch& again = Open();
  EXPECT_EQ(again.size(), QSize(720, 560));
  EXPECT_TRUE(again.chbCase->isChecked());
  EXPECT_TRUE(again.chbMatch->isChecked());
  EXPECT_EQ(again.Edit2->text().toStdString(), Categories() + "Poets");
  EXPECT_EQ(again.vstQuotes->columnWidth(1), 200);
  // The header is asked which column stands in the first place, and answers with Rating's original
  // number.
  EXPECT_EQ(again.vstQuotes->horizontalHeader()->logicalIndex(0), 3);
}

// The main window's commands open the search; going to an author selects it there.
class SearchFromMainWindowTest : public TManagerTest {
 protected:
  // The dialogs find their registry through this variable, so they get a file in the test's folder
  // and leave the user's alone.
  TScopedEnv registry_{"APHORA_REGISTRY", folder / "dialogs.reg"};
};

TEST_F(SearchFromMainWindowTest, GoesToTheFoundAuthor) {
  MakeAuthor("Poets", "Byron", {{"She walks in beauty"}});
  MakeAuthor("Thinkers", "Aristotle", {{"Happiness depends upon ourselves"}, {"Man is a political animal"}});
  TMainForm& f = Start();
  // Starting in Poets means that ending up in Thinkers can only come from the search.
  ClickNode("Aphora/Categories/Poets/");
  for (QAction* command : {f.Actions.Search, f.Actions.SearchQuote}) {
    bool seen = false;
    // trigger() blocks while the dialog is open, so the step that closes it has to be queued
    // beforehand. The flag proves that the step ran.
    QTimer::singleShot(0, [&] {
      auto* search = dynamic_cast<TfSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(search, nullptr);
      seen = true;
      search->close();
    });
    command->trigger();
    EXPECT_TRUE(seen);
  }
  EXPECT_EQ(f.Actions.Search->shortcut(), QKeySequence("Ctrl+F"));

  QTimer::singleShot(0, [&] {
    auto* search = dynamic_cast<TfSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(search, nullptr);
    search->edSearch->setText("political");
    search->bGoClick();
    // The wait runs nested inside the timer's call and keeps handling events, without which the
    // walk's results would not reach the dialog.
    QTRY_VERIFY(!search->Searching());
    search->MMButton1Click();
  });
  f.Actions.Search->trigger();
  EXPECT_EQ(f.CurrentAuthorName, "Aristotle");
  EXPECT_EQ(f.CurrentCategPath, Categories() + "Thinkers/");
  EXPECT_EQ(f.QuoteCount, 2);
}

// After a search, what another program adds or deletes in the library shows in the results on its
// own, the focused result kept.
TEST_F(SearchWindowTest, TheResultsFollowWhatAnotherProgramAddsAndDeletes) {
  // Runs a program to its end against the test's library, which it finds through APHORA_HOME. The
  // quotation goes in on standard input, and closing that channel tells the program that the text
  // is complete. A failed assertion leaves the lambda, not the test.
  const auto run = [&](const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APHORA_HOME", QString::fromStdString(Home()));
    other.setProcessEnvironment(env);
    other.start(program, arguments);
    ASSERT_TRUE(other.waitForStarted());
    other.write(input);
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished());
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  };
  // The focus is followed by author because a row number may shift when rows are added or removed.
  const auto focused = [&] { return window->Results()->Hit(window->vstQuotes->currentIndex().row()).Author; };
  constexpr int kShowLimitMs = 5000;  // only keeps a broken watch from hanging the test

  TfSearch& w = Open();
  Search("beauty");
  ASSERT_EQ(w.Results()->Count(), 2);
  Focus(RowOf("Homer"));

  run(APHORA_TOOL_PATH, {"add", "--author", "Keats", "--category", "Poets"}, "A thing of beauty is a joy for ever");
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Results()->Count() == 3; }, kShowLimitMs));
  EXPECT_EQ(RowOf("Keats") >= 0, true);
  EXPECT_EQ(focused(), "Homer");
  EXPECT_EQ(w.StatusState->text(), " 3 quote(s) found");

  // A quotation added to an author already listed: the file changes, its folder does not.
  run(APHORA_TOOL_PATH, {"add", "--author", "Byron", "--category", "Poets"}, "Beauty walks a razor's edge");
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Results()->Count() == 4; }, kShowLimitMs));
  EXPECT_EQ(focused(), "Homer");

  run("rm", {QString::fromStdString(Categories() + "Poets/Keats.aphdb")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Results()->Count() == 3; }, kShowLimitMs));
  EXPECT_EQ(RowOf("Keats"), -1);
  EXPECT_EQ(focused(), "Homer");

  // The focused result itself deleted: the row in its place takes the focus.
  run("rm", {QString::fromStdString(Categories() + "Poets/Ancient/Homer.aphdb")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Results()->Count() == 2; }, kShowLimitMs));
  EXPECT_TRUE(w.vstQuotes->currentIndex().isValid());
  // Both remaining rows are Byron's, his original line and the one added above, so the name is
  // certain whichever row takes the focus.
  EXPECT_EQ(focused(), "Byron");
  EXPECT_TRUE(w.MMButton1->isEnabled());
  EXPECT_TRUE(w.MMButton2->isEnabled());
}

}  // namespace
}  // namespace aphora::test
