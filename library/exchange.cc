// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/exchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <unordered_set>

#include "engine/format.h"
#include "library/clippings.h"
#include "library/conflictcopy.h"
#include "library/layout.h"

namespace aphora {

namespace {

// Reads quotations from CSV, JSON, clippings, fortune and author files into a library, and writes
// them as CSV, JSON, Markdown or HTML. For export, QuotationsOf gathers the quotations of a list
// of authors and a writer turns them into one string. For import, ImportFileBytes settles the
// format and calls its reader; CSV, JSON and clippings then pass through ImportQuotations, which
// groups them by folder and author. That path and MergeAuthorFile both end in AddUnheldQuotes,
// which compares texts by their QuoteTextKey and so keeps a repeated import from adding the same
// quotation twice.
constexpr int kJsonVersion = 1;
// Both values are written at the head of the JSON document. ReadJson looks at neither, so raising
// the version does not by itself change what is accepted.
constexpr const char* kJsonFormatName = "aphora-quotations";

// Takes off one UTF-8 mark at the very start. Left in place it would become part of the first
// column name in CSV, and would hide the opening bracket by which JSON is recognised.
std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return bytes;
}

// The separator a spreadsheet chose: the one of "," and ";" that the header row holds more of
// outside quotes.
char CsvSeparator(std::string_view bytes) {
  int commas = 0, semicolons = 0;
  bool quoted = false;
  for (const char c : bytes) {
    // A doubled quote inside a field flips the state twice and so leaves it as it was.
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '\n' || c == '\r')) break;
    else if (!quoted && c == ',') ++commas;
    else if (!quoted && c == ';') ++semicolons;
  }
  // A tie, such as a header with a single column, falls to the comma.
  return semicolons > commas ? ';' : ',';
}

struct TCsvRow {
  std::vector<std::string> Fields;
  int Line = 0;  // the line the row begins on, from 1
};

// Splits the text in one pass, with `quoted` true between the quotes of a field. `wasQuoted`
// remembers that the current field was opened by a quote: it keeps a later quote from opening the
// field again, and lets an empty "" at the end of the file count as a field. No row is checked
// against the length of the header, so rows may be shorter or longer than it.
std::vector<TCsvRow> CsvRows(std::string_view bytes) {
  const char separator = CsvSeparator(bytes);
  std::vector<TCsvRow> rows;
  TCsvRow row;
  std::string field;
  int line = 1;
  row.Line = 1;
  bool quoted = false, wasQuoted = false;
  const auto endField = [&] {
    row.Fields.push_back(std::move(field));
    // A moved-from string has no promised content, so it is cleared before the next field is
    // gathered.
    field.clear();
    wasQuoted = false;
  };
  const auto endRow = [&] {
    endField();
    // A blank line is no row.
    if (!(row.Fields.size() == 1 && row.Fields[0].empty())) rows.push_back(std::move(row));
    row = TCsvRow();
    // The caller has counted the line break already, so this is the number of the line the next
    // row begins on.
    row.Line = line;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      // Two quotes within a quoted field stand for one: "say ""no""" is read as say "no". The
      // second is stepped over so that it does not close the field.
      if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        // Line breaks inside a field as LF, however the file ended its lines.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        field += c == '\r' ? '\n' : c;
      }
    } else if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == separator) {
      endField();
    } else if (c == '\r' || c == '\n') {
      // CR LF is one line end. Without stepping over the LF, the line would be counted twice.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++line;
      endRow();
    } else {
      field += c;
    }
  }
  // The last row may lack a line break. A trailing separator leaves fields in the row but an empty
  // `field`, hence the three conditions.
  if (!field.empty() || !row.Fields.empty() || wasQuoted) endRow();
  return rows;
}

