// SPDX-License-Identifier: GPL-3.0-or-later
// The change watch and the kept rows of a record grid.
#include "ui/livechanges.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "engine/kivotable.h"
#include "ui/tablerows.h"

namespace aphora {

namespace {

// Rows above and below the view whose heights are kept, so that scrolling a little after a reload
// meets rows already measured.
constexpr int kKeptHeightMargin = 20;

}  // namespace

// Gathers notices of changed files and folders until they have been quiet for the delay, then
// hands the whole set to OnChanged. For a grid on a table file, FollowTableFile reopens or
// refreshes the table when the file was replaced or changed; TKeptRows notes the selection,
// current cell, row heights and scroll position before that and puts them back after it.
TChangeWatch::TChangeWatch(QObject* parent, int delayMs) : QObject(parent), watcher_(this), timer_(this) {
  timer_.setSingleShot(true);
  timer_.setInterval(delayMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Report(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) { Note(path); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) { Note(path); });
}

// A modal window counts only when it is not `window` itself; an open popup or a held mouse button
// counts in any window.
bool UserBusyOver(const QWidget* window) {
  const QWidget* modal = QApplication::activeModalWidget();
  return (modal != nullptr && modal != window) || QApplication::activePopupWidget() != nullptr ||
         QApplication::mouseButtons() != Qt::NoButton;
}

// Paths no longer wanted also leave pending_, so a burst under way does not report them. The timer
// may still fire then, and Report finds nothing to do.
void TChangeWatch::SetPaths(const QSet<QString>& paths) {
  QStringList gone;
  for (const QString& path : wanted_)
    if (!paths.contains(path)) gone << path;
  if (!gone.isEmpty()) watcher_.removePaths(gone);
  for (const QString& path : gone) pending_.remove(path);
  wanted_ = paths;
  Rearm({});
}

void TChangeWatch::Note(const QString& path) {
  pending_.insert(path);
  // Every notice puts the report off again: a burst ends when the file has been quiet a while.
  timer_.start();
}

void TChangeWatch::Report() {
  if (pending_.isEmpty()) return;
  if (Busy && Busy()) {
    // The notices stay in pending_, and the question is asked again after another delay.
    timer_.start();
    return;
  }
  // The set is emptied and the watches renewed before OnChanged runs, so that a change made while
  // it works is noted for the next report.
  const QSet<QString> changed = std::exchange(pending_, {});
  Rearm(changed);
  if (OnChanged) OnChanged(changed);
}

// A changed path may name another file now (renamed over) than the one the watch was set on, and
// a removed one is dropped by the watcher: each is watched anew, under its name.
void TChangeWatch::Rearm(const QSet<QString>& changed) {
  const QStringList watchedFiles = watcher_.files();
  const QStringList watchedFolders = watcher_.directories();
  QSet<QString> watched(watchedFiles.begin(), watchedFiles.end());
  watched.unite(QSet<QString>(watchedFolders.begin(), watchedFolders.end()));
  QStringList again, add;
  for (const QString& path : changed)
    if (wanted_.contains(path) && watched.contains(path)) again << path;
  if (!again.isEmpty()) watcher_.removePaths(again);
  // A path that does not exist now is left out but stays wanted; the next SetPaths or report tries
  // it again.
  for (const QString& path : wanted_)
    if ((!watched.contains(path) || again.contains(path)) && QFileInfo::exists(path)) add << path;
  if (!add.isEmpty()) watcher_.addPaths(add);
}

// ---------------------------------------------------------------------------------------------

TKeptRows::TKeptRows(QTableView& grid) : grid_(grid) {
  const auto* model = dynamic_cast<const TTableRowModel*>(grid.model());
  const kivo::TKivoTable* table = model != nullptr ? model->Table() : nullptr;
  if (table == nullptr || !table->Active()) return;
  kept_ = true;
  for (const int row : SelectedRowsOf(grid)) selected_.push_back(table->BookmarkAtRecNo(row + 1));
  const QModelIndex current = grid.currentIndex();
  if (current.isValid()) {
    currentRow_ = current.row();
    currentColumn_ = current.column();
    current_ = table->BookmarkAtRecNo(currentRow_ + 1);
  }
  const int top = grid.rowAt(0);
  if (top < 0) return;
  top_ = table->BookmarkAtRecNo(top + 1);
  // Negative when the top row is partly scrolled off: -5 when it starts five pixels above the
  // view.
  topOffset_ = grid.rowViewportPosition(top);
  int bottom = grid.rowAt(grid.viewport()->height() - 1);
  // The rows end above the view's lower edge, so the last one is the bottom.
  if (bottom < 0) bottom = model->rowCount() - 1;
  const int from = std::max(0, top - kKeptHeightMargin);
  const int to = std::min(model->rowCount() - 1, bottom + kKeptHeightMargin);
  for (int row = from; row <= to; ++row) heights_[table->BookmarkAtRecNo(row + 1)] = grid.rowHeight(row);
}

void TKeptRows::Restore() {
  const auto* model = dynamic_cast<const TTableRowModel*>(grid_.model());
  const kivo::TKivoTable* table = model != nullptr ? model->Table() : nullptr;
  if (!kept_ || table == nullptr || !table->Active()) return;
  const int rows = model->rowCount();
  std::unordered_map<int32_t, int> rowOf;
  rowOf.reserve(size_t(rows));
  for (int row = 0; row < rows; ++row) rowOf.emplace(table->BookmarkAtRecNo(row + 1), row);
  auto find = [&](int32_t bookmark) {
    const auto found = rowOf.find(bookmark);
    return found == rowOf.end() ? -1 : found->second;
  };

  QHeaderView* header = grid_.verticalHeader();
  {
    // The grid does not hear of each single resize; doItemsLayout below lays the rows out once.
    const QSignalBlocker quiet(header);
    for (const auto& [bookmark, height] : heights_)
      if (const int row = find(bookmark); row >= 0) header->resizeSection(row, height);
  }

  std::vector<int> selected;
  for (const int32_t bookmark : selected_)
    if (const int row = find(bookmark); row >= 0) selected.push_back(row);
  std::sort(selected.begin(), selected.end());
  QItemSelection selection;
  const int lastColumn = model->columnCount() - 1;
  // Neighbouring rows are joined into one range, which needs them sorted: 2, 3, 4 and 7 give 2 to
  // 4 and 7.
  for (size_t i = 0; i < selected.size();) {
    size_t j = i;
    while (j + 1 < selected.size() && selected[j + 1] == selected[j] + 1) ++j;
    selection.select(model->index(selected[i], 0), model->index(selected[j], lastColumn));
    i = j + 1;
  }
  QItemSelectionModel* selectionModel = grid_.selectionModel();
  // A current record that is gone leaves the current row where it was, as far as the rows reach.
  int current = current_ >= 0 ? find(current_) : -1;
  // With row 9 current and 8 rows left this gives row 7; with no rows left it stays negative and
  // no cell is made current.
  if (current < 0 && currentRow_ >= 0) current = std::min(currentRow_, rows - 1);
  // NoUpdate moves the current cell alone; the next call replaces the selection.
  if (current >= 0) selectionModel->setCurrentIndex(model->index(current, currentColumn_), QItemSelectionModel::NoUpdate);
  selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);

