// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/quotes.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/database.h"
#include "engine/format.h"
#include "engine/kivotable.h"
#include "engine/medium.h"
#include "library/authordb.h"
#include "library/layout.h"
#include "library/quotecounts.h"
#include "library/updatescope.h"

namespace aphora {

namespace fs = std::filesystem;

namespace {

constexpr int kQTextNameChars = 30;
constexpr size_t kQTextNameBytes = 32;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Letter case aside, as the file system of the description compares names; ties by exact bytes, so
// that the order never depends on the order the folder lists its entries in.
bool NameLess(const std::string& a, const std::string& b) {
  const int c = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
  // "Smith" and "smith" compare equal above, so their bytes decide and "Smith" comes first.
  return c != 0 ? c < 0 : a < b;
}

bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The folders of the category tree (the same scan, with its rules for hidden folders and links)
// that lie in `scope` or below it, each ending with "/".
std::vector<std::string> FoldersIn(const std::string& programFolder, const std::string& scope) {
  std::vector<std::string> folders;
  const auto visit = [&](const auto& self, const std::vector<TFolderNode>& nodes) -> void {
    for (const TFolderNode& node : nodes) {
      const std::string folder = NodeFolder(programFolder, node.TreePath);
      // A plain text prefix test, which is why `scope` must end with "/": "Poets/" does not match
      // "Poets Old/". Children are visited even when their parent is outside, because the scope
      // may lie deeper in the tree.
      if (folder.compare(0, scope.size(), scope) == 0) folders.push_back(folder);
      self(self, node.Children);
    }
  };
  visit(visit, ScanLibrary(programFolder).Nodes);
  return folders;
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void OpenQuoteTable(kivo::TKivoTable& table, const std::string& authorFile) {
  table.SetDatabaseName(authorFile);
  table.SetTableName(kQuoteTable);
  table.Open();
}

// Opens the quotations of the author file that a read scope named, to read them: the table list,
// the open and the records read after them see one state of the file under the scope's one lock.
void OpenQuotesToRead(kivo::TKivoTable& table) {
  table.SetReadOnly(true);
  table.SetTableName(kQuoteTable);
  table.Open();
}

// The quote table's fields, found by name once for a pass instead of at every record.
struct TQuoteFields {
  explicit TQuoteFields(kivo::TKivoTable& table)
      : Table(table),
        Text(table.FieldByName(kFieldQText)),
        Year(table.FieldByName(kFieldYear)),
        Rating(table.FieldByName(kFieldRating)),
        ID(table.FieldByName(kFieldID)),
        OnScrSaver(table.FieldByName(kFieldOnScrSaver)) {}

  TQuote Current() const {
    TQuote quote;
    quote.Text = Table.BlobView(Text);  // one copy, not one through a blob stream
    quote.Year = int32_t(Year.AsInteger());
    quote.Rating = int32_t(Rating.AsInteger());
    quote.ID = int32_t(ID.AsInteger());
    quote.OnScrSaver = OnScrSaver.AsBoolean();
    quote.Font = ReadGridFont(Table);
    return quote;
  }

  kivo::TKivoTable& Table;
  kivo::TField &Text, &Year, &Rating, &ID, &OnScrSaver;
};

// The sources of the author file by quotation ID; a quotation deleted since leaves its source
// behind, unread, since its ID is never given to another. For a file that has the table, while a
// read scope on it is held: its table list, its open and every record share that one lock.
std::map<int32_t, std::string> ReadSources(const std::string& authorFile) {
  std::map<int32_t, std::string> sources;
  kivo::TKivoTable table;
  const kivo::TKivoReadScope reading(table, authorFile);
  table.SetReadOnly(true);
  table.SetTableName(kSourceTable);
  table.Open();
  kivo::TField& quoteID = table.FieldByName(kFieldQuoteID);
  kivo::TField& source = table.FieldByName(kFieldSource);
  for (table.First(); !table.Eof(); table.Next()) sources[int32_t(quoteID.AsInteger())] = std::string(table.BlobView(source));
  table.Close();
  return sources;
}

void AppendSources(const std::string& authorFile, const std::vector<std::pair<int32_t, const std::string*>>& sources) {
  if (sources.empty()) return;
  // The table list the cursor reads serves its open too: a file that has the sources' table is
  // opened once.
  kivo::TKivoTable table;
  table.SetDatabaseName(authorFile);
  if (table.TableDefs().Find(kSourceTable) < 0) {
    kivo::TKivoDB database;
    database.SetDatabaseName(authorFile);
    // Another program may have made it in the meantime; then its table is the one to fill.
    const bool made = database.CreateTable(kSourceTable, QuoteSourceFields());
    table.SetDatabaseName(authorFile);
    if (!made && table.TableDefs().Find(kSourceTable) < 0)
      throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The sources could not be added to \"%s\"."), {authorFile}));
  }
  table.SetTableName(kSourceTable);
  table.Open();
  TUpdateScope update(table);
  for (const auto& [id, source] : sources) {
    table.Append();
    table.FieldByName(kFieldQuoteID).SetAsInteger(id);
    table.FieldByName(kFieldSource).SetAsString(*source);
    table.Post();
  }
  update.Finish();
  table.Close();
}

}  // namespace

