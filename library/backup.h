// SPDX-License-Identifier: GPL-3.0-or-later
// A backup of the whole library in one file, and a library filled again from one. The archive is a
// POSIX tar file (ustar blocks, with a pax "path" record before an entry whose name does not fit
// the 100 bytes of its block), so that `tar tf` and `tar xf` read it as well: its paths are those
// below the program folder, "Aphora/" with every folder of the library (categories, the bin) and
// every author file in them, and "AphoraSS.SCRdb", the screen saver's store. Each database file is
// copied under its read lock, so a file that another program is writing at that moment is copied
// as it was before or after that change, whole, never in between.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace aphora {

struct TBackupResult {
  int Folders = 0;
  int Files = 0;
  int64_t Bytes = 0;  // of the files copied
};

// Writes the archive of the library in `programFolder` to `archive`: under a temporary name beside
// it, flushed, then renamed over it, so that a backup cut short leaves no half archive. Throws
// TLibraryError (with the file and the reason) when it cannot.
TBackupResult WriteBackup(const std::string& programFolder, const std::string& archive);

// How many archives the backup on close keeps in its folder; older ones are removed.
inline constexpr int kBackupsKept = 10;
// The name of the backup taken at `when` (local time): "Aphora backup 2026-12-30 221530.tar".
std::string BackupFileName(std::chrono::system_clock::time_point when);
// Writes a new archive into `folder` under BackupFileName (with " 2", " 3"… when that is taken),
// then removes the oldest archives of that naming until kBackupsKept are left; the new archive's
// path. Throws TLibraryError.
std::string BackupIntoFolder(const std::string& programFolder, const std::string& folder,
                             std::chrono::system_clock::time_point when);

// A library with nothing in it: no category, no author and nothing in the bin.
bool LibraryIsEmpty(const std::string& programFolder);

struct TRestoreResult {
  int Folders = 0;
  int Files = 0;
};
// Fills the library in `programFolder` from `archive`. With `intoCategory` empty the whole library
// is restored (folders, author files, the bin and the screen saver's store), and only into an empty
// library. With a category path, only the categories and authors of the archive are restored, below
// that category (made when missing); the bin and the store are left out. The archive is read and
// checked whole before anything is written, and no file that is already there is replaced: a
// damaged archive, an entry whose path would leave the library, or a file already in the way is
// refused with TLibraryError and changes nothing.
TRestoreResult RestoreBackup(const std::string& programFolder, const std::string& archive,
                             const std::string& intoCategory);

}  // namespace aphora
