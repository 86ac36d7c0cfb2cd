// SPDX-License-Identifier: GPL-3.0-or-later
// The search window: the criteria, the hand-over from the walk's worker thread, the results and what
// the user does with them.
#include "manager/dialogs/search.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "library/layout.h"
#include "ui/sortheader.h"
#include "ui/messages.h"
#include "library/quotes.h"
#include "ui/quotelook.h"
#include "platform/registry.h"
#include "ui/dialoglook.h"
#include "ui/livechanges.h"
#include "ui/pictures.h"

namespace aphora {

namespace {

// Runs a search on a worker thread and shows its hits in a grid. A search copies the criteria into
// query_ and starts the thread, which writes to shared_ under mutex_; a timer on the window's
// thread empties shared_ into the model, and the worker touches no widget. The same thread, timer
// and shared_ also serve the quiet repeat of a search after files change, so searching_ and
// refreshing_ are not true together. Each walk has to be joined by StopWalk() before the next one
// starts, and closing the window joins it too.
const char* const kHelpTopic = "Using Aphora\\Search.htm";
// The macro only marks the text for the translators; the translation happens at each
// tr(kIdleCaption).
const char* const kIdleCaption = QT_TRANSLATE_NOOP("TfSearch", "Aphora Search");
constexpr int kTakeInterval = 50;        // ms between two hand-overs from the walk
constexpr int kUnreadableShownFor = 1500;  // ms an unreadable file stays named in the status

QLineEdit* NewBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setTextMargins(3, 0, 3, 0);
  return box;
}

// The button starts out disabled, since there is no result to act on yet; EndSearch() and
// EndRefresh() enable it when there are results.
QToolButton* NewBarButton(QWidget* parent, const QString& caption, TPicture picture, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setIcon(Picture(picture));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setToolTip(hint);
  button->setAccessibleDescription(hint);
  button->setEnabled(false);
  return button;
}

// "500 BC" for -500, "1814" for 1814, "" for 0, in the user's language: the "Year" column.
QString SearchYearText(int year) {
  // 0 stands for no year and gives an empty cell. The widening to 64 bits before the minus keeps
  // the smallest int from overflowing when it is negated.
  if (year == 0) return {};
  return year < 0 ? QString::number(-int64_t(year)) + QCoreApplication::translate("TfSearch", " BC") : QString::number(year);
}

}  // namespace

void TSearchResults::Append(std::vector<TSearchHit>&& hits) {
  // An empty batch has to leave here: beginInsertRows() needs a last row not below the first. With
  // 5 rows shown and 3 new hits the new rows are 5 to 7; with none they would be 5 to 4.
  if (hits.empty()) return;
  beginInsertRows({}, Count(), Count() + int(hits.size()) - 1);
  hits_.insert(hits_.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
  endInsertRows();
}

// A reset makes the view drop its current index and selection, so a caller that wants to keep the
// focused row has to note it beforehand and set it again, as EndRefresh() does.
void TSearchResults::Replace(std::vector<TSearchHit>&& hits) {
  beginResetModel();
  hits_ = std::move(hits);
  endResetModel();
}

void TSearchResults::Clear() {
  beginResetModel();
  hits_.clear();
  // clear() alone keeps the capacity; this asks for the memory of a large result list to be given
  // back.
  hits_.shrink_to_fit();
  endResetModel();
}

// The table is flat, so a valid parent, which would be a cell, has no rows; columnCount() follows
// the same rule.
int TSearchResults::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TSearchResults::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Only the display role is answered; for the others the view falls back on its own defaults. Year
// and Rating stay blank for a hit that is not a quotation.
QVariant TSearchResults::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole) return {};
  const TSearchHit& hit = Hit(index.row());
  switch (index.column()) {
    case colAuthor: return QString::fromStdString(hit.Author);
    case colCategory: return QString::fromStdString(hit.Category);
    case colYear: return hit.Kind == shQuote ? SearchYearText(hit.Year) : QString();
    case colRating: return hit.Kind == shQuote ? RatingText(hit.Rating) : QString();
    default: return {};
  }
}

QVariant TSearchResults::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[kColumns] = {QT_TR_NOOP("Author"), QT_TR_NOOP("Category"), QT_TR_NOOP("Year"),
                                                 QT_TR_NOOP("Rating")};
  // The captions are stored untranslated and looked up at each call; a section outside 0 to 3
  // gives no caption instead of reading past the array.
  return section >= 0 && section < kColumns ? tr(captions[section]) : QVariant();
}

