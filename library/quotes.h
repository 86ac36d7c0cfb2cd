// SPDX-License-Identifier: GPL-3.0-or-later
// Quotations outside the windows: the category folder a category path names, the author files
// below a folder, reading an author's quotations, adding new ones with the defaults the quote
// editor gives, and a random pick over many authors. The `aphora` command and the first-start
// import build on these; the windows keep their own open table.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/authordb.h"

namespace kivo {
class TKivoTable;
}

namespace aphora {

// A refusal that the user can act on: a bad name, a missing category, an author file that cannot
// be made. The message is one line.
struct TLibraryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The stored QTextName of a quotation text: its first 30 characters, line breaks counted as the
// characters they are, cut further at a character boundary where their UTF-8 would not fit the
// field's 32 bytes.
std::string QTextNameOf(const std::string& text);

// Line breaks as an author file keeps them (CR LF), and as text files and terminals want them (LF).
std::string StoredLineBreaks(std::string_view text);
std::string PlainLineBreaks(std::string_view text);
// A year as plain text: "44 BC" for -44, "1999" for 1999, "" for 0.
std::string PlainYearText(int64_t year);
// What two quotation texts are compared by, to find one already there: line breaks as LF, blank
// lines and blanks around the whole text left out.
std::string QuoteTextKey(std::string_view text);
// The same, as a view of `text` or of `buffer`, which it may fill: for passes over many texts that
// keep one buffer for all of them.
std::string_view QuoteTextKeyView(std::string_view text, std::string& buffer);

// The text of a file or of standard input as UTF-8: kept when it is UTF-8 (a byte-order mark
// dropped), else read as Latin-1, which every byte sequence is; `latin1` says which.
std::string DecodeText(std::string_view bytes, bool* latin1);
// Words read from a file, made comparable: in lower case by Unicode's rules (not only A to Z), and
// without the blanks and tabs around them.
std::string Lower(std::string_view text);
std::string_view Trimmed(std::string_view text);

struct TQuote {
  std::string Text;  // lines separated by CR LF, as stored
  int32_t Year = 0;  // negative for BC, 0 for none
  int32_t Rating = 0;
  int32_t ID = 0;    // given by the engine when the quotation is added; 0 before
  // Where the quotation came from (the author file's "QuoteSource", lines separated by LF); none
  // for a quotation typed in. "" marks a fortune entry that named no author.
  std::optional<std::string> Source = std::nullopt;
  // The rest of the record, as the quote editor gives a new quotation: not on the screen saver, in
  // the grid's default font.
  bool OnScrSaver = false;
  TStoredFont Font{kNewQuoteFontName, clBlack, kNewQuoteFontSize};
  bool operator==(const TQuote&) const = default;
};

struct TAuthorRef {
  std::string Name;      // the file name without ".aphdb"
  std::string Category;  // the category path below the categories folder, "Poets/Romantic"
  std::string Path;      // the author file
};

// The folder of a category path ("Poets/Romantic", names separated by "/") below the categories
// folder; "" names the categories folder itself. Throws TLibraryError with the category name
// message when a name could leave its folder.
std::string CategoryFolderOf(const std::string& programFolder, const std::string& categoryPath);
// The category path of a folder below the categories folder ("" for the categories folder).
std::string CategoryPathOf(const std::string& programFolder, const std::string& folder);

// Every author file in `folder` and the folders below it (names beginning with "." and links
// skipped, as the search does), sorted by category path and then by name, letter case aside.
// `authorName`, when not empty, keeps only the authors of that name, letter case aside.
std::vector<TAuthorRef> AuthorsBelow(const std::string& programFolder, const std::string& folder,
                                     const std::string& authorName = "");
// The category folders below `folder` (not `folder` itself), as category paths, sorted.
std::vector<std::string> CategoriesBelow(const std::string& programFolder, const std::string& folder);

// The name under which an author lies in `folder` (the file system's letter case), or "" when
// there is none.
std::string ExistingAuthorName(const std::string& folder, const std::string& name);
// The author file of `name` in `folder`, created when missing; `created` says whether this program
// made it (when another program makes it at the same moment, that file is the one given back).
// Throws TLibraryError when the name is blank or not a single file name (the author name
// messages), or the file cannot be made.
std::string OpenOrCreateAuthor(const std::string& folder, const std::string& name, bool* created = nullptr);
// Makes the author `name` in `folder` with `quotes` already in its file, which takes its name
// whole, with them, and is flushed to the disk once: true. False when the author's file is there
// (also when another program made it meanwhile): `path` names it and nothing was added to it.
// Throws as OpenOrCreateAuthor does.
bool CreateAuthorWithQuotes(const std::string& folder, const std::string& name, const std::vector<TQuote>& quotes,
                            std::string& path);

// Removes an author file that a failed command made, with the journal the engine may have left
// beside it, so that the failure leaves no empty author behind.
void RemoveMadeAuthorFile(const std::string& authorFile);

// What a command that files quotations makes on its way, so that a command that fails leaves the
// library as it found it: the folders missing when it began (or when it named more of them) and the
// author files it created. Undo removes the author files made that hold no quotation (those filled
// before the failure keep what they hold, as does one another program filled meanwhile), then the
// folders made that are empty, innermost first.
class TMadeByCommand {
 public:
  explicit TMadeByCommand(const std::vector<std::string>& folders = {}) { FoldersAhead(folders); }
  // Notes the folders on the way to each of `folders` that are missing now, before they are made.
  void FoldersAhead(const std::vector<std::string>& folders);
  void AuthorMade(const std::string& authorFile) { authors_.push_back(authorFile); }
  // Raises nothing: it runs while the command's error is on its way.
  void Undo() const noexcept;

