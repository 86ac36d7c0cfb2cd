// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/organizer/organizer.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

#include "engine/errors.h"
#include "library/authordb.h"
#include "library/layout.h"
#include "ui/messages.h"
#include "library/saverstore.h"
#include "library/updatescope.h"
#include "manager/dialogs/cfg.h"
#include "manager/dialogs/chooseauthor.h"
#include "manager/panes/quotegrid.h"
#include "manager/organizer/saverquotegrid.h"
#include "manager/panes/categpane.h"
#include "library/windowsettings.h"
#include "platform/registry.h"
#include "ui/dialoglook.h"
#include "ui/pictures.h"

namespace aphora {

namespace {

// Runs a dialog that copies quotations from a library's author files into the screen saver's store
// and takes them out again. Choosing a category fills the author list; choosing an author opens
// that author's table as ttss, which the upper grid shows, while ss holds the store behind the
// lower grid. The grid models read straight from these two tables, so after a table is opened or
// closed, or the store gains or loses a quote, the model's rows are reset and the count label is
// rewritten. Add and Remove work only while ss is active, and a store that cannot be opened leaves
// the rest of the window usable. Layout settings are read once in the constructor, the pane sizes
// among them are applied at the first show, and all are written back when the dialog finishes.
const char* const kTopic = "Using Aphora Screen Saver\\Aphora Screen saver organizer.htm";
const char* const kRemoveTopic = "Application Dialog Messages\\Removing quote from screen saver.htm";
const char* const kStoreTopic = "Application Dialog Messages\\Screen saver quote file.htm";
const char* const kMarkTopic = "Application Dialog Messages\\Screen saver mark not cleared.htm";
const char* const kMarkSetTopic = "Application Dialog Messages\\Screen saver mark not set.htm";


// A bar over a grid: its title at the left, the "Best fit" and "Single line" pair at the right.
QWidget* NewGridBar(QWidget* parent, const QString& title, QToolButton*& bestFit, QToolButton*& singleLine) {
  auto* bar = new QWidget(parent);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(4, 2, 4, 2);
  auto* caption = new QLabel(title, bar);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption, 1);
  // Both buttons go back to the caller through the reference parameters, because the constructor
  // connects them to different handlers for each grid. The bar owns them.
  bestFit = new QToolButton(bar);
  bestFit->setText(QCoreApplication::translate("TfAphoraScreenSaverManager", "Best fit"));
  singleLine = new QToolButton(bar);
  singleLine->setText(QCoreApplication::translate("TfAphoraScreenSaverManager", "Single line"));
  auto* pair = new QButtonGroup(bar);
  for (QToolButton* button : {bestFit, singleLine}) {
    button->setCheckable(true);
    button->setAutoRaise(true);
    // Clicking one of these buttons leaves the keyboard focus where it was, so the user does not
    // lose the place in a grid by changing the row height.
    button->setFocusPolicy(Qt::NoFocus);
    pair->addButton(button);
    layout->addWidget(button);
  }
  pair->setExclusive(true);
  // setChecked emits toggled but not clicked, and the handlers listen to clicked, so this first
  // state changes nothing in the grid by itself.
  bestFit->setChecked(true);
  return bar;
}

}  // namespace

