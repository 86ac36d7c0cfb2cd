// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree as a pane of its own: it builds the library's folders into nodes, keeps them
// sorted and counted, paints them, and says what the user did with them (chose a category, dropped
// something onto a node, typed a new name, asked for a menu). What follows is decided by the
// window that holds it, so the main window and the screen saver organizer can both use it.
#pragma once

#include <QStandardItemModel>
#include <QTreeView>
#include <string>

#include "library/layout.h"

class QTimer;

namespace aphora {

// Data roles of a category node.
enum TCategRole {
  crKind = Qt::UserRole + 1,  // TCategKind
  crAuthorCount,              // author files counted in the node's folder
  crLastAuthor,               // the author selected when the focus last left the node
  crSortKey,                  // the name with ASCII letters lowered: siblings sort by it
};

// Where a drag over the category tree comes from.
inline constexpr const char* kCategoryMime = "application/x-aphora-category";
inline constexpr const char* kAuthorsMime = "application/x-aphora-authors";

class TCategPane : public QTreeView {
  Q_OBJECT

 public:
  // What the tree is for: the main window's library, with the bin, renaming in place and drag and
  // drop; or browsing only, where the bin (in any letter case) is left out.
  enum class TUse { Library, Browse };

  TCategPane(std::string programFolder, TUse use, QWidget* parent = nullptr);

  QStandardItemModel* Model() const { return model_; }
  const std::string& ProgramFolder() const { return programFolder_; }

  // Clears the tree and builds it again from the folders below the program folder, sorted by name;
  // counts the bin's author files. Raises no selection report.
  void Rebuild();
  // Brings the tree in line with the folders as they are now, node by node: nodes of folders that
  // are gone are taken out, folders that are new get nodes, in their place among their siblings;
  // the others keep their expansion, selection, counts and last authors. Raises no selection
  // report. True when a node was added or taken out.
  bool Sync();
  // A name is being typed in place or rows are being dragged: reading the folders again now would
  // take the node or row away from under the user.
  bool UserBusy() const { return state() == EditingState || state() == DraggingState; }
  // Category folders in the tree outside the bin.
  int CategoryCount() const { return categoryCount_; }
  // The node of the bin folder; null when the library has none (and always while browsing).
  QStandardItem* BinNode() const { return binNode_; }

  // Node helpers.
  QStandardItem* NodeAt(const QModelIndex& index) const;
  QStandardItem* FocusedNode() const;
  static TCategKind NodeKind(const QStandardItem* node);
  // The node's path below the program folder ("Aphora/Categories/Poets/").
  std::string NodeTreePath(const QStandardItem* node) const;
  // The node's folder, ending with a separator; the program folder for no node.
  std::string NodeFolder(const QStandardItem* node) const;
  // A category outside the bin has the focus.
  bool CategoryFocused() const;
  // The first node in tree order whose folder is `folder` exactly.
  QStandardItem* FindNodeByFolder(const std::string& folder) const;
  // A new node at the end of `parent`'s children (not sorted among them until the next sort),
  // counted when it is a category outside the bin.
  QStandardItem* AddNode(QStandardItem* parent, const std::string& name);
  // Gives the node a new name; the tree is sorted again by the caller.
  void RenameNode(QStandardItem* node, const QString& name);
  // Moves the node with its subtree under `newParent`.
  void MoveNode(QStandardItem* node, QStandardItem* newParent);
  void SortTree();
  void RecountCategories();
  void SelectNode(QStandardItem* node);
  void ExpandAncestors(QStandardItem* node);
  void ExpandFirstTopLevel();
  // Counts the author files of the node's folder into the node (0 when the folder is missing).
  void CountAuthorFiles(QStandardItem* node);
  void SetAuthorCount(QStandardItem* node, int count);
  std::string LastAuthor(const QStandardItem* node) const;
  void SetLastAuthor(QStandardItem* node, const std::string& name);
  // The bin after it was emptied: no count, no children.
  void ClearBinNode();

  // Selections made while one of these lives raise no report: the code that makes them does the
  // selection work itself.
  class TQuiet {
   public:
    explicit TQuiet(TCategPane& pane) : pane_(pane) { ++pane_.quiet_; }
    ~TQuiet() { --pane_.quiet_; }
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;

   private:
    TCategPane& pane_;
  };
  // The report of a choice comes 50 ms after it; several quick changes give one report.
  void ReportChoiceLater();
  void CancelReport();
  // Gives the pending report at once, for tests that do not want to wait for it.
  void FlushReport();

 signals:
  // The user chose a node (null when the selection was cleared), 50 ms after the change.
  void CategoryChosen(QStandardItem* node);
  // The focus is about to leave `node` for another one.
  void FocusLeaving(QStandardItem* node);
  // An in-place edit of the node's name ended with `text`; the node still has its old name.
  void RenameRequested(QStandardItem* node, const QString& text);
  // The focused category, or the selected authors of the author list, were dropped onto `target`.
  void CategoryDropped(QStandardItem* target);
  void AuthorsDropped(QStandardItem* target);
  // A right click on `node` asks for its menu.
  void MenuRequested(QStandardItem* node, const QPoint& globalPos);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The keys walk the nodes that can take the focus: the data root's place goes to its first child.
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  // Coming in with Tab chooses the node the focus lands on, as a click would.
  void focusInEvent(QFocusEvent* event) override;
  // The data root never takes the selection, so a click on it leaves the selection as it was.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

 private:
  // A drop onto `target` is taken: a node has the focus, and the target is another node that is
  // not the data root.
  bool AcceptsDropOn(const QStandardItem* target) const;
  // Nodes for scanned folders, with their subtrees, sorted as the model sorts siblings.
  QList<QStandardItem*> BuildNodes(const std::vector<TFolderNode>& folders, const std::string& binTreePath);
  bool SyncChildren(QStandardItem* parent, const std::vector<TFolderNode>& folders, const std::string& binTreePath);
  void FocusChanging(const QModelIndex& current, const QModelIndex& previous);
  void SelectionChanged();

  std::string programFolder_;
  TUse use_;
  QStandardItemModel* model_;
  QStandardItem* binNode_ = nullptr;
  int categoryCount_ = 0;
  QTimer* report_;
  int quiet_ = 0;
  bool revertingFocus_ = false;
};

}  // namespace aphora