// The leading number decides, and text after it is ignored unless it is exactly "BC" after spaces:
// "44 BC" gives -44, "1984 ca." gives 1984. An empty or wordy field makes stoll throw and gives 0,
// which the writers treat as no value.
int32_t NumberField(const std::string& text) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    std::string_view rest = std::string_view(text).substr(used);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest == "BC") return int32_t(-value);
    return int32_t(value);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string CsvField(const std::string& text) {
  // A semicolon calls for quotes as well, so the field stays whole for a program that splits at
  // semicolons. Quotes within are doubled, as CsvRows reads them: a "b" becomes "a ""b""".
  if (text.find_first_of(",;\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

QString Q(const std::string& text) { return QString::fromStdString(text); }
// A value that is missing or is no string gives an empty string.
std::string S(const QJsonValue& value) { return value.toString().toStdString(); }

// Calls `group` for each category, then `author` for each author within it, then `quote`.
template <typename Category, typename Author, typename Quote>
void Grouped(const std::vector<TExchangeQuote>& quotes, Category category, Author author, Quote quote) {
  const std::string* lastCategory = nullptr;
  const std::string* lastAuthor = nullptr;
  for (const TExchangeQuote& q : quotes) {
    if (!lastCategory || *lastCategory != q.Category) {
      category(q.Category);
      // The same author in the next category needs a heading of its own there.
      lastAuthor = nullptr;
    }
    if (!lastAuthor || *lastAuthor != q.Author) author(q.Author);
    lastCategory = &q.Category;
    lastAuthor = &q.Author;
    quote(q);
  }
}

// Markdown passes markup in its text through to the page it becomes: "<" and "&" are written as
// the entities every renderer shows as the characters.
std::string MarkdownEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string HtmlEscaped(const std::string& text) {
  return Q(text).toHtmlEscaped().toStdString();
}

}  // namespace

// Names match exactly, in lower case. An unknown name gives none and leaves the answer to the
// caller.
std::optional<TExchangeFormat> ExchangeFormatNamed(std::string_view name) {
  static const std::map<std::string_view, TExchangeFormat> names = {
      {"fortune", TExchangeFormat::Fortune}, {"clippings", TExchangeFormat::Clippings},
      {"csv", TExchangeFormat::Csv},         {"json", TExchangeFormat::Json},
      {"markdown", TExchangeFormat::Markdown}, {"html", TExchangeFormat::Html},
      {"aphdb", TExchangeFormat::Aphdb},
  };
  const auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// The tests run from the surest sign to the weakest. The magic bytes of an author file are
// compared before anything is stripped, then come a JSON bracket, a clippings separator and a CSV
// header. A fortune file has no mark of its own and is therefore what remains. Markdown and HTML
// are never guessed.
TExchangeFormat GuessExchangeFormat(std::string_view head) {
  if (head.starts_with(kivo::kMagic)) return TExchangeFormat::Aphdb;
  head = WithoutByteOrderMark(head);
  const size_t first = head.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && (head[first] == '{' || head[first] == '[')) return TExchangeFormat::Json;
  if (LooksLikeClippings(head)) return TExchangeFormat::Clippings;
  const std::string header = Lower(head.substr(0, head.find_first_of("\r\n")));
  // A separator is asked for as well, since the words alone could stand in the first line of
  // ordinary text. "quot" covers both "quote" and "quotation", which ReadCsv takes as the text
  // column.
  const bool columns = header.find(',') != std::string::npos || header.find(';') != std::string::npos;
  if (columns && header.find("author") != std::string::npos &&
      (header.find("text") != std::string::npos || header.find("quot") != std::string::npos))
    return TExchangeFormat::Csv;
  return TExchangeFormat::Fortune;
}

// The first row names the columns, which may stand in any order; unknown ones are ignored. Only
// text and author are required, both as columns and in each row. A row lacking either is skipped
// and, when `refused` is given, reported there with its line number, while the other rows are
// still read.
std::vector<TExchangeQuote> ReadCsv(std::string_view bytes, std::vector<std::string>* refused, bool* latin1) {
  const std::string text = DecodeText(bytes, latin1);
  std::vector<TCsvRow> rows = CsvRows(WithoutByteOrderMark(text));
  if (rows.empty()) return {};
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < rows[0].Fields.size(); ++i) {
    std::string name = Lower(QuoteTextKey(rows[0].Fields[i]));
    if (name == "quote" || name == "quotation") name = "text";
    // emplace keeps the first column of a name, so with both "quote" and "text" present the one
    // further left is used.
    column.emplace(name, i);
  }
  if (!column.count("text") || !column.count("author"))
    throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The CSV file names no \"text\" or no \"author\" column in its first row.")));
  std::vector<TExchangeQuote> quotes;
  for (size_t r = 1; r < rows.size(); ++r) {
    const TCsvRow& row = rows[r];
    const auto field = [&](const char* name) -> std::string {
      const auto it = column.find(name);
      // A column the file does not have and a row that ends too early both read as an empty field.
      return it == column.end() || it->second >= row.Fields.size() ? std::string() : row.Fields[it->second];
    };
    TExchangeQuote quote;
    quote.Author = QuoteTextKey(field("author"));
    quote.Quote.Text = QuoteTextKey(field("text"));
    if (quote.Quote.Text.empty() || quote.Author.empty()) {
      if (refused)
        refused->push_back(quote.Quote.Text.empty() ? LibraryText(KIVO_TEXT("TLibrary", "line %s: no text"), {std::to_string(row.Line)})
                                                   : LibraryText(KIVO_TEXT("TLibrary", "line %s: no author"), {std::to_string(row.Line)}));
      continue;
    }
    quote.Category = QuoteTextKey(field("category"));
    quote.Quote.Year = NumberField(field("year"));
    quote.Quote.Rating = NumberField(field("rating"));
    // An empty field leaves Source unset instead of setting it to an empty string.
    if (const std::string source = QuoteTextKey(field("source")); !source.empty()) quote.Quote.Source = source;
    quotes.push_back(std::move(quote));
  }
  return quotes;
}

