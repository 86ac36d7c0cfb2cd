// SPDX-License-Identifier: GPL-3.0-or-later
// The highlights file of e-readers ("My Clippings.txt", written by Kindles and by KOReader):
// entries between lines of "==========", each a line "Title (Author)", a line saying whether it
// is a highlight, a note or a bookmark and where it lies in the book, a blank line and the text.
#pragma once

#include <string_view>
#include <vector>

#include "library/exchange.h"

namespace aphora {

// The quotations of a clippings file: each highlight becomes a quotation of the book's author
// ("Last, First" read as "First Last"; of several authors separated by ";" the first, the others
// kept with the book's title as the quotation's source). Bookmarks are left out, and notes too
// unless `notes`. A highlight that the reader later extended (the same book, overlapping places,
// one text inside the other) is kept once, at its longest. The headers of the readers' English,
// German, French, Spanish and Italian menus are understood; a byte-order mark and CR LF lines too.
// `latin1`, when given, is set when the file was not UTF-8 and was read as Latin-1.
std::vector<TExchangeQuote> ReadClippings(std::string_view bytes, bool notes, bool* latin1 = nullptr);

// The file looks like a clippings file: a line of "==========" closes its first entry.
bool LooksLikeClippings(std::string_view head);

}  // namespace aphora
