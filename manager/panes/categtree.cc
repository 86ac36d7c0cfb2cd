// The category tree: the library's folders as nodes, the current category, and the category
// commands (add, rename, delete into the bin, drag and drop, expand, collapse, refresh).
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "manager/mainwindow/mainform.h"
#include "ui/messages.h"
#include "manager/panes/panes.h"
#include "ui/pictures.h"
#include "manager/mainwindow/quotegrid.h"

namespace aphora {

namespace {

namespace fs = std::filesystem;

// Turns the folders that ScanLibrary finds into items of categModel and keeps disk and tree in
// step through the form's commands. The view's events are passed to the form, and edits and drops
// run from a zero timer once the editor or drag is finished. A node's folder is worked out from
// the texts along its parent chain, so commands change the disk first and the node afterwards.
// While categUpdating_ is above zero, focus and selection signals are ignored; otherwise a
// selection starts categReport_, and vstCategChange opens the chosen category.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  // The error_code overload answers false for a missing or unreachable path instead of throwing.
  return fs::is_directory(path, ec);
}

// Paints a node's picture after its kind and state, the author count in navy after its name and
// the drop target in teal; an in-place edit ends in a rename instead of a change of the text.
class TCategDelegate : public QStyledItemDelegate {
 public:
  // The view owns the delegate and serves as its painting context. The form may be null, in which
  // case an edit has no effect.
  TCategDelegate(TMainForm* form, QTreeView* view) : QStyledItemDelegate(view), form_(form), view_(view) {}

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (form_ == nullptr) return;
    // The rename runs once the editor has closed; the node is found again then, in case the tree
    // was rebuilt meanwhile.
    const QString typed = editor->property("text").toString();
    // With the form as context the call is dropped if the form is destroyed first. The persistent
    // index turns invalid when its row is removed or the model is cleared, so a stale edit is
    // ignored.
    QTimer::singleShot(0, form_, [form = form_, node = QPersistentModelIndex(index), typed] {
      if (node.isValid()) form->vstCategNewText(form->categModel->itemFromIndex(node), typed);
    });
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // TCategTree's drag handlers leave the target in this property. When it is unset it reads as
    // an invalid index, which equals no painted node.
    const bool dropTarget = view_->property("dropTarget").toModelIndex() == index;
    if (dropTarget) painter->fillRect(opt.rect, QColor(0, 128, 128, 90));
    const auto kind = static_cast<TCategKind>(index.data(crKind).toInt());
    const int count = index.data(crAuthorCount).toInt();
    const bool expanded = view_->isExpanded(index);
    switch (kind) {
      case ckDataRoot: opt.icon = Picture(TPicture::DataRoot); break;
      case ckCategoriesRoot: opt.icon = Picture(TPicture::CategoriesRoot); break;
      case ckDeletedBin:
        // Subfolders alone make the bin look full, even when its own author count is 0.
        opt.icon = Picture(index.model()->hasChildren(index) || count > 0 ? TPicture::BinFull : TPicture::BinEmpty);
        break;
      case ckCategory: opt.icon = Picture(expanded ? TPicture::FolderOpen : TPicture::FolderClosed); break;
    }
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = QSize(16, 16);
    QStyle* style = view_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view_);
    if (count <= 0 || (kind != ckCategory && kind != ckDeletedBin)) return;

    // The count sits just after the name.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view_);
    const int nameWidth = opt.fontMetrics.horizontalAdvance(opt.text);
    // Only the left edge moves: with the text starting at x = 100 and a name 40 pixels wide, the
    // count starts at 148.
    QRect countRect = textRect.adjusted(nameWidth + 8, 0, 0, 0);
    // The highlight-text colour only ever on the highlight: a focused node that is not selected
    // (the bin after a delete, say) lies on the window's own background.
    const bool focused = view_->currentIndex() == index;
    const bool highlighted = (opt.state & QStyle::State_Selected) && view_->hasFocus();
    QColor color(0, 0, 128);
    if (focused) color = highlighted ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::WindowText);
    // The painter is shared with the nodes drawn after this one, so the pen must be put back.
    painter->save();
    painter->setPen(color);
    painter->drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter, "(" + QString::number(count) + ")");
    painter->restore();
  }

 private:
  TMainForm* form_;
  QTreeView* view_;
};

}  // namespace

