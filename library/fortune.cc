// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/fortune.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_set>

#include <QString>

#include "engine/fnv.h"
#include "engine/kivotable.h"
#include "library/layout.h"
#include "platform/inputstream.h"

namespace aphora {

namespace {

constexpr std::string_view kEmDash = "\xE2\x80\x94";
// How many indented lines an attribution may go on over.
constexpr size_t kMaxContinuationLines = 3;
// How much of the entries read an import holds before it files them.
constexpr size_t kImportPartBytes = size_t(32) << 20;

bool IsLineBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }
bool IsIndented(std::string_view line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t') && !IsLineBlank(line); }
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }

// "1859", "44 BC", "1066 AD": at most four digits, not 0.
int32_t YearOf(std::string_view text) {
  bool bc = false;
  // The suffix needs its space and something before it: "44 BC" leaves "44" and gives -44, while
  // "44BC" keeps its letters and fails the digit test below.
  for (const auto& [suffix, isBc] : {std::pair<std::string_view, bool>{" BC", true}, {" AD", false}})
    if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
      text.remove_suffix(suffix.size());
      bc = isBc;
    }
  // The limit of four digits also keeps std::stoi from overflowing and throwing. Anything else,
  // such as the title of a work, gives 0, which means no year.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  const int32_t year = std::stoi(std::string(text));
  return bc ? -year : year;
}

// The length of a title that follows a comma and belongs to the name ("Jr.", "III"), or 0.
size_t TitleAt(std::string_view text) {
  for (std::string_view title : {"Jr.", "Jr", "Sr.", "Sr", "III", "II", "IV", "Ph.D.", "PhD", "M.D.", "Esq.", "Esq"})
    if (text.substr(0, title.size()) == title && (text.size() == title.size() || !IsWordCharacter(text[title.size()])))
      return title.size();
  return 0;
}

// The last word of `text` (after its last blank), or all of it.
size_t LastWordStart(std::string_view text) {
  const size_t blank = text.find_last_of(" \t");
  return blank == std::string_view::npos ? 0 : blank + 1;
}

// Splits the entry's lines into text and attribution and hands the entry on.
void FinishEntry(std::vector<std::string_view>& lines, const std::function<void(TFortuneEntry&&)>& onEntry) {
  while (!lines.empty() && IsLineBlank(lines.back())) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && IsLineBlank(lines[first])) ++first;
  if (first == lines.size()) return;
  TFortuneEntry entry;
  size_t textEnd = lines.size();
  // The attribution is the last line of a dash form, followed only by indented lines that go on
  // with it; with no text before it, the line is the text.
  for (size_t back = 0; back <= kMaxContinuationLines && back + first + 1 < lines.size(); ++back) {
    const size_t at = lines.size() - 1 - back;
    if (back > 0 && !IsIndented(lines[at + 1])) break;
    const TAttribution attribution = ParseAttribution(lines[at]);
    if (attribution.Author.empty()) continue;
    entry.Author = attribution.Author;
    entry.Year = attribution.Year;
    for (size_t i = at; i < lines.size(); ++i) {
      if (i > at) entry.Attribution += '\n';
      entry.Attribution += lines[i];
    }
    textEnd = at;
    break;
  }
  while (textEnd > first && IsLineBlank(lines[textEnd - 1])) --textEnd;
  for (size_t i = first; i < textEnd; ++i) {
    if (i > first) entry.Text += '\n';
    entry.Text += lines[i];
  }
  onEntry(std::move(entry));
}

bool SameAuthorName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// An entry's lines, a line that is only "%" (an entry's end) written as " %".
void AppendEntryText(std::string_view rest, std::string& out) {
  while (true) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    out += line == "%" ? std::string_view(" %") : line;
    out += '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

// The attribution line of an entry without one of its own: "\t-- Name", its year after a comma.
void AppendNamedAttribution(std::string_view author, int32_t year, std::string& out) {
  out += "\t-- ";
  out += author;
  if (year != 0) {
    out += ", ";
    out += PlainYearText(year);
  }
  out += '\n';
}

}  // namespace

