// SPDX-License-Identifier: GPL-3.0-or-later
// The author list as a pane of its own: the author files of one folder, sorted by name in the
// header's direction, several selectable at once and dragged out together. It says which author
// the user chose and leaves opening it to the window that holds it. A sync tool's conflict copy is
// shown with a mark under the author it belongs to (or on its own when that author is not there).
#pragma once

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <string>
#include <vector>

namespace aphora {

class TAuthorPane : public QTreeView {
  Q_OBJECT

 public:
  explicit TAuthorPane(QWidget* parent = nullptr);

  QStandardItemModel* Model() const { return model_; }

  // Lists the author files of `folder` (none when it is missing) in the header's order; the count
  // of rows at the top (authors, and conflict copies whose author is not there).
  int List(const std::string& folder);
  // The author a row's conflict copy belongs to; "" for an author's row.
  static std::string ConflictCopyOwnerOf(const QStandardItem* row);
  // Lists `folder` again as List does, keeping the selected and the focused names where they are
  // still listed, without a report; the count.
  int Relist(const std::string& folder);
  // A name is being typed in place or rows are being dragged: reading the folders again now would
  // take the node or row away from under the user.
  bool UserBusy() const { return state() == EditingState || state() == DraggingState; }
  // Takes every row away without a report.
  void Clear();
  // Selects and focuses the first row named `name` without regard to letter case, without a
  // report; the row, or null (and no selection) when none matches.
  QStandardItem* Select(const std::string& name);
  // The selected authors in list order.
  std::vector<std::string> SelectedNames() const;
  int SelectedCount() const;
  QStandardItem* FocusedRow() const;

 signals:
  // The selection of one row changed: the row clicked, or the row a Ctrl+click took out of the
  // selection.
  void AuthorChosen(QStandardItem* row);
  // The selection or the focused row changed without naming one author (select all, say).
  void SelectionChanged();
  void EditRequested();
  void MenuRequested(const QPoint& globalPos);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Keeps the list's own reports quiet while it changes its rows or selection itself.
  class TQuiet {
   public:
    explicit TQuiet(TAuthorPane& pane) : pane_(pane) { pane_.quiet_ = true; }
    ~TQuiet() { pane_.quiet_ = false; }
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;

   private:
    TAuthorPane& pane_;
  };

  QStandardItemModel* model_;
  bool quiet_ = false;
};

}  // namespace aphora
