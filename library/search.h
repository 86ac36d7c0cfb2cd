// SPDX-License-Identifier: GPL-3.0-or-later
// The library search: walks a folder of the library depth first, finds authors by name and
// quotations by text in every author file it meets, and reports each hit as it is found. No
// widgets: the search window runs it on a worker thread, the command-line tool in the terminal.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace aphora {

// What to look for, as the user typed it.
struct TSearchQuery {
  std::string Folder;      // the scope: the folder walked, with or without a trailing "/"
  std::string AuthorName;  // a file name must contain it (letter case aside); "" = every file
  std::string Text;        // the text a quotation must contain; "" makes an author search
  bool CaseSensitive = false;
  bool WholeWords = false;

  // An author search lists the files whose names match; a text search looks into them.
  bool AuthorSearch() const { return Text.empty(); }
  // A search with neither a text nor an author name finds nothing and is not run.
  bool Empty() const { return Text.empty() && AuthorName.empty(); }
};

enum TSearchHitKind { shAuthor, shQuote };

struct TSearchHit {
  TSearchHitKind Kind = shQuote;
  std::string Author;    // the file name without its extension
  std::string Category;  // the file's folder relative to the program folder, ending with "/"
  std::string Path;      // the file's full path
  std::string Text;      // the quotation, as stored (quotation hits only)
  int Year = 0;          // as stored: negative before Christ, 0 unknown
  int Rating = 0;        // 0 to 100, 0 unknown
};

// What the walk tells its caller, in the order things happen. Every member may be left empty.
// They are called on the thread that runs the walk.
struct TSearchEvents {
  // Before each entry of a folder: the folder (without a trailing "/") and the entry's name.
  std::function<void(const std::string& folder, const std::string& entry)> Scanning;
  std::function<void(TSearchHit&& hit)> Found;
  // An author file that could not be opened or read, with the engine's message. The walk goes on.
  std::function<void(const std::string& path, const std::string& message)> Unreadable;
};

struct TSearchSummary {
  int64_t Hits = 0;
  int Unreadable = 0;  // author files that could not be read
  bool Stopped = false;
};

// Finds `pattern` in texts: with case folding unless case-sensitive, and with "whole words" only
// where the occurrence is neither preceded nor followed by a letter, digit, combining mark or
// underscore of any script. Texts and pattern are UTF-8.
class TTextMatcher {
 public:
  TTextMatcher(std::string_view pattern, bool caseSensitive, bool wholeWords);
  ~TTextMatcher();
  TTextMatcher(const TTextMatcher&) = delete;
  TTextMatcher& operator=(const TTextMatcher&) = delete;

  bool Matches(std::string_view text);

 private:
  struct TRep;
  std::unique_ptr<TRep> rep_;
};

// The text with Unicode case folding applied (full folding: "ß" becomes "ss", "É" becomes "é").
std::string FoldCase(std::string_view text);

// Walks query.Folder and reports every hit through `events`. Entries are taken depth first in the
// order the file system lists them; symbolic links are not followed and folders whose names begin
// with "." are not entered. `programFolder` (ending with "/") is what a hit's category is relative
// to. The walk ends early once `stop` is set: it is checked before each entry, after each file and
// before each record, so another thread may set it at any time.
TSearchSummary SearchLibrary(const std::string& programFolder, const TSearchQuery& query, const TSearchEvents& events,
                             const std::atomic<bool>& stop);

}  // namespace aphora
