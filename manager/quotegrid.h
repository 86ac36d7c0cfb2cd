// The quote grid: the quotations of the open author, one row per record of the "Quote" table in
// the table's current index order. The model keeps no rows: row i reads record i + 1 through the
// main window's cursor when it is painted, so painting costs what the visible rows cost, whatever
// the table's size. Each quotation is drawn in its own font on alternating row colours; a row is
// as high as its wrapped text (best fit) or as a chosen number of text lines.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <string>
#include <vector>

#include "colors.h"

namespace kivo {
class TKivoTable;
}

namespace aphora {

enum TQuoteColumn { qcAuthor = 0, qcText = 1, qcYear = 2, qcRating = 3 };

// " 44 BC", "1999 AD", "" for 0 (without the leading blank); " %" after a rating, "" for 0.
QString YearText(int64_t year);
QString RatingText(int64_t rating);
// The index that gives a sort state's order: "ByYear", "ByYearDesc", ...; "" for other columns.
std::string IndexForSort(int column, bool ascending);

class TQuoteModel : public QAbstractTableModel {
 public:
  explicit TQuoteModel(QObject* parent = nullptr);

  // The open table, or nullptr when no author is open. The model does not own it.
  void SetTable(kivo::TKivoTable* table);
  kivo::TKivoTable* Table() const { return table_; }
  // Deletes all rows and gives the grid one row per record of the table (none when closed).
  void ResetRows();
  // Moves the cursor to the record of `row`; false when the table is closed or the row lies past
  // the record count (the table changed under the grid).
  bool GotoRow(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  kivo::TKivoTable* table_ = nullptr;
  int rows_ = 0;
};

class TQuoteGrid : public QTableView {
 public:
  explicit TQuoteGrid(QWidget* parent = nullptr);

  TQuoteModel* Model() const { return model_; }

  // 0 for best fit, 1 to 10 text lines per row; other numbers are ignored.
  void SetVisibleQuoteLines(int lines);
  int VisibleQuoteLines() const { return visibleQuoteLines_; }
  void SetRowColors(TColor light, TColor dark);
  TColor LightRowColor() const { return lightColor_; }
  TColor DarkRowColor() const { return darkColor_; }
  void SetShowScrSaverMark(bool show);
  void SetColumnShown(int column, bool shown);
  bool ShowScrSaverMark() const { return showScrSaverMark_; }

  // The selected rows in ascending order, and the focused row (-1 when none).
  std::vector<int> SelectedRows() const;
  int FocusedRow() const;

 private:
  TQuoteModel* model_;
  int visibleQuoteLines_ = 0;
  TColor lightColor_ = 16645629;
  TColor darkColor_ = 15790320;
  bool showScrSaverMark_ = true;
};

}  // namespace aphora
