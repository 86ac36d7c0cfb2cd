// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands that bring quotations in from other places and keep a copy of the
// library elsewhere: File ▸ Import, merging a sync tool's conflict copy into its author, and the
// backup when the window closes. The work itself is library/'s; the window asks, reports and shows
// the result in its panes.
#include <QFileDialog>
#include <chrono>

#include "library/backup.h"
#include "library/exchange.h"
#include "manager/mainwindow/mainform.h"
#include "manager/panes/panes.h"
#include "platform/atomicfile.h"
#include "ui/messages.h"

namespace aphora {

namespace {

constexpr size_t kImportFileLimit = size_t(256) << 20;
// The refusals a summary lists before it says how many more there are.
constexpr size_t kRefusalsShown = 10;

}  // namespace

void TMainForm::Import1Click() {
  if (!vstCateg->CategoryFocused() || !FolderExists(CurrentCategPath)) return;
  QFileDialog dialog(this, tr("Import quotations into %1").arg(QString::fromStdString(CurrentCateg)));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // The format is read from each file's content; the filters only help to find the files.
  dialog.setNameFilters({tr("Quotation files (*)"), tr("Fortune files (*)"), tr("E-reader clippings (*.txt)"),
                         tr("CSV files (*.csv)"), tr("JSON files (*.json)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles()) paths.push_back(file.toStdString());
  ImportFiles(paths);
}

TImportResult TMainForm::ImportFiles(const std::vector<std::string>& paths) {
  TImportResult total;
  if (!vstCateg->CategoryFocused() || !FolderExists(CurrentCategPath)) return total;
  const std::string folder = CurrentCategPath;
  {
    TBusyCursor busy;
    for (const std::string& path : paths) {
      std::string bytes;
      if (!ReadWholeFile(path, bytes, kImportFileLimit)) {
        total.Refused.push_back(tr("%1: the file cannot be read").arg(QString::fromStdString(path)).toStdString());
        continue;
      }
      try {
        AddImportResult(total, ImportFileBytes(ProgramFolder, folder, path, bytes, std::nullopt, false, "", nullptr));
      } catch (const std::exception& e) {
        total.Refused.push_back(path + ": " + e.what());
      }
    }
  }
  ShowLibraryChangesAt(folder, total.CreatedAuthors.empty() ? "" : total.CreatedAuthors.front());
  std::string text = (total.Added == 1 ? tr("Imported 1 quotation; %1 already there were skipped.").arg(total.Skipped)
                                       : tr("Imported %1 quotations; %2 already there were skipped.")
                                             .arg(total.Added)
                                             .arg(total.Skipped))
                         .toStdString();
  if (!total.Refused.empty()) {
    text += "\r\r" + tr("Not imported:").toStdString();
    for (size_t i = 0; i < total.Refused.size() && i < kRefusalsShown; ++i) text += "\r" + total.Refused[i];
    if (total.Refused.size() > kRefusalsShown)
      text += "\r" + tr("and %1 more.").arg(total.Refused.size() - kRefusalsShown).toStdString();
  }
  if (!total.RenamedAuthors.empty()) {
    text += "\r\r" + tr("Filed under a name that can be a file name:").toStdString();
    for (const auto& [written, filed] : total.RenamedAuthors)
      text += "\r" + tr("\"%1\" is filed as \"%2\"").arg(QString::fromStdString(written), QString::fromStdString(filed)).toStdString();
  }
  ShowAppMessage(total.Refused.empty() ? mkInformation : mkWarning, text, HelpFile,
                 "Application Dialog Messages\\Import summary.htm", this);
  return total;
}

bool TMainForm::OfferConflictMerge(QStandardItem* row) {
  const std::string owner = TAuthorPane::ConflictCopyOwnerOf(row);
  QStandardItem* node = vstCateg->FocusedNode();
  if (owner.empty() || node == nullptr || row->parent() == nullptr) return false;
  const std::string folder = vstCateg->NodeFolder(node);
  const std::string copy = folder + AuthorFileName(row->text().toStdString());
  const std::string author = row->parent()->text().toStdString();
  if (AskAppQuestion(mkConfirmation, tr("Merge the copy made by the sync tool into %1?").arg(QString::fromStdString(author)).toStdString(), HelpFile,
                     "Application Dialog Messages\\Merging a conflict copy.htm", this) != mrYes)
    return false;
  CloseAuthor(true);
  try {
    TBusyCursor busy;
    MergeAuthorFile(copy, folder, author);
  } catch (const std::exception& e) {
    ShowAppMessage(mkError, tr("The copy \"%1\" could not be merged.").arg(QString::fromStdString(copy)).toStdString() + "\r" + e.what(), HelpFile,
                   "Application Dialog Messages\\Merging a conflict copy.htm", this);
    ShowLibraryChangesAt(folder, author);
    return true;
  }
  // Merged, the copy has nothing the author lacks: it goes to the bin, from where it can come back.
  Reported(MovePath(copy, WithoutSeparator(BinFolder(ProgramFolder))), this);
  vstCateg->CountAuthorFiles(vstCateg->BinNode());
  ShowLibraryChangesAt(folder, author);
  return true;
}

void TMainForm::ShowLibraryChangesAt(const std::string& folder, const std::string& newAuthor) {
  vstCateg->Sync();
  QStandardItem* node = vstCateg->FocusedNode();
  if (node == nullptr || vstCateg->NodeFolder(node) != folder) return;
  ListAuthors(folder);
  const std::string show = CurrentAuthorName.empty() ? newAuthor : CurrentAuthorName;
  CloseAuthor(true);
  if (!show.empty()) SelectAuthor(show, false);
  vstCateg->viewport()->update();
  UpdateCommandState();
}

void TMainForm::BackupOnClose() {
  if (!Settings.BackupDataOnClose || Settings.BackupDataLocation.empty() || !FolderExists(Settings.BackupDataLocation)) return;
  try {
    TBusyCursor busy;
    BackupIntoFolder(ProgramFolder, Settings.BackupDataLocation, std::chrono::system_clock::now());
  } catch (const std::exception& e) {
    // The program still closes; the user learns that this time no backup was made.
    ShowAppMessage(mkError, tr("The library could not be backed up.").toStdString() + "\r" + e.what(), HelpFile,
                   "Application Dialog Messages\\Backup failed.htm", this);
  }
}

}  // namespace aphora
