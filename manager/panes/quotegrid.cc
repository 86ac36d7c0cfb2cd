// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/panes/quotegrid.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/kivotable.h"
#include "library/authordb.h"
#include "ui/colors.h"
#include "library/settings.h"
#include "ui/pictures.h"
#include "ui/sortheader.h"

namespace aphora {

namespace {

// Shows the quotations of the open table in a grid whose cells are read from the table at the
// moment they are needed. The model, the delegate's painting and its size hints go through
// VisitRow, which borrows the table's one cursor and puts it back. To paint a quotation, the
// delegate asks the grid for its measured layout, kept by record ID, draws from that, and requests
// a new row height when the layout differs from the row. Those requests are collected and applied
// together after the paint, which then repaints the grid. Sorting is left to the window: the grid
// only names the index and shows the arrow.
constexpr int kMarkSize = 16;
constexpr int kValueInset = 2;
const std::array<const char*, kQuoteColumns> kHeaders = {QT_TRANSLATE_NOOP("TQuoteModel", "Author"),
    QT_TRANSLATE_NOOP("TQuoteModel", "Quote text"), QT_TRANSLATE_NOOP("TQuoteModel", "Year"), QT_TRANSLATE_NOOP("TQuoteModel", "Rating")};

// Measured texts kept at most; beyond it they are measured again as they come into view.
constexpr size_t kMeasuredQuotesKept = 20000;

// Everything a cell shows, read from its record in one visit.
struct TCellRecord {
  // Only the members that belong to the column asked for are filled; the others keep these
  // defaults.
  int64_t Id = 0;
  TStoredFont Font;
  QString Text;
  bool OnScrSaver = false;
  int64_t Year = 0;
  int64_t Rating = 0;
};

// Reads just the fields the column needs, so a Year or Rating cell never fetches the quotation
// text. For the Author column nothing is read and the record stays at its defaults.
TCellRecord ReadCellRecord(const kivo::TKivoTable& table, int column) {
  TCellRecord record;
  switch (column) {
    case qcText:
      record.Id = table.FieldByName("ID").AsInteger();
      record.Font = ReadGridFont(table);
      record.Text = TextWithLineBreaks(table.FieldByName(kFieldQText).AsString());
      record.OnScrSaver = table.FieldByName(kFieldOnScrSaver).AsBoolean();
      break;
    case qcYear: record.Year = table.FieldByName(kFieldYear).AsInteger(); break;
    case qcRating: record.Rating = table.FieldByName(kFieldRating).AsInteger(); break;
    default: break;
  }
  return record;
}

// Reads the cell of `row` through the model's cursor and puts the cursor back where it was, so
// that painting never moves the record the window works on. False when the row has no record.
bool VisitRow(const TQuoteModel& model, int row, int column, TCellRecord& record) {
  kivo::TKivoTable* table = model.Table();
  if (table == nullptr || !table->Active()) return false;
  // The position must be taken before GotoRow moves the cursor.
  const int64_t current = table->RecNo();
  if (!model.GotoRow(row)) return false;
  try {
    record = ReadCellRecord(*table, column);
  } catch (const kivo::EDatabaseError&) {
    // The cursor goes back on a read error too; the error then travels on to data, paint or
    // sizeHint, which turn it into an empty result.
    table->SetRecNo(current);
    throw;
  }
  table->SetRecNo(current);
  return true;
}

}  // namespace

std::string IndexForSort(int column, bool ascending) {
  switch (column) {
    case qcText: return ascending ? kIndexByQTextName : kIndexByQTextNameDesc;
    case qcYear: return ascending ? kIndexByYear : kIndexByYearDesc;
    case qcRating: return ascending ? kIndexByRating : kIndexByRatingDesc;
    default: return {};
  }
}

TMeasuredQuote MeasureQuoteText(const QFont& font, const QString& text, int cellWidth, int lines) {
  TMeasuredQuote measured;
  // These five values are what TMeasuredQuote::Fits compares later; anything else that came to
  // influence the layout would have to be added both here and there, or stale layouts would be
  // reused.
  measured.TextHash = qHash(text);
  measured.TextLength = int(text.size());
  measured.FontKey = font.key();
  measured.CellWidth = cellWidth;
  measured.Lines = lines;
  const QRect cell(0, 0, cellWidth, TQuoteGrid::kUnpaintedRowHeight);
  // A text of exactly 4000 characters still takes this way. TextLines stays empty, which
  // DrawMeasuredQuote takes as the sign to draw the text whole.
  if (text.size() <= kLongQuoteText) {
    measured.Layout = LayoutQuoteText(font, text, cell, lines);
    return measured;
  }
  // Broken into lines as a word-wrapped drawText would break it: line breaks of the text end a
  // line, and one line follows the next with the font's leading between them.
  const QRect area = cell.marginsRemoved(kQuoteTextInset);
  // A very narrow column can leave nothing between the insets; the lines still need a positive
  // width.
  const int width = std::max(1, area.width());
  QString laidOut = text;
  // One character replaces one character, so the line starts and lengths found here also index the
  // unchanged text that DrawMeasuredQuote cuts its pieces from.
  laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(laidOut, font);
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  const QFontMetricsF metrics(font);
  measured.Ascent = metrics.ascent();
  qreal height = 0;
  layout.beginLayout();
  // With best fit (0 lines) the loop runs until the text is used up; with 3 lines it stops after
  // the third, so the rest of a long text is not laid out.
  for (int n = 0; lines == 0 || n < lines; ++n) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (n > 0) height += metrics.leading();
    measured.TextLines.push_back({line.textStart(), line.textLength(), height});
    height += line.height();
  }
  layout.endLayout();
  // With a chosen number of lines the height comes from the font alone, so a text with fewer lines
  // still gets the full row.
  if (lines > 0) {
    const int textHeight = TextLineHeight(font) * lines;
    measured.Layout.RowHeight = textHeight + kQuoteRowPadding;
    measured.Layout.TextRect = QRect(area.left(), area.top(), width, textHeight);
  } else {
    // Rounded up so that the last line does not lose a fraction of a pixel to the clipping.
    const int textHeight = int(std::ceil(height));
    measured.Layout.RowHeight = std::max(kMinQuoteRowHeight, textHeight + kQuoteRowPadding);
    measured.Layout.TextRect = QRect(area.left(), area.top(), width, textHeight);
  }
  return measured;
}