TSearchGrid::TSearchGrid(QWidget* parent) : QTableView(parent) {}

void TSearchGrid::keyboardSearch(const QString& search) {
  // Typed letters look for an author, whichever cell of the row was clicked.
  const QModelIndex current = currentIndex();
  // The base class searches in the column of the current cell, so the current cell is moved to
  // Author first. NoUpdate leaves the selection alone, and as the row stays the same,
  // currentRowChanged does not fire and the quotation shown is not reloaded.
  if (current.isValid() && current.column() != TSearchResults::colAuthor)
    selectionModel()->setCurrentIndex(current.siblingAtColumn(TSearchResults::colAuthor), QItemSelectionModel::NoUpdate);
  QTableView::keyboardSearch(search);
}

TfSearch::TfSearch(QWidget* parent, std::string programFolder, std::string helpFile, TGoToAuthorFile goToAuthorFile)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)),
      helpFile_(std::move(helpFile)),
      goToAuthorFile_(std::move(goToAuthorFile)) {
  // Starting widths, from which the columns are sized below. For Year and Rating, bGoClick() puts
  // the real width here just before it hides them.
  hiddenWidths_ = TSearchSettings().vstColWidth;
  setWindowTitle(tr(kIdleCaption));
  setFont(DialogFont());
  setSizeGripEnabled(true);
  setMinimumSize(500, 440);
  resize(640, 520);

  Edit2 = NewBox(this);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIcon(Picture(TPicture::FolderOpen));
  SpeedButton1->setToolTip(tr("Choose a categories"));
  SpeedButton1->setAccessibleName(tr("Browse"));
  SpeedButton1->setAccessibleDescription(SpeedButton1->toolTip());
  Edit1 = NewBox(this);
  edSearch = NewBox(this);
  chbCase = new QCheckBox(tr("Case sensitive"), this);
  chbMatch = new QCheckBox(tr("Whole Words"), this);
  bGo = NewFooterButton(this, tr("Search"));
  bNew = NewFooterButton(this, tr("New search"));
  bStop = NewFooterButton(this, tr("Stop"));
  bStop->setEnabled(false);
  BitBtn1 = NewFooterButton(this, tr("Close"));

  auto* criteria = new QGridLayout;
  criteria->setHorizontalSpacing(10);
  criteria->setVerticalSpacing(6);
  criteria->setColumnStretch(1, 1);
  auto* scopeRow = new QHBoxLayout;
  scopeRow->setSpacing(2);
  scopeRow->addWidget(Edit2, 1);
  scopeRow->addWidget(SpeedButton1);
  // Makes the caption the accessible and keyboard partner of its control through the buddy link.
  const auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  criteria->addWidget(label(tr("Search from category"), Edit2), 0, 0);
  criteria->addLayout(scopeRow, 0, 1);
  criteria->addWidget(label(tr("Author name"), Edit1), 1, 0);
  criteria->addWidget(Edit1, 1, 1);
  criteria->addWidget(label(tr("Quotes containing text"), edSearch), 2, 0);
  criteria->addWidget(edSearch, 2, 1);
  auto* ticks = new QHBoxLayout;
  ticks->setSpacing(18);
  ticks->addWidget(chbCase);
  ticks->addWidget(chbMatch);
  ticks->addStretch(1);
  criteria->addLayout(ticks, 3, 1);

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(6);
  for (QPushButton* button : {bGo, bNew, bStop, BitBtn1}) buttons->addWidget(button);
  buttons->addStretch(1);

  auto* criteriaRow = new QHBoxLayout;
  criteriaRow->setContentsMargins(0, 0, 0, 0);
  criteriaRow->setSpacing(0);
  criteriaRow->addWidget(new TPictureStrip(this, 72, Picture(TPicture::Search)));
  auto* criteriaBody = new QHBoxLayout;
  criteriaBody->setContentsMargins(14, 12, 12, 12);
  criteriaBody->setSpacing(14);
  criteriaBody->addLayout(criteria, 1);
  criteriaBody->addLayout(buttons);
  criteriaRow->addLayout(criteriaBody, 1);

  // The results bar: its caption, the two result buttons and the help button.
  auto* bar = new TFooterBand(this);
  auto* barCaption = new QLabel(tr(" Search Results"), bar);
  QFont bold = barCaption->font();
  bold.setBold(true);
  barCaption->setFont(bold);
  MMButton1 = NewBarButton(bar, tr("Go to author"), TPicture::Author,
                           tr("Goes to the selected author in that category"));
  MMButton2 = NewBarButton(bar, tr("Copy quote"), TPicture::Copy,
                           tr("Copies the select quote to the clipboard"));
  MMButton4 = NewHelpButton(bar);
  bar->Buttons->addWidget(barCaption);
  bar->Buttons->addStretch(1);
  bar->Buttons->addWidget(MMButton1);
  bar->Buttons->addWidget(MMButton2);
  bar->Buttons->addWidget(MMButton4);

  results_ = new TSearchResults(this);
  vstQuotes = new TSearchGrid(this);
  // The model has to be set before selectionModel() is used below, because setModel() gives the
  // view a new selection model and connections to the earlier one would be lost.
  vstQuotes->setModel(results_);
  vstQuotes->setAccessibleName(tr("Search Results"));
  vstQuotes->setAccessibleDescription(tr("The authors and quotes found, in the order found"));
  // Tab leaves the grid for the next control rather than walking its cells.
  vstQuotes->setTabKeyNavigation(false);
  vstQuotes->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstQuotes->setSelectionMode(QAbstractItemView::SingleSelection);
  vstQuotes->setShowGrid(true);
  vstQuotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstQuotes->setWordWrap(false);
  vstQuotes->setContextMenuPolicy(Qt::CustomContextMenu);
  vstQuotes->verticalHeader()->hide();
  vstQuotes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row gets the same fixed height, the font's height plus 6 pixels, so a font 16 high gives
  // rows of 22 and rows need not be measured as hits stream in.
  vstQuotes->verticalHeader()->setDefaultSectionSize(vstQuotes->fontMetrics().height() + 6);
  QHeaderView* header = vstQuotes->horizontalHeader();
  // Dragging a column changes only its visual place; the model's column numbers stay. That is why
  // the settings record visualIndex() for each column.
  header->setSectionsMovable(true);
  // A click on a caption does nothing, so the rows stay in the order found.
  header->setSectionsClickable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  for (int c = 0; c < TSearchResults::kColumns; ++c)
    header->resizeSection(c, std::max<int>(hiddenWidths_[size_t(c)], CaptionWidth(header, c)));  // the defaults, as yet

  QuotePanel = new QWidget(this);
  auto* quoteLayout = new QVBoxLayout(QuotePanel);
  quoteLayout->setContentsMargins(6, 4, 6, 4);
  quoteLayout->setSpacing(2);
  Memo1 = new QPlainTextEdit(QuotePanel);
  Memo1->setReadOnly(true);
  Memo1->document()->setDocumentMargin(3);
  Memo1->setFixedHeight(84);
  quoteLayout->addWidget(label(tr("Quote text"), Memo1));
  quoteLayout->addWidget(Memo1);
  // Hidden until a quotation gets the focus; vstQuotesFocusChanged() shows it and the next search
  // hides it again.
  QuotePanel->hide();

  auto* status = new QHBoxLayout;
  status->setContentsMargins(2, 2, 2, 2);
  status->setSpacing(2);
  StatusState = new TStatusPanel(this);
  StatusDocument = new TStatusPanel(this);
  for (QLabel* panel : {StatusState, StatusDocument}) panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StatusState->setMinimumWidth(150);
  // An explicit minimum overrides the one the label derives from its text, so a long path in this
  // panel does not force the window wider.
  StatusDocument->setMinimumWidth(1);
  status->addWidget(StatusState);
  status->addWidget(StatusDocument, 1);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addLayout(criteriaRow);
  root->addWidget(bar);
  root->addWidget(vstQuotes, 1);
  root->addWidget(QuotePanel);
  root->addLayout(status);

  // vstQuotesGetPopupMenu() reaches the first two entries by position, so Go to Author has to stay
  // at 0 and Copy at 1.
  PopupMenu = new QMenu(this);
  QAction* goTo = PopupMenu->addAction(Picture(TPicture::Author), tr("Go to Author"));
  QAction* copy = PopupMenu->addAction(Picture(TPicture::Copy), tr("Copy quote to clipboard"));
  PopupMenu->addSeparator();
  QAction* help = PopupMenu->addAction(Picture(TPicture::Help), tr("Help"));
  connect(goTo, &QAction::triggered, this, [this] { MMButton1Click(); });
  connect(copy, &QAction::triggered, this, [this] { MMButton2Click(); });
  connect(help, &QAction::triggered, this, [this] { MMButton4Click(); });

  // Created idle: StartWalk() starts it and StopWalk() stops it, so it ticks only while there is a
  // walk to take from.
  takeTimer_ = new QTimer(this);
  takeTimer_->setInterval(kTakeInterval);
  connect(takeTimer_, &QTimer::timeout, this, [this] { TakeFromWalk(); });

  connect(bGo, &QPushButton::clicked, this, [this] { bGoClick(); });
  // Enter in a box starts the search, as the Search button does.
  for (QLineEdit* box : {Edit2, Edit1, edSearch}) connect(box, &QLineEdit::returnPressed, this, [this] { bGoClick(); });
  connect(bNew, &QPushButton::clicked, this, [this] { bNewClick(); });
  connect(bStop, &QPushButton::clicked, this, [this] { bStopClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(MMButton1, &QToolButton::clicked, this, [this] { MMButton1Click(); });
  connect(MMButton2, &QToolButton::clicked, this, [this] { MMButton2Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
  connect(vstQuotes, &QAbstractItemView::doubleClicked, this, [this] { vstQuotesDblClick(); });
  // The row and not the cell matters here: moving sideways within a row does not reload the
  // quotation. Setting the current index in code fires this as well, which is how the first hit of
  // a search shows its text.
  connect(vstQuotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { vstQuotesFocusChanged(); });
  connect(vstQuotes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // For a scroll area the position arrives in the viewport's coordinates, not the grid's, so it
    // is the viewport that maps it; otherwise the menu would be off by the height of the header.
    if (QMenu* menu = vstQuotesGetPopupMenu()) menu->popup(vstQuotes->viewport()->mapToGlobal(at));
  });

  resultsWatch_ = new TChangeWatch(this);
  // A change is not to start a refresh while a walk runs or the user is busy over the window.
  // Refresh() tests the two walk flags again itself.
  resultsWatch_->Busy = [this] { return searching_ || refreshing_ || UserBusyOver(this); };
  resultsWatch_->OnChanged = [this](const QSet<QString>&) { Refresh(); };

  // Comes last because it reads and changes the controls, the header and the column widths set up
  // above.
  FormCreate();
  // The text box is what the user fills first.
  edSearch->setFocus();
}

// The worker uses this object's members, so it has to be joined before they are destroyed; a
// std::thread destroyed while still joinable would also end the program.
TfSearch::~TfSearch() { StopWalk(); }

// Fills in the default folder, then lays the saved settings over what the constructor set up.
// Without saved settings it returns early and the defaults stand.
void TfSearch::FormCreate() {
  std::string categories = CategoriesFolder(programFolder_);
  // Drops the last character, the folder's closing separator, so the box shows a plain folder
  // path.
  categories.pop_back();
  Edit2->setText(QString::fromStdString(categories));
  Memo1->clear();

  TRegistry registry;
  QHeaderView* header = vstQuotes->horizontalHeader();
  TSearchSettings s = ShownSettings();
  // Kept to compare against: below, only a width or an order that differs from what is already
  // shown is applied, so the widths fitted to the captions are not disturbed without need.
  const TSearchSettings shown = s;
  if (!LoadSearchSettings(s, registry)) return;
  // The saved bounds are left unused for a window that was maximized, which is maximized at the
  // end of this method.
  if (!s.Maximized) {
    RestoreBounds(this, s.Left, s.Top, s.Width, s.Height);
  }
  chbCase->setChecked(s.chbCase);
  chbMatch->setChecked(s.chbMatch);
  Edit2->setText(QString::fromStdString(s.LastSearchPath));
  const auto defaults = TSearchSettings().vstColWidth;
  for (int c = 0; c < TSearchResults::kColumns; ++c)
    if (s.vstColWidth[size_t(c)] != shown.vstColWidth[size_t(c)])
      header->resizeSection(c, DefaultWidthHoldingCaption(header, c, FitLength(s.vstColWidth[size_t(c)], AvailableArea(this).width()),
                                                          defaults[size_t(c)]));
  if (s.vstColPosition != shown.vstColPosition) {
    // vstColPosition holds the place of each column, so the loop asks which column belongs at each
    // place, from left to right, and moves it there. With places {2, 0, 1, 3}, column 1 moves to
    // place 0, column 2 to place 1, and column 0 is by then already at 2. Going left to right
    // matters, as a later move does not disturb the places already filled. The places have to be a
    // permutation of 0 to 3.
    for (int place = 0; place < TSearchResults::kColumns; ++place) {
      const auto& positions = s.vstColPosition;
      const int column = int(std::find(positions.begin(), positions.end(), place) - positions.begin());
      header->moveSection(header->visualIndex(column), place);
    }
  }
  if (s.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// What the window shows now, as its settings record.
TSearchSettings TfSearch::ShownSettings() const {
  TSearchSettings s;
  s.Maximized = isMaximized();
  s.Top = y();
  s.Left = x();
  s.Width = width();
  s.Height = height();
  s.chbCase = chbCase->isChecked();
  s.chbMatch = chbMatch->isChecked();
  s.LastSearchPath = Edit2->text().toStdString();
  const QHeaderView* header = vstQuotes->horizontalHeader();
  for (int c = 0; c < TSearchResults::kColumns; ++c) {
    // A hidden column keeps the width it had when it was shown.
    s.vstColWidth[size_t(c)] = header->isSectionHidden(c) ? hiddenWidths_[size_t(c)] : header->sectionSize(c);
    s.vstColPosition[size_t(c)] = header->visualIndex(c);
  }
  return s;
}

// Called from done() while the window still has its final geometry and column layout to be read.
void TfSearch::FormClose() {
  TRegistry registry;
  SaveSearchSettings(ShownSettings(), registry);
}

// Locks the criteria while a search runs and makes Stop the reverse of them; Close stays usable in
// both states. The two check boxes are not locked, but query_ has its copy of them, so ticking one
// affects only the next search.
void TfSearch::SetSearchControls(bool searching) {
  for (QWidget* w : std::initializer_list<QWidget*>{bGo, bNew, SpeedButton1, Edit2, Edit1, edSearch})
    w->setEnabled(!searching);
  bStop->setEnabled(searching);
  BitBtn1->setEnabled(true);
}

void TfSearch::bGoClick() {
  // A search needs an author name or a text; the folder alone starts nothing. The test of
  // searching_ matters because StartWalk() must not run over a live thread.
  if (searching_ || (edSearch->text().isEmpty() && Edit1->text().isEmpty())) return;
  // Comes before everything else: it joins a refresh that may be running, so that worker_ is free
  // for the new walk and no late refresh replaces the new results.
  StopFollowingResults();
  StatusState->setText(tr("searching..."));
  StatusState->setToolTip({});
  Memo1->clear();
  unreadable_ = 0;
  lastUnreadable_.clear();
  unreadableList_.clear();
  stop_ = false;
  SetSearchControls(true);
  MMButton1->setEnabled(false);
  MMButton2->setEnabled(false);
  QuotePanel->hide();

  // From here on query_ describes the results. The count text, the copy button and a later refresh
  // go by it and not by the boxes, which the user may have edited since.
  query_ = TSearchQuery();
  query_.Folder = Edit2->text().toStdString();
  query_.AuthorName = Edit1->text().toStdString();
  query_.Text = edSearch->text().toStdString();
  query_.CaseSensitive = chbCase->isChecked();
  query_.WholeWords = chbMatch->isChecked();
  for (int c : {TSearchResults::colYear, TSearchResults::colRating}) {
    // The width is noted only while the column is visible, because a hidden one reports 0. After
    // two author searches in a row the width from before the first is therefore still there.
    if (!vstQuotes->isColumnHidden(c)) hiddenWidths_[size_t(c)] = vstQuotes->columnWidth(c);
    vstQuotes->setColumnHidden(c, query_.AuthorSearch());
  }
  // The reset also clears the current index, which is what lets TakeFromWalk() focus the first hit
  // of the new search.
  results_->Clear();

  searching_ = true;
  StartWalk(query_);
}

// Precondition: the previous walk has been joined. Then shared_ can be reset without the lock, and
// worker_ can be assigned; assigning to a joinable std::thread ends the program. The query is
// copied into the thread, while programFolder_ and Walk are read through this object and must not
// change while a walk runs.
void TfSearch::StartWalk(const TSearchQuery& query) {
  shared_ = TShared();
  stop_ = false;
  worker_ = std::thread([this, query] {
    TSearchEvents events;
    events.Scanning = [this](const std::string& folder, const std::string& entry) {
      std::lock_guard lock(mutex_);
      shared_.folder = folder;
      shared_.entry = entry;
      shared_.scanned = true;
    };
    events.Found = [this](TSearchHit&& hit) {
      // Each callback holds the lock only to store its piece, so the worker and the window wait
      // for each other only briefly.
      std::lock_guard lock(mutex_);
      shared_.hits.push_back(std::move(hit));
    };
    events.Unreadable = [this](const std::string& path, const std::string& message) {
      std::lock_guard lock(mutex_);
      shared_.unreadable.emplace_back(path, message);
    };
    // An exception leaving a thread's function would end the program. Caught here, it is reported
    // like an unreadable file, under the folder searched, and finished is still set below, so the
    // search ends normally.
    try {
      Walk(programFolder_, query, events, stop_);
    } catch (const std::exception& error) {
      std::lock_guard lock(mutex_);
      shared_.unreadable.emplace_back(query.Folder, error.what());
    }
    std::lock_guard lock(mutex_);
    // Set last, after the walk has stored its final hit. Whoever sees finished under the lock
    // therefore finds all remaining hits under that same lock.
    shared_.finished = true;
  });
  takeTimer_->start();
}

QString TfSearch::CountText() const {
  return (query_.AuthorSearch() ? tr(" %1 author(s) found") : tr(" %1 quote(s) found")).arg(results_->Count());
}

// Runs at each tick of the timer and does one of two things: for a refresh it gathers hits aside,
// for a search it shows them. The end of either is handled last, after the final batch has been
// taken.
void TfSearch::TakeFromWalk() {
  // A refresh uses only the hits and the end mark; folders scanned and files unreadable are not
  // reported, so the user sees nothing until EndRefresh() swaps the list.
  if (refreshing_) {
    bool finished = false;
    {
      std::lock_guard lock(mutex_);
      std::move(shared_.hits.begin(), shared_.hits.end(), std::back_inserter(refreshed_));
      shared_.hits.clear();
      finished = shared_.finished;
    }
    if (finished) EndRefresh();
    return;
  }
  if (!searching_) return;
  TShared taken;
  {
    std::lock_guard lock(mutex_);
    // The swap leaves shared_ with empty lists, so each hit and each unreadable file is taken just
    // once. The model and the labels are updated after the lock is released, and the walk does not
    // wait for the drawing.
    taken.hits.swap(shared_.hits);
    taken.unreadable.swap(shared_.unreadable);
    taken.folder = shared_.folder;
    taken.entry = shared_.entry;
    taken.scanned = shared_.scanned;
    taken.finished = shared_.finished;
  }
  if (!taken.hits.empty()) {
    results_->Append(std::move(taken.hits));
    StatusState->setText(CountText());
    // Only the first batch finds no current row and gets its first hit focused; later batches
    // leave the user's own choice alone.
    if (!vstQuotes->currentIndex().isValid()) {
      const QModelIndex first = results_->index(0, TSearchResults::colAuthor);
      vstQuotes->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }
  if (taken.scanned) {
    setWindowTitle(tr("Searching...%1").arg(QString::fromStdString(taken.folder)));
    StatusDocument->setText(tr("Scanning document %1...").arg(QString::fromStdString(taken.entry)));
  }
  for (const auto& [path, message] : taken.unreadable) {
    ++unreadable_;
    lastUnreadable_ = tr("Could not read %1: %2").arg(QString::fromStdString(path), QString::fromStdString(message));
    unreadableList_.append(lastUnreadable_);
  }
  // Comes after the scanning text so that, within one tick, a file that could not be read takes
  // precedence over the entry being scanned.
  if (!taken.unreadable.empty()) StatusDocument->setText(lastUnreadable_);
  // Comes after the append above, so the last batch is already in the list when EndSearch() counts
  // it.
  if (taken.finished) EndSearch();
}

// The flag is set before the join, or the join would wait for the whole walk and not just for its
// next look at the flag. Calling it again is harmless, as a joined thread is not joinable. It
// leaves stop_ true; StartWalk() clears it.
void TfSearch::StopWalk() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  takeTimer_->stop();
}

void TfSearch::EndSearch() {
  // Has to be read before StopWalk(), which sets stop_ in any case. Only a search that was not
  // stopped goes on to be followed, since a stopped one did not cover the whole folder.
  const bool ranToItsEnd = !stop_;
  StopWalk();
  searching_ = false;
  SetSearchControls(false);
  StatusDocument->setText(unreadable_ > 0 ? lastUnreadable_ : QStringLiteral(" "));
  setWindowTitle(tr(kIdleCaption));
  if (unreadable_ > 0) {
    // Joins the two counts: 12 quotations and 2 bad files give " 12 quote(s) found, 2 file(s)
    // could not be read". With no results only the second part is shown; the tooltip lists the
    // files one per line.
    const QString found = results_->Count() > 0 ? CountText() + "," : QString();
    StatusState->setText(found + tr(" %1 file(s) could not be read").arg(unreadable_));
    StatusState->setToolTip(unreadableList_.join('\n'));
  }
  if (results_->Count() > 0) {
    vstQuotes->setFocus();
    MMButton1->setEnabled(true);
    // The result of an author search has no quotation to copy.
    MMButton2->setEnabled(!query_.AuthorSearch());
  }
  if (ranToItsEnd && !closed_) FollowResults();
}

// The folders the walk went through, for the files coming and going, and for a text search the
// author files in them, for their quotations changing.
void TfSearch::FollowResults() {
  namespace fs = std::filesystem;
  // A set, so a path that turns up twice is watched once.
  QSet<QString> paths;
  std::error_code error;
  const fs::path scope = fs::path(query_.Folder).lexically_normal();
  if (!fs::is_directory(scope, error)) return;
  const auto watched = [](const fs::path& path) {
    // Brings paths to one spelling: "/a/b/" becomes "/a/b", while a lone "/" stays as it is.
    std::string s = path.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return QString::fromStdString(s);
  };
  paths.insert(watched(scope));
  // The error_code forms keep a folder that cannot be opened or read from throwing; the loop ends
  // there, and the paths gathered up to then are still watched. Links to folders are not entered.
  for (fs::recursive_directory_iterator it(scope, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(error) && !it->is_symlink(error)) {
      if (!name.empty() && name[0] == '.') {
        // Skipping the entry alone would still let the iterator descend into a folder whose name
        // begins with a dot.
        it.disable_recursion_pending();
        continue;
      }
      paths.insert(watched(it->path()));
    } else if (!query_.AuthorSearch() && IsAuthorFileName(name)) {
      paths.insert(watched(it->path()));
    }
  }
  // Replaces the earlier set of paths as a whole, so a folder that has gone drops out and a new
  // one comes in after each refresh.
  resultsWatch_->SetPaths(paths);
}

// A new search, or none, makes the old results' folders and the walk looking them over again moot.
void TfSearch::StopFollowingResults() {
  if (refreshing_) {
    // Joins the refreshing walk before its flag is cleared, so no tick takes its hits for those of
    // a search.
    StopWalk();
    refreshing_ = false;
  }
  resultsWatch_->SetPaths({});
}

// The same search once more, out of sight, after another program changed what it walked.
void TfSearch::Refresh() {
  // Leaves when the window is closed, a walk is running or no search has been made. The repeat
  // uses query_, so what has been typed into the boxes since does not change which results are
  // refreshed.
  if (closed_ || searching_ || refreshing_ || query_.Empty()) return;
  refreshing_ = true;
  refreshed_.clear();
  StartWalk(query_);
  takeTimer_->start();
}

// Swaps the finished refresh into the list and puts focus, buttons and watched paths right again.
void TfSearch::EndRefresh() {
  StopWalk();
  refreshing_ = false;
  // The focused result stays focused where it is now; gone, the row in its place takes the focus.
  const QModelIndex current = vstQuotes->currentIndex();
  const int oldRow = current.isValid() ? current.row() : -1;
  const bool hadFocus = vstQuotes->hasFocus();
  // A copy and not a reference, because Replace() gives up the old hits.
  TSearchHit focused;
  if (oldRow >= 0 && oldRow < results_->Count()) focused = results_->Hit(oldRow);
  results_->Replace(std::move(refreshed_));
  refreshed_.clear();
  int row = -1;
  if (oldRow >= 0) {
    // A hit counts as the same when kind, file and text agree; among equal ones the first wins. If
    // it is gone, the old row number is used, cut to the last row: row 7 with only 5 results left
    // becomes row 4.
    for (int r = 0; r < results_->Count() && row < 0; ++r) {
      const TSearchHit& hit = results_->Hit(r);
      if (hit.Kind == focused.Kind && hit.Path == focused.Path && hit.Text == focused.Text) row = r;
    }
    if (row < 0 && results_->Count() > 0) row = std::min(oldRow, results_->Count() - 1);
  }
  // After the reset there is no current row, so setting one fires currentRowChanged even if the
  // number is the same as before, and the quotation is loaded again. With no row to set nothing
  // fires, hence the direct call in the other branch.
  if (row >= 0)
    vstQuotes->selectionModel()->setCurrentIndex(results_->index(row, TSearchResults::colAuthor),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  else
    vstQuotesFocusChanged();
  if (hadFocus) vstQuotes->setFocus();
  StatusState->setText(results_->Count() > 0 ? CountText() : tr("searching..."));
  MMButton1->setEnabled(results_->Count() > 0);
  MMButton2->setEnabled(results_->Count() > 0 && !query_.AuthorSearch());
  // The folders may have changed along with the files, so the paths are gathered afresh.
  FollowResults();
}

// Empties the author and text boxes and the results, but keeps the folder and the two check boxes
// for the next search.
void TfSearch::bNewClick() {
  Edit1->setEnabled(true);
  edSearch->setEnabled(true);
  Edit1->clear();
  edSearch->clear();
  // Before the list is cleared, since a refresh still running would otherwise fill it again.
  StopFollowingResults();
  results_->Clear();
  Memo1->clear();
  StatusState->clear();
  StatusState->setToolTip(QString());
  // Nothing is found until the next search finds it.
  MMButton1->setEnabled(false);
  MMButton2->setEnabled(false);
}

// Only raises the flag and does not wait. The timer goes on ticking, takes the hits found up to
// the stop and calls EndSearch() once the worker reports its end.
void TfSearch::bStopClick() { stop_ = true; }

// The Close button.
void TfSearch::BitBtn1Click() { close(); }

void TfSearch::SpeedButton1Click() {
  std::string root = CategoriesFolder(programFolder_);
  root.pop_back();
  const QString rootPath = QString::fromStdString(root);
  QFileDialog picker(this, tr("Choose a categories"), rootPath);
  picker.setFileMode(QFileDialog::Directory);
  // The sidebar set below applies to Qt's own dialog only, so the platform's dialog is turned off.
  picker.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  picker.setSidebarUrls({QUrl::fromLocalFile(rootPath)});
  // The picker stays below the categories folder, as a folder picker rooted there does.
  connect(&picker, &QFileDialog::directoryEntered, &picker, [&picker, rootPath](const QString& folder) {
    // The added slash makes this a test for real subfolders: below "/lib/Cat", "/lib/Cat/A" is
    // accepted, whereas "/lib/Cats" is sent back to the root.
    if (folder != rootPath && !folder.startsWith(rootPath + "/")) picker.setDirectory(rootPath);
  });
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
  const QString chosen = picker.selectedFiles().first();
  Edit2->setText(chosen);
  Edit2->setToolTip(chosen);
}

// The Go to author button.
void TfSearch::MMButton1Click() {
  const QModelIndex current = vstQuotes->currentIndex();
  if (!current.isValid() || current.row() >= results_->Count()) return;
  // Copied, so the path stays valid whatever the callback does to the results. Closing comes after
  // the callback; during a search it also stops the walk, through done().
  const std::string path = results_->Hit(current.row()).Path;
  if (goToAuthorFile_) goToAuthorFile_(path);
  close();
}

void TfSearch::vstQuotesDblClick() { MMButton1Click(); }

// The Copy quote button.
void TfSearch::MMButton2Click() {
  const QModelIndex current = vstQuotes->currentIndex();
  if (!current.isValid() || current.row() >= results_->Count()) return;
  const TSearchHit& hit = results_->Hit(current.row());
  // The context menu and the button are already disabled for an author search; this check keeps
  // the method correct for any caller.
  if (hit.Kind != shQuote) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(hit.Text + "\r\r" + hit.Author));
}

// The help button.
void TfSearch::MMButton4Click() { ShowHelpTopic(helpFile_, kHelpTopic); }

// Clears the box first, so that with no row, or a row that is not a quotation, no earlier text
// stays behind.
void TfSearch::vstQuotesFocusChanged() {
  Memo1->clear();
  const QModelIndex current = vstQuotes->currentIndex();
  if (!current.isValid() || current.row() >= results_->Count()) return;
  const TSearchHit& hit = results_->Hit(current.row());
  if (hit.Kind != shQuote) return;
  QuotePanel->show();
  Memo1->setPlainText(TextWithLineBreaks(hit.Text));
}

// Takes the state of the two result buttons over to the menu each time it opens, so the rule for
// when they are usable is kept in one place.
QMenu* TfSearch::vstQuotesGetPopupMenu() {
  const QList<QAction*> items = PopupMenu->actions();
  items[0]->setEnabled(MMButton1->isEnabled());
  items[1]->setEnabled(MMButton2->isEnabled());
  return PopupMenu;
}

void TfSearch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the base class has handled the event, so that saved bounds from another screen layout
  // can be corrected for the window as shown.
  KeepOnScreen(this);
}

void TfSearch::done(int result) {
  // Closing works only once: a second call goes straight to the base class and does not save the
  // settings again.
  if (!closed_) {
    // Set first, so that Refresh() starts no new walk while the rest is being shut down. Both the
    // walk and the watch are ended before the settings are saved and the base class hides the
    // window.
    closed_ = true;
    StopWalk();
    searching_ = false;
    StopFollowingResults();
    FormClose();
  }
  QDialog::done(result);
}

}  // namespace aphora