// Year and rating are left blank when 0, which NumberField reads back as 0. A year before our era
// is written with its minus sign, and is read back the same way.
std::string WriteCsv(const std::vector<TExchangeQuote>& quotes) {
  std::string out = "author,text,category,year,rating,source\r\n";
  for (const TExchangeQuote& q : quotes) {
    out += CsvField(q.Author) + "," + CsvField(q.Quote.Text) + "," + CsvField(q.Category) + "," +
           (q.Quote.Year ? std::to_string(q.Quote.Year) : "") + "," + (q.Quote.Rating ? std::to_string(q.Quote.Rating) : "") +
           "," + CsvField(ReadableSource(q.Quote.Source)) + "\r\n";
  }
  return out;
}

std::string WriteJson(const std::vector<TExchangeQuote>& quotes) {
  QJsonArray items;
  for (const TExchangeQuote& q : quotes) {
    const TQuote& quote = q.Quote;
    QJsonObject item{
        {"category", Q(q.Category)},
        {"author", Q(q.Author)},
        {"text", Q(quote.Text)},
        {"year", quote.Year},
        {"rating", quote.Rating},
        {"on_screen_saver", quote.OnScrSaver},
        {"font", QJsonObject{{"name", Q(quote.Font.Name)},
                             {"color", quote.Font.Color},
                             {"size", int(quote.Font.Size)},
                             {"bold", quote.Font.Bold},
                             {"underline", quote.Font.Under},
                             {"strikeout", quote.Font.Strike},
                             {"italic", quote.Font.Italic}}},
    };
    // The key is written only when there is a source, so that ReadJson can tell no source from an
    // empty one.
    if (quote.Source) item["source"] = Q(*quote.Source);
    items.append(item);
  }
  const QJsonObject document{{"format", kJsonFormatName}, {"version", kJsonVersion}, {"quotations", items}};
  return QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
}

std::vector<TExchangeQuote> ReadJson(std::string_view bytes) {
  bytes = WithoutByteOrderMark(bytes);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(bytes.data(), qsizetype(bytes.size())), &error);
  if (error.error != QJsonParseError::NoError)
    throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The JSON file cannot be read: %s at byte %s."), {error.errorString().toStdString(), std::to_string(error.offset)}));
  // Takes either the object that WriteJson makes or a bare array of items. An object without
  // "quotations" gives an empty list, not an error.
  const QJsonArray items = document.isArray() ? document.array() : document.object().value("quotations").toArray();
  std::vector<TExchangeQuote> quotes;
  for (const QJsonValue& value : items) {
    // An item that is no object becomes an empty one. It yields a quotation with a blank text,
    // which AddUnheldQuotes later counts as skipped.
    const QJsonObject item = value.toObject();
    TExchangeQuote q;
    q.Category = S(item.value("category"));
    q.Author = S(item.value("author"));
    TQuote& quote = q.Quote;
    quote.Text = S(item.value("text"));
    quote.Year = item.value("year").toInt();
    quote.Rating = item.value("rating").toInt();
    quote.OnScrSaver = item.value("on_screen_saver").toBool();
    const QJsonObject font = item.value("font").toObject();
    if (font.contains("name")) quote.Font.Name = S(font.value("name"));
    // Colour and size fall back to the values a new quotation has, and the name is set only when
    // present, so an item without "font" keeps those defaults. The styles fall back to false.
    quote.Font.Color = font.value("color").toInt(quote.Font.Color);
    quote.Font.Size = font.value("size").toInt(int(quote.Font.Size));
    quote.Font.Bold = font.value("bold").toBool();
    quote.Font.Under = font.value("underline").toBool();
    quote.Font.Strike = font.value("strikeout").toBool();
    quote.Font.Italic = font.value("italic").toBool();
    if (item.contains("source")) quote.Source = S(item.value("source"));
    quotes.push_back(std::move(q));
  }
  return quotes;
}

