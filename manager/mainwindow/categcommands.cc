// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's category commands (add, rename, delete into the bin, expand, collapse,
// refresh) and what follows the category pane's reports: a category chosen, a name typed, a drop.
#include <QTimer>
#include <filesystem>

#include "manager/dialogs/choosecategory.h"
#include "manager/mainwindow/mainform.h"
#include "manager/panes/panes.h"
#include "ui/messages.h"

namespace aphora {

namespace fs = std::filesystem;

void TMainForm::RebuildCategoryTree() {
  vstCateg->Rebuild();
  FollowLibraryChanges();
  UpdateCommandState();
}

void TMainForm::vstCategChange(QStandardItem* node) {
  CurrentCateg.clear();
  CurrentCategPath.clear();
  QuoteCount = 0;
  AuthorCount = 0;
  CloseAuthor(true);
  if (node != nullptr && vstCateg->selectionModel()->hasSelection()) {
    CurrentCategPath = vstCateg->NodeFolder(node);
    CurrentCateg = node->text().toStdString();
    ListAuthors(CurrentCategPath);
    CloseAuthor(true);
    UpdateCommandState();
    SelectAuthor(vstCateg->LastAuthor(node), false);
  }
  UpdateCommandState();
  vstCateg->viewport()->update();
}

// Add category.
void TMainForm::TBItem2Click() {
  QStandardItem* focused = vstCateg->FocusedNode();
  if (focused == nullptr) return;
  // Another program may make a new category here at the same moment; each gets one of its own.
  const TPathResult made = MakeNewCategory(vstCateg->NodeFolder(focused));
  if (!made) {
    ShowAppMessage(mkError, made.Message, HelpFile, "Application Dialog Messages\\Category not made.htm", this);
    return;
  }
  QStandardItem* node = vstCateg->AddNode(focused, fs::path(made.Path).filename().string());
  vstCateg->expand(focused->index());
  vstCateg->SelectNode(node);
  vstCateg->edit(node->index());
  UpdateCommandState();
}

// Rename category.
void TMainForm::TBItem4Click() {
  QStandardItem* node = vstCateg->FocusedNode();
  if (node != nullptr && TCategPane::NodeKind(node) == ckCategory) vstCateg->edit(node->index());
}

void TMainForm::vstCategNewText(QStandardItem* node, const QString& text) {
  if (text.isEmpty() || node == nullptr) return;
  const std::string name = text.toStdString();
  const std::string parentFolder = vstCateg->NodeFolder(node->parent());
  const std::string newFolder = ChildPath(parentFolder, name);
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
  if (fs::exists(fs::symlink_status(newFolder, ec))) return;
  fs::rename(WithoutSeparator(vstCateg->NodeFolder(node)), newFolder, ec);
  if (!FolderExists(newFolder)) return;
  {
    TCategPane::TQuiet quiet(*vstCateg);
    vstCateg->RenameNode(node, text);
    vstCateg->SortTree();
    vstCateg->SelectNode(node);
  }
  vstCategChange(node);
}

// Delete category.
void TMainForm::TBItem5Click() {
  QStandardItem* node = vstCateg->FocusedNode();
  if (node == nullptr || TCategPane::NodeKind(node) != ckCategory) return;
  if (AskAppQuestion(mkConfirmation, tr("Are you sure you want to delete the category, %1").arg(node->text()).toStdString(),
                     HelpFile, "Application Dialog Messages\\Deleting category.htm", this) != mrYes)
    return;
  CloseAuthor(false);
  CurrentCateg.clear();
  CurrentCategPath.clear();
  const std::string bin = BinFolder(ProgramFolder);
  bool rebuild = vstCateg->BinNode() == nullptr;
  std::error_code ec;
  if (!FolderExists(bin)) {
    fs::create_directories(bin, ec);
    rebuild = true;
  }
  TBusyCursor busy;
  CloseAuthor(true);
  const TPathResult moved = MovePath(WithoutSeparator(vstCateg->NodeFolder(node)), WithoutSeparator(bin));
  if (!Reported(moved, this)) return;
  const std::string& landed = moved.Path;
  UpdateCommandState();
  if (rebuild) {
    RebuildCategoryTree();
    vstCateg->ExpandFirstTopLevel();
  } else {
    TCategPane::TQuiet quiet(*vstCateg);
    // A name taken in the bin gives the folder a new one ("Poets (2)"): the node follows it, so
    // that restoring it moves the right folder.
    const QString landedName = QString::fromStdString(fs::path(landed).filename().string());
    if (!landed.empty() && landedName != node->text()) vstCateg->RenameNode(node, landedName.left(80));
    vstCateg->MoveNode(node, vstCateg->BinNode());
    vstCateg->SortTree();
    vstCateg->RecountCategories();
    // The deleted category, now in the bin where it takes no commands, keeps both the highlight
    // and the focus; nothing is open until a node is chosen again.
    vstCateg->SetLastAuthor(node, {});
    vstCateg->SelectNode(node);
  }
  vstCateg->CancelReport();
  AuthorCount = 0;
  QuoteCount = 0;
  // Removing the open author's row deselects it, which must not open it again from the bin.
  vstAuthors->Clear();
  UpdateCommandState();
}

// Expand all.
void TMainForm::TBItem6Click() { vstCateg->expandAll(); }

// Collapse all.
void TMainForm::TBItem7Click() {
  vstCateg->collapseAll();
  vstCateg->ExpandFirstTopLevel();
}

// Refresh.
void TMainForm::TBItem84Click() {
  RebuildCategoryTree();
  vstCateg->ExpandFirstTopLevel();
}

void TMainForm::MoveTo1Click(bool authors) {
  QStandardItem* focused = vstCateg->FocusedNode();
  if (focused == nullptr || (authors && vstAuthors->SelectedCount() == 0)) return;
  TfChooseCategory chooser(this, ProgramFolder, HelpFile);
  if (chooser.exec() != QDialog::Accepted) return;
  QStandardItem* target = vstCateg->FindNodeByFolder(chooser.ChosenFolder());
  // A category cannot go into itself or below itself.
  for (const QStandardItem* up = target; up != nullptr && !authors; up = up->parent())
    if (up == focused) return;
  if (target != nullptr) vstCategDragDrop(target, authors);
}

void TMainForm::Restore1Click() {
  vstCategDragDrop(vstCateg->FindNodeByFolder(CategoriesFolder(ProgramFolder)), false);
}

void TMainForm::vstCategDragDrop(QStandardItem* target, bool fromAuthors) {
  QStandardItem* focused = vstCateg->FocusedNode();
  if (focused == nullptr || target == nullptr || TCategPane::NodeKind(target) == ckDataRoot) return;
  if (fromAuthors) {
    const std::vector<std::string> names = vstAuthors->SelectedNames();
    if (vstAuthors->FocusedRow() == nullptr || names.empty() || target == focused) return;
    const std::string from = vstCateg->NodeFolder(focused);
    const std::string to = vstCateg->NodeFolder(target);
    std::vector<TPathResult> moved;
    {
      TBusyCursor busy;
      CloseAuthor(true);
      moved = MoveAuthors(from, to, names);
    }
    std::string lastMoved;
    for (const TPathResult& result : moved)
      if (Reported(result, this)) lastMoved = result.Path;
    vstCateg->CountAuthorFiles(focused);
    vstCateg->CountAuthorFiles(target);
    if (!lastMoved.empty()) GoToAuthorFile(lastMoved);
    vstCateg->viewport()->update();
    return;
  }
  if (TCategPane::NodeKind(focused) != ckCategory || target == focused->parent()) return;
  TBusyCursor busy;
  CloseAuthor(true);
  if (!Reported(MovePath(WithoutSeparator(vstCateg->NodeFolder(focused)), WithoutSeparator(vstCateg->NodeFolder(target))),
                this))
    return;
  {
    TCategPane::TQuiet quiet(*vstCateg);
    vstCateg->MoveNode(focused, target);
    vstCateg->SortTree();
    vstCateg->RecountCategories();
    vstCateg->SelectNode(focused);
  }
  // The moved category stays the current one, under its new folder.
  vstCategChange(focused);
}

}  // namespace aphora