void OpenQuotesToScan(kivo::TKivoTable& table) {
  table.SetForScan(true);
  OpenQuotesToRead(table);
}

// Counts whole code points, so a character outside the basic plane is one and is not split. Both
// limits apply: 30 ASCII letters pass whole, while 30 letters of two bytes each are cut from 60
// bytes to 32, which leaves 16.
std::string QTextNameOf(const std::string& text) {
  const QList<uint> characters = QString::fromStdString(text).toUcs4();
  const qsizetype count = std::min<qsizetype>(characters.size(), kQTextNameChars);
  const std::string first = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count).toStdString();
  return std::string(kivo::CutUtf8(first, kQTextNameBytes));
}

namespace {

// Line by line, not byte by byte: an export passes every quotation of the library through here.
void AppendPlainLineBreaks(std::string_view text, std::string& plain) {
  for (size_t at = 0;;) {
    const size_t cr = text.find('\r', at);
    plain.append(text.substr(at, cr == std::string_view::npos ? std::string_view::npos : cr - at));
    if (cr == std::string_view::npos) return;
    plain += '\n';
    at = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
  }
}

}  // namespace

std::string PlainLineBreaks(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  AppendPlainLineBreaks(text, plain);
  return plain;
}

std::string PlainYearText(int64_t year) {
  if (year == 0) return "";
  return year < 0 ? std::to_string(-year) + " BC" : std::to_string(year);
}

std::string StoredLineBreaks(std::string_view text) {
  // Made plain first, so that text already holding "\r\n" does not end up with "\r\r\n".
  const std::string plain = PlainLineBreaks(text);
  std::string stored;
  stored.reserve(plain.size() + plain.size() / 16);
  for (char c : plain) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  return stored;
}

