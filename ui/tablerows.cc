// The row model of the quotation grids and their selected rows.
#include "ui/tablerows.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <limits>

#include "engine/kivotable.h"

namespace aphora {

TTableRowModel::TTableRowModel(QObject* parent, int columns) : QAbstractTableModel(parent), columns_(columns) {}

void TTableRowModel::ResetRows() {
  // Emptying first makes the views forget every row height, so the new rows start unpainted.
  beginResetModel();
  rows_ = 0;
  endResetModel();
  const int64_t count = table_ != nullptr && table_->Active() ? table_->RecordCount() : 0;
  if (count == 0) return;
  beginResetModel();
  rows_ = int(std::min<int64_t>(count, std::numeric_limits<int>::max()));
  endResetModel();
}

bool TTableRowModel::GotoRow(int row) const {
  if (table_ == nullptr || !table_->Active() || table_->State() != kivo::dsBrowse) return false;
  if (row < 0 || row + 1 > table_->RecordCount()) return false;
  table_->SetRecNo(row + 1);
  return true;
}

int TTableRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TTableRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

std::vector<int> SelectedRowsOf(const QTableView& grid) {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : grid.selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace aphora