QStyledItemDelegate* NewCategDelegate(QTreeView* view, TMainForm* form) { return new TCategDelegate(form, view); }

TCategTree::TCategTree(TMainForm* form, QWidget* parent) : QTreeView(parent), form_(form) {
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Editing starts from the platform's edit key or from a command calling edit(); a double click
  // is left free to expand the node.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setAnimated(true);
  setExpandsOnDoubleClick(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  // Qt's own indicator is off because the delegate fills the target's row itself.
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  // Resting on a closed node for 600 ms during a drag opens it, so that deeper nodes can be
  // reached.
  setAutoExpandDelay(600);
  setItemDelegate(NewCategDelegate(this, form));
}

// NoUpdate keeps the old selection when the data root is clicked. The focus is handled apart from
// this, by vstCategFocusChanging.
QItemSelectionModel::SelectionFlags TCategTree::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  if (index.isValid() && index.data(crKind).toInt() == ckDataRoot) return QItemSelectionModel::NoUpdate;
  return QTreeView::selectionCommand(index, event);
}

// The node under the pointer decides which menu opens, and the command state is refreshed before
// it shows. Empty space and the data root give no menu.
void TCategTree::contextMenuEvent(QContextMenuEvent* event) {
  QStandardItem* node = form_->NodeAt(indexAt(event->pos()));
  if (node == nullptr) return;
  form_->UpdateCommandState();
  switch (TMainForm::NodeKind(node)) {
    case ckCategoriesRoot:
    case ckCategory: form_->PopupMenu1->popup(event->globalPos()); break;
    case ckDeletedBin: form_->PopupMenu4->popup(event->globalPos()); break;
    case ckDataRoot: break;
  }
}

// Replaces the base class's drag, which would remove the dragged rows itself after a move. Here
// the tree changes only in vstCategDragDrop, after the folder has moved on disk.
void TCategTree::startDrag(Qt::DropActions) {
  QStandardItem* node = form_->FocusedNode();
  if (node == nullptr || TMainForm::NodeKind(node) != ckCategory) return;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  // The drop reads just the format, not this folder: the source is whichever node has the focus
  // when the drop is carried out.
  mime->setData(kCategoryMime, QByteArray::fromStdString(form_->NodeFolder(node)));
  drag->setMimeData(mime);
  drag->setPixmap(Picture(TPicture::FolderClosed).pixmap(16, 16));
  drag->exec(Qt::MoveAction);
}

// Looks at the format alone; whether a given node may take the drop is settled on each move.
void TCategTree::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kCategoryMime) || event->mimeData()->hasFormat(kAuthorsMime))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TCategTree::dragMoveEvent(QDragMoveEvent* event) {
  // The base class goes first for its auto-scrolling and auto-expanding; its verdict on the event
  // is then replaced by the one below.
  QTreeView::dragMoveEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  const bool accepted = form_->vstCategDragOver(form_->NodeAt(index));
  setProperty("dropTarget", accepted ? QVariant::fromValue(QModelIndex(index)) : QVariant());
  // Setting a dynamic property repaints nothing, so both the old and the new target need this
  // update.
  viewport()->update();
  if (accepted) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TCategTree::dragLeaveEvent(QDragLeaveEvent* event) {
  setProperty("dropTarget", QVariant());
  viewport()->update();
  QTreeView::dragLeaveEvent(event);
}

// The base class is not called, since it would have the model insert the dropped data as rows of
// its own.
void TCategTree::dropEvent(QDropEvent* event) {
  setProperty("dropTarget", QVariant());
  // The index is used after this event has returned, so it must follow its row or turn invalid if
  // the row goes.
  const QPersistentModelIndex target = indexAt(event->position().toPoint());
  const bool fromAuthors = event->mimeData()->hasFormat(kAuthorsMime);
  if (!fromAuthors && !event->mimeData()->hasFormat(kCategoryMime)) return;
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The drop changes the tree under the view; it runs once the drag has ended.
  QTimer::singleShot(0, form_, [form = form_, target, fromAuthors] {
    if (target.isValid()) form->vstCategDragDrop(form->NodeAt(target), fromAuthors);
  });
}

QStandardItem* TMainForm::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? categModel->itemFromIndex(index) : nullptr;
}

// The focused node is the view's current index, which can exist without being selected.
QStandardItem* TMainForm::FocusedNode() const { return NodeAt(vstCateg->currentIndex()); }

