// SPDX-License-Identifier: GPL-3.0-or-later
// The row model of the quotation grids and their selected rows.
#include "ui/tablerows.h"

#include <QHeaderView>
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
  // A missing, closed or empty table stops here with zero rows; only a table with records needs
  // the second reset.
  const int64_t count = table_ != nullptr && table_->Active() ? table_->RecordCount() : 0;
  if (count == 0) return;
  beginResetModel();
  // Qt counts rows in int, so a larger record count is capped.
  rows_ = int(std::min<int64_t>(count, std::numeric_limits<int>::max()));
  endResetModel();
}

bool TTableRowModel::GotoRow(int row) const {
  if (table_ == nullptr || !table_->Active() || table_->State() != kivo::dsBrowse) return false;
  // rows_ dates from the last ResetRows, so the count is asked again: with 5 records, row 4
  // becomes record 5 and row 5 is refused.
  if (row < 0 || row + 1 > table_->RecordCount()) return false;
  table_->SetRecNo(row + 1);
  return true;
}

// Cells have no children, so a valid parent gets 0.
int TTableRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TTableRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

TPaintReadScope::TPaintReadScope(const TTableRowModel& model) {
  kivo::TKivoTable* table = model.Table();
  if (table == nullptr || !table->Active()) return;
  try {
    table->BeginRead();
    // Set only once BeginRead has returned, so the destructor never ends a read that failed to
    // begin.
    table_ = table;
  } catch (const kivo::EDatabaseError&) {
    // The rows read alone.
  }
}

TPaintReadScope::~TPaintReadScope() {
  if (table_ != nullptr) table_->EndRead();
}

std::vector<int> SelectedRowsOf(const QTableView& grid) {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : grid.selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  // Ranges come unordered and may share rows: 4-5 and 2-4 give 4, 5, 2, 3, 4, which ends as 2, 3,
  // 4, 5. unique drops only neighbours, hence the sort first.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void TPendingRowHeights::Request(QObject* grid, int row, int height, std::function<void()> apply) {
  // Tested before the row is added, so only the first note queues a call.
  if (pending_.empty()) QMetaObject::invokeMethod(grid, std::move(apply), Qt::QueuedConnection);
  pending_.emplace_back(row, height);
}

// One row at a time with the header quiet and not painting: a visible resize would place every
// row anew.
bool TPendingRowHeights::Apply(QHeaderView* rows, int rowCount) {
  // The list is taken out before any resize, so a height noted meanwhile starts a new list.
  const std::vector<std::pair<int, int>> pending = std::move(pending_);
  pending_.clear();
  bool changed = false;
  const QSignalBlocker quiet(rows);
  rows->setUpdatesEnabled(false);
  for (const auto& [row, height] : pending) {
    // The grid may have shrunk since the note. A row noted twice ends at its later height.
    if (row >= rowCount || rows->sectionSize(row) == height) continue;
    rows->resizeSection(row, height);
    changed = true;
  }
  rows->setUpdatesEnabled(true);
  return changed;
}

void ResizeEveryRow(QHeaderView* rows, int rowCount, int height) {
  const QSignalBlocker quiet(rows);
  rows->setUpdatesEnabled(false);
  for (int row = 0; row < rowCount; ++row) rows->resizeSection(row, height);
  rows->setUpdatesEnabled(true);
}

}  // namespace aphora