void DrawMeasuredQuote(QPainter& painter, const TMeasuredQuote& measured, const QString& text, const QRect& cell,
                       const QRect& visible) {
  // The layout was measured for a cell at (0, 0), so one measurement serves wherever the row is
  // scrolled to.
  const QRect textRect = measured.Layout.TextRect.translated(cell.topLeft());
  // The painter's clip stays narrowed on return; a caller that goes on drawing in the cell has to
  // set it again.
  painter.setClipRect(textRect, Qt::IntersectClip);
  if (measured.TextLines.empty()) {
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return;
  }
  const qreal lineHeight = QFontMetricsF(painter.font()).height();
  const qreal from = visible.top() - textRect.top() - lineHeight;
  const qreal to = visible.bottom() - textRect.top();
  // The tops ascend in the order the lines were laid out, which the binary search relies on.
  auto line = std::lower_bound(measured.TextLines.begin(), measured.TextLines.end(), from,
                               [](const TMeasuredQuote::TLine& l, qreal top) { return l.Top < top; });
  for (; line != measured.TextLines.end() && line->Top <= to; ++line) {
    QString piece = text.mid(line->Start, line->Length);
    while (!piece.isEmpty() && (piece.back() == QLatin1Char('\n') || piece.back() == QChar::LineSeparator)) piece.chop(1);
    // Drawing at a point places the baseline, not the top, hence the added ascent.
    painter.drawText(QPointF(textRect.left(), textRect.top() + line->Top + measured.Ascent), piece);
  }
}

// ---------------------------------------------------------------------------------------------

TQuoteModel::TQuoteModel(QObject* parent) : TTableRowModel(parent, kQuoteColumns) {}

QVariant TQuoteModel::data(const QModelIndex& index, int role) const {
  // The Author column is turned away here, so the default case below is left with the rating.
  if (role != Qt::DisplayRole || !index.isValid() || index.column() == qcAuthor) return {};
  TCellRecord record;
  try {
    if (!VisitRow(*this, index.row(), index.column(), record)) return {};
  } catch (const kivo::EDatabaseError&) {
    return {};
  }
  switch (index.column()) {
    case qcText: return record.Text;
    case qcYear: return YearText(record.Year);
    default: return RatingText(record.Rating);
  }
}

