// The author database: one engine database file per author, named author name + ".aphdb", in its
// category's folder. It holds one table, "Quote", one record per quotation, with the primary index
// "ID" and six indexes by which the quote grid sorts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/database.h"

namespace aphora {

inline constexpr const char* kQuoteTable = "Quote";
// The font a quotation added through the quote editor gets: Verdana with 11-pixel characters, black.
inline constexpr const char* kNewQuoteFontName = "Verdana";
inline constexpr int kNewQuoteFontSize = -11;

// The thirteen fields of "Quote", in their order.
std::vector<kivo::TFieldItem> QuoteTableFields();

struct TQuoteIndex {
  const char* Name;
  const char* Field;
  kivo::TKDIndexOptions Options;
};
// The six sort indexes, in the order they are created after the primary index "ID".
const std::array<TQuoteIndex, 6>& QuoteTableIndexes();

// Creates the author file `folder` + `fileName` (`folder` ends with "/", `fileName` is the author
// name + ".aphdb") through `database`, which then names the new file. Nothing happens, and false
// is returned, when the folder is missing, the author name is blank or not a single file name, or
// an author of that name already lies in the folder (letter case aside, as author names are
// compared). An engine error while creating removes the half-made file and returns false, so that
// no author is left that cannot be opened. The caller closes its open author table first.
bool CreateAuthorFile(kivo::TKivoDB& database, const std::string& folder, const std::string& fileName);

}  // namespace aphora