TAttribution ParseAttribution(std::string_view line) {
  const size_t lead = line.find_first_not_of(" \t");
  if (lead == std::string_view::npos) return {};
  size_t start = lead;
  if (line.substr(start, 2) == "--") start += 2;
  else if (line.substr(start, kEmDash.size()) == kEmDash) start += kEmDash.size();
  else return {};
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  // "---" and longer runs of dashes are rules drawn in the text, not attributions.
  if (start >= line.size() || line[start] == '-') return {};
  const size_t end = line.find_last_not_of(" \t") + 1;
  const bool quoted = line[start] == '"';
  size_t scopeEnd = end;
  if (quoted) {
    ++start;
    const size_t closing = line.find('"', start);
    if (closing != std::string_view::npos && closing < end) scopeEnd = closing;
  }
  TAttribution attribution;
  size_t nameEnd = start;
  bool cut = false;
  while (nameEnd < scopeEnd) {
    const char c = line[nameEnd];
    if (c == ',') {
      const std::string_view after = line.substr(nameEnd + 1, scopeEnd - nameEnd - 1);
      const size_t blanks = after.find_first_not_of(" \t");
      const size_t title = blanks == std::string_view::npos ? 0 : TitleAt(after.substr(blanks));
      if (title > 0) {
        nameEnd += 1 + blanks + title;
        continue;
      }
      attribution.Year = YearOf(Trimmed(line.substr(nameEnd + 1, end - nameEnd - 1)));
      cut = true;
      break;
    }
    if ((c == '"' && !quoted) || c == '<' || c == '(' || c == '[') {
      cut = true;
      break;
    }
    ++nameEnd;
  }
  std::string_view name = Trimmed(line.substr(start, nameEnd - start));
  // Dates and numbers at the end of the name, and a word that led to what was cut off.
  while (true) {
    const size_t word = LastWordStart(name);
    if (word == 0) break;
    const std::string_view last = name.substr(word);
    const bool number = last.find_first_of("0123456789") != std::string_view::npos;
    if (!number && !(cut && (last == "in" || last == "on" || last == "at"))) break;
    name = Trimmed(name.substr(0, word));
    cut = true;
  }
  if (name.empty()) return {};
  attribution.Author = std::string(name);
  attribution.NameStart = size_t(name.data() - line.data());
  attribution.NameLength = name.size();
  return attribution;
}

void TFortuneReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      partialLine_.append(bytes);
      return;
    }
    if (partialLine_.empty()) {
      EndLine(bytes.substr(0, end));
    } else {
      partialLine_.append(bytes.substr(0, end));
      const std::string line = std::move(partialLine_);
      partialLine_.clear();
      EndLine(line);
    }
    bytes.remove_prefix(end + 1);
  }
}

void TFortuneReader::Finish() {
  if (!partialLine_.empty()) {
    const std::string line = std::move(partialLine_);
    partialLine_.clear();
    EndLine(line);
  }
  EndEntry();
}

void TFortuneReader::EndLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (atStart_ && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  atStart_ = false;
  if (line == "%") {
    EndEntry();
    return;
  }
  entry_.append(line);
  entry_ += '\n';
}

void TFortuneReader::EndEntry() {
  bool latin1 = false;
  const std::string text = DecodeText(entry_, &latin1);
  entry_.clear();
  latin1_ = latin1_ || latin1;
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  FinishEntry(lines, onEntry_);
}

TFortuneFile ParseFortune(std::string_view bytes) {
  TFortuneFile file;
  TFortuneReader reader([&](TFortuneEntry&& entry) { file.Entries.push_back(std::move(entry)); });
  reader.Feed(bytes);
  reader.Finish();
  file.ReadAsLatin1 = reader.ReadAsLatin1();
  return file;
}

std::string WriteFortune(const std::vector<TFortuneEntry>& entries) {
  std::string out;
  for (const TFortuneEntry& entry : entries) {
    AppendEntryText(entry.Text, out);
    if (!entry.Attribution.empty()) out += entry.Attribution + "\n";
    else if (!entry.Author.empty()) AppendNamedAttribution(entry.Author, entry.Year, out);
    out += "%\n";
  }
  return out;
}

namespace {

// Two independent 64-bit fingerprints of a text as it is compared (StoredLineBreaks of its
// QuoteTextKey): what an import remembers of each text of an author, so that it holds 16 bytes per
// quotation and not the text, and finds a text again without reading the author file once more.
struct TTextPrint {
  uint64_t A, B;
  bool operator==(const TTextPrint&) const = default;
};
struct TTextPrintHash {
  size_t operator()(const TTextPrint& print) const { return size_t(print.A); }
};
TTextPrint PrintOf(std::string_view text) { return {kivo::FnvHash(text), std::hash<std::string_view>()(text)}; }

// Files parts of an import one after another, remembering each author it met.
class TFortuneFiler {
 public:
  TFortuneFiler(std::string folder, std::string defaultAuthor, std::function<bool()> goOn, TMadeByCommand* made)
      : folder_(std::move(folder)), defaultAuthor_(std::move(defaultAuthor)), goOn_(std::move(goOn)), made_(made) {}