// The node must not be null; callers test that first.
TCategKind TMainForm::NodeKind(const QStandardItem* node) {
  return static_cast<TCategKind>(node->data(crKind).toInt());
}

// Climbs from the node to the top, putting each name in front: Poets under Categories under Aphora
// gives Aphora, Categories, Poets. The node must already be in its place in the tree, and its text
// must match the folder's name on disk.
std::string TMainForm::NodeTreePath(const QStandardItem* node) const {
  std::vector<std::string> names;
  for (const QStandardItem* n = node; n != nullptr; n = n->parent()) names.insert(names.begin(), n->text().toStdString());
  return TreePath(names);
}

// No node means the program folder, which also makes this right for the null parent of a top-level
// node.
std::string TMainForm::NodeFolder(const QStandardItem* node) const {
  return node == nullptr ? ProgramFolder : aphora::NodeFolder(ProgramFolder, NodeTreePath(node));
}

bool TMainForm::CategoryFocused() const {
  const QStandardItem* node = FocusedNode();
  return node != nullptr && NodeKind(node) == ckCategory && !LiesInBin(NodeTreePath(node));
}

namespace {

// A node of the tree, not yet in it.
QStandardItem* NewCategNode(const std::string& name) {
  auto* node = new QStandardItem(QString::fromStdString(name));
  // The kind follows from the name alone, which is why vstCategNewText refuses names that would
  // give another kind.
  const TCategKind kind = CategKindOf(name);
  node->setData(kind, crKind);
  node->setData(0, crAuthorCount);
  node->setData(QString(), crLastAuthor);
  node->setData(AsciiSortKey(QString::fromStdString(name)), crSortKey);
  node->setEditable(kind == ckCategory);
  node->setDragEnabled(kind == ckCategory);
  if (kind == ckDataRoot) node->setSelectable(false);
  return node;
}

}  // namespace

// Appends at the end without sorting or counting; both are left to the caller. A null parent makes
// a top-level node.
QStandardItem* TMainForm::AddNode(QStandardItem* parent, const std::string& name) {
  QStandardItem* node = NewCategNode(name);
  (parent != nullptr ? parent : categModel->invisibleRootItem())->appendRow(node);
  return node;
}

void TMainForm::RebuildCategoryTree() {
  // Clearing and refilling the model must not store a last author or start a report.
  ++categUpdating_;
  // clear() deletes the items, so the old bin pointer has to go before it.
  binNode_ = nullptr;
  categModel->clear();
  CategoryCount = 0;
  const TLibraryScan scan = ScanLibrary(ProgramFolder);
  // The nodes are made and put in order while no model holds them, and the model takes them in
  // one step: nodes added one by one, and then sorted, under a view cost it seconds on a large
  // library. Siblings are sorted as the model sorts them: by the sort key, equal keys in the
  // order found.
  std::function<QList<QStandardItem*>(const std::vector<TFolderNode>&)> build = [&](const std::vector<TFolderNode>& folders) {
    QList<QStandardItem*> nodes;
    nodes.reserve(qsizetype(folders.size()));
    for (const TFolderNode& folder : folders) {
      QStandardItem* node = NewCategNode(folder.Name);
      // The bin is recognised by its whole tree path, not by its name. Sorting later moves just
      // the pointers, so binNode_ stays good.
      if (folder.TreePath == scan.BinTreePath) binNode_ = node;
      // One by one: appendRows() would leave the model unset on the children's own children.
      for (QStandardItem* child : build(folder.Children)) node->appendRow(child);
      nodes.append(node);
    }
    // With lowered keys "auden" comes before "Blake", although a plain comparison would put the
    // capital first.
    std::stable_sort(nodes.begin(), nodes.end(), [](const QStandardItem* a, const QStandardItem* b) {
      return a->data(crSortKey).toString() < b->data(crSortKey).toString();
    });
    return nodes;
  };
  for (QStandardItem* node : build(scan.Nodes)) categModel->invisibleRootItem()->appendRow(node);
  CategoryCount = scan.CategoryCount;
  --categUpdating_;
  // Runs after the nodes are attached, because the bin's folder is read from its parent chain.
  // Without a bin the call does nothing.
  CountAuthorFiles(binNode_);
  UpdateCommandState();
}

// Sorts the children at every level, and item pointers stay valid.
void TMainForm::SortTree() { categModel->sort(0, Qt::AscendingOrder); }

