/*
 * Maps the rows of the quote grid to record positions in the open table, and a sort state to the
 * name of an index. SetTable only stores the pointer, so ResetRows has to follow before the view
 * sees the new table's rows. GotoRow then moves the table's own cursor, which stays where it was
 * put.
 */
#include "quotegrid.h"

#include <QHeaderView>

#include "kivotable.h"

namespace aphora {

QString YearText(int64_t year) {
  if (year == 0) return {};
  return year < 0 ? QString::number(-year) + " BC" : QString::number(year) + " AD";
}

QString RatingText(int64_t rating) { return rating == 0 ? QString() : QString::number(rating) + " %"; }

std::string IndexForSort(int column, bool ascending) {
  const char* base = column == qcText ? "ByQTextName" : column == qcYear ? "ByYear" : column == qcRating ? "ByRating" : "";
  // Without this return, a descending sort on a column that has no index would give the name
  // "Desc".
  if (*base == 0) return "";
  return std::string(base) + (ascending ? "" : "Desc");
}

TQuoteModel::TQuoteModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQuoteModel::SetTable(kivo::TKivoTable* table) { table_ = table; }

void TQuoteModel::ResetRows() {
  beginResetModel();
  // The count is kept until the next reset, so the view sees a steady number of rows even if the
  // table changes meanwhile.
  rows_ = table_ != nullptr && table_->Active() ? static_cast<int>(table_->RecordCount()) : 0;
  endResetModel();
}

bool TQuoteModel::GotoRow(int row) const {
  // Rows count from 0 and records from 1: with 5 records, row 4 goes to record 5 and row 5 is
  // refused.
  if (table_ == nullptr || !table_->Active() || row < 0 || row + 1 > table_->RecordCount()) return false;
  table_->SetRecNo(row + 1);
  return true;
}

int TQuoteModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TQuoteModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant TQuoteModel::data(const QModelIndex&, int) const { return {}; }

QVariant TQuoteModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const kHeaders[] = {"Author", "Quote text", "Year", "Rating"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4) return QString(kHeaders[section]);
  return {};
}

TQuoteGrid::TQuoteGrid(QWidget* parent) : QTableView(parent), model_(new TQuoteModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  verticalHeader()->hide();
  // Comes after setModel, since the header has no sections to hide until the model supplies its
  // columns.
  setColumnHidden(qcAuthor, true);
}

void TQuoteGrid::SetVisibleQuoteLines(int lines) {
  if (lines < 0 || lines > 10) return;
  visibleQuoteLines_ = lines;
}

void TQuoteGrid::SetRowColors(TColor light, TColor dark) {
  lightColor_ = light;
  darkColor_ = dark;
  viewport()->update();
}

void TQuoteGrid::SetShowScrSaverMark(bool show) {
  showScrSaverMark_ = show;
  viewport()->update();
}

void TQuoteGrid::SetColumnShown(int column, bool shown) {
  setColumnHidden(column, !shown);
  if (shown) horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
}

std::vector<int> TQuoteGrid::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model promises no order, so the rows are sorted here.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TQuoteGrid::FocusedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

}  // namespace aphora
