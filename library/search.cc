// SPDX-License-Identifier: GPL-3.0-or-later
// The library search: the folder walk, the name and text tests, and the read of each author file
// through a cursor of its own.
#include "library/search.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/errors.h"
#include "engine/kivotable.h"
#include "engine/medium.h"
#include "library/authordb.h"
#include "library/conflictcopy.h"
#include "library/layout.h"
#include "library/quotes.h"

namespace aphora {

namespace fs = std::filesystem;

namespace {

struct TCaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};
using TCaseMapPtr = std::unique_ptr<UCaseMap, TCaseMapCloser>;

TCaseMapPtr OpenCaseMap() {
  UErrorCode status = U_ZERO_ERROR;
  return TCaseMapPtr(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
}

// Folds n bytes as plain ASCII (A-Z to a-z) and says whether they were all ASCII; written without
// branches over separate pointers, so that the compiler makes it work on many bytes at a time.
bool FoldAscii(const uint8_t* __restrict in, uint8_t* __restrict out, size_t n) {
  uint8_t seen = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = in[i];
    seen |= c;
    out[i] = uint8_t(c + (uint8_t(uint8_t(c - 'A') < 26) << 5));
  }
  return seen < 0x80;
}

// Folds `text` into `out`, reusing its storage; text that ICU refuses stays as it is.
void FoldInto(UCaseMap* map, std::string_view text, std::string& out) {
  if (map == nullptr) {
    out.assign(text);
    return;
  }
  // Plain ASCII folds to its small letters and nothing else, without asking ICU (most quotations
  // of a library in English are ASCII, and the walk folds every one). One pass without branches
  // folds and tells whether the text was ASCII.
  out.resize(text.size());
  if (FoldAscii(reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<uint8_t*>(out.data()), text.size()))
    return;
  out.resize(text.size() + text.size() / 2 + 16);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucasemap_utf8FoldCase(map, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()),
                                            &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(size_t(n));
      continue;
    }
    if (U_FAILURE(status)) break;
    out.resize(size_t(n));
    return;
  }
  out.assign(text);
}

// A letter, digit, combining mark or underscore: what a word is made of, in any script.
bool IsWordChar(UChar32 c) {
  if (c < 0) return false;
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_charType(c) == U_DECIMAL_DIGIT_NUMBER ||
         (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

bool WordCharBefore(std::string_view text, size_t at) {
  if (at == 0) return false;
  int32_t i = int32_t(at);
  UChar32 c;
  U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, i, c);
  return IsWordChar(c);
}

bool WordCharAt(std::string_view text, size_t at) {
  if (at >= text.size()) return false;
  int32_t i = int32_t(at);
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, int32_t(text.size()), c);
  return IsWordChar(c);
}

std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

class TWalk {
 public:
  TWalk(const std::string& programFolder, const TSearchQuery& query, const TSearchEvents& events,
        const std::atomic<bool>& stop)
      : programFolder_(programFolder),
        query_(query),
        events_(events),
        stop_(stop),
        nameFolded_(FoldCase(query.AuthorName)),
        matcher_(query.Text, query.CaseSensitive, query.WholeWords) {}

  TSearchSummary Run() {
    Folder(WithoutTrailingSeparators(query_.Folder));
    summary_.Stopped = Stopped();
    return summary_;
  }

 private:
  bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

  void Folder(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end && !Stopped(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (events_.Scanning) events_.Scanning(folder, name);
      std::error_code typeError;
      if (it->is_symlink(typeError)) continue;
      if (it->is_directory(typeError)) {
        if (name[0] != '.') Folder(folder + "/" + name);
        continue;
      }
      // The engine's journal of a change in progress and a database being created are no authors.
      if (!it->is_regular_file(typeError) || kivo::IsWorkFileName(name)) continue;
      // A sync tool's conflict copy is no author: its quotations are found once merged.
      if (IsAuthorFileName(name) && ConflictCopyOwner(AuthorNameOf(name))) continue;
      if (!query_.AuthorName.empty() && FoldCase(name).find(nameFolded_) == std::string::npos) continue;
      if (query_.AuthorSearch()) AddAuthor(folder, name);
      else SearchFile(folder, name);
    }
  }