std::string_view QuoteTextKeyView(std::string_view text, std::string& buffer) {
  // A text of one line, or one whose lines end in LF alone, is its own plain text.
  if (text.find('\r') != std::string_view::npos) {
    buffer.clear();
    AppendPlainLineBreaks(text, buffer);
    text = buffer;
  }
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string QuoteTextKey(std::string_view text) {
  std::string buffer;
  return std::string(QuoteTextKeyView(text, buffer));
}

std::string DecodeText(std::string_view bytes, bool* latin1) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Stateless makes a sequence cut off at the end of the bytes an error, instead of something held
  // back for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding happens as the result is turned into a QString, so the type must stay spelled
  // out: with `auto`, hasError would be asked before any byte was decoded.
  const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  const bool notUtf8 = decoder.hasError();
  if (latin1) *latin1 = notUtf8;
  if (!notUtf8) return std::string(bytes);
  // Every byte is a character in Latin-1, so this cannot fail: the single byte E9 becomes "é", two
  // bytes in the result.
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

std::string Lower(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString(); }

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string CategoryFolderOf(const std::string& programFolder, const std::string& categoryPath) {
  std::string folder = CategoriesFolder(programFolder);
  size_t start = 0;
  while (start <= categoryPath.size()) {
    size_t end = categoryPath.find('/', start);
    if (end == std::string::npos) end = categoryPath.size();
    const std::string name = categoryPath.substr(start, end - start);
    // "Poets/", "/Poets" and "" are the same paths a user means; an empty name in the middle is not.
    if (name.empty() && (start == 0 || end == categoryPath.size())) {
      start = end + 1;
      continue;
    }
    if (!IsValidName(name)) throw TLibraryError(LibraryText(kInvalidCategoryNameText));
    folder += name + "/";
    start = end + 1;
  }
  return folder;
}

// The reverse of CategoryFolderOf, without the closing "/". The categories folder itself and any
// folder outside it both give "".
std::string CategoryPathOf(const std::string& programFolder, const std::string& folder) {
  const std::string root = CategoriesFolder(programFolder);
  std::string path = WithSeparator(folder);
  if (path.compare(0, root.size(), root) != 0) return "";
  path.erase(0, root.size());
  if (!path.empty()) path.pop_back();
  return path;
}

// An empty `authorName` takes every author; otherwise the same name may turn up in several
// categories. Sorted by category, then by name.
std::vector<TAuthorRef> AuthorsBelow(const std::string& programFolder, const std::string& folder,
                                     const std::string& authorName) {
  std::vector<TAuthorRef> authors;
  for (const std::string& path : FoldersIn(programFolder, WithSeparator(folder))) {
    const std::string category = CategoryPathOf(programFolder, path);
    for (const std::string& name : ListAuthorFiles(path)) {
      if (!authorName.empty() && !SameName(name, authorName)) continue;
      authors.push_back({name, category, path + AuthorFileName(name)});
    }
  }
  std::stable_sort(authors.begin(), authors.end(), [](const TAuthorRef& a, const TAuthorRef& b) {
    if (a.Category != b.Category) return NameLess(a.Category, b.Category);
    return NameLess(a.Name, b.Name);
  });
  return authors;
}

std::vector<std::string> CategoriesBelow(const std::string& programFolder, const std::string& folder) {
  std::vector<std::string> categories;
  for (const std::string& path : FoldersIn(programFolder, WithSeparator(folder)))
    if (path != WithSeparator(folder)) categories.push_back(CategoryPathOf(programFolder, path));
  std::sort(categories.begin(), categories.end(), NameLess);
  return categories;
}

// Returns the name as the file spells it, so asking for "smith" may give "Smith". Callers must
// build the path from this result, not from the name they asked for.
std::string ExistingAuthorName(const std::string& folder, const std::string& name) {
  for (const std::string& present : ListAuthorFiles(folder))
    if (SameName(present, name)) return present;
  return "";
}

std::string OpenOrCreateAuthor(const std::string& folder, const std::string& name, bool* created) {
  std::string path;
  const bool made = CreateAuthorWithQuotes(folder, name, {}, path);
  if (created) *created = made;
  return path;
}

bool CreateAuthorWithQuotes(const std::string& folder, const std::string& name, const std::vector<TQuote>& quotes,
                            std::string& path) {
  if (const auto problem = AuthorNameProblem(name)) throw TLibraryError(LibraryText(problem->Text));
  const std::string present = ExistingAuthorName(folder, name);
  if (!present.empty()) {
    path = WithSeparator(folder) + AuthorFileName(present);
    return false;
  }
  kivo::TKivoDB database;
  std::string why;
  const auto fill = [&quotes](const std::string& file) { AppendQuotes(file, quotes); };
  if (CreateAuthorFile(database, WithSeparator(folder), AuthorFileName(name), &why, fill)) {
    path = WithSeparator(folder) + AuthorFileName(name);
    return true;
  }
  // Another program may have made the author in the meantime (under this name or another letter
  // case): its file is the author's, and the quotations go there.
  const std::string madeMeanwhile = ExistingAuthorName(folder, name);
  if (!madeMeanwhile.empty()) {
    path = WithSeparator(folder) + AuthorFileName(madeMeanwhile);
    return false;
  }
  const std::string file = WithSeparator(folder) + AuthorFileName(name);
  throw TLibraryError(why.empty() ? LibraryText(KIVO_TEXT("TLibrary", "The author file \"%s\" could not be created."), {file})
                                  : LibraryText(KIVO_TEXT("TLibrary", "The author file \"%s\" could not be created: %s."), {file, why}));
}

std::vector<TQuote> ReadQuotes(const std::string& authorFile) {
  kivo::TKivoTable table;
  const kivo::TKivoReadScope reading(table, authorFile);
  OpenQuotesToRead(table);
  std::vector<TQuote> quotes;
  const int64_t count = table.RecordCount();
  quotes.reserve(size_t(count));
  const TQuoteFields fields(table);
  table.First();
  for (int64_t record = 1; record <= count && !table.Eof(); ++record, table.Next()) quotes.push_back(fields.Current());
  // The sources are read from the same state of the file, under the lock still held.
  const bool hasSources = table.TableDefs().Find(kSourceTable) >= 0;
  const std::map<int32_t, std::string> sources = hasSources ? ReadSources(authorFile) : std::map<int32_t, std::string>{};
  table.Close();
  if (!sources.empty())
    for (TQuote& quote : quotes)
      if (const auto it = sources.find(quote.ID); it != sources.end()) quote.Source = it->second;
  return quotes;
}

namespace {

// The fields the quote editor edits, the same when adding and when changing a quotation.
void StoreEditedFields(kivo::TKivoTable& table, const TQuote& quote) {
  table.FieldByName(kFieldQTextName).SetAsString(QTextNameOf(quote.Text));
  table.FieldByName(kFieldQText).SetAsString(quote.Text);
  table.FieldByName(kFieldYear).SetAsInteger(quote.Year);
  table.FieldByName(kFieldRating).SetAsInteger(quote.Rating);
  table.FieldByName(kFieldOnScrSaver).SetAsBoolean(quote.OnScrSaver);
}

}  // namespace

int32_t AddQuote(kivo::TKivoTable& table, const TQuote& quote) {
  table.Append();
  StoreEditedFields(table, quote);
  WriteGridFont(table, quote.Font);
  table.Post();
  return int32_t(table.FieldByName(kFieldID).AsInteger());
}

void UpdateQuote(kivo::TKivoTable& table, int32_t id, const TQuote& quote) {
  if (!table.Locate(kFieldID, kivo::Variant(int64_t(id)), 0))
    throw kivo::EDatabaseError(LibraryText(KIVO_TEXT("TLibrary", "The quote is no longer in the file: another program may have deleted it.")));
  table.Edit();
  StoreEditedFields(table, quote);
  table.Post();
}

void AppendQuotes(const std::string& authorFile, const std::vector<TQuote>& quotes) {
  if (quotes.empty()) return;
  kivo::TKivoTable table;
  OpenQuoteTable(table, authorFile);
  std::vector<std::pair<int32_t, const std::string*>> sources;
  TUpdateScope update(table);
  for (const TQuote& quote : quotes) {
    const int32_t id = AddQuote(table, quote);
    if (quote.Source) sources.emplace_back(id, &*quote.Source);
  }
  // Inside the update, whose lock every cursor of this program on the file shares: the
  // quotations, the sources' table and the sources are one change, committed (and flushed) once,
  // and a failure keeps none of them.
  AppendSources(authorFile, sources);
  update.Finish();
  table.Close();
}

void RemoveMadeAuthorFile(const std::string& authorFile) {
  std::error_code ec;
  fs::remove(authorFile, ec);
  fs::remove(kivo::JournalName(authorFile), ec);
}

void TMadeByCommand::FoldersAhead(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::vector<std::string> chain;
    for (fs::path at = fs::path(folder).lexically_normal(); !at.empty() && at.has_relative_path(); at = at.parent_path()) {
      if (at.filename().empty()) continue;  // the trailing separator
      std::error_code ec;
      if (fs::exists(at, ec)) break;
      chain.push_back(at.string());
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (std::find(folders_.begin(), folders_.end(), *it) == folders_.end()) folders_.push_back(*it);
  }
}

void TMadeByCommand::Undo() const noexcept {
  for (const std::string& file : authors_) {
    std::error_code ec;
    if (fs::exists(file, ec) && QuoteCount(file) == 0) RemoveMadeAuthorFile(file);
  }
  // Only empty folders go: another program may have put something in one meanwhile.
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
    std::error_code ec;
    if (fs::is_directory(*it, ec) && fs::is_empty(*it, ec)) fs::remove(*it, ec);
  }
}

