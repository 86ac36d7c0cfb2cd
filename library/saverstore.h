// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver quote store: one engine database file, "AphoraSS.SCRdb", in the program folder.
// Its one table, "Quote", holds a copy of every quotation picked for the screen saver, with enough
// of its origin (category folder, author name, ID in the author file) to clear the source
// quotation's OnScrSaver flag when the pick is removed. The organizer creates, fills and empties
// the store; the screen saver only reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/database.h"
#include "library/authordb.h"

namespace kivo {
class TKivoTable;
}

namespace aphora {

inline constexpr const char* kSaverStoreFileName = "AphoraSS.SCRdb";
inline constexpr const char* kSaverQuoteTable = "Quote";
inline constexpr const char* kSaverFieldID = "ID";
// The store's sort indexes: by a field, ascending, and the same name + "Desc" descending.
inline constexpr const char* kSaverIndexByAuthorName = "ByAuthorName";
inline constexpr const char* kSaverIndexByAuthorNameDesc = "ByAuthorNameDesc";
inline constexpr const char* kSaverIndexByQTextName = "ByQTextName";
inline constexpr const char* kSaverIndexByQTextNameDesc = "ByQTextNameDesc";
inline constexpr const char* kSaverIndexByDateAdded = "ByDateAdded";
inline constexpr const char* kSaverIndexByDateAddedDesc = "ByDateAddedDesc";

// The nine fields of the store's "Quote", in their order.
std::vector<kivo::TFieldItem> SaverQuoteFields();
// The six sort indexes, in the order they are created after the primary index "ID".
const std::array<TQuoteIndex, 6>& SaverQuoteIndexes();

// The store's path: the program folder (ending with "/") + "AphoraSS.SCRdb".
std::string SaverStorePath(const std::string& programFolder);

// Creates the store file at `path` with its table and indexes, and names it in `database`; true
// then. False, with nothing changed, when a file lies at `path` already: another program (a
// second Aphora opening its organizer) may have made the store a moment before, and it is
// neither replaced nor removed; a folder there is left too, and raised as the reason. The store
// is built whole before it takes its name, so no program ever opens a half-made one. When it cannot be made the engine's error is raised, saying why,
// and nothing is left behind.
bool CreateSaverStore(kivo::TKivoDB& database, const std::string& path);

// Opens `table` on the store's "Quote" in the order of `indexName` ("" for the table's natural
// order). Engine errors (a missing or damaged file) are raised.
void OpenSaverStore(kivo::TKivoTable& table, const std::string& path, const std::string& indexName = "");

// One pick as the store keeps it. Year and Rating are never written and stay 0.
struct TSaverPick {
  double DateAdded = 0;      // the day it was picked, in days since 30 December 1899
  std::string AuthorName;    // the author file's name without ".aphdb"
  std::string Category;      // the folder that held the author file, ending with "/"
  std::string QTextName;
  std::string QText;
  int32_t OrigID = 0;        // the quotation's ID in its author file
};

// Appends `pick` to the open store and posts it.
void AppendSaverPick(kivo::TKivoTable& store, const TSaverPick& pick);
// Appends `pick` to the open store, then sets the screen saver mark of its quotation in the open
// quotation table `quotes`, found by its ID. A pick that cannot be stored throws the engine's
// error, with the store's record cancelled (the store closed when even that fails). The pick once
// stored stays: a mark that cannot be set gives back why, so that the user does not add the same
// quotation again; "" when it was set.
std::string AddPick(kivo::TKivoTable& store, kivo::TKivoTable& quotes, const TSaverPick& pick);
// The pick of the store's current record.
TSaverPick ReadSaverPick(kivo::TKivoTable& store);

// What removing picks did.
struct TRemovedPicks {
  int AlreadyGone = 0;                      // picks another program had removed already
  std::vector<std::string> DamagedAuthors;  // author files whose mark could not be cleared, sorted, once each
  std::string Failure;                      // the engine's message when not all could be removed
};
// Removes the picks of these IDs from the open store in one update, and clears the screen saver
// mark of each one's quotation in its author file (an author file that is gone has no mark to
// clear). The picks are found by ID, since a deletion moves the record numbers behind it and
// another program may have changed the store.
TRemovedPicks RemovePicks(kivo::TKivoTable& store, const std::vector<int64_t>& ids);

// Today's date as the store's date field keeps it.
double SaverToday();

// The category of a pick as a user reads it: its folder below the categories folder, ending with
// "/" ("Poets/Romantic/"); the whole folder when it lies elsewhere.
std::string SaverCategoryText(const std::string& category, const std::string& programFolder);

}  // namespace aphora
