// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree pane: building the nodes from the library's folders, the node helpers, the
// painting of each kind, the delayed selection report, and dragging and dropping onto nodes.
#include "manager/panes/categpane.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "ui/colors.h"
#include "manager/panes/panes.h"
#include "ui/pictures.h"

namespace aphora {

namespace {

// The bin is no place to browse, in any letter case.
bool IsBinName(const std::string& name) {
  return QString::fromStdString(name).compare(QString(kDeletedName), Qt::CaseInsensitive) == 0;
}

// Paints a node's picture after its kind and state, the author count in navy after its name and
// the drop target in teal; an in-place edit ends in a rename request instead of a change of the
// text.
class TCategDelegate : public QStyledItemDelegate {
 public:
  explicit TCategDelegate(TCategPane* pane) : QStyledItemDelegate(pane), pane_(pane) {}

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // The rename runs once the editor has closed; the node is found again then, in case the tree
    // was rebuilt meanwhile.
    const QString typed = editor->property("text").toString();
    // The persistent index follows the node through insertions and turns invalid when the node is
    // removed, in which case nothing is reported. With the pane as context, the call is dropped if
    // the pane is gone.
    QTimer::singleShot(0, pane_, [pane = pane_, node = QPersistentModelIndex(index), typed] {
      if (node.isValid()) emit pane->RenameRequested(pane->NodeAt(node), typed);
    });
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // dragMoveEvent leaves the target in this property. When it is unset it converts to an invalid
    // index, which equals no painted node.
    const bool dropTarget = pane_->property("dropTarget").toModelIndex() == index;
    if (dropTarget) painter->fillRect(opt.rect, QColor(0, 128, 128, 90));
    const auto kind = static_cast<TCategKind>(index.data(crKind).toInt());
    const int count = index.data(crAuthorCount).toInt();
    const bool expanded = pane_->isExpanded(index);
    switch (kind) {
      case ckDataRoot: opt.icon = Picture(TPicture::DataRoot); break;
      case ckCategoriesRoot: opt.icon = Picture(TPicture::CategoriesRoot); break;
      case ckDeletedBin:
        // The bin looks full if it has subfolders or counted author files: no files but one
        // subfolder still gives BinFull.
        opt.icon = Picture(index.model()->hasChildren(index) || count > 0 ? TPicture::BinFull : TPicture::BinEmpty);
        break;
      case ckCategory: opt.icon = Picture(expanded ? TPicture::FolderOpen : TPicture::FolderClosed); break;
    }
    // The nodes carry no icon of their own, so the style option comes without this flag, and the
    // style would leave out the picture set above.
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = QSize(16, 16);
    QStyle* style = pane_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, pane_);
    if (count <= 0 || (kind != ckCategory && kind != ckDeletedBin)) return;

    // The count sits just after the name.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, pane_);
    const int nameWidth = opt.fontMetrics.horizontalAdvance(opt.text);
    // The count starts 8 pixels past the end of the name: a text area beginning at 20 with a name
    // 40 pixels wide puts it at 68.
    QRect countRect = textRect.adjusted(nameWidth + 8, 0, 0, 0);
    // The highlight-text colour only ever on the highlight: a focused node that is not selected
    // (the bin after a delete, say) lies on the window's own background.
    const bool focused = pane_->currentIndex() == index;
    const bool highlighted = (opt.state & QStyle::State_Selected) && pane_->hasFocus();
    QColor color(0, 0, 128);
    if (focused) color = highlighted ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::WindowText);
    const QColor back = opt.palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
    painter->save();
    // ReadableOn gets the wanted colour together with the background it will lie on, so back has
    // to follow the same highlighted test as the colour.
    painter->setPen(ReadableOn(color, back));
    painter->drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter, "(" + QString::number(count) + ")");
    painter->restore();
  }

 private:
  TCategPane* pane_;
};

// A node of the tree, not yet in it. Only a library's categories are renamed and dragged.
QStandardItem* NewCategNode(const std::string& name, bool editable) {
  auto* node = new QStandardItem(QString::fromStdString(name));
  // The kind is taken from the name alone, since the node has no parent yet when this runs.
  const TCategKind kind = CategKindOf(name);
  node->setData(kind, crKind);
  node->setData(0, crAuthorCount);
  node->setData(QString(), crLastAuthor);
  node->setData(AsciiSortKey(QString::fromStdString(name)), crSortKey);
  node->setEditable(editable && kind == ckCategory);
  node->setDragEnabled(editable && kind == ckCategory);
  // This is one part of keeping the data root out of reach. selectionCommand covers clicks,
  // moveCursor the keys, and FocusChanging any other way the root becomes current.
  if (kind == ckDataRoot) node->setSelectable(false);
  return node;
}

}  // namespace

