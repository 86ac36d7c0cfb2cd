// SPDX-License-Identifier: GPL-3.0-or-later
// Locale-aware comparison of texts (UTF-8), case-sensitive or not, for index keys and searches.
#pragma once

#include <cstdint>
#include <string_view>

namespace kivo {

// Negative when a sorts before b, 0 when equal, positive after, in the collation of the user's locale.
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive);
// The first bytes of the text's sort key in the collation CompareText uses, for keys compared
// many times: two such byte strings, each padded with zeros, order as CompareText orders the
// texts wherever they differ (sort key bytes are never zero). Writes at most `room` bytes and
// returns how many; fewer than `room` means the whole sort key is there. -1 for a text that is not
// valid UTF-8, whose order only CompareText itself decides.
int SortKeyPrefix(std::string_view text, bool caseInsensitive, uint8_t* out, int room);
// Equality of names (tables, fields, indexes) without regard to letter case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace kivo
