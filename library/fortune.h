// The fortune format, in which Linux keeps its plain-text quotation files (read by `fortune`, screen
// savers and login greeters): entries separated by lines holding only "%", an entry's last line
// "-- Name" (or "— Name", with ", Work" after the name) naming its author. Where the part after the
// comma is a year ("-- Cicero, 63 BC"), it is the quotation's year. Reading it, writing it,
// and bringing it into the library and out of it, through the same author files the windows use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/quotes.h"

namespace aphora {

struct TFortuneEntry {
  std::string Text;    // lines separated by "\n", without the attribution line
  std::string Author;  // "" when the entry names none
  int32_t Year = 0;    // negative for BC, 0 for none
  bool operator==(const TFortuneEntry&) const = default;
};

struct TFortuneFile {
  std::vector<TFortuneEntry> Entries;  // blank entries left out
  bool ReadAsLatin1 = false;           // the bytes were not UTF-8
};

struct TAttribution {
  std::string Author;  // "" when the line is no attribution
  int32_t Year = 0;
};
// The author an attribution line names ("-- Name", "\t\t— Name, Work", "-- Name, 44 BC").
TAttribution ParseAttribution(std::string_view line);
TFortuneFile ParseFortune(std::string_view bytes);
// The fortune file of the quotations: each text, its attribution line (with the year when there
// is one), then "%". A line of a text
// that holds only "%" is written indented (" %"): the format has no other way to keep it.
std::string WriteFortune(const std::vector<TFortuneEntry>& entries);

struct TImportResult {
  int Added = 0;
  int Skipped = 0;                   // already in the author's file with the same text
  std::vector<std::string> Refused;  // one line each: an entry whose author name cannot be a file name
  std::vector<std::string> CreatedAuthors;
};

// Files the entries under their authors in `categoryFolder` (which must exist): entries without an
// author go to `defaultAuthor`. Missing authors are created; a text already in the author's file
// (line breaks and surrounding blanks aside) is skipped, so that importing the same file twice adds
// nothing. Throws TLibraryError when an author file cannot be created or written.
TImportResult ImportFortune(const std::string& categoryFolder, const std::vector<TFortuneEntry>& entries,
                            const std::string& defaultAuthor);

// The quotations of the authors as fortune entries, author by author, each file in its stored order.
std::vector<TFortuneEntry> FortuneEntriesOf(const std::vector<TAuthorRef>& authors);

}  // namespace aphora
