// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver quote store's schema, creation, opening and record access.
#include "library/saverstore.h"

#include <QDate>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/errors.h"
#include "engine/kivotable.h"
#include "library/layout.h"
#include "library/newdatabase.h"
#include "library/updatescope.h"

namespace aphora {

using namespace kivo;
namespace fs = std::filesystem;

// AppendSaverPick and ReadSaverPick reach these fields by literal name, so a rename here must be
// made there too.
std::vector<TFieldItem> SaverQuoteFields() {
  return {
      FieldItem(kSaverFieldID, ftAutoInc),
      FieldItem("DateAdded", ftDate),
      FieldItem("AuthorName", ftString, 64),
      FieldItem("Category", ftString, 255),
      FieldItem("QTextName", ftString, 32),
      FieldItem("QText", ftMemo),
      FieldItem("Year", ftInteger),
      FieldItem("Rating", ftInteger),
      FieldItem("OrigID", ftInteger),
  };
}

// The table is built on the first call and kept for the program's life, so the returned reference
// stays valid.
const std::array<TQuoteIndex, 6>& SaverQuoteIndexes() {
  static const std::array<TQuoteIndex, 6> indexes = {{
      {kSaverIndexByAuthorName, "AuthorName", 0},
      {kSaverIndexByAuthorNameDesc, "AuthorName", tiDescending},
      {kSaverIndexByQTextName, "QTextName", 0},
      {kSaverIndexByQTextNameDesc, "QTextName", tiDescending},
      {kSaverIndexByDateAdded, "DateAdded", 0},
      {kSaverIndexByDateAddedDesc, "DateAdded", tiDescending},
  }};
  return indexes;
}

std::string SaverStorePath(const std::string& programFolder) {
  std::string folder = programFolder;
  // A slash is added just when it is missing: "/a" and "/a/" both give "/a/AphoraSS.SCRdb". An
  // empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + kSaverStoreFileName;
}

bool CreateSaverStore(TKivoDB& database, const std::string& path) {
  const fs::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() + "/" : "./";
  std::string why;
  const auto present = [&] {
    std::error_code ec;
    // The link itself is tested, not its target, so a dangling link also counts as present.
    return fs::exists(fs::symlink_status(path, ec));
  };
  const auto build = [](TKivoDB& store) {
    CreateTableWithIndexes(store, kSaverQuoteTable, SaverQuoteFields(), SaverQuoteIndexes());
  };
  switch (CreateNewDatabase(database, folder, file.filename().string(), present, build, &why)) {
    case TNewDatabase::Created: return true;
    case TNewDatabase::Present:
      if (FileExists(path)) return false;
      // A folder, or anything but a file, in the store's place: no store can be made or opened.
      why = std::strerror(FolderExists(path) ? EISDIR : EEXIST);
      break;
    case TNewDatabase::Failed: break;
  }
  // Both failures end here: `why` holds either what CreateNewDatabase reported or the system text
  // set above for something that is not a file.
  throw EDatabaseError(why);
}

void OpenSaverStore(TKivoTable& table, const std::string& path, const std::string& indexName) {
  // Closing first lets a table that is already open be pointed at another store or sort order;
  // Open comes last because it works from the three names.
  table.Close();
  table.SetDatabaseName(path);
  table.SetTableName(kSaverQuoteTable);
  table.SetIndexName(indexName);
  table.Open();
}

// ID is left unset because the engine numbers an ftAutoInc field itself.
void AppendSaverPick(TKivoTable& store, const TSaverPick& pick) {
  store.Append();
  store.FieldByName("DateAdded").SetAsDateTime(pick.DateAdded);
  store.FieldByName("AuthorName").SetAsString(pick.AuthorName);
  store.FieldByName("Category").SetAsString(pick.Category);
  store.FieldByName("QTextName").SetAsString(pick.QTextName);
  store.FieldByName("QText").SetAsString(pick.QText);
  store.FieldByName("OrigID").SetAsInteger(pick.OrigID);
  store.Post();
}

// The store must stand on a record; RemovePicks calls this right after a successful Locate.
TSaverPick ReadSaverPick(TKivoTable& store) {
  TSaverPick pick;
  pick.DateAdded = store.FieldByName("DateAdded").AsDateTime();
  pick.AuthorName = store.FieldByName("AuthorName").AsString();
  pick.Category = store.FieldByName("Category").AsString();
  pick.QTextName = store.FieldByName("QTextName").AsString();
  pick.QText = store.FieldByName("QText").AsString();
  pick.OrigID = int32_t(store.FieldByName("OrigID").AsInteger());
  return pick;
}

// Whole days by the local calendar, with no time of day: 1 January 1900 gives 2.0.
double SaverToday() { return double(QDate(1899, 12, 30).daysTo(QDate::currentDate())); }

std::string SaverCategoryText(const std::string& category, const std::string& programFolder) {
  const std::string root = CategoriesFolder(programFolder);
  // With the root "/a/q/", "/a/q/Poets/" gives "Poets/", and the root itself gives "".
  if (category.size() >= root.size() && category.compare(0, root.size(), root) == 0) return category.substr(root.size());
  return category;
}

namespace {

// Gone means there is no mark left to clear; Damaged means the engine raised an error. RemovePicks
// deletes the pick after any of the three, but lists the author file just for Damaged.
enum class TMarkOutcome { Cleared, Gone, Damaged };

TMarkOutcome ClearScreenSaverMark(const TSaverPick& pick) {
  const std::string path = ChildPath(pick.Category, AuthorFileName(pick.AuthorName));
  // These tests come before the open so that a missing folder or file counts as Gone instead of
  // raising an error that would count as Damaged.
  if (!FolderExists(pick.Category) || IsBlankText(pick.AuthorName) || path.empty() || !FileExists(path))
    return TMarkOutcome::Gone;
  kivo::TKivoTable author;
  try {
    author.SetDatabaseName(path);
    author.SetTableName(kQuoteTable);
    author.Open();
    if (!author.Locate(kFieldID, kivo::Variant(int64_t(pick.OrigID)), 0)) return TMarkOutcome::Gone;
    author.Edit();
    author.FieldByName(kFieldOnScrSaver).SetAsBoolean(false);
    author.Post();
    return TMarkOutcome::Cleared;
  } catch (const kivo::EDatabaseError&) {
    // Drops an edit that was begun but not posted.
    if (author.Active() && author.State() != kivo::dsBrowse) author.Cancel();
    return TMarkOutcome::Damaged;
  }
}

}  // namespace

// The pick is stored before the mark is set, so a failed store leaves the quotation untouched. The
// reverse order could leave a mark with no pick through which RemovePicks could find and clear it.
std::string AddPick(kivo::TKivoTable& store, kivo::TKivoTable& quotes, const TSaverPick& pick) {
  try {
    AppendSaverPick(store, pick);
  } catch (const kivo::EDatabaseError&) {
    try {
      if (store.Active() && store.State() != kivo::dsBrowse) store.Cancel();
    } catch (const kivo::EDatabaseError&) {
      store.Close();  // a store that cannot even be read back
    }
    // Rethrows the append error, not one from Cancel, whose handler has already ended.
    throw;
  }
  try {
    // This moves the caller's `quotes` cursor. A missing quotation is thrown to the handler just
    // below, which returns it as text.
    if (!quotes.Locate(kFieldID, kivo::Variant(int64_t(pick.OrigID)), 0))
      throw kivo::EDatabaseError(LibraryText(KIVO_TEXT("TLibrary", "The quote is no longer in the author file.")));
    quotes.Edit();
    quotes.FieldByName(kFieldOnScrSaver).SetAsBoolean(true);
    quotes.Post();
  } catch (const kivo::EDatabaseError& error) {
    if (quotes.Active() && quotes.State() != kivo::dsBrowse) quotes.Cancel();
    return error.what();
  }
  return "";
}

TRemovedPicks RemovePicks(kivo::TKivoTable& store, const std::vector<int64_t>& ids) {
  TRemovedPicks removed;
  if (ids.empty()) return removed;
  try {
    TUpdateScope update(store);
    try {
      // An ID listed twice is deleted the first time and counted in AlreadyGone the second.
      for (const int64_t id : ids) {
        if (!store.Locate(kSaverFieldID, kivo::Variant(id), 0)) {
          ++removed.AlreadyGone;
          continue;
        }
        // Read before Delete, since the pick's folder, author and OrigID lead to the mark.
        const TSaverPick pick = ReadSaverPick(store);
        // The mark is cleared first: if Delete then fails, the pick is still there to be removed
        // by a later call.
        if (ClearScreenSaverMark(pick) == TMarkOutcome::Damaged)
          removed.DamagedAuthors.push_back(pick.Category + AuthorFileName(pick.AuthorName));
        store.Delete();
      }
    } catch (const kivo::EDatabaseError& error) {
      // The deletions made so far are written all the same: their marks are cleared already.
      removed.Failure = error.what();
    }
    // Reached after a failed loop too, because the inner handler has absorbed the error.
    update.Finish();
  } catch (const kivo::EDatabaseError& error) {
    // The first failure is kept, as it is the one that stopped the loop.
    if (removed.Failure.empty()) removed.Failure = error.what();
  }
  // unique drops only neighbouring duplicates, hence the sort: b, a, b becomes a, b.
  std::sort(removed.DamagedAuthors.begin(), removed.DamagedAuthors.end());
  removed.DamagedAuthors.erase(std::unique(removed.DamagedAuthors.begin(), removed.DamagedAuthors.end()),
                               removed.DamagedAuthors.end());
  return removed;
}

}  // namespace aphora
