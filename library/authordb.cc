// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/authordb.h"

#include "engine/dataset.h"
#include "library/layout.h"
#include "library/newdatabase.h"

namespace aphora {

using namespace kivo;

// ID is the only field the engine numbers by itself. The two ftString fields carry a length, 32
// for QTextName and 64 for SGFontName; the other types are declared without one.
std::vector<TFieldItem> QuoteTableFields() {
  return {
      FieldItem(kFieldID, ftAutoInc),
      FieldItem(kFieldOnScrSaver, ftBoolean),
      FieldItem(kFieldQTextName, ftString, 32),
      FieldItem(kFieldQText, ftMemo),
      FieldItem(kFieldYear, ftInteger),
      FieldItem(kFieldRating, ftInteger),
      FieldItem(kFieldSGFontName, ftString, 64),
      FieldItem(kFieldSGFontColor, ftInteger),
      FieldItem(kFieldSGFontSize, ftInteger),
      FieldItem(kFieldSGFontBold, ftBoolean),
      FieldItem(kFieldSGFontUnder, ftBoolean),
      FieldItem(kFieldSGFontStrike, ftBoolean),
      FieldItem(kFieldSGFontItalic, ftBoolean),
  };
}

// QuoteID is a plain integer, not ftAutoInc: it repeats an ID that the quotation's own record
// already has, so whoever adds the record supplies it.
std::vector<TFieldItem> QuoteSourceFields() {
  return {FieldItem(kFieldQuoteID, ftInteger), FieldItem(kFieldSource, ftMemo)};
}

// Built once, on the first call, so the returned reference stays valid for later callers. The
// count 6 is part of the type, so another index changes the signatures here and in
// CreateTableWithIndexes too.
const std::array<TQuoteIndex, 6>& QuoteTableIndexes() {
  static const std::array<TQuoteIndex, 6> indexes = {{
      {kIndexByQTextName, kFieldQTextName, 0},
      {kIndexByQTextNameDesc, kFieldQTextName, tiDescending},
      {kIndexByYear, kFieldYear, 0},
      {kIndexByYearDesc, kFieldYear, tiDescending},
      {kIndexByRating, kFieldRating, 0},
      {kIndexByRatingDesc, kFieldRating, tiDescending},
  }};
  return indexes;
}

// The table comes first because each index is created on it by name. An error from a later index
// passes straight to the caller, and nothing already created is undone here.
void CreateTableWithIndexes(TKivoDB& database, const char* table, const std::vector<TFieldItem>& fields,
                            const std::array<TQuoteIndex, 6>& indexes) {
  database.CreateTable(table, fields);
  for (const TQuoteIndex& index : indexes) database.CreateIndex(table, index.Name, index.Options, {index.Field});
}

bool CreateAuthorFile(TKivoDB& database, const std::string& folder, const std::string& fileName, std::string* error,
                      const std::function<void(const std::string& file)>& fill) {
  // This refusal and the next leave `error` untouched, so a caller that wants to tell them from an
  // engine error passes in an empty string.
  if (!IsAuthorFileName(fileName) || IsBlankText(AuthorNameOf(fileName))) return false;
  const std::string path = ChildPath(folder, fileName);
  if (path.empty() || !IsValidName(AuthorNameOf(fileName)) || !FolderExists(folder)) return false;
  // Looked for letter case aside, as author names are compared.
  const auto present = [&] { return AuthorFileExists(folder, AuthorNameOf(fileName)); };
  const auto build = [&fill](TKivoDB& author) {
    CreateTableWithIndexes(author, kQuoteTable, QuoteTableFields(), QuoteTableIndexes());
    // The table and its indexes exist by now, so `fill` can add records at once. An empty
    // std::function tests false and is skipped, since calling it would throw.
    if (fill) fill(author.DatabaseName());
  };
  return CreateNewDatabase(database, folder, fileName, present, build, error) == TNewDatabase::Created;
}

// An empty font name and a negative size, such as -11, come back as stored; no default is put in
// here.
TStoredFont ReadGridFont(const kivo::TDataSet& table) {
  TStoredFont font;
  font.Name = table.FieldByName(kFieldSGFontName).AsString();
  font.Color = TColor(table.FieldByName(kFieldSGFontColor).AsInteger());
  font.Size = table.FieldByName(kFieldSGFontSize).AsInteger();
  font.Bold = table.FieldByName(kFieldSGFontBold).AsBoolean();
  font.Under = table.FieldByName(kFieldSGFontUnder).AsBoolean();
  font.Strike = table.FieldByName(kFieldSGFontStrike).AsBoolean();
  font.Italic = table.FieldByName(kFieldSGFontItalic).AsBoolean();
  return font;
}

// Sets the fields only: putting the record into editing before and posting it afterwards are left
// to the caller. A member added to TStoredFont needs a line here, one in ReadGridFont and a field
// in QuoteTableFields.
void WriteGridFont(kivo::TDataSet& table, const TStoredFont& font) {
  table.FieldByName(kFieldSGFontName).SetAsString(font.Name);
  table.FieldByName(kFieldSGFontColor).SetAsInteger(font.Color);
  table.FieldByName(kFieldSGFontSize).SetAsInteger(font.Size);
  table.FieldByName(kFieldSGFontBold).SetAsBoolean(font.Bold);
  table.FieldByName(kFieldSGFontUnder).SetAsBoolean(font.Under);
  table.FieldByName(kFieldSGFontStrike).SetAsBoolean(font.Strike);
  table.FieldByName(kFieldSGFontItalic).SetAsBoolean(font.Italic);
}

}  // namespace aphora