TCategPane::TCategPane(std::string programFolder, TUse use, QWidget* parent)
    : QTreeView(parent), programFolder_(std::move(programFolder)), use_(use) {
  model_ = new QStandardItemModel(this);
  model_->setSortRole(crSortKey);
  setModel(model_);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAnimated(true);
  setItemDelegate(new TCategDelegate(this));
  if (use_ == TUse::Library) {
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    // The delegate tints the target node itself, so Qt's own drop marker is turned off.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Holding a drag over a closed node for 600 ms opens it, so that nested folders can be reached
    // as targets.
    setAutoExpandDelay(600);
  } else {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
  }

  report_ = new QTimer(this);
  report_->setSingleShot(true);
  report_->setInterval(50);
  // The node is read when the timer fires, not when the change happens. Starting the timer again
  // restarts the wait, so changes at 0, 30 and 60 ms give one report at about 110 ms, for the node
  // focused by then.
  connect(report_, &QTimer::timeout, this, [this] { emit CategoryChosen(FocusedNode()); });
  // Qt changes the selection before the current index. Because the choice is reported with a
  // delay, FocusLeaving for the old node still comes before CategoryChosen for the new one.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TCategPane::FocusChanging);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TCategPane::SelectionChanged);
}

QItemSelectionModel::SelectionFlags TCategPane::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  // An invalid index, such as empty space below the nodes, goes on to the default handling.
  if (index.isValid() && index.data(crKind).toInt() == ckDataRoot) return QItemSelectionModel::NoUpdate;
  return QTreeView::selectionCommand(index, event);
}

QModelIndex TCategPane::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
  if (!next.isValid() || next.data(crKind).toInt() != ckDataRoot) return next;
  // Up from the root's first child would land on the root and so comes back to that child. A root
  // without children leaves the focus where it was.
  const QModelIndex firstChild = model_->index(0, 0, next);
  if (!firstChild.isValid()) return currentIndex();
  // The child must be visible before it takes the focus, so a collapsed root is opened.
  expand(next);
  return firstChild;
}

void TCategPane::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  const bool byKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  // A node can be current without being selected. Selecting it here starts the delayed report
  // through SelectionChanged. Focus gained by mouse is left out, because the click does its own
  // selecting.
  if (byKeyboard && currentIndex().isValid() && !selectionModel()->isSelected(currentIndex()))
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TCategPane::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key asks for the menu of the focused node, shown beside it.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    if (QStandardItem* node = FocusedNode())
      emit MenuRequested(node, viewport()->mapToGlobal(visualRect(node->index()).bottomLeft()));
    return;
  }
  // A right click on empty space finds no node and asks for no menu.
  if (QStandardItem* node = NodeAt(indexAt(event->pos()))) emit MenuRequested(node, event->globalPos());
}

void TCategPane::startDrag(Qt::DropActions) {
  // What is dragged is the focused node. AcceptsDropOn relies on this when it refuses the focused
  // node as a target, which keeps a category from being dropped onto itself.
  QStandardItem* node = FocusedNode();
  if (node == nullptr || NodeKind(node) != ckCategory) return;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kCategoryMime, QByteArray::fromStdString(NodeFolder(node)));
  drag->setMimeData(mime);
  drag->setPixmap(Picture(TPicture::FolderClosed).pixmap(16, 16));
  drag->exec(Qt::MoveAction);
}

void TCategPane::dragEnterEvent(QDragEnterEvent* event) {
  // The two formats are checked here in place of the base class, which would ask the model for the
  // formats it knows.
  if (event->mimeData()->hasFormat(kCategoryMime) || event->mimeData()->hasFormat(kAuthorsMime))
    event->acceptProposedAction();
  else
    event->ignore();
}

bool TCategPane::AcceptsDropOn(const QStandardItem* target) const {
  const QStandardItem* focused = FocusedNode();
  if (focused == nullptr || target == nullptr || target == focused) return false;
  return NodeKind(target) != ckDataRoot;
}