  const int top = top_ >= 0 ? find(top_) : -1;
  if (top < 0) return;
  grid_.doItemsLayout();
  const bool perPixel = grid_.verticalScrollMode() == QAbstractItemView::ScrollPerPixel;
  // Scrolling comes last, because making a cell current can scroll the grid. By pixels, a row at
  // 600 with an offset of -5 gives 605; otherwise the bar counts rows.
  grid_.verticalScrollBar()->setValue(perPixel ? header->sectionPosition(top) - topOffset_ : top);
}

// ---------------------------------------------------------------------------------------------

TFileIdentity FileIdentity(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {0, 0};
  return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// Returns whether the rows were shown anew. A missing file leaves the grid and `opened` as they
// are, so a file that later takes its place is still compared with the one last opened. `opened`
// changes only after reopen() returns, so an exception from it leaves the next call to try again.
bool FollowTableFile(kivo::TKivoTable& table, const std::string& path, TFileIdentity& opened, QTableView& grid,
                     const std::function<void()>& reopen, const std::function<void()>& showRows) {
  const TFileIdentity now = FileIdentity(path);
  if (now == TFileIdentity{0, 0}) return false;
  // Made before the table is touched, as it reads the bookmarks of the rows still shown.
  TKeptRows kept(grid);
  if (now != opened) {
    reopen();
    opened = now;
  } else if (table.Active() && table.FileChanged()) {
    try {
      table.Refresh();
    } catch (const std::exception&) {
      // A file that cannot be read any more shows no rows, as when it is opened so.
      table.Close();
    }
  } else {
    return false;
  }
  showRows();
  kept.Restore();
  return true;
}

}  // namespace aphora
