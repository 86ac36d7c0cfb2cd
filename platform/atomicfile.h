// Whole-file writes that a reader never sees half done, and the advisory lock that keeps two
// programs from interleaving their read-change-write cycles on one file.
#pragma once

#include <string>
#include <string_view>

namespace aphora {

// Writes the contents to a temporary file beside `path`, flushes it and renames it over `path`,
// creating missing parent folders. On failure `path` is unchanged and `error` says why.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr);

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

}  // namespace aphora