  void File(std::vector<TFortuneEntry> entries) {
    if (result_.Stopped) return;
    // Authors in the order they first appear in this part, each with the entries that name it;
    // their files are opened (or made) one at a time as they are written.
    std::vector<std::pair<std::string, std::vector<size_t>>> part;
    std::map<QString, size_t> inPart;
    for (size_t i = 0; i < entries.size(); ++i) {
      const TFortuneEntry& entry = entries[i];
      std::string name = FileableAuthorName(entry.Author);
      if (name.empty()) name = defaultAuthor_;
      else if (name != entry.Author && renamed_.insert(entry.Author).second)
        result_.RenamedAuthors.emplace_back(entry.Author, name);
      // The default author is the caller's name, checked as the name dialogs check one.
      if (const auto problem = AuthorNameProblem(name)) {
        const std::string firstLine = entry.Text.substr(0, entry.Text.find('\n'));
        result_.Refused.push_back(LibraryText(KIVO_TEXT("TLibrary", "The author \"%s\" of \"%s\": %s"), {name, firstLine, LibraryText(problem->Text)}));
        continue;
      }
      const auto [it, isNew] = inPart.emplace(KeyOf(name), part.size());
      if (isNew) part.emplace_back(std::move(name), std::vector<size_t>());
      part[it->second].second.push_back(i);
    }
    for (auto& [name, indexes] : part) {
      if (goOn_ && !goOn_()) {
        result_.Stopped = true;
        return;
      }
      TAuthor* author = &Author(name);
      std::vector<TQuote> quotes;
      for (const size_t i : indexes) {
        TFortuneEntry& entry = entries[i];
        TQuote quote;
        quote.Text = StoredLineBreaks(QuoteTextKey(entry.Text));
        entry.Text = std::string();
        quote.Year = entry.Year;
        quote.Source = entry.Author.empty() ? std::string() : std::move(entry.Attribution);
        quotes.push_back(std::move(quote));
      }
      // A text the author holds already, or that came earlier in this import, is skipped.
      const auto notYetThere = [&](std::vector<TQuote>& from) {
        std::vector<TQuote> kept;
        for (TQuote& quote : from) {
          if (author->Present.insert(PrintOf(quote.Text)).second) kept.push_back(std::move(quote));
          else ++result_.Skipped;
        }
        return kept;
      };
      std::vector<TQuote> added = notYetThere(quotes);
      // A new author's file is made with its quotations in it. Should another program make the
      // author first, they go into that file as into any author's, past the texts it holds.
      bool made = false;
      if (author->Path.empty()) {
        made = CreateAuthorWithQuotes(folder_, name, added, author->Path);
        if (made) {
          result_.CreatedAuthors.push_back(name);
          if (made_) made_->AuthorMade(author->Path);
        } else {
          author->Present.clear();
          ReadPresent(*author);
          added = notYetThere(added);
        }
      }
      if (!made) AppendQuotes(author->Path, added);
      result_.Added += int(added.size());
    }
  }

  TImportResult& Result() { return result_; }

 private:
  struct TAuthor {
    std::string Path;
    std::unordered_set<TTextPrint, TTextPrintHash> Present;
  };

  // Author names are compared letter case aside, as the file system's author files are found.
  static QString KeyOf(const std::string& name) { return QString::fromStdString(name).toCaseFolded(); }

  TAuthor& Author(const std::string& name) {
    const QString key = KeyOf(name);
    const auto found = authors_.find(key);
    if (found != authors_.end()) return found->second;
    TAuthor& author = authors_[key];
    // An author not there yet keeps no path until its file is made, with its first quotations.
    const std::string present = ExistingAuthorName(folder_, name);
    if (!present.empty()) {
      author.Path = ChildPath(folder_, AuthorFileName(present));
      ReadPresent(author);
    }
    return author;
  }

  static void ReadPresent(TAuthor& author) {
    for (const TQuote& quote : ReadQuotes(author.Path)) author.Present.insert(PrintOf(StoredLineBreaks(QuoteTextKey(quote.Text))));
  }

  const std::string folder_, defaultAuthor_;
  const std::function<bool()> goOn_;
  TMadeByCommand* made_;
  std::map<QString, TAuthor> authors_;
  std::set<std::string> renamed_;
  TImportResult result_;
};

}  // namespace

