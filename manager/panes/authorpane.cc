// SPDX-License-Identifier: GPL-3.0-or-later
// The author list pane: filling it from a folder, finding a name in it, reporting the author the
// user chose, and dragging the selected authors out to the category tree.
#include "manager/panes/authorpane.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "library/layout.h"
#include "manager/panes/categpane.h"
#include "manager/panes/panes.h"
#include "ui/pictures.h"

namespace aphora {

TAuthorPane::TAuthorPane(QWidget* parent) : QTreeView(parent) {
  model_ = new QStandardItemModel(this);
  model_->setHorizontalHeaderLabels({tr("Name")});
  // Sorting compares the key that AuthorRow stores beside each name, not the text shown, so a row
  // added without that key would not be ordered by its name.
  model_->setSortRole(crSortKey);
  setModel(model_);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setUniformRowHeights(true);
  setAlternatingRowColors(true);
  setSortingEnabled(true);
  // With sorting enabled, moving the indicator sorts the model too. List reads the direction back
  // from the header, so the order the user picked there outlives a refill.
  header()->setSortIndicator(0, Qt::AscendingOrder);
  header()->setStretchLastSection(true);
  header()->setSectionsMovable(false);

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            if (quiet_) return;
            // Selecting all names no single row and chooses nobody.
            const QModelIndexList added = selected.indexes();
            const QModelIndexList removed = deselected.indexes();
            // Both lists hold only what changed. The model has one column, so one index stands for
            // one row, and a second column would break these size tests. Clicking from row 2 to
            // row 5 adds row 5 and removes row 2, which reports row 5. A Ctrl+click that takes row
            // 5 out adds nothing and removes one, which reports row 5 although it is no longer
            // selected.
            if (added.size() == 1) emit AuthorChosen(model_->itemFromIndex(added.first()));
            else if (added.isEmpty() && removed.size() == 1) emit AuthorChosen(model_->itemFromIndex(removed.first()));
            else emit SelectionChanged();
          });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit SelectionChanged(); });
  connect(this, &QTreeView::doubleClicked, this, [this] { emit EditRequested(); });
}

void TAuthorPane::contextMenuEvent(QContextMenuEvent* event) { emit MenuRequested(event->globalPos()); }

void TAuthorPane::startDrag(Qt::DropActions) {
  const std::vector<std::string> names = SelectedNames();
  if (names.empty()) return;
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kAuthorsMime, list.join('\n').toUtf8());
  drag->setMimeData(mime);
  drag->setPixmap(Picture(TPicture::Author).pixmap(16, 16));
  // exec() returns once the drag has ended. Qt disposes of the drag object, which owns the mime
  // data, so neither is deleted here.
  drag->exec(Qt::MoveAction);
}

std::vector<std::string> TAuthorPane::SelectedNames() const {
  QModelIndexList rows = selectionModel()->selectedRows();
  // selectedRows() promises no order, so the rows are sorted by row number, which counts among
  // siblings.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::string> names;
  for (const QModelIndex& index : rows) names.push_back(index.data().toString().toStdString());
  return names;
}

int TAuthorPane::SelectedCount() const { return int(selectionModel()->selectedRows().size()); }

QStandardItem* TAuthorPane::FocusedRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? model_->itemFromIndex(index) : nullptr;
}

namespace {

// The row data that marks a conflict copy: the author it belongs to.
constexpr int crConflictOwner = Qt::UserRole + 20;

QStandardItem* AuthorRow(const QIcon& icon, const std::string& name) {
  auto* row = new QStandardItem(icon, QString::fromStdString(name));
  row->setData(AsciiSortKey(row->text()), crSortKey);
  row->setEditable(false);
  return row;
}

}  // namespace

std::string TAuthorPane::ConflictCopyOwnerOf(const QStandardItem* row) {
  // AuthorRow leaves this role unset and List fills it for copies, so an author's row yields an
  // empty string, as a null row does.
  return row != nullptr ? row->data(crConflictOwner).toString().toStdString() : std::string();
}

