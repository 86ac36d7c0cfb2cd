// SPDX-License-Identifier: GPL-3.0-or-later
// New database files of the library (author files, the screen saver's store), made while other
// programs may make the same file at the same moment: each is built whole under a name of its own
// in a hidden folder beside its place and put in place only when nothing holds the name, so no
// program ever opens a half-made file and none replaces or removes the file another made first.
#pragma once

#include <functional>
#include <string>

#include "engine/database.h"

namespace aphora {

// The hidden folder, inside the folder of a new file, in which it is built before it takes its
// name. Listings of authors and folders pass over names beginning with ".".
inline constexpr const char* kBuildFolderName = ".aphora-new";

// Adds the tables and indexes (and any first records) to the new, empty database that `database`
// names; raises an error when it cannot.
using TBuildTables = std::function<void(kivo::TKivoDB& database)>;

enum class TNewDatabase {
  Created,  // this program made the file; `database` names it
  Present,  // the file was there already, or another program put it there first: left as it is
  Failed,   // nothing was made; the reason is given
};

// Makes the database file `folder` + `fileName` (`folder` ends with "/", `fileName` is a single
// name) with the engine's default options and the tables of `build`, unless `present` says it is
// there already (asked while no other program is making a file in the folder). Creations in one folder pass one at a time under the folder's lock (a program
// stopped while it holds the lock delays the others by a few seconds, then they go on unguarded,
// still never replacing a file). What killed programs left in the build folder is cleared.
TNewDatabase CreateNewDatabase(kivo::TKivoDB& database, const std::string& folder, const std::string& fileName,
                               const std::function<bool()>& present, const TBuildTables& build,
                               std::string* error = nullptr);

}  // namespace aphora