void TCategPane::dragMoveEvent(QDragMoveEvent* event) {
  // The base class runs first for its scrolling and opening of nodes. It also accepts or refuses
  // the event by its own rules, so the pane's decision has to come after it.
  QTreeView::dragMoveEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  const bool accepted = AcceptsDropOn(NodeAt(index));
  setProperty("dropTarget", accepted ? QVariant::fromValue(QModelIndex(index)) : QVariant());
  // The whole view is repainted, because the previous target has to lose its tint as well.
  viewport()->update();
  if (accepted) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TCategPane::dragLeaveEvent(QDragLeaveEvent* event) {
  setProperty("dropTarget", QVariant());
  viewport()->update();
  QTreeView::dragLeaveEvent(event);
}

void TCategPane::dropEvent(QDropEvent* event) {
  setProperty("dropTarget", QVariant());
  // The base class is not called, so Qt moves no items itself. The index is persistent because
  // rows may shift or vanish before the delayed report uses it.
  const QPersistentModelIndex target = indexAt(event->position().toPoint());
  const bool fromAuthors = event->mimeData()->hasFormat(kAuthorsMime);
  if (!fromAuthors && !event->mimeData()->hasFormat(kCategoryMime)) return;
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The drop changes the tree under the view; it is reported once the drag has ended.
  QTimer::singleShot(0, this, [this, target, fromAuthors] {
    // A drop on empty space, or onto a node removed in the meantime, reports nothing.
    if (!target.isValid()) return;
    QStandardItem* node = NodeAt(target);
    if (fromAuthors)
      emit AuthorsDropped(node);
    else
      emit CategoryDropped(node);
  });
}

QStandardItem* TCategPane::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? model_->itemFromIndex(index) : nullptr;
}

QStandardItem* TCategPane::FocusedNode() const { return NodeAt(currentIndex()); }

TCategKind TCategPane::NodeKind(const QStandardItem* node) { return static_cast<TCategKind>(node->data(crKind).toInt()); }

std::string TCategPane::NodeTreePath(const QStandardItem* node) const {
  std::vector<std::string> names;
  // A top-level item has a null parent, which ends the walk. A node not yet in the tree would give
  // only part of its path, which is why BuildNodes compares the scanned path instead.
  for (const QStandardItem* n = node; n != nullptr; n = n->parent()) names.insert(names.begin(), n->text().toStdString());
  return TreePath(names);
}

std::string TCategPane::NodeFolder(const QStandardItem* node) const {
  // The aphora:: prefix is needed because the member of the same name hides the free function.
  return node == nullptr ? programFolder_ : aphora::NodeFolder(programFolder_, NodeTreePath(node));
}

bool TCategPane::CategoryFocused() const {
  const QStandardItem* node = FocusedNode();
  return node != nullptr && NodeKind(node) == ckCategory && !LiesInBin(NodeTreePath(node));
}

QStandardItem* TCategPane::AddNode(QStandardItem* parent, const std::string& name) {
  QStandardItem* node = NewCategNode(name, use_ == TUse::Library);
  (parent != nullptr ? parent : model_->invisibleRootItem())->appendRow(node);
  // The node has to be attached before this test, since whether it lies in the bin is read from
  // its path through its parents.
  if (NodeKind(node) == ckCategory && !LiesInBin(NodeTreePath(node))) ++categoryCount_;
  return node;
}

void TCategPane::Rebuild() {
  {
    TQuiet quiet(*this);
    // Clearing the model deletes the bin's item, so the pointer is dropped first; BuildNodes sets
    // it again if the scan finds the bin.
    binNode_ = nullptr;
    model_->clear();
    categoryCount_ = 0;
    const TLibraryScan scan = ScanLibrary(programFolder_);
    // The nodes are made and put in order while no model holds them, and the model takes them in
    // one step: nodes added one by one, and then sorted, under a view cost it seconds on a large
    // library.
    for (QStandardItem* node : BuildNodes(scan.Nodes, scan.BinTreePath)) model_->invisibleRootItem()->appendRow(node);
    categoryCount_ = scan.CategoryCount;
  }
  // Of all the nodes, only the bin is counted here; without a bin the pointer is null and the call
  // does nothing.
  CountAuthorFiles(binNode_);
}

QList<QStandardItem*> TCategPane::BuildNodes(const std::vector<TFolderNode>& folders, const std::string& binTreePath) {
  const bool library = use_ == TUse::Library;
  QList<QStandardItem*> nodes;
  nodes.reserve(qsizetype(folders.size()));
  for (const TFolderNode& folder : folders) {
    // Skipping the bin also skips everything below it, since its children are never visited.
    if (!library && IsBinName(folder.Name)) continue;
    QStandardItem* node = NewCategNode(folder.Name, library);
    // The bin is recognised by its full path, so a folder with the same name elsewhere does not
    // become the bin node.
    if (library && folder.TreePath == binTreePath) binNode_ = node;
    // One by one: appendRows() would leave the model unset on the children's own children.
    for (QStandardItem* child : BuildNodes(folder.Children, binTreePath)) node->appendRow(child);
    nodes.append(node);
  }
  // Siblings are sorted as the model sorts them: by the sort key, equal keys in the order found.
  std::stable_sort(nodes.begin(), nodes.end(), [](const QStandardItem* a, const QStandardItem* b) {
    return a->data(crSortKey).toString() < b->data(crSortKey).toString();
  });
  return nodes;
}

