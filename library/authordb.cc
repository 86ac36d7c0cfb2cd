#include "library/authordb.h"

#include "library/layout.h"
#include "library/newdatabase.h"

namespace aphora {

using namespace kivo;

namespace {

void BuildQuoteTable(TKivoDB& database) {
  database.CreateTable(kQuoteTable, QuoteTableFields());
  for (const TQuoteIndex& index : QuoteTableIndexes())
    database.CreateIndex(kQuoteTable, index.Name, index.Options, {index.Field});
}

}  // namespace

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

bool CreateAuthorFile(TKivoDB& database, const std::string& folder, const std::string& fileName) {
  if (!IsAuthorFileName(fileName) || IsBlankText(AuthorNameOf(fileName))) return false;
  const std::string path = ChildPath(folder, fileName);
  if (path.empty() || !IsValidName(AuthorNameOf(fileName)) || !FolderExists(folder)) return false;
  // Looked for letter case aside, as author names are compared.
  return CreateNewDatabase(database, folder, fileName,
                           [&] { return AuthorFileExists(folder, AuthorNameOf(fileName)); },
                           BuildQuoteTable) == TNewDatabase::Created;
}

}  // namespace aphora