TImportResult ImportFortune(const std::string& categoryFolder, std::vector<TFortuneEntry> entries,
                            const std::string& defaultAuthor, TMadeByCommand* made) {
  TFortuneFiler filer(categoryFolder, defaultAuthor, {}, made);
  filer.File(std::move(entries));
  return std::move(filer.Result());
}

TImportResult ImportFortuneInputs(const std::vector<std::string>& paths, size_t limit,
                                 const std::function<std::string()>& folder, const std::string& defaultAuthor,
                                 const std::function<void(const std::string& path)>& latin1,
                                 const std::function<bool()>& goOn, TMadeByCommand* made) {
  const auto unreadable = [](const std::string& path, const std::string& reason) {
    return TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The fortune file \"%s\" cannot be read: %s."), {path, reason}));
  };
  std::string reason;
  for (const std::string& path : paths)
    if (!InputLooksReadable(path, limit, &reason)) throw unreadable(path, reason);
  TFortuneFiler filer(folder(), defaultAuthor, goOn, made);
  std::vector<TFortuneEntry> part;
  size_t partBytes = 0;
  const auto importPart = [&] {
    filer.File(std::move(part));
    part.clear();
    partBytes = 0;
  };
  for (const std::string& path : paths) {
    if (filer.Result().Stopped) break;
    TFortuneReader reader([&](TFortuneEntry&& entry) {
      partBytes += entry.Text.size() + entry.Attribution.size() + sizeof(TFortuneEntry);
      part.push_back(std::move(entry));
      if (partBytes >= kImportPartBytes) importPart();
    });
    if (!ReadInputStream(path, limit, [&](std::string_view piece) { reader.Feed(piece); }, &reason))
      throw unreadable(path, reason);
    reader.Finish();
    if (reader.ReadAsLatin1()) latin1(path);
  }
  importPart();
  return std::move(filer.Result());
}

