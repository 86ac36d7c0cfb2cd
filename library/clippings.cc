// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/clippings.h"

#include <optional>

#include "library/layout.h"

namespace aphora {

namespace {

// Turns the text of an e-reader's clippings file into quotations ready for import. ReadClippings
// decodes the bytes, gathers lines until a separator, and hands each finished entry to its
// endEntry lambda. That lambda reads the book line, then the header for kind and place, then the
// body, and either drops the entry, puts it in place of an earlier one or adds it. The list of
// kept clips is the state that entries share, so the order of the file decides which highlight
// meets which. Only the quotation inside each clip leaves the function.
constexpr std::string_view kSeparator = "==========";

enum class TClipKind { Highlight, Note, Bookmark };

// An entry as it is compared with the others. Book, Kind and the place serve only that comparison
// and are dropped when the quotations are returned.
struct TClip {
  std::string Book;  // title and author line as written, telling the books apart
  TClipKind Kind = TClipKind::Highlight;
  long First = -1, Last = -1;  // the place in the book; -1 when the header gives none
  TExchangeQuote Quote;
};

bool HasAny(const std::string& text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words)
    if (text.find(word) != std::string::npos) return true;
  return false;
}

// Expects a header already in lower case, since the words are matched as plain substrings. The
// order of the tests decides when several words occur: highlight wins over bookmark, and bookmark
// over note. None means that no known word was found, and the entry is then left out.
std::optional<TClipKind> KindOf(const std::string& header) {
  if (HasAny(header, {"highlight", "markierung", "surlignement", "subrayado", "evidenziazione", "destaque"}))
    return TClipKind::Highlight;
  if (HasAny(header, {"bookmark", "lesezeichen", "signet", "marcador", "segnalibro"})) return TClipKind::Bookmark;
  if (HasAny(header, {"note", "notiz", "nota"})) return TClipKind::Note;
  return std::nullopt;
}

// "180-182" after the word for location ("Location", "Position", "emplacement", "posición",
// "posizione"), else after the word for page.
void PlaceOf(const std::string& header, TClip& clip) {
  for (std::initializer_list<std::string_view> words :
       {std::initializer_list<std::string_view>{"location", "position", "emplacement", "posición", "posizione"},
        {"page", "seite", "página", "pagina"}}) {
    for (std::string_view word : words) {
      size_t at = header.find(word);
      if (at == std::string::npos) continue;
      at = header.find_first_of("0123456789", at);
      // A word with no digit after it gives no place, so the next word is tried, and the page
      // words after the location words.
      if (at == std::string::npos) continue;
      char* end = nullptr;
      clip.First = clip.Last = std::strtol(header.c_str() + at, &end, 10);
      // strtol stops at the first character that is no digit: "180-182" gives 180 and stops at
      // "-", then 182. A lone "180" keeps First and Last equal.
      if (*end == '-') clip.Last = std::strtol(end + 1, nullptr, 10);
      return;
    }
  }
}

// "Last, First" as "First Last".
std::string PersonName(std::string_view name) {
  name = Trimmed(name);
  const size_t comma = name.find(',');
  if (comma == std::string_view::npos) return std::string(name);
  const std::string_view first = Trimmed(name.substr(comma + 1)), last = Trimmed(name.substr(0, comma));
  return first.empty() ? std::string(last) : std::string(first) + " " + std::string(last);
}

// "Title (Author)", "Title (Last, First; Other)": the title, the first author and the others.
void ReadBookLine(std::string_view line, TClip& clip) {
  line = Trimmed(line);
  clip.Book = std::string(line);
  std::string title(line), others;
  std::string authors;
  if (!line.empty() && line.back() == ')') {
    int depth = 0;
    // Read from the end, counting depth, so that brackets within the author part or the title do
    // not mislead: "Essays (Vol. 1) (Smith (ed.))" gives the author "Smith (ed.)". Without a
    // matching "(" the whole line stays the title and the author is unknown.
    for (size_t i = line.size(); i-- > 0;) {
      if (line[i] == ')') ++depth;
      if (line[i] == '(' && --depth == 0) {
        authors = std::string(line.substr(i + 1, line.size() - i - 2));
        title = std::string(Trimmed(line.substr(0, i)));
        break;
      }
    }
  }
  std::string first = authors;
  if (const size_t semicolon = authors.find(';'); semicolon != std::string::npos) {
    first = authors.substr(0, semicolon);
    std::string_view rest = authors;
    rest.remove_prefix(semicolon + 1);
    while (!rest.empty()) {
      const size_t next = rest.find(';');
      if (!others.empty()) others += "; ";
      others += PersonName(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
  }
  clip.Quote.Author = PersonName(first);
  if (clip.Quote.Author.empty()) clip.Quote.Author = kUnknownAuthor;
  clip.Quote.Quote.Source = others.empty() ? title : title + " (with " + others + ")";
}

bool Overlap(const TClip& a, const TClip& b) {
  // An entry without a place overlaps nothing, so it is never merged. The ends count as inside:
  // 180-182 and 182-185 overlap.
  if (a.First < 0 || b.First < 0) return false;
  return a.First <= b.Last && b.First <= a.Last;
}

}  // namespace

bool LooksLikeClippings(std::string_view head) {
  const size_t at = head.find(kSeparator);
  return at != std::string_view::npos && (at == 0 || head[at - 1] == '\n');
}

std::vector<TExchangeQuote> ReadClippings(std::string_view bytes, bool notes, bool* latin1) {
  const std::string text = DecodeText(bytes, latin1);
  std::vector<TClip> kept;
  std::vector<std::string> lines;
  const auto endEntry = [&] {
    // A byte-order mark may open any entry, and blank lines may precede the title.
    size_t i = 0;
    while (i < lines.size() && Trimmed(lines[i]).empty()) ++i;
    // An entry needs at least a book line and a header. This also drops the blank remainder after
    // the last separator.
    if (i + 1 >= lines.size()) return lines.clear();
    TClip clip;
    ReadBookLine(lines[i], clip);
    const std::string header = Lower(lines[i + 1]);
    const std::optional<TClipKind> kind = KindOf(header);
    PlaceOf(header, clip);
    std::string body;
    for (size_t j = i + 2; j < lines.size(); ++j) body += lines[j] + "\n";
    clip.Quote.Quote.Text = QuoteTextKey(body);
    // Cleared before the checks below, so that an early return leaves no lines for the next entry.
    lines.clear();
    if (!kind || *kind == TClipKind::Bookmark || (*kind == TClipKind::Note && !notes) || clip.Quote.Quote.Text.empty()) return;
    clip.Kind = *kind;
    if (clip.Kind == TClipKind::Highlight)
      for (TClip& earlier : kept) {
        if (earlier.Kind != TClipKind::Highlight || earlier.Book != clip.Book || !Overlap(earlier, clip)) continue;
        const std::string &was = earlier.Quote.Quote.Text, &now = clip.Quote.Quote.Text;
        if (was.find(now) != std::string::npos) return;  // a shorter part of one already kept
        // The longer text takes the earlier one's position, which keeps the order of the file.
        // When neither text holds the other, both are kept, even though their places overlap.
        if (now.find(was) != std::string::npos) {
          earlier = std::move(clip);
          return;
        }
      }
    kept.push_back(std::move(clip));
  };
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (Trimmed(line) == kSeparator) endEntry();
    else lines.emplace_back(line);
  }
  // The last entry counts even when no separator closes it.
  endEntry();
  std::vector<TExchangeQuote> quotes;
  for (TClip& clip : kept) quotes.push_back(std::move(clip.Quote));
  return quotes;
}

}  // namespace aphora
