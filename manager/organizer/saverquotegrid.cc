// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/organizer/saverquotegrid.h"

#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

#include "engine/kivotable.h"
#include "library/saverstore.h"
#include "manager/panes/quotegrid.h"
#include "ui/sortheader.h"

namespace aphora {

namespace {

// The order must follow TSaverColumn, because headerData indexes this table by section.
// QT_TRANSLATE_NOOP only marks the strings for extraction; tr() looks them up later, so the
// context given here has to stay the model's class name.
const char* const kHeaders[kSaverColumns] = {QT_TRANSLATE_NOOP("TSaverQuoteModel", "Date"),
    QT_TRANSLATE_NOOP("TSaverQuoteModel", "Quote text"), QT_TRANSLATE_NOOP("TSaverQuoteModel", "Author"),
    QT_TRANSLATE_NOOP("TSaverQuoteModel", "Category")};
const QColor kEvenRow(238, 236, 232);
const QColor kOddRow(233, 230, 226);
constexpr int kValueInset = 2;

QFont GridFont() { return ScreenFont({}); }

// Reads the pick of `row` and puts the cursor back where it was, so painting never moves the
// record the organizer works on. False when the row has no record.
bool VisitRow(const TSaverQuoteModel& model, int row, TSaverPick& pick) {
  // The cursor belongs to the organizer and is shared with it, so its position is noted before
  // GotoRow moves it and set back once the pick has been copied out.
  kivo::TKivoTable* table = model.Table();
  if (table == nullptr || !table->Active()) return false;
  const int64_t current = table->RecNo();
  if (!model.GotoRow(row)) return false;
  try {
    pick = ReadSaverPick(*table);
  } catch (const kivo::EDatabaseError&) {
    // A failed read must also put the cursor back before the error goes on; the callers then
    // decide what an unreadable record looks like.
    table->SetRecNo(current);
    throw;
  }
  table->SetRecNo(current);
  return true;
}

// Draws each cell entirely by itself, without the base class's painting, and measures the text
// while doing so: in best fit a row's height becomes known only when its quotation is laid out
// here.
class TSaverQuoteDelegate : public QStyledItemDelegate {
 public:
  TSaverQuoteDelegate(TSaverQuoteGrid* grid, std::string programFolder)
      : QStyledItemDelegate(grid), grid_(grid), programFolder_(std::move(programFolder)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Saved and restored outside the try, so that the clip, font and pen set by PaintCell are
    // undone even when a read throws halfway.
    painter->save();
    try {
      PaintCell(painter, option, index.row(), index.column());
    } catch (const kivo::EDatabaseError&) {
      // A record that cannot be read leaves its cell blank: no exception crosses the paint.
    }
    painter->restore();
  }

 private:
  void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column) const {
    TSaverPick pick;
    // Every cell reads its record anew, so nothing about a row is cached and the painted values
    // are those of the table at that moment.
    if (!VisitRow(*grid_->Model(), row, pick)) return;
    const QPalette& palette = grid_->palette();
    QColor back = row % 2 == 0 ? kEvenRow : kOddRow, fore = Qt::black;
    if (option.state & QStyle::State_Selected) {
      // The Active group is asked for explicitly, so selected picks keep the same colours while
      // another window or the upper grid has the focus.
      back = palette.color(QPalette::Active, QPalette::Highlight);
      fore = palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    const QRect cell = option.rect;
    const QFont font = GridFont();
    painter->setClipRect(cell);
    painter->fillRect(cell, back);
    painter->setFont(font);
    painter->setPen(fore);
    if (column == scText) {
      const QString text = TextWithLineBreaks(pick.QText);
      const TQuoteTextLayout layout = LayoutQuoteText(font, text, cell, grid_->VisibleQuoteLines());
      // Only a differing height is requested. Applying heights repaints the viewport, so an
      // unconditional request would have every paint cause the next one.
      if (layout.RowHeight != grid_->rowHeight(row)) grid_->RequestRowHeight(row, layout.RowHeight);
      // Intersecting keeps the clip to the cell set above; replacing it could let a tall text
      // spill over the neighbouring rows until the new height is applied.
      painter->setClipRect(layout.TextRect, Qt::IntersectClip);
      painter->drawText(layout.TextRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
      return;
    }
    // A value wider than its column is cut with "…", never clipped mid-letter; a category keeps
    // both ends of its path.
    const QRect room = cell.adjusted(kValueInset, kValueInset, -kValueInset, 0);
    // Must be the font the painter was given, or the text would be cut for the wrong width. The
    // inset comes off both sides: a cell 64 pixels wide leaves 60 for the value.
    const QFontMetrics metrics(font);
    QString text;
    switch (column) {
      case scDate: text = SaverDateText(pick.DateAdded, metrics, room.width()); break;
      case scAuthor: text = metrics.elidedText(QString::fromStdString(pick.AuthorName), Qt::ElideRight, room.width()); break;
      default:
        text = metrics.elidedText(QString::fromStdString(SaverCategoryText(pick.Category, programFolder_)), Qt::ElideMiddle,
                                  room.width());
        break;
    }
    painter->drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }

  TSaverQuoteGrid* grid_;
  std::string programFolder_;
};

}  // namespace

// Sorting is done by the table's index and not in the grid, since a row is simply a position in
// the current index order. Column 1 descending, for example, gives kSaverIndexByQTextNameDesc.
std::string SaverIndexForSort(int column, bool ascending) {
  switch (column) {
    case scDate: return ascending ? kSaverIndexByDateAdded : kSaverIndexByDateAddedDesc;
    case scText: return ascending ? kSaverIndexByQTextName : kSaverIndexByQTextNameDesc;
    case scAuthor: return ascending ? kSaverIndexByAuthorName : kSaverIndexByAuthorNameDesc;
    default: return {};
  }
}

namespace {

// Dates are stored as days counted from 30 December 1899, so 45292 is 1 January 2024. The cast
// drops the fraction, so 45292.75 is the same day.
QDate SaverDate(double days) { return QDate(1899, 12, 30).addDays(qint64(days)); }

}  // namespace

QString SaverDateText(double days) { return QLocale::system().toString(SaverDate(days), QLocale::ShortFormat); }

QString SaverDateText(double days, const QFontMetrics& metrics, int width) {
  const QString whole = SaverDateText(days);
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
  // Turns "dd/MM/yyyy" into "dd/MM/yy". A locale whose short format has no "yyyy" keeps its
  // format, and the date is then only cut to the width.
  format.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
  return metrics.elidedText(QLocale::system().toString(SaverDate(days), format), Qt::ElideRight, width);
}

// ---------------------------------------------------------------------------------------------

TSaverQuoteModel::TSaverQuoteModel(QObject* parent, std::string programFolder)
    : TTableRowModel(parent, kSaverColumns), programFolder_(std::move(programFolder)) {}

// The delegate paints straight from the record and does not come through here. This serves
// whatever else asks for a cell's text, such as the view's keyboard search, and so returns the
// values uncut.
QVariant TSaverQuoteModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  TSaverPick pick;
  try {
    if (!VisitRow(*this, index.row(), pick)) return {};
  } catch (const kivo::EDatabaseError&) {
    // Qt calls this from its own code, which exceptions must not cross; an unreadable record
    // answers like an empty cell.
    return {};
  }
  switch (index.column()) {
    case scDate: return SaverDateText(pick.DateAdded);
    case scText: return TextWithLineBreaks(pick.QText);
    case scAuthor: return QString::fromStdString(pick.AuthorName);
    default: return QString::fromStdString(SaverCategoryText(pick.Category, programFolder_));
  }
}

QVariant TSaverQuoteModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The range check also protects the lookup in kHeaders.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kSaverColumns)
    return tr(kHeaders[section]);
  return {};
}