TAddedQuote AddQuote(const std::string& programFolder, const std::string& folder, const std::string& name,
                     const TQuote& quote) {
  const TMadeByCommand made({DataFolder(programFolder), CategoriesFolder(programFolder), BinFolder(programFolder), folder});
  TAddedQuote added;
  try {
    std::string failedFolder, reason;
    if (!CreateLibraryFolders(programFolder, &failedFolder, &reason))
      throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The library folder \"%s\" could not be made: %s"), {failedFolder, reason}));
    std::error_code ec;
    added.NewCategory = fs::create_directories(folder, ec);
    if (!FolderExists(folder))
      throw TLibraryError(ec ? LibraryText(KIVO_TEXT("TLibrary", "The category folder \"%s\" could not be made: %s."), {folder, ec.message()})
                             : LibraryText(KIVO_TEXT("TLibrary", "The category folder \"%s\" could not be made."), {folder}));
    added.NewAuthor = CreateAuthorWithQuotes(folder, name, {quote}, added.File);
    if (!added.NewAuthor) AppendQuotes(added.File, {quote});
  } catch (...) {
    if (added.NewAuthor) RemoveMadeAuthorFile(added.File);
    made.Undo();
    throw;
  }
  return added;
}

int64_t QuoteCount(const std::string& authorFile) {
  try {
    kivo::TKivoTable table;
    const kivo::TKivoReadScope reading(table, authorFile);
    OpenQuotesToRead(table);
    return table.RecordCount();
  } catch (const std::exception&) {
    return 0;
  }
}