// Builds the widgets, then makes the connections, then calls FormCreate. That order matters:
// FormCreate loads settings into both grids, opens the store and fills the category pane, so it
// needs each of them to exist.
TfAphoraScreenSaverManager::TfAphoraScreenSaverManager(QWidget* parent, std::string programFolder,
                                                       std::string helpFile, TColor lightRow, TColor darkRow,
                                                       TRegistry* registry)
    : QDialog(parent),
      ProgramFolder(std::move(programFolder)),
      helpFile_(std::move(helpFile)),
      registry_(registry) {
  // With no registry given, the dialog makes one and owns it through ownRegistry_. A registry
  // passed in is only borrowed and must outlive the dialog's closing, because FormClose saves
  // through the same pointer.
  if (registry_ == nullptr) {
    ownRegistry_ = std::make_unique<TRegistry>();
    registry_ = ownRegistry_.get();
  }
  // Paths are built from this folder, so it is made to end in a slash: "lib" becomes "lib/",
  // "lib/" stays as it is, and an empty folder becomes "/".
  if (ProgramFolder.empty() || ProgramFolder.back() != '/') ProgramFolder += '/';
  setWindowTitle(tr("Aphora - Screen saver organizer"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(DialogFont());

  // Left column: categories over authors.
  vstCateg = new TCategPane(ProgramFolder, TCategPane::TUse::Browse, this);
  connect(vstCateg, &TCategPane::CategoryChosen, this, [this](QStandardItem* node) { vstCategChange(node); });
  vstCateg->setAccessibleName(tr("Categories"));
  vstCateg->setAccessibleDescription(tr("The library's categories"));

  vstAuthors = new QTreeWidget(this);
  vstAuthors->setAccessibleName(tr("Authors"));
  vstAuthors->setAccessibleDescription(tr("The authors of the selected category"));
  vstAuthors->setColumnCount(1);
  vstAuthors->setHeaderLabels({tr("Name")});
  vstAuthors->setRootIsDecorated(false);
  vstAuthors->setUniformRowHeights(true);
  vstAuthors->setSelectionMode(QAbstractItemView::SingleSelection);
  vstAuthors->header()->setStretchLastSection(true);
  // This signal also fires when a selected item disappears, which is why vstCategChange blocks the
  // list's signals while it empties and refills it.
  connect(vstAuthors, &QTreeWidget::itemSelectionChanged, this, [this] { vstAuthorsChange(); });

  Splitter2 = new QSplitter(Qt::Vertical, this);
  Splitter2->addWidget(vstCateg);
  Splitter2->addWidget(vstAuthors);
  Splitter2->setChildrenCollapsible(false);

  // Upper half: the selected author's quotations.
  auto* upper = new QWidget(this);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 4);
  upperLayout->setSpacing(2);
  // The out parameters are Best fit first, then Single line. Here that is MMButton8 and MMButton7,
  // but the lower bar passes MMButton9 and MMButton10, so the numbers run the opposite way there.
  upperLayout->addWidget(NewGridBar(upper, tr("Quotations available in the selected author"), MMButton8, MMButton7));
  vstQuotes = new TQuoteGrid(upper);
  vstQuotes->setAccessibleName(tr("Quotations available in the selected author"));
  vstQuotes->setAccessibleDescription(tr("The quotes that can be added to the screen saver"));
  vstQuotes->SetQuoteFontsShown(false);
  vstQuotes->SetSelectionAlwaysHighlighted(true);
  vstQuotes->SetRowColors(lightRow, darkRow);
  vstQuotes->setSelectionMode(QAbstractItemView::SingleSelection);
  // Default widths for a start; ReadSettings replaces them with the stored ones before the window
  // is shown.
  vstQuotes->SetColumnWidths(TOrganizerSettings().vstColWidth);
  vstQuotes->SetSortIndicator(qcYear, true);
  // The model gets the address of a table that is still closed. vstAuthorsChange opens and closes
  // that same object for each author, so the model needs no new pointer, only a reset of its rows.
  vstQuotes->Model()->SetTable(&ttss);
  upperLayout->addWidget(vstQuotes, 1);
  lQuotesCount = new QLabel(tr("no quotes"), upper);
  MMButton11 = NewFooterButton(upper, tr("Add"));
  MMButton11->setIcon(Picture(TPicture::Add));
  auto* upperFoot = new QHBoxLayout;
  upperFoot->setContentsMargins(4, 0, 4, 0);
  upperFoot->addWidget(lQuotesCount, 1);
  upperFoot->addWidget(MMButton11);
  upperLayout->addLayout(upperFoot);

  // Lower half: the store.
  auto* lower = new QWidget(this);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 4, 0, 4);
  lowerLayout->setSpacing(2);
  lowerLayout->addWidget(NewGridBar(lower, tr("Current quotations in the screen saver"), MMButton9, MMButton10));
  vstSSQuotes = new TSaverQuoteGrid(lower, ProgramFolder);
  vstSSQuotes->setAccessibleName(tr("Current quotations in the screen saver"));
  vstSSQuotes->setAccessibleDescription(tr("The quotes the screen saver shows"));
  vstSSQuotes->Model()->SetTable(&ss);
  lowerLayout->addWidget(vstSSQuotes, 1);
  lSSCount = new QLabel(tr("There are no quotes in your screen saver"), lower);
  MMButton6 = NewFooterButton(lower, tr("Display settings"));
  MMButton6->setIcon(Picture(TPicture::ScreenSaverSettings));
  MMButton2 = NewFooterButton(lower, tr("Remove"));
  MMButton2->setIcon(Picture(TPicture::Delete));
  auto* lowerFoot = new QHBoxLayout;
  lowerFoot->setContentsMargins(4, 0, 4, 0);
  lowerFoot->addWidget(lSSCount, 1);
  lowerFoot->addWidget(MMButton6);
  lowerFoot->addWidget(MMButton2);
  lowerLayout->addLayout(lowerFoot);

  Splitter3 = new QSplitter(Qt::Vertical, this);
  Splitter3->addWidget(upper);
  Splitter3->addWidget(lower);
  Splitter3->setChildrenCollapsible(false);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->addWidget(Splitter2);
  Splitter1->addWidget(Splitter3);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->setStretchFactor(1, 1);

  // Bottom strip: help, the note, Close.
  auto* footer = new TFooterBand(this);
  MMButton4 = NewHelpButton(footer);
  MMButton3 = NewFooterButton(footer, tr("Close"));
  footer->Buttons->addWidget(MMButton4);
  footer->Buttons->addWidget(
      new QLabel(tr(" All your screen saver quote data is automatically saved when you add or remove quotes."), footer), 1);
  footer->Buttons->addWidget(MMButton3);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(6, 6, 6, 6);
  body->addWidget(Splitter1);
  root->addLayout(body, 1);
  root->addWidget(footer);

  connect(MMButton11, &QPushButton::clicked, this, [this] { MMButton11Click(); });
  connect(MMButton2, &QPushButton::clicked, this, [this] { MMButton2Click(); });
  connect(MMButton6, &QPushButton::clicked, this, [this] { MMButton6Click(); });
  connect(MMButton7, &QToolButton::clicked, this, [this] { MMButton7Click(); });
  connect(MMButton8, &QToolButton::clicked, this, [this] { MMButton8Click(); });
  connect(MMButton10, &QToolButton::clicked, this, [this] { MMButton10Click(); });
  connect(MMButton9, &QToolButton::clicked, this, [this] { MMButton9Click(); });
  connect(MMButton3, &QPushButton::clicked, this, [this] { MMButton3Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
  // The connection belongs to the selection model the view has now. Giving the view another item
  // model would make Qt create a new selection model, and the picks would no longer be followed.
  connect(vstSSQuotes->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { RememberSelectedPicks(); });
  // When a model resets, Qt empties the selection without emitting selectionChanged. Without this
  // connection the remembered picks would outlive the selection, and Remove would act on quotes no
  // longer highlighted.
  connect(vstSSQuotes->Model(), &QAbstractItemModel::modelReset, this, [this] { selectedPicks_.clear(); });
  connect(vstQuotes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { vstQuotesHeaderClick(c); });
  connect(vstSSQuotes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { vstSSQuotesHeaderClick(c); });

  FormCreate();
}

// The tables are members and are destroyed before the base class deletes the child widgets.
// Detaching the models first keeps the grids from holding pointers to destroyed tables in between.
TfAphoraScreenSaverManager::~TfAphoraScreenSaverManager() {
  vstQuotes->Model()->SetTable(nullptr);
  vstSSQuotes->Model()->SetTable(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TfAphoraScreenSaverManager::FormCreate() {
  // Settings come first because they fix the window size to which the column widths are fitted.
  ReadSettings();
  CurrentCateg.clear();
  CurrentCategPath.clear();
  CurrentAuthorName.clear();
  // The store is opened, and the lower grid filled, before the category pane is built, so a
  // selection made from then on finds ss in its settled state. ReconcileMarks depends on that,
  // since it does nothing while ss is inactive.
  OpenStore();
  vstSSQuotes->Model()->ResetRows();
  UpdateLowerCount();
  vstCateg->Rebuild();
  FollowStoreChanges();
}

// Creates the store if the file is missing, then opens it in the order the lower grid is sorted
// by. Failures are not passed on to the caller: the user gets one message, and afterwards
// ss.Active() is what tells the other methods whether the store can be used. Called at start-up
// and again from Add when the file has vanished.
void TfAphoraScreenSaverManager::OpenStore() {
  const std::string path = SaverStorePath(ProgramFolder);
  std::string failure;
  if (!FileExists(path)) {
    try {
      kivo::TKivoDB database;
      CreateSaverStore(database, path);
    } catch (const kivo::EDatabaseError& error) {
      failure = tr("\"%1\" could not be created.").arg(QString::fromStdString(path)).toStdString() + "\r" + error.what();
    }
  }
  // A failed creation leaves its text in failure, so opening is skipped and the first cause is the
  // one reported.
  if (failure.empty() && FileExists(path)) {
    try {
      OpenSaverStore(ss, path, SaverIndexForSort(vstSSQuotes->SortColumn(), vstSSQuotes->SortAscending()));
    } catch (const kivo::EDatabaseError& error) {
      // An error can come after the table has become active. It is closed so that Active() is not
      // true for a store that was only partly set up.
      if (ss.Active()) ss.Close();
      failure = tr("\"%1\" could not be opened.").arg(QString::fromStdString(path)).toStdString() + "\r" + error.what();
    }
  }
  // The window still opens, so the library can be browsed; without a store nothing is added or
  // removed, and the file is left as it is for the user to mend or move away.
  if (!failure.empty())
    ShowAppMessage(mkError,
                   tr("The screen saver's quotes cannot be used: %1\rQuotes cannot be added to or removed from the screen "
                      "saver until the file is mended or removed.")
                       .arg(QString::fromStdString(failure))
                       .toStdString(),
                   helpFile_, kStoreTopic, this);
}

// The pane sizes wait until here because the splitters have their real extent only when the window
// is being shown.
void TfAphoraScreenSaverManager::FormShow() {
  KeepOnScreen(this);
  CentreOnScreen(this);
  RestorePaneSizes();
  vstCateg->ExpandFirstTopLevel();
}

// Qt sends a show event each time the window is shown, for instance after it was hidden. The flag
// limits FormShow to the first one; otherwise the window would jump back to the centre and the
// panes the user dragged would return to their stored sizes.
void TfAphoraScreenSaverManager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

// Accepting, rejecting and closing a QDialog all end in done, so the settings are saved here
// whichever way the user leaves. FormClose runs before the base call, which hides the window, so
// sizes are read while it is still laid out.
void TfAphoraScreenSaverManager::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TfAphoraScreenSaverManager::ReadSettings() {
  TOrganizerSettings s;
  LoadOrganizerSettings(s, *registry_);
  // The window is centred when shown, so only the stored size counts, fitted to the screen so
  // that Add, Remove and Close can be reached.
  const QSize size = FitSize(this, s.Width, s.Height);
  setFixedSize(size);
  // Only remembered here, for RestorePaneSizes. The order is the width of the left column, the
  // height of the categories and the height of the upper grid, matching Splitter1, Splitter2 and
  // Splitter3.
  paneSizes_ = {s.LeftPanelWidth, s.CategHeight, s.QuotesGridHeight};
  // The widths are fitted to the window's width as it is now, not as it was stored, since a
  // smaller screen may have reduced it.
  vstQuotes->SetColumnWidths(FitLengths(s.vstColWidth, size.width()));
  vstQuotes->SetColumnPositions(s.vstColPosition);
  QHeaderView* header = vstSSQuotes->horizontalHeader();
  const auto widths = FitLengths(s.vstSSColWidth, size.width());
  // resizeSection takes the logical column number, so the widths are right whether or not the
  // columns have been moved yet.
  for (int c = 0; c < kSaverColumns; ++c) header->resizeSection(c, widths[size_t(c)]);
  // Positions count only as a whole order of the four columns.
  const auto& positions = s.vstSSColPosition;
  // A damaged setting such as 0, 1, 1, 3 names one place twice and another not at all. It fails
  // this test, and the header keeps its present order instead of being partly rearranged.
  if (std::is_permutation(positions.begin(), positions.end(), TOrganizerSettings().vstSSColPosition.begin()))
    for (int position = 0; position < kSaverColumns; ++position) {
      // positions holds the place of each column, so the column for a place has to be searched
      // for. With 1, 0, 2, 3, place 0 is found at index 1 and column 1 moves to the front; place 1
      // then finds column 0 already there. Filling from the left means a later move does not
      // disturb the places already settled.
      const auto column = int(std::find(positions.begin(), positions.end(), position) - positions.begin());
      header->moveSection(header->visualIndex(column), position);
    }
}

// The splitters share out the room they are given in proportion to the sizes they had, so sizes set
// before the window is laid out come back smaller at every open; they are set once the splitters
// have their room, each first pane at its stored size and the second pane taking the rest.
void TfAphoraScreenSaverManager::RestorePaneSizes() {
  // Layout work is normally put off until the event loop runs. Forcing it now gives the splitters
  // their final width and height, which the calculation below reads.
  layout()->activate();
  const auto split = [](QSplitter* splitter, int first) {
    const int room =
        (splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height()) - splitter->handleWidth();
    // The stored size is fitted to the room, and the second pane gets the remainder but at least
    // 1. With a room of 600 and a kept size of 200 the panes get 200 and 400; if the first pane
    // took all 600, the second would still be asked for 1.
    const int kept = FitLength(first, room);
    splitter->setSizes({kept, std::max(1, room - kept)});
  };
  // The three calls do not affect one another: Splitter1 divides the width, while the other two
  // divide heights.
  split(Splitter1, paneSizes_[0]);
  split(Splitter2, paneSizes_[1]);
  split(Splitter3, paneSizes_[2]);
}

void TfAphoraScreenSaverManager::FormClose() {
  TOrganizerSettings s;
  const QRect frame = frameGeometry();
  s.Top = frame.top();
  s.Left = frame.left();
  // The size without the window frame, because setFixedSize in ReadSettings also takes it without
  // the frame. Saving the frame's size instead would make the window grow at every opening.
  s.Width = width();
  s.Height = height();
  s.LeftPanelWidth = Splitter1->sizes().value(0);
  s.CategHeight = Splitter2->sizes().value(0);
  s.QuotesGridHeight = Splitter3->sizes().value(0);
  s.vstColWidth = vstQuotes->ColumnWidths();
  s.vstColPosition = vstQuotes->ColumnPositions();
  const QHeaderView* header = vstSSQuotes->horizontalHeader();
  for (int c = 0; c < kSaverColumns; ++c) {
    s.vstSSColWidth[size_t(c)] = header->sectionSize(c);
    // Stored as the visual place of each logical column, which is the form ReadSettings searches
    // when it puts the columns back.
    s.vstSSColPosition[size_t(c)] = header->visualIndex(c);
  }
  SaveOrganizerSettings(s, *registry_);
}

// ---------------------------------------------------------------------------------------------
// Categories and authors

void TfAphoraScreenSaverManager::vstCategChange(QStandardItem* node) {
  // Everything belonging to the previous category is dropped first. With no node or no selection
  // the method then ends with empty lists, and the empty CurrentCategPath makes vstAuthorsChange
  // and Add do nothing.
  CurrentCateg.clear();
  CurrentCategPath.clear();
  CurrentAuthorName.clear();
  if (ttss.Active()) ttss.Close();
  vstQuotes->Model()->ResetRows();
  lQuotesCount->setText(tr("no quotes"));
  {
    // Emptying the list would otherwise emit itemSelectionChanged and run vstAuthorsChange in the
    // middle of the change.
    const QSignalBlocker quiet(vstAuthors);
    vstAuthors->clear();
  }
  // A node can arrive while nothing is selected in the pane; that counts as no category.
  if (node != nullptr && vstCateg->selectionModel()->hasSelection()) {
    CurrentCategPath = vstCateg->NodeFolder(node);
    CurrentCateg = node->text().toStdString();
    // A category folder that has gone from the disk gives an empty author list, not an error.
    const std::vector<std::string> names = FolderExists(CurrentCategPath) ? SortedAuthors(CurrentCategPath) : std::vector<std::string>{};
    const QIcon icon = Picture(TPicture::Author);
    const QSignalBlocker quiet(vstAuthors);
    // Each item adds itself to the list given as its parent, and the list owns it and deletes it
    // in clear(). No author is selected here, so the upper grid stays empty until the user picks
    // one.
    for (const std::string& name : names) (new QTreeWidgetItem(vstAuthors, {QString::fromStdString(name)}))->setIcon(0, icon);
    vstCateg->SetAuthorCount(node, int(names.size()));
    vstQuotes->Model()->ResetRows();
  }
  vstCateg->viewport()->update();
}

// Swaps ttss over to the chosen author's file. Whatever happens on the way, the rows and the count
// are refreshed at the end, so a missing or unreadable file shows as an author with no quotes and
// not as the previous author's quotations.
void TfAphoraScreenSaverManager::vstAuthorsChange() {
  if (CurrentCategPath.empty()) return;
  const QTreeWidgetItem* item = vstAuthors->currentItem();
  // An item can stay current after it has been deselected. That is not a new choice, so the author
  // already shown is kept.
  if (item == nullptr || !item->isSelected()) return;
  CurrentAuthorName = item->text(0).toStdString();
  if (ttss.Active()) ttss.Close();
  const std::string path = ChildPath(CurrentCategPath, AuthorFileName(CurrentAuthorName));
  if (FolderExists(CurrentCategPath) && !IsBlankText(CurrentAuthorName) && !path.empty() && FileExists(path)) {
    try {
      ttss.SetDatabaseName(path);
      ttss.SetTableName(kQuoteTable);
      ttss.Open();
      // Stale marks are cleared before the grid's rows are reset, so the grid does not first show
      // marks that are about to go.
      ReconcileMarks();
      ttss.SetIndexName(IndexForSort(vstQuotes->SortColumn(), vstQuotes->SortAscending()));
    } catch (const kivo::EDatabaseError&) {
      // A file that is no author file shows no quotations, as in the main window.
      if (ttss.Active()) ttss.Close();
    }
  }
  vstQuotes->Model()->ResetRows();
  UpdateUpperCount();
  FollowStoreChanges();
}

// A mark whose pick is in no store (the store deleted, emptied or replaced by another program, or a
// removal that could not clear it) would stay for good, since only a removal clears a mark: the
// marks of the author just opened are cleared where the store holds no pick of them. Without a
// readable store nothing is known, and the marks are left as they are.
void TfAphoraScreenSaverManager::ReconcileMarks() {
  // Besides an open store this needs an author table that can be written, since clearing a mark is
  // an edit.
  if (!ss.Active() || !ttss.Active() || ttss.ReadOnly()) return;
  std::vector<int64_t> picked;
  try {
    // Another program may have added picks since the store was read. Without the refresh their
    // marks would look stale and be cleared wrongly.
    ss.Refresh();
    // Record numbers start at 1, so the loop runs up to and including RecordCount. It moves the
    // cursor of ss, the table the lower grid also reads from.
    for (int64_t record = 1; record <= ss.RecordCount(); ++record) {
      ss.SetRecNo(record);
      const TSaverPick pick = ReadSaverPick(ss);
      // The folder must match exactly, while the author's name is compared without regard to case,
      // so a pick stored under "ANON" still counts for "Anon".
      if (pick.Category == CurrentCategPath &&
          QString::fromStdString(pick.AuthorName).compare(QString::fromStdString(CurrentAuthorName), Qt::CaseInsensitive) == 0)
        picked.push_back(pick.OrigID);
    }
  } catch (const kivo::EDatabaseError&) {
    // A list read only in part would make the marks of the unread picks look stale, so nothing is
    // cleared.
    return;
  }
  std::optional<TUpdateScope> update;
  try {
    for (ttss.First(); !ttss.Eof(); ttss.Next()) {
      if (!ttss.FieldByName(kFieldOnScrSaver).AsBoolean()) continue;
      // If the store holds IDs 3 and 8 for this author and the quotes marked are 3 and 5, then 3
      // is passed over here and 5 goes on to be cleared.
      if (std::find(picked.begin(), picked.end(), ttss.FieldByName(kFieldID).AsInteger()) != picked.end()) continue;
      // The update begins at the first stale mark, so opening an author whose marks are all right
      // starts no update on the file. Finish is reached only when every edit went through; after
      // an error the scope is dropped without it.
      if (!update) update.emplace(ttss);
      ttss.Edit();
      ttss.FieldByName(kFieldOnScrSaver).SetAsBoolean(false);
      ttss.Post();
    }
    if (update) update->Finish();
  } catch (const kivo::EDatabaseError&) {
    // A mark that cannot be cleared (a file the user may not write) stays; the quotations show.
    update.reset();
    try {
      ttss.Refresh();
    } catch (const kivo::EDatabaseError&) {
      // The grid keeps what it read; the marks are only a hint, and the next open reads them again.
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Grids

void TfAphoraScreenSaverManager::UpdateUpperCount() {
  // A closed table counts as empty, so an author whose file could not be opened gets the same text
  // as one without quotes.
  const int64_t n = ttss.Active() ? ttss.RecordCount() : 0;
  const QString author = QString::fromStdString(CurrentAuthorName);
  if (n == 0) lQuotesCount->setText(tr("no quotes for %1").arg(author));
  else if (n == 1) lQuotesCount->setText(tr("1 quote for %1").arg(author));
  else lQuotesCount->setText(tr("%1 quotes for %2").arg(n).arg(author));
}

void TfAphoraScreenSaverManager::UpdateLowerCount() {
  // A store that could not be opened reads as an empty one here; the reason was already given in
  // the message from OpenStore.
  const int64_t n = ss.Active() ? ss.RecordCount() : 0;
  if (n == 0) lSSCount->setText(tr("There are no quotes in your screen saver"));
  else if (n == 1) lSSCount->setText(tr("There is 1 quote in your screen saver"));
  else lSSCount->setText(tr("There are %1 quotes in your screen saver").arg(n));
}

void TfAphoraScreenSaverManager::vstQuotesHeaderClick(int column) {
  // The header changes its own sort arrow on a click. When the click is refused, because no table
  // is open or the column has no sort order, the arrow is therefore put back explicitly to the
  // order still in force.
  bool ascending = vstQuotes->SortAscending();
  if (!ttss.Active() || (column != qcText && column != qcYear && column != qcRating)) {
    vstQuotes->SetSortIndicator(vstQuotes->SortColumn(), ascending);
    return;
  }
  // The same column reverses the order, while another column takes over the present direction:
  // from year ascending, a click on year gives descending, and a click on rating after that sorts
  // rating descending too.
  if (column == vstQuotes->SortColumn()) ascending = !ascending;
  ttss.SetIndexName(IndexForSort(column, ascending));
  vstQuotes->SetSortIndicator(column, ascending);
  // Another index changes the order of the rows but not their number, so a repaint is enough and
  // the model is not reset.
  vstQuotes->viewport()->update();
}

void TfAphoraScreenSaverManager::vstSSQuotesHeaderClick(int column) {
  bool ascending = vstSSQuotes->SortAscending();
  // An empty index name means the column cannot be sorted. The direction passed here serves only
  // for that test.
  if (!ss.Active() || SaverIndexForSort(column, true).empty()) {
    vstSSQuotes->SetSortIndicator(vstSSQuotes->SortColumn(), ascending);
    return;
  }
  if (column == vstSSQuotes->SortColumn()) ascending = !ascending;
  ss.SetIndexName(SaverIndexForSort(column, ascending));
  vstSSQuotes->SetSortIndicator(column, ascending);
  vstSSQuotes->viewport()->update();
}

// The upper Single line button.
void TfAphoraScreenSaverManager::MMButton7Click() { vstQuotes->SetVisibleQuoteLines(1); }
// The upper Best fit button.
void TfAphoraScreenSaverManager::MMButton8Click() { vstQuotes->SetVisibleQuoteLines(0); }
// The lower Single line button.
void TfAphoraScreenSaverManager::MMButton10Click() { vstSSQuotes->SetVisibleQuoteLines(1); }
// The lower Best fit button.
void TfAphoraScreenSaverManager::MMButton9Click() { vstSSQuotes->SetVisibleQuoteLines(0); }

// ---------------------------------------------------------------------------------------------
// Add and Remove

// The Add button.
void TfAphoraScreenSaverManager::MMButton11Click() {
  const int row = vstQuotes->FocusedRow();
  if (!ttss.Active() || !ss.Active() || row < 0 || CurrentAuthorName.empty() || CurrentCategPath.empty()) return;
  // Puts the cursor of ttss on the focused quote; the field reads below and the mark set by
  // AddPick depend on it staying there.
  if (!vstQuotes->Model()->GotoRow(row)) return;
  TSaverPick pick;
  pick.DateAdded = SaverToday();
  pick.AuthorName = CurrentAuthorName;
  // The same folder text that ReconcileMarks compares. Storing it in another form would make the
  // mark look stale and be cleared the next time the author is opened.
  pick.Category = CurrentCategPath;
  pick.QTextName = ttss.FieldByName(kFieldQTextName).AsString();
  pick.QText = ttss.FieldByName(kFieldQText).AsString();
  pick.OrigID = int32_t(ttss.FieldByName(kFieldID).AsInteger());
  // The store deleted by another program since the window opened is made again, so that the pick
  // goes into a file the screen saver reads, not into one that no longer has a name.
  if (!FileExists(ss.DatabaseName())) {
    ss.Close();
    OpenStore();
  }
  std::string markFailure;
  try {
    // OpenStore reports its failure without throwing. Raising the error here sends a store that is
    // still closed down the same path as a failed add, so the lower grid is brought up to date and
    // nothing is marked.
    if (!ss.Active()) throw kivo::EDatabaseError(tr("The screen saver's quote file cannot be used.").toStdString());
    // There are two kinds of failure: an exception is reported as the quote not being added, while
    // a returned text means the pick is in the store and only its mark in the author file is
    // missing, which gets a warning instead of an error.
    markFailure = AddPick(ss, ttss, pick);
  } catch (const kivo::EDatabaseError& error) {
    ShowLowerGridAsStored();
    ShowAppMessage(mkError, tr("The quote could not be added to the screen saver.").toStdString() + "\r" + error.what(), helpFile_,
                   kStoreTopic, this);
    return;
  }
  vstSSQuotes->Model()->ResetRows();
  UpdateLowerCount();
  if (!markFailure.empty())
    ShowAppMessage(mkWarning,
                   tr("The quote was added to the screen saver, but its screen saver mark could not be set in the author "
                      "file \"%1\".")
                           .arg(QString::fromStdString(ttss.DatabaseName()))
                           .toStdString() +
                       "\r" + markFailure,
                   helpFile_, kMarkSetTopic, this);
  // Only a mark can have changed in the upper grid, so it is repainted and not reset, and the user
  // can go on to the next quote from the same place.
  vstQuotes->viewport()->update();
}

// Turns the selected rows into the store's own IDs at every change of selection. Row numbers mean
// something only for the present order and content, whereas the IDs still name the same picks when
// Remove is pressed, even if another program has changed the store.
void TfAphoraScreenSaverManager::RememberSelectedPicks() {
  selectedPicks_.clear();
  try {
    for (const int row : vstSSQuotes->SelectedRows())
      if (vstSSQuotes->Model()->GotoRow(row)) selectedPicks_.push_back(ss.FieldByName(kSaverFieldID).AsInteger());
  } catch (const kivo::EDatabaseError&) {
    // A row that cannot be read cannot be removed either.
  }
}

// After a failed change the lower grid shows what the store holds now; a store that cannot be
// read any more is closed, and the grid is empty.
void TfAphoraScreenSaverManager::ShowLowerGridAsStored() {
  if (ss.Active()) {
    try {
      ss.Refresh();
    } catch (const kivo::EDatabaseError&) {
      ss.Close();
    }
  }
  // Done before the rows are reset, so that old row numbers do not highlight other quotes. It also
  // empties selectedPicks_ through RememberSelectedPicks, so a caller that needs those IDs must
  // use them before calling this method.
  vstSSQuotes->clearSelection();
  vstSSQuotes->Model()->ResetRows();
  UpdateLowerCount();
}

// The Remove button.
void TfAphoraScreenSaverManager::MMButton2Click() {
  if (!ss.Active() || ss.RecordCount() == 0) return;
  if (AskAppQuestion(mkConfirmation, tr("Are you sure you want to remove the selected quote(s) from the screen saver?").toStdString(),
                     helpFile_, kRemoveTopic, this) != mrYes)
    return;
  // The picks the user selected, as the grid showed them.
  const TRemovedPicks removed = RemovePicks(ss, selectedPicks_);
  // Runs whether or not the removal succeeded, since some picks may be gone even after a failure.
  // It has to follow RemovePicks because it clears the IDs passed there.
  ShowLowerGridAsStored();
  // The upper grid's marks may have changed under its cursor.
  if (ttss.Active()) {
    try {
      ttss.Refresh();
    } catch (const kivo::EDatabaseError&) {
      // The grid keeps what it read; the marks are only a hint, and the next open reads them again.
    }
  }
  vstQuotes->viewport()->update();
  // The three reports are independent, and one removal can bring up all of them: picks that were
  // already gone, a failure partway, and marks that could not be cleared. They come after both
  // grids are updated, so the window behind the message already shows the outcome.
  if (removed.AlreadyGone > 0)
    ShowAppMessage(mkInformation,
                   (removed.AlreadyGone == 1
                        ? tr("1 of the selected quotes had already been removed from the screen saver by another program.")
                        : tr("%1 of the selected quotes had already been removed from the screen saver by another program.")
                              .arg(removed.AlreadyGone))
                       .toStdString(),
                   helpFile_, kRemoveTopic, this);
  if (!removed.Failure.empty())
    ShowAppMessage(mkError, tr("The selected quote(s) could not all be removed from the screen saver.").toStdString() + "\r" + removed.Failure, helpFile_,
                   kStoreTopic, this);
  if (!removed.DamagedAuthors.empty()) {
    std::string files;
    // Each file goes on a line of its own in quotation marks, with the break placed in front, so
    // the list can follow the colon of the message directly.
    for (const std::string& file : removed.DamagedAuthors) files += "\r\"" + file + "\"";
    ShowAppMessage(mkWarning,
                   tr("The quote(s) were removed from the screen saver, but their screen saver mark could not be cleared "
                      "because the author file is damaged:")
                           .toStdString() +
                       files,
                   helpFile_, kMarkTopic, this);
  }
}

// ---------------------------------------------------------------------------------------------
// The other buttons

// The Display settings button.
void TfAphoraScreenSaverManager::MMButton6Click() {
  // Uses the same registry as this dialog, even when it is the one owned here. exec returns only
  // when the settings dialog is closed, so the pointer stays valid throughout.
  TfCFG dialog(this, ProgramFolder, helpFile_, registry_);
  dialog.exec();
}

// The Close button.
void TfAphoraScreenSaverManager::MMButton3Click() { close(); }

// The help button.
void TfAphoraScreenSaverManager::MMButton4Click() { ShowHelpTopic(helpFile_, kTopic); }

}  // namespace aphora