// Expects LF line breaks in the texts, as QuotationsOf delivers them, because each line must get
// its own "> " to stay within the block quote.
std::string WriteMarkdown(const std::vector<TExchangeQuote>& quotes) {
  std::string out = "# Quotations\n";
  Grouped(
      quotes,
      [&](const std::string& category) { out += "\n## " + MarkdownEscaped(category.empty() ? std::string("Quotations") : category) + "\n"; },
      [&](const std::string& author) { out += "\n### " + MarkdownEscaped(author) + "\n"; },
      [&](const TExchangeQuote& q) {
        out += "\n";
        std::string_view rest = q.Quote.Text;
        // The test stands in the middle so that the last line, which has no break after it, is
        // written too; an empty text still gives one line.
        while (true) {
          const size_t end = rest.find('\n');
          out += "> " + MarkdownEscaped(rest.substr(0, end)) + "\n";
          if (end == std::string_view::npos) break;
          rest.remove_prefix(end + 1);
        }
        std::string line = ReadableSource(q.Quote.Source);
        if (q.Quote.Year) line += (line.empty() ? "" : ", ") + PlainYearText(q.Quote.Year);
        // The bare ">" line makes the source a paragraph of its own within the quote. Without it
        // the source would run on from the last line of the text.
        if (!line.empty()) out += ">\n> — " + MarkdownEscaped(line) + "\n";
      });
  return out;
}

std::string WriteHtml(const std::vector<TExchangeQuote>& quotes) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>Quotations</title>\n</head>\n<body>\n"
      "<h1>Quotations</h1>\n";
  bool inCategory = false;
  Grouped(
      quotes,
      [&](const std::string& category) {
        // A section is closed when the next one opens, and the last one after the walk.
        // `inCategory` keeps an empty list from writing a closing tag with no opening one.
        if (inCategory) out += "</section>\n";
        inCategory = true;
        out += "<section>\n<h2>" + HtmlEscaped(category.empty() ? std::string("Quotations") : category) + "</h2>\n";
      },
      [&](const std::string& author) { out += "<h3>" + HtmlEscaped(author) + "</h3>\n"; },
      [&](const TExchangeQuote& q) {
        std::string text = HtmlEscaped(q.Quote.Text);
        // Runs after the escaping, which would otherwise turn the tags into text. The replacement
        // is 6 characters long and ends in a line break itself, so the search goes on behind it:
        // in "a\nb" the break at 1 is replaced and the next search starts at 7. From any earlier
        // point it would find the same break forever.
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 6)) text.replace(at, 1, "<br/>\n");
        out += "<blockquote>\n<p>" + text + "</p>\n";
        std::string line = ReadableSource(q.Quote.Source);
        if (q.Quote.Year) line += (line.empty() ? "" : ", ") + PlainYearText(q.Quote.Year);
        if (!line.empty()) out += "<footer>" + HtmlEscaped(line) + "</footer>\n";
        out += "</blockquote>\n";
      });
  if (inCategory) out += "</section>\n";
  return out + "</body>\n</html>\n";
}

