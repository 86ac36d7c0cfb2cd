// The author list: the author files of the current category, opening the selected one into the
// quote grid, and the author commands.
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <filesystem>

#include "library/authordb.h"
#include "manager/dialogs/editauthors.h"
#include "manager/mainwindow/mainform.h"
#include "ui/messages.h"
#include "manager/panes/panes.h"
#include "ui/pictures.h"

namespace aphora {

namespace {

namespace fs = std::filesystem;

// The error_code overload makes a failed lookup count as no file instead of throwing. A folder of
// that name gives false as well.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}


}  // namespace

TAuthorList::TAuthorList(TMainForm* form, QWidget* parent) : QTreeView(parent), form_(form) {
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setUniformRowHeights(true);
  setAlternatingRowColors(true);
  setSortingEnabled(true);
  // The direction set here is the one ListAuthors reads back from the header when it sorts a fresh
  // list.
  header()->setSortIndicator(0, Qt::AscendingOrder);
  header()->setStretchLastSection(true);
  header()->setSectionsMovable(false);
}

void TAuthorList::contextMenuEvent(QContextMenuEvent* event) {
  // The commands are brought up to date first, so the menu opens in a state that fits the present
  // selection.
  form_->UpdateCommandState();
  form_->pumAuthors->popup(event->globalPos());
}

// The drag carries bare author names in list order, one to a line in UTF-8, without their folder.
// The list itself is not changed here, whatever the drop returns.
void TAuthorList::startDrag(Qt::DropActions) {
  const std::vector<std::string> names = form_->SelectedAuthorNames();
  if (names.empty()) return;
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kAuthorsMime, list.join('\n').toUtf8());
  drag->setMimeData(mime);
  drag->setPixmap(Picture(TPicture::Author).pixmap(16, 16));
  drag->exec(Qt::MoveAction);
}

std::vector<std::string> TMainForm::SelectedAuthorNames() const {
  QModelIndexList rows = vstAuthors->selectionModel()->selectedRows();
  // The selection model gives no promise of row order, so the rows are sorted from top to bottom.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::string> names;
  for (const QModelIndex& index : rows) names.push_back(index.data().toString().toStdString());
  return names;
}

// This is the current row, which can differ from the selected ones: after a Ctrl+click that
// deselects a row, that row is still current.
QStandardItem* TMainForm::FocusedAuthor() const {
  const QModelIndex index = vstAuthors->currentIndex();
  return index.isValid() ? authorModel->itemFromIndex(index) : nullptr;
}

// Refills the list from the files in the folder and stores their number on the focused category
// node. The node for that folder must therefore have the focus before the call, or the number
// lands on another category.
void TMainForm::ListAuthors(const std::string& folder) {
  {
    TListUpdate update(vstAuthors);
    authorModel->removeRows(0, authorModel->rowCount());
    AuthorCount = 0;
    for (const std::string& name : ListAuthorFiles(folder)) {
      auto* row = new QStandardItem(Picture(TPicture::Author), QString::fromStdString(name));
      row->setData(AsciiSortKey(row->text()), crSortKey);
      row->setEditable(false);
      authorModel->appendRow(row);
      ++AuthorCount;
    }
    // Rows are appended as the files come and sorted once at the end, in the direction of the
    // header arrow.
    authorModel->sort(0, vstAuthors->header()->sortIndicatorOrder());
  }
  if (QStandardItem* node = FocusedNode()) node->setData(AuthorCount, crAuthorCount);
}

// Looks the name up without regard to case, so "ann" finds "Ann", and the first match wins. With
// no match the old selection is still cleared and no file is opened.
void TMainForm::SelectAuthor(const std::string& name, bool dontOpen) {
  QStandardItem* match = nullptr;
  {
    TListUpdate update(vstAuthors);
    vstAuthors->selectionModel()->clear();
    const QString wanted = QString::fromStdString(name);
    for (int row = 0; row < authorModel->rowCount() && match == nullptr; ++row)
      if (authorModel->item(row)->text().compare(wanted, Qt::CaseInsensitive) == 0) match = authorModel->item(row);
    if (match != nullptr)
      vstAuthors->selectionModel()->setCurrentIndex(match->index(), QItemSelectionModel::ClearAndSelect);
  }
  // Opening waits until the block above has ended and its TListUpdate is gone. With dontOpen the
  // row is merely selected.
  if (match != nullptr && !dontOpen) vstAuthorsChange(match);
}

void TMainForm::vstAuthorsChange(QStandardItem* row) {
  QStandardItem* node = FocusedNode();
  if (node == nullptr || row == nullptr) return;
  // Emptied before the file is opened and set again after OpenAuthorFile returns, so an exception
  // cannot leave the name of an author whose file did not open.
  CurrentAuthorName.clear();
  const std::string name = row->text().toStdString();
  OpenAuthorFile(NodeFolder(node), AuthorFileName(name));
  CurrentAuthorName = name;
  UpdateCommandState();
}

