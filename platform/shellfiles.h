// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's file operations on whole files and folders: delete, move and rename. A move or rename
// onto a name that is taken picks the next free name ("Name (2)", "Name (3)", ... before a file's
// extension), and a move to another file system copies and then deletes. Nothing is asked and
// nothing is shown; the result says whether it worked, where the item landed, and why not.
#pragma once

#include <string>

namespace aphora {

struct TShellResult {
  bool Ok = false;
  std::string Path;   // where the item now lies (moves and renames)
  std::string Error;  // why the operation failed
  explicit operator bool() const { return Ok; }
};

// Erases a file or a folder with everything below it, permanently. Symbolic links are removed,
// never followed.
TShellResult ShellDelete(const std::string& path);
// When `target` is an existing folder the item moves into it under its own name; otherwise it
// moves to the path `target`.
TShellResult ShellMove(const std::string& source, const std::string& target);
// The item takes the path `target`, in the same folder, whatever lies there already being kept.
TShellResult ShellRename(const std::string& source, const std::string& target);

// "Name (n)" for a folder, "Name (n).ext" for a file with an extension.
std::string NumberedName(const std::string& name, int number, bool isFolder);

}  // namespace aphora
