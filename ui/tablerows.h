// SPDX-License-Identifier: GPL-3.0-or-later
// The row model both quotation grids stand on: grid row i is record i + 1 of an open table in its
// current index order. The model keeps no rows of its own; a row is read from its record when it
// is painted. Also the selected rows of such a grid, and the row heights its painting asks for.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <utility>
#include <vector>

class QHeaderView;
class QTableView;

namespace kivo {
class TKivoTable;
}

namespace aphora {

class TTableRowModel : public QAbstractTableModel {
 public:
  TTableRowModel(QObject* parent, int columns);

  // The open table, or nullptr when there is none. The model does not own it.
  void SetTable(kivo::TKivoTable* table) { table_ = table; }
  kivo::TKivoTable* Table() const { return table_; }
  // Deletes all rows and gives the grid one row per record of the table (none when closed).
  void ResetRows();
  // Moves the cursor to the record of `row`; false when the table is closed, busy with an edit,
  // or the row lies past the record count (the table changed under the grid).
  bool GotoRow(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;

 private:
  kivo::TKivoTable* table_ = nullptr;
  int columns_;
  int rows_ = 0;
};

// Holds the read lock of a grid's table for one paint: the rows painted cost one lock between them
// and show one state of the file. When the lock cannot be had (another program's commit outlasted
// the wait), each row tries on its own, as without it, and a row that cannot be read stays blank.
class TPaintReadScope {
 public:
  explicit TPaintReadScope(const TTableRowModel& model);
  ~TPaintReadScope();
  TPaintReadScope(const TPaintReadScope&) = delete;
  TPaintReadScope& operator=(const TPaintReadScope&) = delete;

 private:
  kivo::TKivoTable* table_ = nullptr;
};

// The rows of `grid` that are selected, each once, in ascending order.
std::vector<int> SelectedRowsOf(const QTableView& grid);

// Row heights that a grid's painting asks for. Changing a row's height inside the paint would start
// another paint within this one, so the heights wait and are applied together once the paint is
// over; the next paint settles the rest.
class TPendingRowHeights {
 public:
  // Notes a row's height; the first note since the last Apply queues `apply` for after the paint.
  void Request(QObject* grid, int row, int height, std::function<void()> apply);
  // Gives the noted rows below `rowCount` their heights; true when a height changed.
  bool Apply(QHeaderView* rows, int rowCount);
  void Clear() { pending_.clear(); }

 private:
  std::vector<std::pair<int, int>> pending_;
};

// Gives every row of a grid one height.
void ResizeEveryRow(QHeaderView* rows, int rowCount, int height);

}  // namespace aphora
