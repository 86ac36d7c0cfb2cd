/*
 * Puts files in place under a temporary name first, and guards folders and files with flock. Both
 * ways of writing flush the data, then give the file its final name, then flush the folder; that
 * order keeps a power cut from leaving a name that points to unwritten data. WriteFileAtomically
 * replaces the target, PlaceNewFile refuses to. The locks are held through an open descriptor and
 * end when the destructor closes it.
 */
#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/lockwait.h"

namespace aphora {

namespace {

// Shared by the whole process and atomic, so it can be switched while another thread places a
// file.
std::atomic<bool> g_renameNoReplaceOffered{true};

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

std::string ErrnoText() { return std::strerror(errno); }

// Flushes a renamed or linked name, which lives in its folder, so it survives a power cut.
void SyncFolderOf(const std::filesystem::path& path) {
  // A bare file name has no parent path and lies in the current folder.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The name `target` for `temp` unless something holds it already: 0, or the errno (EEXIST when
// taken). Some file systems cannot rename without replacing; a hard link can never replace.
int RenameWithoutReplacing(const std::string& temp, const std::string& target) {
  if (g_renameNoReplaceOffered) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These three say that the rename flag is not supported here, so the hard link is tried; any
    // other error, EEXIST included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  }
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return Fail(error, ec.message());
  }
  // The temporary file lies beside the target because rename cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, ErrnoText());
  const char* p = contents.data();
  size_t left = contents.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A signal came before anything was written; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      // A write may take only part of the bytes: after 4096 of 10000, the next round starts at
      // byte 4096 with 5904 left.
      p += n;
      left -= size_t(n);
    }
  }
  std::string why = ok ? "" : ErrnoText();
  // mkostemp creates the file readable by its owner only; this lets others read it too.
  if (ok && ::fchmod(fd, 0644) != 0) ok = false, why = ErrnoText();
  if (ok && ::fdatasync(fd) != 0) ok = false, why = ErrnoText();
  // The descriptor is closed in every case, but an earlier error keeps its text.
  if (::close(fd) != 0 && ok) ok = false, why = ErrnoText();
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = ErrnoText();
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(error, why);
  }
  SyncFolderOf(target);
  return true;
}

void SetRenameNoReplaceOffered(bool offered) { g_renameNoReplaceOffered = offered; }

TPlaceResult PlaceNewFile(const std::string& temp, const std::string& target, std::string* error) {
  if (!SyncFile(temp)) {
    Fail(error, ErrnoText());
    ::unlink(temp.c_str());
    return TPlaceResult::Failed;
  }
  // The errno comes back as a value, so the unlink below cannot overwrite it.
  const int failure = RenameWithoutReplacing(temp, target);
  if (failure != 0) {
    ::unlink(temp.c_str());
    if (failure == EEXIST) return TPlaceResult::Taken;
    Fail(error, std::strerror(failure));
    return TPlaceResult::Failed;
  }
  SyncFolderOf(target);
  return TPlaceResult::Placed;
}

bool ReadWholeFile(const std::string& path, std::string& contents, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > limit) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Checked again because the file may have grown since its size was asked; `contents` is already
  // replaced by then.
  return contents.size() <= limit;
}

TFileLock::TFileLock(const std::string& path) {
  const std::filesystem::path lockPath(path + ".lock");
  std::error_code ec;
  if (lockPath.has_parent_path()) std::filesystem::create_directories(lockPath.parent_path(), ec);
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  int rc;
  // Waits without a time limit; a signal only restarts the wait.
  do rc = ::flock(fd_, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd_);
    // Locked() judges by the descriptor, so it must be -1 when the lock was not obtained.
    fd_ = -1;
  }
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

TFolderLock::TFolderLock(const std::string& folder, std::chrono::milliseconds limit) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // Polled rather than waited for, so that a program stopped while it holds the lock delays the
  // others by the limit instead of freezing them.
  locked_ = WaitForLock(limit, [this] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }) == 0;
}

TFolderLock::~TFolderLock() {
  // The folder may be open without being locked, so the descriptor decides here, not locked_.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace aphora
