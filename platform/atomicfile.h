// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes that a reader never sees half done, new files put in place without replacing
// another program's, and the advisory locks that keep two programs from interleaving their
// read-change-write cycles on one file or their creations in one folder.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace aphora {

// Whether a whole-file write makes the folders missing on the way to its file: the program's own
// settings and caches do; a file the user named does not, since a typo would leave folders behind.
enum class TMissingFolders { Refuse, Make };

// Writes the contents to a temporary file beside `path`, flushes it and renames it over `path`.
// A symbolic link is followed and its target replaced; a file already there keeps its mode (and
// its owner where the system allows); a new file gets the mode the umask leaves of 0666. What is
// there and is no regular file (a device, a pipe, a socket) is written into, never replaced. On
// failure a replaced `path` is unchanged and `error` says why.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr,
                         TMissingFolders folders = TMissingFolders::Refuse);

// What became of a file built under a temporary name when it was put in its place.
enum class TPlaceResult {
  Placed,  // the file now lies at its place
  Taken,   // something already lay there (another program was first): it is left as it was
  Failed,  // the system refused; nothing lies at the place
};
// Flushes the whole file `temp` and gives it the name `target` in the same file system, never
// replacing anything already there, then flushes the folder so the new name survives a power cut.
// `temp` is gone afterwards in every case; on Failed `error` says why.
TPlaceResult PlaceNewFile(const std::string& temp, const std::string& target, std::string* error = nullptr);
// For tests: told of each of PlaceNewFile's steps that the disk must see in this order.
enum class TPlaceStep { FileFlushed, Renamed, FolderFlushed };
void SetPlaceStepHook(std::function<void(TPlaceStep)> hook);
// For tests: off, PlaceNewFile takes the way it takes on file systems that offer no rename that
// never replaces (a hard link under the new name, then the temporary name removed). On by default.
void SetRenameNoReplaceOffered(bool offered);

// Reads a whole file; false when it cannot be read or is longer than `limit` bytes.
bool ReadWholeFile(const std::string& path, std::string& contents, size_t limit);

// Holds an exclusive advisory lock on `path` + ".lock" for its lifetime. The lock is on a file of
// its own because the guarded file is replaced by renames, which would leave a lock on it behind.
class TFileLock {
 public:
  explicit TFileLock(const std::string& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  bool Locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Holds an exclusive advisory lock on a folder itself (no lock file is left in it) for its
// lifetime, waiting at most `limit` for another program to let it go. Not locked when the wait
// ran out or the file system takes no locks on folders; the caller then goes on unguarded.
class TFolderLock {
 public:
  TFolderLock(const std::string& folder, std::chrono::milliseconds limit);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace aphora