// ---------------------------------------------------------------------------------------------

TSaverQuoteGrid::TSaverQuoteGrid(QWidget* parent, std::string programFolder)
    : QTableView(parent), model_(new TSaverQuoteModel(this, programFolder)) {
  // The model comes first because the header has no sections until it is set, and the
  // resizeSection calls below would do nothing.
  setModel(model_);
  // The last use of the string: the model took its own copy in the initializer list, so it can be
  // moved here.
  setItemDelegate(new TSaverQuoteDelegate(this, std::move(programFolder)));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QPalette background = palette();
  // The area below the last row shows the Base colour, so it matches the even rows.
  background.setColor(QPalette::Base, kEvenRow);
  setPalette(background);

  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(1);
  // A provisional height for rows not yet painted; painting replaces it with the height the text
  // wants.
  rows->setDefaultSectionSize(TQuoteGrid::kUnpaintedRowHeight);

  QHeaderView* header = horizontalHeader();
  header->setFont(GridFont());
  header->setFixedHeight(TQuoteGrid::kHeaderHeight);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  // Moving a column changes only its visual position. Logical indexes stay the same, so the
  // TSaverColumn tests hold in any arrangement.
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(true);
  KeepCaptionsClearOfSortArrow(header);
  const int widths[kSaverColumns] = {65, 325, 65, 65};
  for (int c = 0; c < kSaverColumns; ++c) header->resizeSection(c, widths[c]);
  SetSortIndicator(sortColumn_, sortAscending_);
  // The header turns its arrow at every click; the arrow follows the sort the organizer makes.
  connect(header, &QHeaderView::sectionClicked, this, [this] { SetSortIndicator(sortColumn_, sortAscending_); });
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { pendingHeights_.Clear(); });
}

void TSaverQuoteGrid::SetVisibleQuoteLines(int lines) {
  // Any value other than 1 means best fit. No height changes here in that case: the repaint lays
  // out the visible rows, and those that need another height request it.
  lines_ = lines == 1 ? 1 : 0;
  if (lines_ == 1) {
    const int height = TextLineHeight(GridFont()) + 4;
    verticalHeader()->setDefaultSectionSize(height);
    // A single line is equally high in every row, so all rows can be set at once without reading a
    // record; the default size set above covers rows that appear later.
    ResizeEveryRow(verticalHeader(), model_->rowCount(), height);
    updateGeometries();
  }
  viewport()->update();
}

// Records the sort and turns the arrow but does not reorder anything; the organizer reads the two
// values back to choose the index when it reopens the store.
void TSaverQuoteGrid::SetSortIndicator(int column, bool ascending) {
  sortColumn_ = column;
  sortAscending_ = ascending;
  horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::vector<int> TSaverQuoteGrid::SelectedRows() const { return SelectedRowsOf(*this); }

void TSaverQuoteGrid::RequestRowHeight(int row, int height) {
  // Heights are collected while painting and applied together through the callback, since resizing
  // rows inside a paint would shift the cells being drawn. A model reset discards those still
  // waiting, as their row numbers may then stand for other picks.
  pendingHeights_.Request(this, row, height, [this] { ApplyRowHeights(); });
}

void TSaverQuoteGrid::paintEvent(QPaintEvent* event) {
  // Has to outlive the base call, which runs the delegate for each visible cell.
  const TPaintReadScope reading(*model_);
  QTableView::paintEvent(event);
}

void TSaverQuoteGrid::ApplyRowHeights() {
  // When Apply returns false there is no further repaint, which ends the round of paint, request
  // and apply once the visible rows have the heights they want.
  if (!pendingHeights_.Apply(verticalHeader(), model_->rowCount())) return;
  updateGeometries();
  viewport()->update();
}

}  // namespace aphora
