// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's live view of the library: what other programs (the terminal tool, a second
// Aphora, a sync tool replacing files) do to the folders of the tree, the shown category's author
// files and the open author file appears a moment later, with the selection, the current row and
// the place in the grid kept. Nothing is read again while the user is in the middle of something.

#include <algorithm>
#include <functional>
#include <set>

#include "library/authordb.h"
#include "manager/mainwindow/mainform.h"
#include "manager/panes/quotegrid.h"
#include "manager/panes/panes.h"
#include "ui/livechanges.h"

namespace aphora {

namespace {

QString WatchPath(const std::string& folder) { return QString::fromStdString(WithoutSeparator(folder)); }

}  // namespace

void TMainForm::FollowLibraryChanges() {
  if (libraryWatch_ == nullptr) {
    libraryWatch_ = new TChangeWatch(this);
    authorWatch_ = new TChangeWatch(this);
    for (TChangeWatch* watch : {libraryWatch_, authorWatch_}) {
      watch->Busy = [this] { return LiveChangesWait(); };
      watch->OnChanged = [this](const QSet<QString>& changed) { ShowOutsideChanges(changed); };
    }
  }
  QSet<QString> folders{WatchPath(ProgramFolder)};
  std::function<void(QStandardItem*)> walk = [&](QStandardItem* parent) {
    for (int row = 0; row < parent->rowCount(); ++row) {
      QStandardItem* node = parent->child(row);
      folders.insert(WatchPath(vstCateg->NodeFolder(node)));
      walk(node);
    }
  };
  walk(vstCateg->Model()->invisibleRootItem());
  libraryWatch_->SetPaths(folders);
  FollowOpenAuthor();
}

void TMainForm::FollowOpenAuthor() {
  if (authorWatch_ == nullptr) return;
  const std::string path = tt.Active() ? tt.DatabaseName() : std::string();
  openedAuthorFile_ = FileIdentity(path);
  authorWatch_->SetPaths(path.empty() ? QSet<QString>() : QSet<QString>{QString::fromStdString(path)});
}

bool TMainForm::LiveChangesWait() const {
  // A dialog (the quote editor among them) keeps what it shows until it closes; its save reads the
  // file again itself. A name being typed into the tree, a drag or a press of the mouse would lose
  // their node or row under a reload; a change of the open author's records is under way.
  return UserBusyOver(this) || vstCateg->UserBusy() || vstAuthors->UserBusy() || (tt.Active() && tt.State() != kivo::dsBrowse);
}

void TMainForm::ShowOutsideChanges(const QSet<QString>& changed) {
  ShowOutsideFolderChanges(changed);
  ShowOutsideAuthorChanges();
  ShowOutsideQuoteChanges();
  FollowLibraryChanges();
  UpdateCommandState();
}

void TMainForm::ShowOutsideFolderChanges(const QSet<QString>& changed) {
  const bool nodesChanged = vstCateg->Sync();
  // The shown category is gone (deleted or renamed elsewhere): nothing is current any more, as
  // after a deletion here.
  if (!CurrentCategPath.empty() && vstCateg->FindNodeByFolder(CurrentCategPath) == nullptr) {
    {
      TCategPane::TQuiet quiet(*vstCateg);
      vstCateg->selectionModel()->clear();
    }
    vstAuthors->Clear();
    vstCategChange(nullptr);
  }
  // Counts shown in the tree follow their folders; a category never counted shows none yet.
  for (const QString& path : changed) {
    QStandardItem* node = vstCateg->FindNodeByFolder(path.toStdString() + "/");
    if (node != nullptr && (node == vstCateg->BinNode() || node->data(crAuthorCount).toInt() > 0))
      vstCateg->CountAuthorFiles(node);
  }
  if (nodesChanged || !changed.isEmpty()) vstCateg->viewport()->update();
}

void TMainForm::ShowOutsideAuthorChanges() {
  QStandardItem* node = vstCateg->FocusedNode();
  if (CurrentCategPath.empty() || node == nullptr || vstCateg->NodeFolder(node) != CurrentCategPath) return;
  std::vector<std::string> files = FolderExists(CurrentCategPath) ? ListAuthorFiles(CurrentCategPath) : std::vector<std::string>{};
  for (const TConflictCopyFile& copy : ListConflictCopies(CurrentCategPath)) files.push_back(copy.Name);
  std::set<std::string> listed;
  for (int row = 0; row < vstAuthors->Model()->rowCount(); ++row) {
    const QStandardItem* item = vstAuthors->Model()->item(row);
    listed.insert(item->text().toStdString());
    for (int copy = 0; copy < item->rowCount(); ++copy) listed.insert(item->child(copy)->text().toStdString());
  }
  const std::set<std::string> present(files.begin(), files.end());
  if (present == listed) return;
  AuthorCount = vstAuthors->Relist(CurrentCategPath);
  vstCateg->SetAuthorCount(node, AuthorCount);
  if (!CurrentAuthorName.empty() && present.count(CurrentAuthorName) == 0) {
    CloseAuthor(true);
    QuoteCount = 0;
  }
}

void TMainForm::ShowOutsideQuoteChanges() {
  if (CurrentAuthorName.empty() || CurrentCategPath.empty()) return;
  const std::string name = CurrentAuthorName;
  const std::string file = tt.Active() ? tt.DatabaseName() : ChildPath(CurrentCategPath, AuthorFileName(name));
  // Gone, the author leaves the author list, which closes it.
  FollowTableFile(
      tt, file, openedAuthorFile_, *vstQuotes,
      [&] {
        // Another file bears the name now (a sync tool or an editor saved over it): that one is shown.
        OpenAuthorFile(CurrentCategPath, AuthorFileName(name));
        CurrentAuthorName = name;
      },
      [&] {
        QuoteCount = tt.Active() ? static_cast<int>(tt.RecordCount()) : 0;
        ReloadGrid();
      });
}

}  // namespace aphora
