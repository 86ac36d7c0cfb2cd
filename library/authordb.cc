#include "library/authordb.h"

#include <filesystem>
#include <system_error>

#include "engine/errors.h"
#include "library/layout.h"

namespace aphora {

using namespace kivo;

std::vector<TFieldItem> QuoteTableFields() {
  return {
      FieldItem("ID", ftAutoInc),
      FieldItem("OnScrSaver", ftBoolean),
      FieldItem("QTextName", ftString, 32),
      FieldItem("QText", ftMemo),
      FieldItem("Year", ftInteger),
      FieldItem("Rating", ftInteger),
      FieldItem("SGFontName", ftString, 64),
      FieldItem("SGFontColor", ftInteger),
      FieldItem("SGFontSize", ftInteger),
      FieldItem("SGFontBold", ftBoolean),
      FieldItem("SGFontUnder", ftBoolean),
      FieldItem("SGFontStrike", ftBoolean),
      FieldItem("SGFontItalic", ftBoolean),
  };
}

const std::array<TQuoteIndex, 6>& QuoteTableIndexes() {
  static const std::array<TQuoteIndex, 6> indexes = {{
      {"ByQTextName", "QTextName", 0},
      {"ByQTextNameDesc", "QTextName", tiDescending},
      {"ByYear", "Year", 0},
      {"ByYearDesc", "Year", tiDescending},
      {"ByRating", "Rating", 0},
      {"ByRatingDesc", "Rating", tiDescending},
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
