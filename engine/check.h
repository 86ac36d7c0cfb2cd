// SPDX-License-Identifier: GPL-3.0-or-later
// A consistency check of a whole database: every table's structures are read back and compared
// with what the engine would have written, so damage shows up before a user runs into it.
#pragma once

#include <string>
#include <vector>

#include "engine/medium.h"

namespace kivo {

// Reads every structure of the database and returns one line per problem found; an empty list
// means the database is sound. A damaged file never makes this throw: what the engine raises
// while reading becomes a problem line. The password opens an encrypted database.
std::vector<std::string> CheckDatabase(const std::string& name, TKivoDBMediumType type,
                                       const std::string& password = "");

}  // namespace kivo
