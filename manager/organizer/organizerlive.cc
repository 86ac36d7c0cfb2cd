// SPDX-License-Identifier: GPL-3.0-or-later
// The organizer's live view: the screen saver store and the author file shown above it, changed by
// another program, are shown again as they are now, with the selection and place of both grids
// kept; nothing is read again while a message or the display settings are open over the window.

#include "library/authordb.h"
#include "library/layout.h"
#include "library/saverstore.h"
#include "manager/panes/quotegrid.h"
#include "manager/organizer/organizer.h"
#include "manager/organizer/saverquotegrid.h"
#include "ui/livechanges.h"

namespace aphora {

void TfAphoraScreenSaverManager::FollowStoreChanges() {
  if (storeWatch_ == nullptr) {
    storeWatch_ = new TChangeWatch(this);
    storeWatch_->Busy = [this] {
      return UserBusyOver(this) || (ss.Active() && ss.State() != kivo::dsBrowse) || (ttss.Active() && ttss.State() != kivo::dsBrowse);
    };
    storeWatch_->OnChanged = [this](const QSet<QString>&) { ShowOutsideChanges(); };
  }
  QSet<QString> files{QString::fromStdString(SaverStorePath(ProgramFolder))};
  if (ttss.Active()) files.insert(QString::fromStdString(ttss.DatabaseName()));
  openedStore_ = ss.Active() ? FileIdentity(ss.DatabaseName()) : TFileIdentity{0, 0};
  openedAuthor_ = ttss.Active() ? FileIdentity(ttss.DatabaseName()) : TFileIdentity{0, 0};
  storeWatch_->SetPaths(files);
}

void TfAphoraScreenSaverManager::ShowOutsideChanges() {
  const std::string store = SaverStorePath(ProgramFolder);
  FollowTableFile(
      ss, store, openedStore_, *vstSSQuotes,
      [&] {
        if (ss.Active()) ss.Close();
        try {
          OpenSaverStore(ss, store, SaverIndexForSort(vstSSQuotes->SortColumn(), vstSSQuotes->SortAscending()));
        } catch (const kivo::EDatabaseError&) {
          // Said when the window opened; a store that cannot be opened now shows no picks.
          if (ss.Active()) ss.Close();
        }
      },
      [&] {
        vstSSQuotes->Model()->ResetRows();
        UpdateLowerCount();
      });
  if (ttss.Active() || !CurrentAuthorName.empty()) {
    const std::string author =
        ttss.Active() ? ttss.DatabaseName() : ChildPath(CurrentCategPath, AuthorFileName(CurrentAuthorName));
    FollowTableFile(
        ttss, author, openedAuthor_, *vstQuotes,
        [&] {
          if (ttss.Active()) ttss.Close();
          try {
            ttss.SetDatabaseName(author);
            ttss.SetTableName(kQuoteTable);
            ttss.Open();
            ttss.SetIndexName(IndexForSort(vstQuotes->SortColumn(), vstQuotes->SortAscending()));
          } catch (const kivo::EDatabaseError&) {
            if (ttss.Active()) ttss.Close();
          }
        },
        [&] {
          vstQuotes->Model()->ResetRows();
          UpdateUpperCount();
        });
  }
  FollowStoreChanges();
}

}  // namespace aphora