void TMainForm::GoToAuthorFile(const std::string& path) {
  if (!FileExists(path)) return;
  const fs::path file(path);
  // parent_path drops the last separator, so it is put back: "lib/Love/Ann.x" gives "lib/Love/".
  CurrentCategPath = file.parent_path().string() + "/";
  // Raised while the code itself moves the tree selection. It is a counter so that such stretches
  // can nest; a return added before the decrement would leave it raised.
  ++categUpdating_;
  vstCateg->selectionModel()->clear();
  QStandardItem* node = FindNodeByFolder(CurrentCategPath);
  if (node != nullptr) {
    SelectNode(node);
    CurrentCateg = node->text().toStdString();
  }
  --categUpdating_;
  if (node != nullptr) {
    ExpandAncestors(node);
    vstCateg->scrollTo(node->index());
  }
  // Runs even when the tree has no node for the folder, so the authors are listed in that case
  // too.
  ListAuthors(CurrentCategPath);
  CurrentAuthorName = AuthorNameOf(file.filename().string());
  SelectAuthor(CurrentAuthorName, false);
  vstCateg->viewport()->update();
  UpdateCommandState();
}

void TMainForm::TBItem9Click() {
  if (FocusedNode() == nullptr || !fs::is_directory(CurrentCategPath)) return;
  TfEditAuthors dialog(this, HelpFile, CurrentCategPath);
  dialog.setWindowTitle("Kivo - Aphora / Add Author");
  if (dialog.exec() != mrYes) return;
  const std::string name = dialog.edAuthor->text().toStdString();
  // The open author is closed before ttDB is handed over to create the new file. The list is then
  // refilled, because SelectAuthor can find the new author only once it has a row.
  CloseAuthor(false);
  CreateAuthorFile(ttDB, CurrentCategPath, AuthorFileName(name));
  ListAuthors(CurrentCategPath);
  UpdateCommandState();
  SelectAuthor(name, false);
}

void TMainForm::TBItem10Click() {
  QStandardItem* node = FocusedNode();
  QStandardItem* author = FocusedAuthor();
  if (node == nullptr || author == nullptr) return;
  const std::string folder = NodeFolder(node);
  const std::string oldName = author->text().toStdString();
  // The list may be older than the folder, so the file is looked for on disk before the dialog
  // opens.
  if (!FileExists(folder + AuthorFileName(oldName))) return;
  TfEditAuthors dialog(this, HelpFile, CurrentCategPath);
  dialog.edAuthor->setText(QString::fromStdString(oldName));
  if (dialog.exec() != mrYes) return;
  const std::string newName = dialog.edAuthor->text().toStdString();
  // An invalid name leaves newFile empty, and the next test then ends the command, as it does for
  // an unchanged name. That test minds case, so turning "ann" into "Ann" counts as a rename.
  const std::string newFile = IsValidName(newName) ? ChildPath(folder, AuthorFileName(newName)) : "";
  if (newName == oldName || newFile.empty()) return;
  TBusyCursor busy;
  // The author is closed first, so the file is not held open while it is renamed.
  CloseAuthor(true);
  // The list is rebuilt after a successful rename; a failure leaves the rows as they are.
  if (Reported(RenamePath(folder + AuthorFileName(oldName), newFile), this)) {
    vstCategChange(node);
    ListAuthors(CurrentCategPath);
    UpdateCommandState();
    SelectAuthor(newName, false);
  }
}

// Deleting moves the files to the bin folder instead of erasing them, after the user has
// confirmed.
void TMainForm::deleteselectedauthor1Click() {
  QStandardItem* node = FocusedNode();
  if (node == nullptr || FocusedAuthor() == nullptr) return;
  if (AskAppQuestion(mkConfirmation, "Are you sure you want to delete the selected author(s) ", HelpFile,
                     "Application Dialog Messages\\Deleting author.htm", this) != mrYes)
    return;
  CloseAuthor(true);
  TBusyCursor busy;
  const std::string folder = NodeFolder(node);
  const std::string bin = WithoutSeparator(BinFolder(ProgramFolder));
  for (const std::string& name : SelectedAuthorNames()) {
    const std::string file = folder + AuthorFileName(name);
    // Files already gone are skipped, and a failed move is reported without stopping the loop, so
    // the remaining authors are still moved.
    if (FileExists(file)) Reported(MovePath(file, bin), this);
  }
  // The bin has gained files and the category has lost some, so the bin is recounted and the
  // category reloaded.
  CountAuthorFiles(binNode_);
  vstCategChange(node);
  vstCateg->viewport()->update();
}

void TMainForm::Selectallauthors1Click() {
  vstAuthors->selectAll();
  UpdateCommandState();
}

}  // namespace aphora
