// SPDX-License-Identifier: GPL-3.0-or-later
// The fortune format, in which Linux keeps its plain-text quotation files (read by `fortune`, screen
// savers and login greeters): entries separated by lines holding only "%", an entry's last lines
// "-- Name, "Work"" (or "— Name", possibly going on over indented lines) naming its author.
// Reading it, writing it, and bringing it into the library and out of it, through the same author
// files the windows use, without losing what the attribution says beyond the name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/quotes.h"

namespace aphora {

struct TFortuneEntry {
  std::string Text;    // lines separated by "\n", without the attribution lines
  std::string Author;  // the person the attribution names; "" when the entry names none
  int32_t Year = 0;    // negative for BC, 0 for none
  // The attribution lines as written, indentation and dash included, separated by "\n"; "" when
  // the entry has none (then a written entry gets "-- Author" when it has an author).
  std::string Attribution = {};
  bool operator==(const TFortuneEntry&) const = default;
};

struct TFortuneFile {
  std::vector<TFortuneEntry> Entries;  // blank entries left out
  bool ReadAsLatin1 = false;           // some bytes were not UTF-8
};

struct TAttribution {
  std::string Author;  // "" when the line is no attribution
  int32_t Year = 0;
  size_t NameStart = 0;  // where the name lies in the line, as written
  size_t NameLength = 0;
};
// The person an attribution line names. The name ends where the rest begins: a work in quotes
// ("-- Mark Twain "A Connecticut Yankee"", or the whole attribution quoted, "-- "Mark Twain,
// Pudd'nhead Wilson's Calendar""), a comma (not one before "Jr.", "Sr.", "III", "Ph.D." and the
// like, which stay with the name), a mail address in "<>", a "(" or "[", or dates and numbers at
// its end ("Bill Joy 6/21/85"); a word "in", "on" or "at" left before the rest goes with the rest.
// Where the whole rest after the comma is a year ("-- Cicero, 63 BC"), it is the quotation's year.
TAttribution ParseAttribution(std::string_view line);

// Reads a fortune file piece by piece, so that a file of any length is never held whole: each
// entry is handed on as soon as its "%" line has been read. Each entry's bytes are kept when they
// are UTF-8 (a byte-order mark at the start dropped), else read as Latin-1.
class TFortuneReader {
 public:
  explicit TFortuneReader(std::function<void(TFortuneEntry&&)> onEntry) : onEntry_(std::move(onEntry)) {}
  void Feed(std::string_view bytes);
  // The last entry, which needs no "%" after it.
  void Finish();
  bool ReadAsLatin1() const { return latin1_; }

 private:
  void EndLine(std::string_view line);
  void EndEntry();
  std::function<void(TFortuneEntry&&)> onEntry_;
  std::string partialLine_;
  std::string entry_;  // the raw lines of the entry being read, each ending with "\n"
  bool atStart_ = true;
  bool latin1_ = false;
};

TFortuneFile ParseFortune(std::string_view bytes);
// The fortune file of the entries: each text, its attribution lines (as written, or "-- Author"
// with the year when there is one, or none for an entry without author), then "%". A line of a
// text that holds only "%" is written indented (" %"): the format has no other way to keep it.
std::string WriteFortune(const std::vector<TFortuneEntry>& entries);

struct TImportResult {
  int Added = 0;
  int Skipped = 0;                   // already in the author's file with the same text
  std::vector<std::string> Refused;  // one line each: an entry that could not be filed
  std::vector<std::string> CreatedAuthors;
  // Author names as the file wrote them and as they were filed, where FileableAuthorName had to
  // change them; each name once.
  std::vector<std::pair<std::string, std::string>> RenamedAuthors = {};
  bool Stopped = false;  // `goOn` said no before everything was filed
};

// Adds what `from` did to `into`, as one import of several files: counts added, lines and authors
// appended, each renamed author once.
void AddImportResult(TImportResult& into, TImportResult from);

// Files the entries under their authors in `categoryFolder` (which must exist), each author name
// made a file name by FileableAuthorName: entries without an author go to `defaultAuthor` and are
// remembered as naming none. Each author file gets its new quotations in one update; the
// attribution lines are kept as the quotations' sources. Missing authors are created; a text
// already in the author's file (line breaks and surrounding blanks aside) is skipped, so that
// importing the same file twice adds nothing. Throws TLibraryError when an author file cannot be
// created or written. The author files it creates are noted in `made`, when given.
TImportResult ImportFortune(const std::string& categoryFolder, std::vector<TFortuneEntry> entries,
                            const std::string& defaultAuthor, TMadeByCommand* made = nullptr);

// Reads the fortune files one after another ("-" for standard input; pipes and FIFOs too) and
// files their entries as ImportFortune does into the folder `folder` gives (called once, after
// every file has been looked at), a part at a time, so that files of any length are imported in
// bounded memory; each author file gets one update per part. A folder, a missing or unreadable
// file or one over `limit` bytes is refused before anything is written, with TLibraryError
// "The fortune file "X" cannot be read: why."; `latin1` is told of each file read as Latin-1.
// `goOn`, when given, is asked before each author file is written, so that a window can keep
// answering its user during a long import and stop it: on false nothing more is read or written,
// and what was filed before stays. The author files it creates are noted in `made`, when given.
TImportResult ImportFortuneInputs(const std::vector<std::string>& paths, size_t limit,
                                 const std::function<std::string()>& folder, const std::string& defaultAuthor,
                                 const std::function<void(const std::string& path)>& latin1,
                                 const std::function<bool()>& goOn = {}, TMadeByCommand* made = nullptr);

// The quotations of the authors as fortune entries, author by author, each file in its stored
// order. An attribution kept from an import is given back as it was, with the author's present
// name in the place of the name when the author has been renamed since.
std::vector<TFortuneEntry> FortuneEntriesOf(const std::vector<TAuthorRef>& authors);
// The same entries as fortune text (WriteFortune's), handed to `write` one author at a time, so
// that an export of any size holds one author's quotations at once; returns how many were written.
size_t WriteFortuneOf(const std::vector<TAuthorRef>& authors, const std::function<void(std::string_view)>& write);
// What a quotation's source says beyond its author's name, to be read in a column or a document:
// "Apology" of the attribution "\t-- Socrates, Apology", a plain source as it is, "" for none.
std::string ReadableSource(const std::optional<std::string>& source);
// The fortune entry of one quotation of `authorName`.
TFortuneEntry FortuneEntryOf(const TQuote& quote, const std::string& authorName);

}  // namespace aphora