// Categories are given relative to `scopePath`: with scope "Poets", "Poets/English" becomes
// "English", and an author directly in "Poets" gets an empty category. The authors must lie within
// the scope, since only lengths are compared.
std::vector<TExchangeQuote> QuotationsOf(const std::vector<TAuthorRef>& authors, const std::string& scopePath) {
  std::vector<TExchangeQuote> quotes;
  for (const TAuthorRef& author : authors) {
    std::string category = author.Category;
    if (!scopePath.empty()) category = category.size() > scopePath.size() ? category.substr(scopePath.size() + 1) : "";
    for (TQuote& quote : ReadQuotes(author.Path)) {
      quote.Text = PlainLineBreaks(quote.Text);
      quotes.push_back({category, author.Name, std::move(quote)});
    }
  }
  return quotes;
}

namespace {

// Adds to the author `name` in `folder` the quotations whose texts it does not hold (nor an
// earlier one of them: blank texts neither), each made ready by `store` with its text's key, and
// counts them into `result`. A new author's file is made with them already in it, so it takes its
// name whole and is flushed once, and is noted in `made`, when given; should another program make
// the author first, they go into its file past the texts it holds.
void AddUnheldQuotes(const std::string& folder, const std::string& name, std::vector<TQuote>& quotes,
                     const std::function<void(TQuote&, const std::string& key)>& store, TImportResult& result,
                     TMadeByCommand* made) {
  std::unordered_set<std::string> present;
  const auto readPresent = [&present](const std::string& file) {
    // Needed for the second reading further down: the first pass has put the new texts into
    // `present`, and if they stayed there every one of them would count as held already.
    present.clear();
    for (const TQuote& quote : ReadQuotes(file)) present.insert(QuoteTextKey(quote.Text));
  };
  const auto unheld = [&](std::vector<TQuote>& from) {
    std::vector<TQuote> kept;
    for (TQuote& quote : from) {
      const std::string key = QuoteTextKey(quote.Text);
      // insert does two jobs: it tells whether the text is held and notes it, so a repeat later in
      // the same list is skipped too.
      if (key.empty() || !present.insert(key).second) {
        ++result.Skipped;
        continue;
      }
      store(quote, key);
      kept.push_back(std::move(quote));
    }
    return kept;
  };
  const std::string existing = ExistingAuthorName(folder, name);
  std::string path = existing.empty() ? "" : ChildPath(folder, AuthorFileName(existing));
  if (!path.empty()) readPresent(path);
  std::vector<TQuote> added = unheld(quotes);
  // Reached with an empty path only when the folder has no such author. When the call returns
  // false, the branch below uses the path it has set and checks the texts again, because the file
  // now there may hold some of them.
  if (path.empty() && CreateAuthorWithQuotes(folder, name, added, path)) {
    result.CreatedAuthors.push_back(name);
    if (made) made->AuthorMade(path);
  } else {
    if (existing.empty()) {
      readPresent(path);
      added = unheld(added);
    }
    AppendQuotes(path, added);
  }
  // Counted only after the writing, from what is left after the last check.
  result.Added += int(added.size());
}

}  // namespace

TImportResult ImportQuotations(const std::string& programFolder, const std::string& folder,
                               std::vector<TExchangeQuote> quotes, TMadeByCommand* made) {
  TImportResult result;
  // Authors in the order they first appear, each with its quotations.
  std::vector<std::pair<std::string, std::vector<size_t>>> order;
  // The key is the folder with the author's name case-folded, so "Mark Twain" and "MARK TWAIN" in
  // one category share a group. The value is the group's index in `order`, which keeps the order
  // of appearance that a map would lose.
  std::map<std::pair<std::string, QString>, size_t> byAuthor;
  const std::string scope = CategoryPathOf(programFolder, folder);
  for (size_t i = 0; i < quotes.size(); ++i) {
    TExchangeQuote& q = quotes[i];
    // Filed under another name, said once per name: the user must find where a quotation went.
    if (std::string filed = FileableAuthorName(q.Author); filed != q.Author) {
      const std::pair<std::string, std::string> change(q.Author, filed);
      if (std::find(result.RenamedAuthors.begin(), result.RenamedAuthors.end(), change) == result.RenamedAuthors.end())
        result.RenamedAuthors.push_back(change);
      q.Author = std::move(filed);
    }
    // Categories in the file are taken as lying below the target folder: "English" imported into
    // "Poets" goes to "Poets/English".
    std::string categoryFolder = CategoryFolderOf(programFolder, scope.empty() ? q.Category : scope + "/" + q.Category);
    const auto [it, isNew] = byAuthor.emplace(std::pair(categoryFolder, Q(q.Author).toCaseFolded()), order.size());
    if (isNew) order.emplace_back(std::move(categoryFolder), std::vector<size_t>());
    order[it->second].second.push_back(i);
  }
  for (const auto& [categoryFolder, indexes] : order) {
    std::error_code ec;
    if (made) made->FoldersAhead({categoryFolder});
    std::filesystem::create_directories(categoryFolder, ec);
    // The error code is not consulted; what counts is whether the folder is there afterwards,
    // whoever made it.
    if (!FolderExists(categoryFolder)) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The category folder \"%s\" could not be made."), {categoryFolder}));
    std::vector<TQuote> authorQuotes;
    // Only the Quote is moved out. The Author beside it must stay intact, because the first one's
    // spelling names the group below.
    for (const size_t i : indexes) authorQuotes.push_back(std::move(quotes[i].Quote));
    const auto stored = [](TQuote& quote, const std::string& key) { quote.Text = StoredLineBreaks(key); };
    AddUnheldQuotes(categoryFolder, quotes[indexes.front()].Author, authorQuotes, stored, result, made);
  }
  return result;
}

