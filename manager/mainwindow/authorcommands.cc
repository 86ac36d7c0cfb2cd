// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's author commands (add, rename, delete into the bin, select all) and what follows
// the author pane's reports: the chosen author is opened into the quote grid.
#include <filesystem>

#include "library/authordb.h"
#include "manager/dialogs/editauthors.h"
#include "manager/mainwindow/mainform.h"
#include "manager/panes/panes.h"
#include "ui/messages.h"

namespace aphora {

namespace fs = std::filesystem;

// Turns a choice of author into an open file, and keeps panes and files in step when authors
// change. ListAuthors fills the author pane, SelectAuthor finds a row, and vstAuthorsChange opens
// its file. The commands close the open author before touching files, then list again. The count
// goes to the focused category, so that category must be focused before its folder is listed.
void TMainForm::ListAuthors(const std::string& folder) {
  AuthorCount = vstAuthors->List(folder);
  if (QStandardItem* node = vstCateg->FocusedNode()) vstCateg->SetAuthorCount(node, AuthorCount);
}

void TMainForm::SelectAuthor(const std::string& name, bool dontOpen) {
  QStandardItem* match = vstAuthors->Select(name);
  if (match != nullptr && !dontOpen) vstAuthorsChange(match);
}

// Opens the row's file from the focused category. When OfferConflictMerge returns true it has
// already refreshed the panes, so the row may be gone and must not be used after that.
void TMainForm::vstAuthorsChange(QStandardItem* row) {
  QStandardItem* node = vstCateg->FocusedNode();
  if (node == nullptr || row == nullptr) return;
  // A sync tool's copy, chosen, offers to merge into its author; declined, it opens as it is.
  if (vstAuthors->selectionModel()->isSelected(row->index()) && OfferConflictMerge(row)) return;
  // The name stays empty while the file is being opened and is set only afterwards, so a failure
  // that throws leaves no author named as current.
  CurrentAuthorName.clear();
  const std::string name = row->text().toStdString();
  OpenAuthorFile(vstCateg->NodeFolder(node), AuthorFileName(name));
  CurrentAuthorName = name;
  UpdateCommandState();
}

void TMainForm::GoToAuthorFile(const std::string& path) {
  if (!FileExists(path)) return;
  const fs::path file(path);
  // The slash is put back because file names are appended directly to folder paths: for
  // "/lib/Poets/Ann" the parent is "/lib/Poets" and the result "/lib/Poets/".
  CurrentCategPath = file.parent_path().string() + "/";
  QStandardItem* node = nullptr;
  {
    // A reported selection would run vstCategChange, which opens the category's last author. The
    // selection is moved quietly here, and the steps that follow list and open the author asked
    // for.
    TCategPane::TQuiet quiet(*vstCateg);
    vstCateg->selectionModel()->clear();
    node = vstCateg->FindNodeByFolder(CurrentCategPath);
    if (node != nullptr) {
      vstCateg->SelectNode(node);
      CurrentCateg = node->text().toStdString();
    }
  }
  if (node != nullptr) {
    vstCateg->ExpandAncestors(node);
    vstCateg->scrollTo(node->index());
  }
  ListAuthors(CurrentCategPath);
  CurrentAuthorName = AuthorNameOf(file.filename().string());
  SelectAuthor(CurrentAuthorName, false);
  vstCateg->viewport()->update();
  UpdateCommandState();
}

// Add author.
void TMainForm::TBItem9Click() {
  if (vstCateg->FocusedNode() == nullptr || !FolderExists(CurrentCategPath)) return;
  TfEditAuthors dialog(this, HelpFile, CurrentCategPath);
  dialog.setWindowTitle(tr("Kivo - Aphora / Add Author"));
  if (dialog.exec() != mrYes) return;
  const std::string name = dialog.AuthorName();
  CloseAuthor(false);
  CreateAuthorFile(ttDB, CurrentCategPath, AuthorFileName(name));
  // The new file needs a row before SelectAuthor can find and open it.
  ListAuthors(CurrentCategPath);
  UpdateCommandState();
  SelectAuthor(name, false);
}

// Edit author.
void TMainForm::TBItem10Click() {
  QStandardItem* node = vstCateg->FocusedNode();
  QStandardItem* author = vstAuthors->FocusedRow();
  if (node == nullptr || author == nullptr) return;
  const std::string folder = vstCateg->NodeFolder(node);
  const std::string oldName = author->text().toStdString();
  // The row can outlast its file, for instance when another program removed it; then there is
  // nothing to rename.
  if (!FileExists(folder + AuthorFileName(oldName))) return;
  TfEditAuthors dialog(this, HelpFile, CurrentCategPath, oldName);
  if (dialog.exec() != mrYes) return;
  const std::string newName = dialog.AuthorName();
  // A name that is not valid, or that ChildPath refuses, gives an empty path. The next line then
  // leaves before the open author is closed.
  const std::string newFile = IsValidName(newName) ? ChildPath(folder, AuthorFileName(newName)) : "";
  if (newName == oldName || newFile.empty()) return;
  TBusyCursor busy;
  CloseAuthor(true);
  if (Reported(RenamePath(folder + AuthorFileName(oldName), newFile), this)) {
    // This reopens the category with its last author, so the list and selection below are needed
    // to end on the new name.
    vstCategChange(node);
    ListAuthors(CurrentCategPath);
    UpdateCommandState();
    SelectAuthor(newName, false);
  }
}

void TMainForm::deleteselectedauthor1Click() {
  QStandardItem* node = vstCateg->FocusedNode();
  if (node == nullptr || vstAuthors->FocusedRow() == nullptr) return;
  if (AskAppQuestion(mkConfirmation, tr("Are you sure you want to delete the selected author(s) ").toStdString(), HelpFile,
                     "Application Dialog Messages\\Deleting author.htm", this) != mrYes)
    return;
  CloseAuthor(true);
  TBusyCursor busy;
  const std::string folder = vstCateg->NodeFolder(node);
  const std::string bin = WithoutSeparator(BinFolder(ProgramFolder));
  for (const std::string& name : vstAuthors->SelectedNames()) {
    const std::string file = folder + AuthorFileName(name);
    // A missing file is skipped and a failed move is reported, and in both cases the loop goes on
    // with the other authors.
    if (FileExists(file)) Reported(MovePath(file, bin), this);
  }
  // The bin is not the category listed next, so its count is refreshed here; vstCategChange
  // updates the focused one through ListAuthors.
  vstCateg->CountAuthorFiles(vstCateg->BinNode());
  vstCategChange(node);
  vstCateg->viewport()->update();
}

void TMainForm::Selectallauthors1Click() {
  // Delete and move work on the selected names, so after this they take the whole selection, not
  // just the focused row.
  vstAuthors->selectAll();
  UpdateCommandState();
}

}  // namespace aphora
