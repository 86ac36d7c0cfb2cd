// SPDX-License-Identifier: GPL-3.0-or-later
// The organizer's lower grid: the picks of the screen saver quote store, one row per record of its
// "Quote" table in the table's current index order. Like the quote grid, the model keeps no rows:
// row i reads record i + 1 through the organizer's cursor when it is painted.
#pragma once

#include <QCoreApplication>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QTableView>
#include <string>
#include <utility>
#include <vector>

#include "ui/tablerows.h"

namespace kivo {
class TKivoTable;
}

namespace aphora {

enum TSaverColumn { scDate = 0, scText = 1, scAuthor = 2, scCategory = 3 };
inline constexpr int kSaverColumns = 4;

// The store's index that sorts by `column` ("ByDateAdded", "ByQTextNameDesc", ...); "" for the
// category, which does not sort.
std::string SaverIndexForSort(int column, bool ascending);
// A stored date in the desktop's short date format.
QString SaverDateText(double days);
// The same, fitted to `width` pixels of `metrics`: with a two-digit year when the whole year does
// not fit, cut with "…" when that does not fit either.
QString SaverDateText(double days, const QFontMetrics& metrics, int width);

// The store's table, one row per pick.
class TSaverQuoteModel : public TTableRowModel {
  Q_DECLARE_TR_FUNCTIONS(TSaverQuoteModel)

 public:
  TSaverQuoteModel(QObject* parent, std::string programFolder);

  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::string programFolder_;
};

class TSaverQuoteGrid : public QTableView {
 public:
  TSaverQuoteGrid(QWidget* parent, std::string programFolder);

  TSaverQuoteModel* Model() const { return model_; }
  // 0 for best fit (each row as high as its wrapped text), 1 for a single line per row.
  void SetVisibleQuoteLines(int lines);
  int VisibleQuoteLines() const { return lines_; }
  void SetSortIndicator(int column, bool ascending);
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return sortAscending_; }
  std::vector<int> SelectedRows() const;

  // Called while a row is painted with the height its text wants; applied after the paint.
  void RequestRowHeight(int row, int height);

 protected:
  // One read lock for the whole paint, not one for each row.
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyRowHeights();

  TSaverQuoteModel* model_;
  int lines_ = 0;
  int sortColumn_ = scDate;
  bool sortAscending_ = true;
  TPendingRowHeights pendingHeights_;
};

}  // namespace aphora