std::optional<TRandomQuote> DrawRandomQuote(const std::vector<TAuthorRef>& authors, std::mt19937_64& generator,
                                            TQuoteCounts* counts) {
  std::vector<int64_t> sizes(authors.size(), 0);
  int64_t total = 0;
  for (size_t i = 0; i < authors.size(); ++i) {
    sizes[i] = counts ? counts->Count(authors[i].Path) : QuoteCount(authors[i].Path);
    total += sizes[i];
  }
  // A remembered count can only be wrong when a file changed without its size or times showing
  // it; the file drawn then tells its true count, and the draw starts again with it.
  for (size_t attempt = 0; attempt <= authors.size(); ++attempt) {
    if (total <= 0) return std::nullopt;
    int64_t drawn = std::uniform_int_distribution<int64_t>(0, total - 1)(generator);
    size_t i = 0;
    while (drawn >= sizes[i]) drawn -= sizes[i++];
    int64_t present = 0;
    try {
      kivo::TKivoTable table;
      const kivo::TKivoReadScope reading(table, authors[i].Path);
      OpenQuotesToRead(table);
      present = table.RecordCount();
      if (drawn < present) {
        table.SetRecNo(drawn + 1);
        return TRandomQuote{authors[i], TQuoteFields(table).Current()};
      }
    } catch (const std::exception&) {
      present = 0;
    }
    if (counts) counts->Correct(authors[i].Path, present);
    total += present - sizes[i];
    sizes[i] = present;
  }
  return std::nullopt;
}

}  // namespace aphora
