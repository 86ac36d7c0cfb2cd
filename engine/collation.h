// Locale-aware comparison of texts (UTF-8), case-sensitive or not, for index keys and searches.
#pragma once

#include <string_view>

namespace kivo {

// Negative when a sorts before b, 0 when equal, positive after, in the collation of the user's locale.
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive);
// Equality of names (tables, fields, indexes) without regard to letter case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace kivo
