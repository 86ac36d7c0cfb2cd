// SPDX-License-Identifier: GPL-3.0-or-later
// The quote grid: the quotations of the open author, one row per record of the "Quote" table in
// the table's current index order. The model keeps no rows: row i reads record i + 1 through the
// main window's cursor when it is painted, so painting costs what the visible rows cost, whatever
// the table's size. Each quotation is drawn in its own font on alternating row colours; a row is
// as high as its wrapped text (best fit) or as a chosen number of text lines.
#pragma once

#include <QCoreApplication>
#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/settings.h"
#include "ui/colors.h"
#include "ui/quotelook.h"
#include "ui/tablerows.h"

namespace kivo {
class TDataSet;
class TKivoTable;
}  // namespace kivo

namespace aphora {

enum TQuoteColumn { qcAuthor = 0, qcText = 1, qcYear = 2, qcRating = 3 };
inline constexpr int kQuoteColumns = 4;

// The index that shows the rows sorted by `column` in the given direction: "ByQTextName",
// "ByQTextNameDesc", "ByYear", ... ; "" for a column that does not sort.
std::string IndexForSort(int column, bool ascending);

// A quotation's text measured for its cell, with the text, font, cell width and lines per row it
// was measured for. A long text also keeps where each of its lines starts, so that a paint lays
// out and draws only the lines in view instead of the whole text.
struct TMeasuredQuote {
  struct TLine {
    int Start = 0;
    int Length = 0;
    qreal Top = 0;  // from the top of the text rectangle
  };
  size_t TextHash = 0;
  int TextLength = 0;
  QString FontKey;
  int CellWidth = 0;
  int Lines = 0;
  TQuoteTextLayout Layout;   // for a cell whose top left corner is (0, 0)
  std::vector<TLine> TextLines;  // empty for a short text, which is drawn whole
  qreal Ascent = 0;
  bool Fits(size_t hash, const QString& text, const QFont& font, int cellWidth, int lines) const {
    return TextHash == hash && TextLength == text.size() && CellWidth == cellWidth && Lines == lines &&
           FontKey == font.key();
  }
};
// Texts longer than this are laid out line by line and drawn only where they are in view.
inline constexpr int kLongQuoteText = 4000;
TMeasuredQuote MeasureQuoteText(const QFont& font, const QString& text, int cellWidth, int lines);
// Draws the measured text into `cell`, only the lines that meet `visible` for a long text.
void DrawMeasuredQuote(QPainter& painter, const TMeasuredQuote& measured, const QString& text, const QRect& cell,
                       const QRect& visible);

// The open author's table (none when no author is open), one row per quotation.
class TQuoteModel : public TTableRowModel {
  Q_DECLARE_TR_FUNCTIONS(TQuoteModel)

 public:
  explicit TQuoteModel(QObject* parent = nullptr);

  // The text of a cell, read from its record; nothing for a row the table no longer has.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

class TQuoteGrid;

// Paints every cell from its record: the quotation in its own font, year and rating in the grid's
// font, row colours after the selection and the row's parity, the screen saver mark.
class TQuoteDelegate : public QStyledItemDelegate {
 public:
  explicit TQuoteDelegate(TQuoteGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // What a double click on a header edge fits the column to: the widest line of the cell.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column) const;

  TQuoteGrid* grid_;
  QPixmap scrSaverMark_;
};

class TQuoteGrid : public QTableView {
 public:
  static constexpr int kUnpaintedRowHeight = 32;
  static constexpr int kHeaderHeight = 18;

  explicit TQuoteGrid(QWidget* parent = nullptr);

  TQuoteModel* Model() const { return model_; }

  // 0 for best fit, 1 to 10 text lines per row; other numbers are ignored. Every row first gets
  // the height of that many lines of the grid's font, then painting sets each row's own height.
  void SetVisibleQuoteLines(int lines);
  int VisibleQuoteLines() const { return visibleQuoteLines_; }
  void SetRowColors(TColor light, TColor dark);
  TColor LightRowColor() const { return lightColor_; }
  TColor DarkRowColor() const { return darkColor_; }
  void SetShowScrSaverMark(bool show);
  bool ShowScrSaverMark() const { return showScrSaverMark_; }
  // Each quotation in its own font and colour (the main window), or all in the grid's font and the
  // window text colour (the screen saver organizer).
  void SetQuoteFontsShown(bool shown);
  bool QuoteFontsShown() const { return quoteFontsShown_; }
  // Whether a selected row keeps the highlight colours while the grid has not the focus (the
  // organizer's grids, where the user picks a row and then presses a button); else it takes the
  // button face, as in the main window.
  void SetSelectionAlwaysHighlighted(bool always) { selectionAlwaysHighlighted_ = always; }
  bool SelectionAlwaysHighlighted() const { return selectionAlwaysHighlighted_; }

  // Shows or hides the "Year" or "Rating" column (other columns are left alone). A column shown
  // again keeps its width: it can no longer be resized by dragging its edge.
  void SetColumnShown(int column, bool shown);
  bool ColumnShown(int column) const { return !isColumnHidden(column); }

  // The sort arrow of the header. A header click leaves the arrow as it was; the window that
  // handles the click (sectionClicked) sets it after the sort it makes.
  void SetSortIndicator(int column, bool ascending);
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return sortAscending_; }

  // Widths and display positions of the four columns, as the settings keep them (hidden columns
  // included). Positions that are not an order of the four columns are ignored.
  std::array<int32_t, kQuoteColumns> ColumnWidths() const;
  void SetColumnWidths(const std::array<int32_t, kQuoteColumns>& widths);
  std::array<int32_t, kQuoteColumns> ColumnPositions() const;
  void SetColumnPositions(const std::array<int32_t, kQuoteColumns>& positions);

  // The selected rows in ascending order, and the focused row (-1 when none).
  std::vector<int> SelectedRows() const;
  int FocusedRow() const;

  // Called while a row is painted with the height its text wants; applied after the paint.
  void RequestRowHeight(int row, int height);
  // The text of the record `id` measured for its cell: measured once and kept until the text, its
  // font, the column's width or the lines per row change, since laying out a long quotation at
  // every paint would make every click wait for it.
  const TMeasuredQuote& MeasuredQuote(int64_t id, const QFont& font, const QString& text, int cellWidth) const;
  // How many texts are kept measured (for tests).
  size_t MeasuredQuoteCount() const { return measured_.size(); }

  void keyboardSearch(const QString& search) override;

 protected:
  // A drag with the mouse does not extend the selection; Shift and Ctrl clicks do.
  void mouseMoveEvent(QMouseEvent* event) override;
  // Selected rows change colour with the grid's focus.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // One read lock for the whole paint, not one for each row.
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyRowHeights();

  TQuoteModel* model_;
  // Until the window applies its settings, the grid looks as they do by default.
  int visibleQuoteLines_ = TMainSettings().VisibleQuoteLines;
  TColor lightColor_ = TMainSettings().SGBkgColor;
  TColor darkColor_ = TMainSettings().SGBkgColor1;
  bool showScrSaverMark_ = true;
  bool quoteFontsShown_ = true;
  bool selectionAlwaysHighlighted_ = false;
  int sortColumn_ = qcText;
  bool sortAscending_ = true;
  std::array<int32_t, kQuoteColumns> hiddenWidths_ = TMainSettings().vstColWidth;
  TPendingRowHeights pendingHeights_;
  // By record ID, for the author file named by measuredFile_.
  mutable std::unordered_map<int64_t, TMeasuredQuote> measured_;
  mutable std::string measuredFile_;
};

}  // namespace aphora