bool TCategPane::Sync() {
  TQuiet quiet(*this);
  const TLibraryScan scan = ScanLibrary(programFolder_);
  // Surviving nodes keep their items, and with them their counts and last authors, where Rebuild
  // would start all of them from nothing.
  const bool changed = SyncChildren(model_->invisibleRootItem(), scan.Nodes, scan.BinTreePath);
  if (changed) RecountCategories();
  return changed;
}

bool TCategPane::SyncChildren(QStandardItem* parent, const std::vector<TFolderNode>& folders,
                              const std::string& binTreePath) {
  bool changed = false;
  QSet<QString> present;
  for (const TFolderNode& folder : folders) present.insert(QString::fromStdString(folder.Name));
  // Going from the last row up keeps the remaining row numbers valid: taking out row 2 does not
  // move rows 0 and 1.
  for (int row = parent->rowCount() - 1; row >= 0; --row) {
    QStandardItem* child = parent->child(row);
    // Nodes are matched by exact name, so a folder renamed on disk, even just in letter case,
    // counts as one gone and one new, and its node starts afresh.
    if (present.contains(child->text())) continue;
    // The bin may be the child being removed or lie anywhere below it. Walking up from the bin
    // finds both cases before removeRow deletes the items.
    for (const QStandardItem* n = binNode_; n != nullptr; n = n->parent())
      if (n == child) binNode_ = nullptr;
    parent->removeRow(row);
    changed = true;
  }
  std::vector<TFolderNode> added;
  for (const TFolderNode& folder : folders) {
    QStandardItem* match = nullptr;
    for (int row = 0; row < parent->rowCount() && match == nullptr; ++row)
      if (parent->child(row)->text() == QString::fromStdString(folder.Name)) match = parent->child(row);
    // The recursive call stands on the right of |=, which always evaluates it, so a change already
    // found does not keep later siblings from being synced.
    if (match != nullptr)
      changed |= SyncChildren(match, folder.Children, binTreePath);
    else
      added.push_back(folder);
  }
  if (added.empty()) return changed;
  for (QStandardItem* node : BuildNodes(added, binTreePath)) {
    // In its place among the siblings, which are in order already.
    const QString key = node->data(crSortKey).toString();
    // The new node goes after siblings with an equal key, as a stable sort would place it. With
    // keys a, c, c and a new c, the search passes rows 0, 1 and 2 and inserts at 3. This relies on
    // the siblings being in ascending order.
    int row = 0;
    while (row < parent->rowCount() && !(key < parent->child(row)->data(crSortKey).toString())) ++row;
    parent->insertRow(row, node);
  }
  return true;
}

void TCategPane::RenameNode(QStandardItem* node, const QString& name) {
  node->setText(name);
  // The key has to change with the text, or the next sort would place the node by its old name.
  node->setData(AsciiSortKey(name), crSortKey);
}

void TCategPane::SortTree() { model_->sort(0, Qt::AscendingOrder); }

void TCategPane::RecountCategories() {
  categoryCount_ = 0;
  std::function<void(QStandardItem*)> walk = [&](QStandardItem* parent) {
    for (int row = 0; row < parent->rowCount(); ++row) {
      QStandardItem* node = parent->child(row);
      // Nodes that do not count are still walked, so categories below the roots are reached. Two
      // nested categories outside the bin and one inside it give 2.
      if (NodeKind(node) == ckCategory && !LiesInBin(NodeTreePath(node))) ++categoryCount_;
      walk(node);
    }
  };
  walk(model_->invisibleRootItem());
}

QStandardItem* TCategPane::FindNodeByFolder(const std::string& folder) const {
  std::function<QStandardItem*(QStandardItem*)> walk = [&](QStandardItem* parent) -> QStandardItem* {
    for (int row = 0; row < parent->rowCount(); ++row) {
      QStandardItem* node = parent->child(row);
      // A node is tested before its children. The comparison is exact, so the folder passed in
      // needs the ending separator that NodeFolder gives.
      if (NodeFolder(node) == folder) return node;
      if (QStandardItem* found = walk(node)) return found;
    }
    return nullptr;
  };
  return walk(model_->invisibleRootItem());
}