  TSearchHit Hit(TSearchHitKind kind, const std::string& folder, const std::string& name) const {
    TSearchHit hit;
    hit.Kind = kind;
    hit.Path = folder + "/" + name;
    hit.Author = fs::path(name).stem().string();
    const std::string withSeparator = folder + "/";
    hit.Category = withSeparator.starts_with(programFolder_) ? withSeparator.substr(programFolder_.size()) : withSeparator;
    return hit;
  }

  void Report(TSearchHit&& hit) {
    ++summary_.Hits;
    if (events_.Found) events_.Found(std::move(hit));
  }

  void AddAuthor(const std::string& folder, const std::string& name) { Report(Hit(shAuthor, folder, name)); }

  void SearchFile(const std::string& folder, const std::string& name) {
    if (Lowered(fs::path(name).extension().string()) != kAuthorFileExt) return;
    const std::string path = folder + "/" + name;
    try {
      kivo::TKivoTable table;
      // One read lock from the table list to the last record: the walk reads the whole file at once.
      kivo::TKivoReadScope reading(table, path);
      OpenQuotesToScan(table);
      const int text = table.FieldByName(kFieldQText).FieldNo() - 1;
      const int year = table.FieldByName(kFieldYear).FieldNo() - 1;
      const int rating = table.FieldByName(kFieldRating).FieldNo() - 1;
      // The records many at a time, the texts as views of the bytes read: only a hit's is copied.
      table.ScanRows([&](kivo::TScanRow& row) {
        if (Stopped()) return false;
        const std::string_view quote = row.Blob(text);
        if (!matcher_.Matches(quote)) return true;
        TSearchHit hit = Hit(shQuote, folder, name);
        hit.Text = std::string(quote);
        hit.Year = int(row.Integer(year));
        hit.Rating = int(row.Integer(rating));
        Report(std::move(hit));
        return true;
      });
    } catch (const std::exception& error) {
      // One damaged file must not make the rest of the library unsearchable.
      ++summary_.Unreadable;
      if (events_.Unreadable) events_.Unreadable(path, error.what());
    }
  }

  const std::string programFolder_;
  const TSearchQuery& query_;
  const TSearchEvents& events_;
  const std::atomic<bool>& stop_;
  const std::string nameFolded_;
  TTextMatcher matcher_;
  TSearchSummary summary_;
};

}  // namespace

struct TTextMatcher::TRep {
  std::string pattern;
  bool caseSensitive;
  bool wholeWords;
  TCaseMapPtr caseMap;
  std::string folded;  // the last text folded, kept to reuse its storage
};

TTextMatcher::TTextMatcher(std::string_view pattern, bool caseSensitive, bool wholeWords)
    : rep_(std::make_unique<TRep>()) {
  rep_->caseSensitive = caseSensitive;
  rep_->wholeWords = wholeWords;
  if (!caseSensitive) rep_->caseMap = OpenCaseMap();
  rep_->pattern = caseSensitive ? std::string(pattern) : FoldCase(pattern);
}

TTextMatcher::~TTextMatcher() = default;

bool TTextMatcher::Matches(std::string_view text) {
  const std::string& pattern = rep_->pattern;
  if (!rep_->caseSensitive) {
    FoldInto(rep_->caseMap.get(), text, rep_->folded);
    text = rep_->folded;
  }
  for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1)) {
    if (!rep_->wholeWords) return true;
    if (!WordCharBefore(text, at) && !WordCharAt(text, at + pattern.size())) return true;
  }
  return false;
}

std::string FoldCase(std::string_view text) {
  std::string out;
  FoldInto(OpenCaseMap().get(), text, out);
  return out;
}

TSearchSummary SearchLibrary(const std::string& programFolder, const TSearchQuery& query, const TSearchEvents& events,
                             const std::atomic<bool>& stop) {
  if (query.Empty()) return {};
  return TWalk(programFolder, query, events, stop).Run();
}

}  // namespace aphora