int TAuthorPane::List(const std::string& folder) {
  TQuiet quiet(*this);
  model_->removeRows(0, model_->rowCount());
  int count = 0;
  // Authors go in before the copies, because each copy looks for its author among the rows already
  // there.
  for (const std::string& name : ListAuthorFiles(folder)) {
    model_->appendRow(AuthorRow(Picture(TPicture::Author), name));
    ++count;
  }
  const QIcon mark = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  bool copiesUnder = false;
  for (const TConflictCopyFile& copy : ListConflictCopies(folder)) {
    QStandardItem* row = AuthorRow(mark, copy.Name);
    const QString owner = QString::fromStdString(copy.Owner);
    row->setData(owner, crConflictOwner);
    row->setToolTip(tr("A copy made by the sync tool. Select it to merge it into %1.").arg(owner));
    QStandardItem* parent = nullptr;
    // The first row without an owner whose text matches in any letter case becomes the parent. The
    // owner test keeps a copy standing on its own from adopting another copy. With three authors,
    // one copy that finds its author and one that does not, the count returned is 4.
    for (int i = 0; i < model_->rowCount() && parent == nullptr; ++i)
      if (model_->item(i)->data(crConflictOwner).isNull() && model_->item(i)->text().compare(owner, Qt::CaseInsensitive) == 0)
        parent = model_->item(i);
    if (parent != nullptr) {
      parent->appendRow(row);
      copiesUnder = true;
    } else {
      model_->appendRow(row);
      ++count;
    }
  }
  // Appending does not sort, so the order is made here, once all rows and their children are in.
  model_->sort(0, header()->sortIndicatorOrder());
  // A copy is seen under its author at once, and the branch mark shows why it is indented.
  setRootIsDecorated(copiesUnder);
  if (copiesUnder) expandAll();
  return count;
}

int TAuthorPane::Relist(const std::string& folder) {
  // List deletes every row, so the names are copied out first; the focused pointer must not be
  // used after that call.
  const std::vector<std::string> selected = SelectedNames();
  const QStandardItem* focused = FocusedRow();
  const QString focusedName = focused != nullptr ? focused->text() : QString();
  const int scrolled = verticalScrollBar()->value();
  const int count = List(folder);
  // The guard sets a plain flag, not a counter. List's own guard has cleared it on return, so this
  // one has to start after the call.
  TQuiet quiet(*this);
  QItemSelection selection;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex index = model_->index(row, 0);
    const std::string name = index.data().toString().toStdString();
    if (std::find(selected.begin(), selected.end(), name) != selected.end()) selection.select(index, index);
    // NoUpdate moves the focus alone; the selection is gathered during the loop and applied in one
    // step after it.
    if (!focusedName.isEmpty() && index.data().toString() == focusedName)
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Moving the focus can scroll the view, so the old position is put back last. The scroll bar
  // limits it to its range if the list has become shorter.
  verticalScrollBar()->setValue(scrolled);
  return count;
}

void TAuthorPane::Clear() {
  TQuiet quiet(*this);
  // Removing the rows keeps the column and its title, which clearing the model would drop.
  model_->removeRows(0, model_->rowCount());
}

QStandardItem* TAuthorPane::Select(const std::string& name) {
  TQuiet quiet(*this);
  // This drops the focus along with the selection, so a name that is not found leaves neither
  // behind.
  selectionModel()->clear();
  const QString wanted = QString::fromStdString(name);
  for (int row = 0; row < model_->rowCount(); ++row) {
    QStandardItem* item = model_->item(row);
    if (item->text().compare(wanted, Qt::CaseInsensitive) != 0) continue;
    selectionModel()->setCurrentIndex(item->index(), QItemSelectionModel::ClearAndSelect);
    return item;
  }
  return nullptr;
}

}  // namespace aphora
