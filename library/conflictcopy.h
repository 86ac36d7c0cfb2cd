// SPDX-License-Identifier: GPL-3.0-or-later
// Copies that file-sync tools leave beside an author file when both machines changed it: each
// names the author it was copied from. They are no authors of their own: the library lists them
// apart, and their quotations are merged back into the author they belong to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aphora {

// The author a conflict copy belongs to, from the copy's author name (its file name without
// ".aphdb"); none for an ordinary name. The forms recognised, with "Name" the author:
//   Syncthing  "Name.sync-conflict-20240131-101500-ABCDEFG"
//   Nextcloud  "Name (conflicted copy 2024-01-31 101500)" and "Name_conflict-20240131-101500"
//   Dropbox    "Name (Laptop's conflicted copy 2024-01-31)"
std::optional<std::string> ConflictCopyOwner(std::string_view authorName);

}  // namespace aphora
