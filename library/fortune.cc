/*
 * Turns fortune text into entries and back, and moves entries into and out of author files.
 * ParseFortune cuts the decoded text into lines and FinishEntry makes an entry of those gathered
 * at each "%", taking the author from ParseAttribution. ImportFortune groups entries by author
 * first, so that each author's file is read once and appended to once. FortuneEntriesOf collects
 * the entries for the way out, which WriteFortune can turn into text.
 */
#include "library/fortune.h"

#include <map>
#include <set>

#include <QString>

#include "library/layout.h"

namespace aphora {

namespace {

constexpr std::string_view kEmDash = "\xE2\x80\x94";

bool IsLineBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The entry's lines without blank lines around them and without the attribution line.
void FinishEntry(std::vector<std::string_view>& lines, std::vector<TFortuneEntry>& entries) {
  while (!lines.empty() && IsLineBlank(lines.back())) lines.pop_back();
  TFortuneEntry entry;
  if (!lines.empty()) {
    const TAttribution attribution = ParseAttribution(lines.back());
    entry.Author = attribution.Author;
    entry.Year = attribution.Year;
    // The last line goes only when it named an author; otherwise it belongs to the text and stays.
    if (!entry.Author.empty()) lines.pop_back();
  }
  while (!lines.empty() && IsLineBlank(lines.back())) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && IsLineBlank(lines[first])) ++first;
  for (size_t i = first; i < lines.size(); ++i) {
    if (i > first) entry.Text += '\n';
    entry.Text += lines[i];
  }
  lines.clear();
  // An entry with nothing but an attribution line has no text left and is dropped here.
  if (!entry.Text.empty()) entries.push_back(std::move(entry));
}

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

}  // namespace

TAttribution ParseAttribution(std::string_view line) {
  std::string_view rest = Trimmed(line);
  if (rest.substr(0, 2) == "--") rest.remove_prefix(2);
  else if (rest.substr(0, kEmDash.size()) == kEmDash) rest.remove_prefix(kEmDash.size());
  else return {};
  rest = Trimmed(rest);
  // "---" and longer runs of dashes are rules drawn in the text, not attributions.
  if (rest.empty() || rest.front() == '-') return {};
  TAttribution attribution;
  // Only the first comma divides: "-- Cicero, 63 BC" gives Cicero and -63, but "-- Darwin, Origin,
  // 1859" gives Darwin and 0, because "Origin, 1859" is no year. The work's title is not kept.
  const size_t comma = rest.find(',');
  if (comma != std::string_view::npos) {
    attribution.Year = YearOf(Trimmed(rest.substr(comma + 1)));
    rest = Trimmed(rest.substr(0, comma));
  }
  // A line such as "-- , 1859" has a year but no name, so it counts as no attribution.
  if (rest.empty()) return {};
  attribution.Author = std::string(rest);
  return attribution;
}

TFortuneFile ParseFortune(std::string_view bytes) {
  TFortuneFile file;
  // The gathered lines are views into this string, so it must stay alive and unchanged until the
  // last FinishEntry.
  const std::string text = DecodeText(bytes, &file.ReadAsLatin1);
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The match is exact, so an indented " %" stays a line of the text.
    if (line == "%") FinishEntry(lines, file.Entries);
    else lines.push_back(line);
  }
  // The last entry may lack its closing "%"; after a closed one this call finds no lines and adds
  // nothing.
  FinishEntry(lines, file.Entries);
  return file;
}

std::string WriteFortune(const std::vector<TFortuneEntry>& entries) {
  std::string out;
  for (const TFortuneEntry& entry : entries) {
    std::string_view rest = entry.Text;
    while (true) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      out += line == "%" ? " %" : std::string(line);
      out += '\n';
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    out += "\t-- " + entry.Author;
    // Widened before the sign is turned, as the lowest int32_t has no positive counterpart. A year
    // of -44 is written as ", 44 BC", which YearOf reads back as -44.
    if (entry.Year != 0) out += ", " + std::to_string(entry.Year < 0 ? -int64_t(entry.Year) : entry.Year) + (entry.Year < 0 ? " BC" : "");
    out += "\n%\n";
  }
  return out;
}

TImportResult ImportFortune(const std::string& categoryFolder, const std::vector<TFortuneEntry>& entries,
                            const std::string& defaultAuthor) {
  TImportResult result;
  // Authors in the order they first appear, each with the entries that name it.
  std::vector<std::string> order;
  // Keyed by the case-folded name, so "Seneca" and "seneca" share one file, under the spelling met
  // first. The pointers refer to the caller's entries, which must not change meanwhile.
  std::map<QString, std::vector<const TFortuneEntry*>> byAuthor;
  for (const TFortuneEntry& entry : entries) {
    const std::string& name = entry.Author.empty() ? defaultAuthor : entry.Author;
    // The name windows' own check: a name too long for a file would otherwise stop the whole
    // import when its file is made.
    if (const auto problem = AuthorNameProblem(name)) {
      const std::string firstLine = entry.Text.substr(0, entry.Text.find('\n'));
      result.Refused.push_back("The author \"" + name + "\" of \"" + firstLine + "\": " + problem->Text);
      continue;
    }
    const QString key = QString::fromStdString(name).toCaseFolded();
    // Has to come before the next line, whose operator[] creates the key.
    if (!byAuthor.count(key)) order.push_back(name);
    byAuthor[key].push_back(&entry);
  }
  for (const std::string& name : order) {
    bool created = false;
    const std::string path = OpenOrCreateAuthor(categoryFolder, name, &created);
    if (created) result.CreatedAuthors.push_back(name);
    std::set<std::string> present;
    for (const TQuote& quote : ReadQuotes(path)) present.insert(QuoteTextKey(quote.Text));
    std::vector<TQuote> added;
    for (const TFortuneEntry* entry : byAuthor[QString::fromStdString(name).toCaseFolded()]) {
      const std::string key = QuoteTextKey(entry->Text);
      // The insert tests and records at once, so a text that occurs twice in the imported entries
      // is added once and then counted as skipped.
      if (!present.insert(key).second) {
        ++result.Skipped;
        continue;
      }
      TQuote quote;
      // Stores the normalised key, not the entry's own text, so what is saved matches what was
      // compared.
      quote.Text = StoredLineBreaks(key);
      quote.Year = entry->Year;
      added.push_back(std::move(quote));
    }
    AppendQuotes(path, added);
    result.Added += int(added.size());
  }
  return result;
}

std::vector<TFortuneEntry> FortuneEntriesOf(const std::vector<TAuthorRef>& authors) {
  std::vector<TFortuneEntry> entries;
  for (const TAuthorRef& author : authors)
    for (const TQuote& quote : ReadQuotes(author.Path)) {
      // Uses the same normal form as the import, so exported texts are recognised when they are
      // imported again.
      std::string text = QuoteTextKey(quote.Text);
      if (!text.empty()) entries.push_back({std::move(text), author.Name, quote.Year});
    }
  return entries;
}

}  // namespace aphora