void TCategPane::MoveNode(QStandardItem* node, QStandardItem* newParent) {
  QStandardItem* oldParent = node->parent() != nullptr ? node->parent() : model_->invisibleRootItem();
  // takeRow() hands the items over without deleting them, so pointers to the node stay valid,
  // while persistent indexes do not follow it. The new parent must not lie inside the node's own
  // subtree. The row lands last among its new siblings and the category count is left as it is.
  const QList<QStandardItem*> row = oldParent->takeRow(node->row());
  newParent->appendRow(row);
}

void TCategPane::SelectNode(QStandardItem* node) {
  // This raises the usual signals, so the delayed report starts unless a TQuiet is alive.
  selectionModel()->setCurrentIndex(node->index(), QItemSelectionModel::ClearAndSelect);
}

void TCategPane::ExpandAncestors(QStandardItem* node) {
  for (QStandardItem* n = node->parent(); n != nullptr; n = n->parent()) expand(n->index());
}

void TCategPane::ExpandFirstTopLevel() {
  if (model_->rowCount() > 0) expand(model_->index(0, 0));
}

void TCategPane::CountAuthorFiles(QStandardItem* node) {
  if (node == nullptr) return;
  const std::string folder = NodeFolder(node);
  // A missing folder is never handed to the counting function; its node gets 0.
  SetAuthorCount(node, FolderExists(folder) ? aphora::CountAuthorFiles(folder) : 0);
}

void TCategPane::SetAuthorCount(QStandardItem* node, int count) { node->setData(count, crAuthorCount); }

std::string TCategPane::LastAuthor(const QStandardItem* node) const {
  return node->data(crLastAuthor).toString().toStdString();
}

void TCategPane::SetLastAuthor(QStandardItem* node, const std::string& name) {
  node->setData(QString::fromStdString(name), crLastAuthor);
}

void TCategPane::ClearBinNode() {
  if (binNode_ == nullptr) return;
  binNode_->setData(0, crAuthorCount);
  {
    // Removing a focused or selected child moves the focus or the selection, which must not be
    // reported as the user's choice.
    TQuiet quiet(*this);
    binNode_->removeRows(0, binNode_->rowCount());
  }
  RecountCategories();
  // The bin's picture depends on its children and its count, so it is painted again now that both
  // are gone.
  viewport()->update();
}

// The data root never takes the focus; the node the focus leaves is reported first.
void TCategPane::FocusChanging(const QModelIndex& current, const QModelIndex& previous) {
  // Setting the index below calls this handler again, and revertingFocus_ stops that second pass.
  // quiet_ is a counter, so nested TQuiet guards stay in force until the last one ends.
  if (revertingFocus_ || quiet_ > 0) return;
  QStandardItem* node = NodeAt(current);
  if (node != nullptr && NodeKind(node) == ckDataRoot) {
    revertingFocus_ = true;
    // While browsing, a focus that comes from no node (the first arrow key in the tree) goes on
    // to the root's first child, so that the keyboard can reach the categories.
    const QModelIndex firstChild = model_->index(0, 0, current);
    const bool onToChild = use_ == TUse::Browse && !previous.isValid() && firstChild.isValid();
    // If a node had the focus, it gets it back. Otherwise the first child takes it while browsing,
    // and in the library, or under an empty root, nothing is left focused.
    if (previous.isValid()) {
      selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
    } else if (onToChild) {
      expand(current);
      selectionModel()->setCurrentIndex(firstChild, QItemSelectionModel::ClearAndSelect);
    } else {
      selectionModel()->clearCurrentIndex();
    }
    revertingFocus_ = false;
    // SelectionChanged kept silent while revertingFocus_ was set, so the move to the child is
    // reported from here. Going back to the previous node is no new choice and needs no report.
    if (onToChild) report_->start();
    return;
  }
  // FocusedNode() already gives the new node at this point, so the old one is passed along. The
  // first focus in the tree comes from no node and reports nothing.
  if (QStandardItem* left = NodeAt(previous)) emit FocusLeaving(left);
}

void TCategPane::SelectionChanged() {
  if (quiet_ > 0 || revertingFocus_) return;
  report_->start();
}

void TCategPane::ReportChoiceLater() { report_->start(); }

void TCategPane::CancelReport() { report_->stop(); }

void TCategPane::FlushReport() {
  if (!report_->isActive()) return;
  // The timer is stopped before the signal goes out, so the same choice is not reported a second
  // time.
  report_->stop();
  emit CategoryChosen(FocusedNode());
}

}  // namespace aphora