// The table holds the untranslated captions; they are translated at each request.
QVariant TQuoteModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kQuoteColumns)
    return tr(kHeaders[size_t(section)]);
  return {};
}

// ---------------------------------------------------------------------------------------------

TQuoteDelegate::TQuoteDelegate(TQuoteGrid* grid)
    : QStyledItemDelegate(grid), grid_(grid), scrSaverMark_(Picture(TPicture::ScreenSaverMark).pixmap(kMarkSize, kMarkSize)) {}

void TQuoteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  try {
    PaintCell(painter, option, index.row(), index.column());
  } catch (const kivo::EDatabaseError&) {
    // A record that cannot be read (the file was damaged under the grid) leaves its cell blank:
    // an exception must not cross the paint event.
  }
  // Reached after a database error as well, so the clip, font and pen that PaintCell set do not
  // leak into the next cell.
  painter->restore();
}

void TQuoteDelegate::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column) const {
  TCellRecord record;
  if (!VisitRow(*grid_->Model(), row, column, record)) return;

  // Year and rating cells use the default stored font, as do quotations when their own fonts are
  // switched off.
  const bool ownFont = column == qcText && grid_->QuoteFontsShown();
  const QFont font = ScreenFont(ownFont ? record.Font : TStoredFont{});
  const QPalette& palette = grid_->palette();
  const QColor fontColor = ownFont ? ToQColor(record.Font.Color) : palette.color(QPalette::Active, QPalette::Text);
  QColor back, fore = fontColor;
  // A selected row without focus takes the button colour but keeps its text colour, unless the
  // grid is set to keep the highlight.
  if ((option.state & QStyle::State_Selected) && (grid_->hasFocus() || grid_->SelectionAlwaysHighlighted())) {
    back = palette.color(QPalette::Active, QPalette::Highlight);
    fore = palette.color(QPalette::Active, QPalette::HighlightedText);
  } else if (option.state & QStyle::State_Selected) {
    back = palette.color(QPalette::Active, QPalette::Button);
  } else {
    static const TMainSettings defaults;
    // The shade follows the row's place in the grid, not its record: row 0 is light, row 1 dark,
    // whatever the sort order.
    back = row % 2 == 0 ? RowBackground(grid_->LightRowColor(), defaults.SGBkgColor, palette, QPalette::Base)
                        : RowBackground(grid_->DarkRowColor(), defaults.SGBkgColor1, palette, QPalette::AlternateBase);
  }
  // Whatever the colours of the row, the palette and the quotation, the text reads on its cell.
  fore = ReadableOn(fore, back);

  const QRect cell = option.rect;
  painter->setClipRect(cell);
  painter->fillRect(cell, back);
  painter->setFont(font);
  painter->setPen(fore);

  if (column == qcText) {
    // The reference points into the grid's store, which a later MeasuredQuote call may empty, so
    // it is used up within this cell.
    const TMeasuredQuote& measured = grid_->MeasuredQuote(record.Id, font, record.Text, cell.width());
    // The height is only requested here, since resizing rows in the middle of a paint would move
    // the cells being painted. A row still 32 high whose text wants 60 is drawn cut off now and in
    // full at the repaint after ApplyRowHeights.
    if (measured.Layout.RowHeight != grid_->rowHeight(row)) grid_->RequestRowHeight(row, measured.Layout.RowHeight);
    DrawMeasuredQuote(*painter, measured, record.Text, cell, cell.intersected(grid_->viewport()->rect()));
    if (grid_->ShowScrSaverMark() && record.OnScrSaver) {
      // DrawMeasuredQuote left the clip at the text rectangle, which would cut off a mark standing
      // in the inset.
      painter->setClipRect(cell);
      // The mark is 16 wide and starts 18 before the right edge, leaving 2 pixels: in a cell from
      // 100 to 400 it covers 382 to 398.
      painter->drawPixmap(cell.x() + cell.width() - 18, cell.y() + 1, scrSaverMark_);
    }
  } else {
    const QString text = column == qcYear ? YearText(record.Year) : RatingText(record.Rating);
    painter->drawText(cell.adjusted(kValueInset, kValueInset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}

QSize TQuoteDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  TCellRecord record;
  try {
    if (!VisitRow(*grid_->Model(), index.row(), index.column(), record)) return {};
  } catch (const kivo::EDatabaseError&) {
    return {};
  }
  if (index.column() != qcText) {
    const QString text = index.column() == qcYear ? YearText(record.Year) : RatingText(record.Rating);
    // One inset lies to the left of the text, as PaintCell draws it, and two are left free to its
    // right.
    return {QFontMetrics(ScreenFont({})).horizontalAdvance(text) + 3 * kValueInset, kMinQuoteRowHeight};
  }
  // The widest line, but never wider than the grid shows: a long line wraps instead.
  const QFontMetrics metrics(ScreenFont(record.Font));
  int widest = 0;
  for (const QString& line : record.Text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  // With a widest line of 900 and a viewport of 600 the hint is 600.
  const int width = std::min(widest + kQuoteTextInset.left() + kQuoteTextInset.right(), grid_->viewport()->width());
  return {width, kMinQuoteRowHeight};
}

// ---------------------------------------------------------------------------------------------

TQuoteGrid::TQuoteGrid(QWidget* parent) : QTableView(parent), model_(new TQuoteModel(this)) {
  // The model comes first: the header has no sections to size, hide or mark before it knows the
  // columns.
  setModel(model_);
  setItemDelegate(new TQuoteDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setTabKeyNavigation(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  QHeaderView* rows = verticalHeader();
  rows->hide();
  // Lets rows be lower than the minimum the style would otherwise impose.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kUnpaintedRowHeight);

  QHeaderView* header = horizontalHeader();
  header->setFont(ScreenFont({}));
  header->setFixedHeight(kHeaderHeight);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setSortIndicatorShown(true);
  KeepCaptionsClearOfSortArrow(header);
  SetColumnWidths(hiddenWidths_);
  // The column stays hidden, because SetColumnShown accepts only Year and Rating.
  setColumnHidden(qcAuthor, true);
  SetSortIndicator(sortColumn_, sortAscending_);
  // The header turns its arrow at every click; the arrow follows the sort the window makes.
  connect(header, &QHeaderView::sectionClicked, this, [this] { SetSortIndicator(sortColumn_, sortAscending_); });
  // Requested heights are kept by row number, and after a reset the same number may mean another
  // record.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { pendingHeights_.Clear(); });
}

void TQuoteGrid::SetVisibleQuoteLines(int lines) {
  if (lines < 0 || lines > 10) return;
  visibleQuoteLines_ = lines;
  const int height = TextLineHeight(ScreenFont({})) * lines + 4;
  ResizeEveryRow(verticalHeader(), model_->rowCount(), height);
  updateGeometries();
  viewport()->update();
}

void TQuoteGrid::SetRowColors(TColor light, TColor dark) {
  lightColor_ = light;
  darkColor_ = dark;
  viewport()->update();
}

void TQuoteGrid::SetQuoteFontsShown(bool shown) {
  quoteFontsShown_ = shown;
  // A repaint is enough, since a quotation whose font changes with this no longer matches its kept
  // font key and is measured anew.
  viewport()->update();
}

void TQuoteGrid::SetShowScrSaverMark(bool show) {
  showScrSaverMark_ = show;
  viewport()->update();
}

void TQuoteGrid::SetColumnShown(int column, bool shown) {
  // Returning when nothing changes also protects the stored width: hiding a hidden column again
  // would store 0.
  if ((column != qcYear && column != qcRating) || shown == ColumnShown(column)) return;
  if (!shown) {
    // Read before hiding, because a hidden column reports a width of 0.
    hiddenWidths_[size_t(column)] = columnWidth(column);
    setColumnHidden(column, true);
    return;
  }
  setColumnHidden(column, false);
  horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
}

void TQuoteGrid::SetSortIndicator(int column, bool ascending) {
  // Both values are remembered so that the click handler can put the arrow back after the header
  // has turned it.
  sortColumn_ = column;
  sortAscending_ = ascending;
  horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::array<int32_t, kQuoteColumns> TQuoteGrid::ColumnWidths() const {
  std::array<int32_t, kQuoteColumns> widths{};
  // Hidden columns report the stored width instead of 0, so saving the settings does not lose it.
  for (int c = 0; c < kQuoteColumns; ++c) widths[size_t(c)] = isColumnHidden(c) ? hiddenWidths_[size_t(c)] : columnWidth(c);
  return widths;
}

void TQuoteGrid::SetColumnWidths(const std::array<int32_t, kQuoteColumns>& widths) {
  for (int c = 0; c < kQuoteColumns; ++c) {
    hiddenWidths_[size_t(c)] = widths[size_t(c)];
    // A hidden column keeps the width for when it is shown again.
    horizontalHeader()->resizeSection(c, widths[size_t(c)]);
  }
}

std::array<int32_t, kQuoteColumns> TQuoteGrid::ColumnPositions() const {
  std::array<int32_t, kQuoteColumns> positions{};
  // The index is the column and the value its place on screen: {0, 2, 1, 3} shows Year before the
  // quotation text.
  for (int c = 0; c < kQuoteColumns; ++c) positions[size_t(c)] = horizontalHeader()->visualIndex(c);
  return positions;
}

void TQuoteGrid::SetColumnPositions(const std::array<int32_t, kQuoteColumns>& positions) {
  // Duplicates or numbers out of range are refused here; the search below therefore finds a column
  // for every position.
  if (!std::is_permutation(positions.begin(), positions.end(), std::array<int32_t, kQuoteColumns>{0, 1, 2, 3}.begin())) return;
  QHeaderView* header = horizontalHeader();
  // Positions are filled from left to right, so each move takes a column from its place or further
  // right and leaves the finished ones alone. For {0, 3, 1, 2} from the natural order, column 2
  // moves to place 1, then column 3 to place 2, and column 1 ends up at place 3.
  for (int position = 0; position < kQuoteColumns; ++position) {
    const auto column = int(std::find(positions.begin(), positions.end(), position) - positions.begin());
    header->moveSection(header->visualIndex(column), position);
  }
}

std::vector<int> TQuoteGrid::SelectedRows() const { return SelectedRowsOf(*this); }

int TQuoteGrid::FocusedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TQuoteGrid::RequestRowHeight(int row, int height) {
  pendingHeights_.Request(this, row, height, [this] { ApplyRowHeights(); });
}

const TMeasuredQuote& TQuoteGrid::MeasuredQuote(int64_t id, const QFont& font, const QString& text, int cellWidth) const {
  const std::string file = model_->Table() != nullptr ? model_->Table()->DatabaseName() : std::string();
  // Record IDs tell quotations apart only within one file, so another file empties the store. The
  // size is checked before anything is added, so the store never holds more than
  // kMeasuredQuotesKept entries.
  if (file != measuredFile_ || measured_.size() >= kMeasuredQuotesKept) {
    measured_.clear();
    measuredFile_ = file;
  }
  const size_t hash = qHash(text);
  auto found = measured_.find(id);
  // The hash and length stand in for the text, so the store needs no copy of each quotation.
  if (found != measured_.end() && found->second.Fits(hash, text, font, cellWidth, visibleQuoteLines_)) return found->second;
  // An outdated entry is replaced under the same ID, so there is at most one measurement per
  // record.
  return measured_[id] = MeasureQuoteText(font, text, cellWidth, visibleQuoteLines_);
}

void TQuoteGrid::ApplyRowHeights() {
  // The row the user went to (Ctrl+End, say) was placed in view with the heights rows have before
  // they are painted; it stays in view with the heights its painting gives.
  const QModelIndex current = currentIndex();
  // Must be asked before the heights change; afterwards the row may already have been pushed out
  // of view.
  const bool currentInView = current.isValid() && viewport()->rect().contains(visualRect(current));
  if (!pendingHeights_.Apply(verticalHeader(), model_->rowCount())) return;
  // Brings the scroll ranges up to date with the new heights before the position of the current
  // row is checked again.
  updateGeometries();
  // Scrolls only if the row was fully in view before and is not now, so a user who scrolled away
  // from the current row is not pulled back.
  if (currentInView && !viewport()->rect().contains(visualRect(current))) scrollTo(current);
  viewport()->update();
}

void TQuoteGrid::keyboardSearch(const QString&) {
  // Searching by typed letters would read every record of the table; the grid has no such search.
}

void TQuoteGrid::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton) return;
  QTableView::mouseMoveEvent(event);
}

void TQuoteGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // PaintCell chooses the selection colours by hasFocus, so selected rows have to be painted again
  // when the focus comes or goes.
  viewport()->update();
}

void TQuoteGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

void TQuoteGrid::paintEvent(QPaintEvent* event) {
  // The scope has to be a named object that lives to the end of the function, so that it spans the
  // record reads the delegate makes during the base class's paint.
  const TPaintReadScope reading(*model_);
  QTableView::paintEvent(event);
}

}  // namespace aphora
