// SPDX-License-Identifier: GPL-3.0-or-later
// The author database: one engine database file per author, named author name + ".aphdb", in its
// category's folder. It holds one table, "Quote", one record per quotation, with the primary index
// "ID" and six indexes by which the quote grid sorts. The table's, fields' and indexes' names are
// written here only; the rest of the code names them through these constants.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/database.h"
#include "library/colors.h"

namespace kivo {
class TDataSet;
}  // namespace kivo

namespace aphora {

inline constexpr const char* kQuoteTable = "Quote";

// The names of the fields of "Quote", as the code reaches them.
inline constexpr const char* kFieldID = "ID";
inline constexpr const char* kFieldOnScrSaver = "OnScrSaver";
inline constexpr const char* kFieldQTextName = "QTextName";
inline constexpr const char* kFieldQText = "QText";
inline constexpr const char* kFieldYear = "Year";
inline constexpr const char* kFieldRating = "Rating";
inline constexpr const char* kFieldSGFontName = "SGFontName";
inline constexpr const char* kFieldSGFontColor = "SGFontColor";
inline constexpr const char* kFieldSGFontSize = "SGFontSize";
inline constexpr const char* kFieldSGFontBold = "SGFontBold";
inline constexpr const char* kFieldSGFontUnder = "SGFontUnder";
inline constexpr const char* kFieldSGFontStrike = "SGFontStrike";
inline constexpr const char* kFieldSGFontItalic = "SGFontItalic";

// The names of the sort indexes: by a field, ascending, and the same name + "Desc" descending.
inline constexpr const char* kIndexByQTextName = "ByQTextName";
inline constexpr const char* kIndexByQTextNameDesc = "ByQTextNameDesc";
inline constexpr const char* kIndexByYear = "ByYear";
inline constexpr const char* kIndexByYearDesc = "ByYearDesc";
inline constexpr const char* kIndexByRating = "ByRating";
inline constexpr const char* kIndexByRatingDesc = "ByRatingDesc";
// The font a quotation added through the quote editor gets: Verdana with 11-pixel characters, black.
inline constexpr const char* kNewQuoteFontName = "Verdana";
inline constexpr int kNewQuoteFontSize = -11;

// A font as the files and settings keep it. Size is the stored height: negative for the character height in pixels, positive for the height
// of the whole character cell, 0 for the default of 11-pixel characters.
struct TStoredFont {
  std::string Name;  // "" stands for Verdana
  TColor Color = clBlack;
  int64_t Size = -11;
  bool Bold = false;
  bool Under = false;
  bool Strike = false;
  bool Italic = false;

  bool operator==(const TStoredFont&) const = default;
};

// The font of a quotation as its record keeps it (the SG fields): those of the cursor's current
// record, and the other way round into the record being edited.
TStoredFont ReadGridFont(const kivo::TDataSet& table);
void WriteGridFont(kivo::TDataSet& table, const TStoredFont& font);

// Where a quotation came from, when it came from another program's file: the attribution lines of
// a fortune entry as they were written ("\t\t-- Geoffrey James, \"The Tao of Programming\""), the
// book of an e-reader highlight, a spreadsheet's source column. "Quote" keeps its thirteen fields
// as every reader of author files knows them, so these texts lie in a table of their own beside it,
// made the first time an author file is given one, one record per quotation that has a source,
// found by the quotation's ID (which the engine never gives out twice). An empty source marks a
// fortune entry that named no author, so that it is written out again without one.
inline constexpr const char* kSourceTable = "QuoteSource";
inline constexpr const char* kFieldQuoteID = "QuoteID";
inline constexpr const char* kFieldSource = "Source";
std::vector<kivo::TFieldItem> QuoteSourceFields();

// The thirteen fields of "Quote", in their order.
std::vector<kivo::TFieldItem> QuoteTableFields();

struct TQuoteIndex {
  const char* Name;
  const char* Field;
  kivo::TKDIndexOptions Options;
};
// The six sort indexes, in the order they are created after the primary index "ID".
const std::array<TQuoteIndex, 6>& QuoteTableIndexes();

// Adds `table` with `fields` and then its sort `indexes` to the database `database` names (an
// author file's "Quote", the screen saver store's). Raises the engine's error when it cannot.
void CreateTableWithIndexes(kivo::TKivoDB& database, const char* table, const std::vector<kivo::TFieldItem>& fields,
                            const std::array<TQuoteIndex, 6>& indexes);

// Creates the author file `folder` + `fileName` (`folder` ends with "/", `fileName` is the author
// name + ".aphdb") through `database`, which then names the new file. Nothing happens, and false
// is returned, when the folder is missing, the author name is blank or not a single file name, or
// an author of that name already lies in the folder (letter case aside, as author names are
// compared) — also when another program creates it at the same moment: the file is built whole
// under a temporary name and put in place only when no file holds the name, so a program never
// sees a half-made author file and never replaces another's. An engine error while building
// leaves nothing behind and returns false; `error`, when given, then says why. The caller closes
// its open author table first. `fill`, when given, writes into the new file (named by its build)
// before it takes its name, such as its first quotations: they come with the file, whole.
bool CreateAuthorFile(kivo::TKivoDB& database, const std::string& folder, const std::string& fileName,
                      std::string* error = nullptr, const std::function<void(const std::string& file)>& fill = {});

}  // namespace aphora