std::string ReadableSource(const std::optional<std::string>& source) {
  if (!source || source->empty()) return "";
  const TAttribution written = ParseAttribution(std::string_view(*source).substr(0, source->find('\n')));
  std::string rest = written.Author.empty() ? *source : source->substr(written.NameStart + written.NameLength);
  std::replace_if(rest.begin(), rest.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
  const size_t first = rest.find_first_not_of(" ,");
  if (first == std::string::npos) return "";
  rest.erase(0, first);
  rest.erase(rest.find_last_not_of(' ') + 1);
  // The closing quote of an attribution quoted whole.
  if (!written.Author.empty() && written.NameStart > 0 && (*source)[written.NameStart - 1] == '"' && rest.back() == '"' &&
      std::count(rest.begin(), rest.end(), '"') % 2 == 1)
    rest.pop_back();
  for (size_t at = rest.find("  "); at != std::string::npos; at = rest.find("  ", at)) rest.erase(at, 1);
  return rest;
}

namespace {

// The attribution line(s) of a quotation of `authorName` with a source that is not empty.
std::string AttributionOf(const std::string& source, const std::string& authorName) {
  const TAttribution written = ParseAttribution(std::string_view(source).substr(0, source.find('\n')));
  if (written.Author.empty()) {
    std::string oneLine = source;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    return "\t-- " + authorName + ", " + oneLine;
  }
  if (SameAuthorName(FileableAuthorName(written.Author), authorName)) return source;
  return source.substr(0, written.NameStart) + authorName + source.substr(written.NameStart + written.NameLength);
}

}  // namespace

TFortuneEntry FortuneEntryOf(const TQuote& quote, const std::string& authorName) {
  TFortuneEntry entry;
  entry.Text = QuoteTextKey(quote.Text);
  entry.Year = quote.Year;
  if (quote.Source && quote.Source->empty()) return entry;
  entry.Author = authorName;
  if (quote.Source) entry.Attribution = AttributionOf(*quote.Source, authorName);
  return entry;
}

namespace {

// What an export writes of each quotation, WriteFortune's bytes for FortuneEntryOf's entries, put
// together from views of the records as they are read instead of quotations and entries built
// first: an export passes every quotation of the library through here.
class TFortuneWriter {
 public:
  // One author's entries appended to out; how many.
  size_t AppendAuthor(const TAuthorRef& author, std::string& out) {
    kivo::TKivoTable table;
    const kivo::TKivoReadScope reading(table, author.Path);
    OpenQuotesToScan(table);
    // The sources are read from the same state of the file, under the lock still held.
    const bool hasSources = table.TableDefs().Find(kSourceTable) >= 0;
    sources_.clear();
    nextSource_ = 0;
    sourceText_.clear();
    if (hasSources) ReadSources(table);
    const int text = table.FieldByName(kFieldQText).FieldNo() - 1;
    const int year = table.FieldByName(kFieldYear).FieldNo() - 1;
    const int id = table.FieldByName(kFieldID).FieldNo() - 1;
    size_t count = 0;
    table.ScanRows([&](kivo::TScanRow& row) {
      const std::string_view body = QuoteTextKeyView(row.Blob(text), plain_);
      if (body.empty()) return true;
      ++count;
      AppendEntryText(body, out);
      const TSource* source = hasSources ? SourceOf(int32_t(row.Integer(id))) : nullptr;
      if (!source) {
        AppendNamedAttribution(author.Name, int32_t(row.Integer(year)), out);
      } else if (source->Size > 0) {
        out += Attribution(std::string_view(sourceText_).substr(source->At, source->Size), author.Name);
        out += '\n';
      }
      out += "%\n";
      return true;
    });
    table.Close();
    return count;
  }

 private:
  // The sources by quotation ID, their texts one after another in one string.
  struct TSource {
    int32_t ID;
    size_t At, Size;
  };

  void ReadSources(kivo::TKivoTable& table) {
    std::vector<int> fields;
    table.ScanTable(kSourceTable, {kFieldQuoteID, kFieldSource}, fields, [&](kivo::TScanRow& row) {
      const std::string_view source = row.Blob(fields[1]);
      sources_.push_back({int32_t(row.Integer(fields[0])), sourceText_.size(), source.size()});
      sourceText_ += source;
      return true;
    });
    // A later record of the same quotation stands, as when they are read into a map one after another.
    std::stable_sort(sources_.begin(), sources_.end(), [](const TSource& a, const TSource& b) { return a.ID < b.ID; });
    size_t kept = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
      if (i + 1 < sources_.size() && sources_[i + 1].ID == sources_[i].ID) continue;
      sources_[kept++] = sources_[i];
    }
    sources_.resize(kept);
  }

  // The quotations come in the order of their IDs as a rule, so the source after the last one
  // found is looked at first.
  const TSource* SourceOf(int32_t id) {
    if (nextSource_ < sources_.size() && sources_[nextSource_].ID == id) return &sources_[nextSource_++];
    const auto it = std::lower_bound(sources_.begin(), sources_.end(), id, [](const TSource& s, int32_t v) { return s.ID < v; });
    if (it == sources_.end() || it->ID != id) return nullptr;
    nextSource_ = size_t(it - sources_.begin()) + 1;
    return &*it;
  }

  // The quotations of an author mostly share one source (the attribution of an import): the last
  // one made is kept.
  const std::string& Attribution(std::string_view source, const std::string& authorName) {
    if (source != lastSource_ || authorName != lastAuthor_) {
      lastAttribution_ = AttributionOf(std::string(source), authorName);
      lastSource_ = source;
      lastAuthor_ = authorName;
    }
    return lastAttribution_;
  }

  std::vector<TSource> sources_;
  size_t nextSource_ = 0;
  std::string sourceText_;
  std::string plain_;
  std::string lastSource_, lastAuthor_, lastAttribution_;
};

}  // namespace

std::vector<TFortuneEntry> FortuneEntriesOf(const std::vector<TAuthorRef>& authors) {
  std::vector<TFortuneEntry> entries;
  for (const TAuthorRef& author : authors)
    for (const TQuote& quote : ReadQuotes(author.Path)) {
      TFortuneEntry entry = FortuneEntryOf(quote, author.Name);
      if (!entry.Text.empty()) entries.push_back(std::move(entry));
    }
  return entries;
}

size_t WriteFortuneOf(const std::vector<TAuthorRef>& authors, const std::function<void(std::string_view)>& write) {
  size_t count = 0;
  TFortuneWriter writer;
  std::string text;
  for (const TAuthorRef& author : authors) {
    text.clear();
    count += writer.AppendAuthor(author, text);
    if (!text.empty()) write(text);
  }
  return count;
}

void AddImportResult(TImportResult& into, TImportResult from) {
  into.Added += from.Added;
  into.Skipped += from.Skipped;
  for (std::string& line : from.Refused) into.Refused.push_back(std::move(line));
  for (std::string& name : from.CreatedAuthors) into.CreatedAuthors.push_back(std::move(name));
  for (auto& renamed : from.RenamedAuthors)
    if (std::find(into.RenamedAuthors.begin(), into.RenamedAuthors.end(), renamed) == into.RenamedAuthors.end())
      into.RenamedAuthors.push_back(std::move(renamed));
  into.Stopped = into.Stopped || from.Stopped;
}

}  // namespace aphora