// Walks the bin's subtree too, but LiesInBin keeps those nodes out of the count. The test reads
// the parent chain, so nodes must be moved before this is called.
void TMainForm::RecountCategories() {
  CategoryCount = 0;
  std::function<void(QStandardItem*)> walk = [&](QStandardItem* parent) {
    for (int row = 0; row < parent->rowCount(); ++row) {
      QStandardItem* node = parent->child(row);
      if (NodeKind(node) == ckCategory && !LiesInBin(NodeTreePath(node))) ++CategoryCount;
      walk(node);
    }
  };
  walk(categModel->invisibleRootItem());
}

// Goes depth first, a parent before its children, and returns null without a match. The comparison
// is exact, so the folder must end with a separator as NodeFolder's result does.
QStandardItem* TMainForm::FindNodeByFolder(const std::string& folder) const {
  std::function<QStandardItem*(QStandardItem*)> walk = [&](QStandardItem* parent) -> QStandardItem* {
    for (int row = 0; row < parent->rowCount(); ++row) {
      QStandardItem* node = parent->child(row);
      if (NodeFolder(node) == folder) return node;
      if (QStandardItem* found = walk(node)) return found;
    }
    return nullptr;
  };
  return walk(categModel->invisibleRootItem());
}

// takeRow releases the row without deleting it, so the node and its subtree keep their addresses.
// Taking it out disturbs focus and selection, and it lands last among the new siblings; callers
// therefore sort and select again, with categUpdating_ raised.
void TMainForm::MoveNode(QStandardItem* node, QStandardItem* newParent) {
  QStandardItem* oldParent = node->parent() != nullptr ? node->parent() : categModel->invisibleRootItem();
  const QList<QStandardItem*> row = oldParent->takeRow(node->row());
  newParent->appendRow(row);
}

// Sets focus and selection together. Unless categUpdating_ is raised, this also leads to a report
// that opens the category.
void TMainForm::SelectNode(QStandardItem* node) {
  vstCateg->selectionModel()->setCurrentIndex(node->index(), QItemSelectionModel::ClearAndSelect);
}

void TMainForm::ExpandAncestors(QStandardItem* node) {
  for (QStandardItem* n = node->parent(); n != nullptr; n = n->parent()) vstCateg->expand(n->index());
}

void TMainForm::ExpandFirstTopLevel() {
  if (categModel->rowCount() > 0) vstCateg->expand(categModel->index(0, 0));
}

// Reads the number from disk, so it is right even after a move that succeeded in part.
void TMainForm::CountAuthorFiles(QStandardItem* node) {
  if (node == nullptr) return;
  const std::string folder = NodeFolder(node);
  node->setData(IsFolder(folder) ? aphora::CountAuthorFiles(folder) : 0, crAuthorCount);
}

// The data root never takes the focus; a node that loses it remembers the open author.
void TMainForm::vstCategFocusChanging(const QModelIndex& current, const QModelIndex& previous) {
  if (revertingFocus_ || categUpdating_ > 0) return;
  QStandardItem* node = NodeAt(current);
  if (node != nullptr && NodeKind(node) == ckDataRoot) {
    // Putting the focus back raises the same signals again; the flag makes those nested calls
    // return at once.
    revertingFocus_ = true;
    if (previous.isValid())
      vstCateg->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
    else
      vstCateg->selectionModel()->clearCurrentIndex();
    revertingFocus_ = false;
    return;
  }
  // The name is stored on the node being left, and vstCategChange selects that author when the
  // node is chosen again. With no author open, an empty name replaces the earlier one.
  if (QStandardItem* left = NodeAt(previous))
    left->setData(QString::fromStdString(CurrentAuthorName.substr(0, 80)), crLastAuthor);
}

// Each change restarts the timer, so a quick run through several nodes opens just the last.
void TMainForm::CategSelectionChanged() {
  if (categUpdating_ > 0 || revertingFocus_) return;
  categReport_->start();
}

// Handles a waiting choice at once; with none waiting it does nothing.
void TMainForm::FlushCategReport() {
  if (!categReport_->isActive()) return;
  categReport_->stop();
  vstCategChange(FocusedNode());
}

