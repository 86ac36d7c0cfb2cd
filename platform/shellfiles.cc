// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shellfiles.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace aphora {

namespace fs = std::filesystem;

namespace {

// The highest number tried before giving up on finding a free name.
constexpr int kMaxCollisionNumber = 10000;

TShellResult Failure(const std::string& error) { return {false, "", error}; }

// A trailing slash would leave filename() empty and make parent_path() the item itself: "/a/b/"
// becomes "/a/b", while "/" stays. It would also make the system follow a link to a folder instead
// of naming the link.
fs::path Clean(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return fs::path(p);
}

// The link itself is examined, so a link whose target is missing still counts as an item and as a
// taken name.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// True when `inner` is `outer` or lies below it.
bool Inside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  // The part of the path that exists has its links resolved and the rest is only normalised, so a
  // destination that is not there yet can be compared too.
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  auto ia = a.begin();
  // Whole components are compared, not text: "/a/bc" is not inside "/a/b", though the string
  // begins with it.
  for (auto ib = b.begin(); ib != b.end(); ++ib, ++ia)
    if (ia == a.end() || *ia != *ib) return false;
  return true;
}

// Renames without replacing: returns 0, or the errno of the failure.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  // The test for a taken name and the rename are one step here; a plain rename would replace an
  // existing file without a word.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: check, then rename (a small window, as the shell has).
  if (Exists(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// `to` must be free, since a failed copy is cleaned up by erasing whatever lies there. The
// original is touched only after the whole copy has succeeded.
TShellResult CopyThenDelete(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(to, ignored);
    return Failure(ec.message());
  }
  fs::remove_all(from, ec);
  // The item has arrived, so this is a success that carries an error text; callers that want to
  // report the leftover must look at Error even when Ok is true.
  if (ec) return {true, to.string(), "the original could not be removed: " + ec.message()};
  return {true, to.string(), ""};
}

TShellResult MoveTo(const fs::path& source, const fs::path& dest) {
  if (!Exists(source)) return Failure("\"" + source.string() + "\" does not exist");
  std::error_code ec;
  // A link to a folder counts as a file here: it can be moved into the folder it points to, and
  // its name is numbered before the extension.
  const bool isFolder = fs::is_directory(fs::symlink_status(source, ec));
  if (isFolder && Inside(dest, source)) return Failure("a folder cannot be moved into itself");
  if (!fs::is_directory(dest.parent_path(), ec)) return Failure("the folder \"" + dest.parent_path().string() + "\" does not exist");
  const std::string name = dest.filename().string();
  // The first try uses the name as given and numbering starts at 2: with "a.txt" and "a (2).txt"
  // taken, the item lands at "a (3).txt".
  for (int n = 1; n <= kMaxCollisionNumber; ++n) {
    const fs::path candidate = n == 1 ? dest : dest.parent_path() / NumberedName(name, n, isFolder);
    const int error = RenameNoReplace(source, candidate);
    if (error == 0) return {true, candidate.string(), ""};
    if (error == EEXIST || error == ENOTEMPTY) continue;
    if (error == EXDEV) {
      // A rename across file systems can fail with EXDEV before the name is looked at, so a taken
      // name is tested here. Otherwise the copy could merge into an existing folder.
      if (Exists(candidate)) continue;
      return CopyThenDelete(source, candidate);
    }
    return Failure(std::strerror(error));
  }
  return Failure("no free name for \"" + name + "\"");
}

}  // namespace

std::string NumberedName(const std::string& name, int number, bool isFolder) {
  const std::string suffix = " (" + std::to_string(number) + ")";
  const fs::path p(name);
  const std::string extension = isFolder ? "" : p.extension().string();
  if (extension.empty()) return name + suffix;
  return name.substr(0, name.size() - extension.size()) + suffix + extension;
}

TShellResult ShellDelete(const std::string& path) {
  const fs::path p = Clean(path);
  // remove_all reports no error for a missing path, so absence has to be found beforehand.
  if (p.empty() || !Exists(p)) return Failure("\"" + path + "\" does not exist");
  std::error_code ec;
  fs::remove_all(p, ec);
  // Part of a folder's contents may already be gone when this failure is returned.
  if (ec) return Failure(ec.message());
  return {true, "", ""};
}

TShellResult ShellMove(const std::string& source, const std::string& target) {
  const fs::path from = Clean(source), to = Clean(target);
  if (from.empty() || to.empty()) return Failure("no path given");
  std::error_code ec;
  // Links are followed here, so a link to a folder is a target to move into.
  if (fs::is_directory(to, ec)) {
    // Moving an item into the folder it already lies in leaves it where it is.
    if (fs::equivalent(from.parent_path(), to, ec)) return {Exists(from), from.string(), ""};
    return MoveTo(from, to / from.filename());
  }
  return MoveTo(from, to);
}

TShellResult ShellRename(const std::string& source, const std::string& target) {
  const fs::path from = Clean(source), to = Clean(target);
  if (from.empty() || to.empty()) return Failure("no path given");
  // Without this early return the item would find its own name taken and be renamed to "Name (2)".
  if (from == to) return {Exists(from), from.string(), ""};
  // A rename gives an item a new name in its own folder; it never moves it elsewhere.
  if (from.lexically_normal().parent_path() != to.lexically_normal().parent_path() || to.filename() == "." ||
      to.filename() == "..")
    return Failure("\"" + to.filename().string() + "\" is not a name in the same folder");
  return MoveTo(from, to);
}

}  // namespace aphora
