#include "library/authordb.h"

#include <filesystem>
#include <system_error>

#include "engine/errors.h"
#include "library/layout.h"

namespace aphora {

using namespace kivo;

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
  std::error_code ec;
  if (!IsAuthorFileName(fileName) || IsBlankText(AuthorNameOf(fileName))) return false;
  const std::string path = ChildPath(folder, fileName);
  if (path.empty() || !IsValidName(AuthorNameOf(fileName)) || !std::filesystem::is_directory(folder, ec)) return false;
  if (AuthorFileExists(folder, AuthorNameOf(fileName))) return false;

  bool created = false;
  try {
    if (database.CreateDatabase(path)) {
      database.SetDatabaseName(path);
      bool ok = database.CreateTable(kQuoteTable, QuoteTableFields());
      for (const TQuoteIndex& index : QuoteTableIndexes())
        ok = ok && database.CreateIndex(kQuoteTable, index.Name, index.Options, {index.Field});
      created = ok;
    }
  } catch (const EDatabaseError&) {
    created = false;
  }
  if (!created) {
    database.SetDatabaseName("");
    std::filesystem::remove(path, ec);
  }
  return created;
}

}  // namespace aphora