// Everything current is reset first, so a null node or a cleared selection ends with no category
// and no authors. A node that has the focus without being selected counts as no choice.
void TMainForm::vstCategChange(QStandardItem* node) {
  CurrentCateg.clear();
  CurrentCategPath.clear();
  QuoteCount = 0;
  AuthorCount = 0;
  CloseAuthor(true);
  if (node != nullptr && vstCateg->selectionModel()->hasSelection()) {
    CurrentCategPath = NodeFolder(node);
    CurrentCateg = node->text().toStdString();
    ListAuthors(CurrentCategPath);
    CloseAuthor(true);
    UpdateCommandState();
    // Selects the author remembered for this node, which needs the list filled by ListAuthors
    // above.
    SelectAuthor(node->data(crLastAuthor).toString().toStdString(), false);
  }
  UpdateCommandState();
  vstCateg->viewport()->update();
}

void TMainForm::TBItem2Click() {
  QStandardItem* focused = FocusedNode();
  if (focused == nullptr) return;
  const std::string parentFolder = NodeFolder(focused);
  const std::string name = NewCategoryName(parentFolder);
  std::error_code ec;
  // create_directory also returns false when the folder already exists, so the tree gains a node
  // only for a folder made here.
  if (name.empty() || !fs::create_directory(parentFolder + name, ec)) return;
  QStandardItem* node = AddNode(focused, name);
  // AddNode does not count, so the new category is added here.
  ++CategoryCount;
  vstCateg->expand(focused->index());
  SelectNode(node);
  // Opens the editor on the provisional name. A typed name comes back through vstCategNewText;
  // cancelling keeps the folder as created.
  vstCateg->edit(node->index());
  UpdateCommandState();
}

void TMainForm::TBItem4Click() {
  QStandardItem* node = FocusedNode();
  if (node != nullptr && NodeKind(node) == ckCategory) vstCateg->edit(node->index());
}

void TMainForm::vstCategNewText(QStandardItem* node, const QString& text) {
  if (text.isEmpty() || node == nullptr) return;
  const std::string name = text.toStdString();
  const std::string parentFolder = NodeFolder(node->parent());
  const std::string newFolder = ChildPath(parentFolder, name);
  // An empty path means ChildPath refused the name.
  if (newFolder.empty()) {
    ShowAppMessage(mkError, kInvalidCategoryNameText, HelpFile, kInvalidCategoryNameTopic, this);
    return;
  }
  // These names make a folder the data root, the Categories folder or the bin at the next
  // rebuild, which would leave its authors out of reach.
  if (CategKindOf(name) != ckCategory) {
    ShowAppMessage(mkError, kReservedCategoryNameText, HelpFile, kInvalidCategoryNameTopic, this);
    return;
  }
  std::error_code ec;
  // Any existing entry stops the rename silently, including a dangling link, which symlink_status
  // still sees. An unchanged name ends here too, since its own folder exists.
  if (fs::exists(fs::symlink_status(newFolder, ec))) return;
  // The old path comes from the node's present text, so the disk is renamed before setText.
  fs::rename(WithoutSeparator(NodeFolder(node)), newFolder, ec);
  // Success is judged by the folder being there under its new name; otherwise the node keeps the
  // old one.
  if (!IsFolder(newFolder)) return;
  ++categUpdating_;
  node->setText(text);
  node->setData(AsciiSortKey(QString::fromStdString(name)), crSortKey);
  SortTree();
  SelectNode(node);
  --categUpdating_;
  // The guarded selection raised no report, so the category is reopened directly to bring
  // CurrentCategPath to the new folder.
  vstCategChange(node);
}

