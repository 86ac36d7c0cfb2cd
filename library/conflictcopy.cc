// SPDX-License-Identifier: GPL-3.0-or-later
// Recognising the names that sync tools give their conflict copies.
#include "library/conflictcopy.h"

#include <array>
#include <regex>

namespace aphora {

std::optional<std::string> ConflictCopyOwner(std::string_view authorName) {
  // Each pattern's first group is the author's name. The dates and device names are the tools'
  // own; only their shape is checked, so that an author who happens to be called "X (conflicted
  // copy)" stays an author.
  static const std::array<std::regex, 4> forms = {
      std::regex(R"(^(.+)\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Za-z0-9]+$)"),
      std::regex(R"(^(.+) \(.+(?:'|\xE2\x80\x99)s conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2}[^()]*\)$)"),
      std::regex(R"(^(.+) \(conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2}[^()]*\)$)"),
      std::regex(R"(^(.+)_conflict-[0-9]{8}(?:-[0-9]{6})?$)"),
  };
  // Every form names itself a conflict; most names do not, and need no pattern matched.
  if (authorName.find("conflict") == std::string_view::npos) return std::nullopt;
  const std::string name(authorName);
  std::smatch match;
  for (const std::regex& form : forms)
    if (std::regex_match(name, match, form)) return match[1].str();
  return std::nullopt;
}

}  // namespace aphora