 private:
  std::vector<std::string> folders_;  // outermost first
  std::vector<std::string> authors_;
};

struct TAddedQuote {
  std::string File;          // the author file the quotation went into
  bool NewCategory = false;  // the category folder was made by this call
  bool NewAuthor = false;    // the author file was made by this call
};
// Adds `quote` to the author `name` in the category folder `folder` of the library in
// `programFolder`, making the library's folders, the category's folders and the author file when
// missing. When a step fails (a full disk, a folder that may not be written) what this call made
// is removed again, the author file first, then the folders it made, innermost first, so the
// library is left as it was; then the error is raised (TLibraryError, or the engine's error).
TAddedQuote AddQuote(const std::string& programFolder, const std::string& folder, const std::string& name,
                     const TQuote& quote);

// Every quotation of an author file in its stored order. Throws the engine's error.
std::vector<TQuote> ReadQuotes(const std::string& authorFile);
// Opens, read-only, the quotation table of the author file that a read scope on `table` names, for
// one pass from first to last through ScanRows: the table list, the open and every row see one
// state of the file under the scope's lock. Throws the engine's error.
void OpenQuotesToScan(kivo::TKivoTable& table);
// Adds the quotations in one update with every field they carry (by default as the quote editor
// adds one: not on the screen saver, Verdana with 11-pixel characters, black); their sources
// follow in one update of "QuoteSource". Throws the engine's error.
void AppendQuotes(const std::string& authorFile, const std::vector<TQuote>& quotes);

// Adds `quote` to the open quotation table with every field it carries and posts it; gives back
// the number the engine gave it. Throws the engine's error.
int32_t AddQuote(kivo::TKivoTable& table, const TQuote& quote);
// Finds quotation `id` of the open quotation table again (another program may have moved the rows)
// and stores what the quote editor changes: the text with its name, year, rating and screen saver
// mark; the font stays. Throws the engine's error, also when the quotation is gone.
void UpdateQuote(kivo::TKivoTable& table, int32_t id, const TQuote& quote);

// The number of quotations in an author file; 0 when it cannot be read.
int64_t QuoteCount(const std::string& authorFile);

class TQuoteCounts;

struct TRandomQuote {
  TAuthorRef Author;
  TQuote Quote;
};
// A quotation drawn uniformly over all the quotations of the authors (not author by author);
// none when they hold none. Files that cannot be read count as holding none. With `counts`, the
// remembered counts of unchanged files stand in for opening them.
std::optional<TRandomQuote> DrawRandomQuote(const std::vector<TAuthorRef>& authors, std::mt19937_64& generator,
                                            TQuoteCounts* counts = nullptr);

}  // namespace aphora