void TMainForm::TBItem5Click() {
  QStandardItem* node = FocusedNode();
  if (node == nullptr || NodeKind(node) != ckCategory) return;
  if (AskAppQuestion(mkConfirmation, "Are you sure you want to delete the category, " + node->text().toStdString(),
                     HelpFile, "Application Dialog Messages\\Deleting category.htm", this) != mrYes)
    return;
  CloseAuthor(false);
  CurrentCateg.clear();
  CurrentCategPath.clear();
  const std::string bin = BinFolder(ProgramFolder);
  // Without a bin node there is nothing to move the category under, so the tree is built again
  // from disk instead. That deletes the node, which must not be used afterwards.
  bool rebuild = binNode_ == nullptr;
  std::error_code ec;
  if (!IsFolder(bin)) {
    fs::create_directories(bin, ec);
    rebuild = true;
  }
  TBusyCursor busy;
  CloseAuthor(true);
  const TPathResult moved = MovePath(WithoutSeparator(NodeFolder(node)), WithoutSeparator(bin));
  // When the move fails the nodes stay as they are, matching the folder that is still in place.
  if (!Reported(moved, this)) return;
  const std::string& landed = moved.Path;
  UpdateCommandState();
  if (rebuild) {
    RebuildCategoryTree();
    ExpandFirstTopLevel();
  } else {
    ++categUpdating_;
    // A name taken in the bin gives the folder a new one ("Poets (2)"): the node follows it, so
    // that restoring it moves the right folder.
    const QString landedName = QString::fromStdString(fs::path(landed).filename().string());
    if (!landed.empty() && landedName != node->text()) {
      node->setText(landedName.left(80));
      node->setData(AsciiSortKey(node->text()), crSortKey);
    }
    MoveNode(node, binNode_);
    SortTree();
    // Follows MoveNode because the count depends on the node now lying under the bin.
    RecountCategories();
    // The deleted category, now in the bin where it takes no commands, keeps both the highlight
    // and the focus; nothing is open until a node is chosen again.
    node->setData(QString(), crLastAuthor);
    SelectNode(node);
    --categUpdating_;
  }
  // A report still waiting from before the delete would open the node now in focus.
  categReport_->stop();
  AuthorCount = 0;
  QuoteCount = 0;
  {
    // Removing the open author's row deselects it, which must not open it again from the bin.
    TListUpdate quiet(vstAuthors);
    authorModel->removeRows(0, authorModel->rowCount());
  }
  UpdateCommandState();
}

void TMainForm::TBItem6Click() { vstCateg->expandAll(); }

void TMainForm::TBItem7Click() {
  vstCateg->collapseAll();
  // collapseAll closes the top node as well; opening it again keeps its children in view.
  ExpandFirstTopLevel();
}

void TMainForm::TBItem84Click() {
  RebuildCategoryTree();
  ExpandFirstTopLevel();
}

// One rule serves both kinds of drag while hovering. vstCategDragDrop is stricter: a category also
// cannot go onto its own parent.
bool TMainForm::vstCategDragOver(QStandardItem* target) {
  QStandardItem* focused = FocusedNode();
  if (focused == nullptr || target == nullptr || target == focused) return false;
  return NodeKind(target) != ckDataRoot;
}

void TMainForm::vstCategDragDrop(QStandardItem* target, bool fromAuthors) {
  QStandardItem* focused = FocusedNode();
  // Checked again because the drop runs later, when focus and tree may have changed.
  if (focused == nullptr || target == nullptr || NodeKind(target) == ckDataRoot) return;
  if (fromAuthors) {
    const std::vector<std::string> names = SelectedAuthorNames();
    if (FocusedAuthor() == nullptr || names.empty() || target == focused) return;
    const std::string from = NodeFolder(focused);
    const std::string to = NodeFolder(target);
    std::string lastMoved;
    {
      TBusyCursor busy;
      CloseAuthor(true);
      for (const std::string& name : names) {
        const TPathResult moved = MovePath(from + AuthorFileName(name), to + AuthorFileName(name));
        // A failed move does not stop the rest. If the third of three files fails, lastMoved still
        // holds the second, and that is the author shown afterwards.
        if (Reported(moved, this)) lastMoved = moved.Path;
      }
    }
    CountAuthorFiles(focused);
    CountAuthorFiles(target);
    if (!lastMoved.empty()) GoToAuthorFile(lastMoved);
    vstCateg->viewport()->update();
    return;
  }
  // A drop onto the present parent would move the folder to where it already is.
  if (NodeKind(focused) != ckCategory || target == focused->parent()) return;
  TBusyCursor busy;
  CloseAuthor(true);
  // Both paths are read from the tree before the node moves, and a failed move leaves the tree
  // untouched.
  if (!Reported(MovePath(WithoutSeparator(NodeFolder(focused)), WithoutSeparator(NodeFolder(target))), this)) return;
  ++categUpdating_;
  MoveNode(focused, target);
  SortTree();
  // A drag into or out of the bin changes how many categories count, for the whole subtree.
  RecountCategories();
  SelectNode(focused);
  --categUpdating_;
  // The moved category stays the current one, under its new folder.
  vstCategChange(focused);
}

}  // namespace aphora