TImportResult MergeAuthorFile(const std::string& otherFile, const std::string& folder, const std::string& name,
                              TMadeByCommand* made) {
  TImportResult result;
  // Read first: a file that is no author file changes nothing.
  std::vector<TQuote> incoming = ReadQuotes(otherFile);
  // The text is kept as the other file stores it, unlike in an import. The ID is set to 0, since a
  // number given in another file says nothing about the quotations in this one.
  AddUnheldQuotes(folder, name, incoming, [](TQuote& quote, const std::string&) { quote.ID = 0; }, result, made);
  return result;
}

// A conflict copy goes back to the author it was copied from; any other file keeps its own name as
// the author's.
std::string MergedAuthorName(const std::string& path) {
  const std::string name = AuthorNameOf(std::filesystem::path(path).filename().string());
  return ConflictCopyOwner(name).value_or(name);
}

TImportResult ImportFileBytes(const std::string& programFolder, const std::string& folder, const std::string& path,
                              std::string_view bytes, std::optional<TExchangeFormat> format, bool notes,
                              const std::string& author, bool* latin1, TMadeByCommand* made) {
  // Set at the start because the JSON and author file branches do not touch it.
  if (latin1) *latin1 = false;
  // A format given by the caller wins over the guess, which sees no more than the first 4096
  // bytes.
  switch (format.value_or(GuessExchangeFormat(bytes.substr(0, 4096)))) {
    case TExchangeFormat::Fortune: {
      TFortuneFile file = ParseFortune(bytes);
      if (latin1) *latin1 = file.ReadAsLatin1;
      // Fortune entries go straight into `folder` under a single author, with no grouping by
      // category.
      return ImportFortune(folder, std::move(file.Entries), author.empty() ? std::string("Unknown") : author, made);
    }
    case TExchangeFormat::Csv: {
      std::vector<std::string> refused;
      std::vector<TExchangeQuote> quotes = ReadCsv(bytes, &refused, latin1);
      TImportResult result = ImportQuotations(programFolder, folder, std::move(quotes), made);
      // The reader knows only line numbers, so the file's path is put in front here.
      for (std::string& line : refused) result.Refused.push_back(path + ", " + line);
      return result;
    }
    case TExchangeFormat::Clippings:
      return ImportQuotations(programFolder, folder, ReadClippings(bytes, notes, latin1), made);
    case TExchangeFormat::Json:
      return ImportQuotations(programFolder, folder, ReadJson(bytes), made);
    case TExchangeFormat::Aphdb:
      if (path == "-") throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "An author file is read from its place; name it instead of \"-\".")));
      // `bytes` serves only for the guess here; the file is read again from `path`, which must
      // therefore name a real file. An author given by the caller comes before the one taken from
      // the file name.
      return MergeAuthorFile(path, folder, author.empty() ? MergedAuthorName(path) : author, made);
    case TExchangeFormat::Markdown:
    case TExchangeFormat::Html:
      // Reached only when the caller names one of these formats; the other cases return or throw
      // by themselves.
      break;
  }
  throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "Markdown and HTML are written for reading; they cannot be imported.")));
}

}  // namespace aphora
