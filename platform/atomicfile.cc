// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <optional>
#include <random>
#include <system_error>
#include <tuple>

#include "platform/lockwait.h"

namespace aphora {

namespace {

std::atomic<bool> g_renameNoReplaceOffered{true};
std::function<void(TPlaceStep)> g_placeStepHook;

void Told(TPlaceStep step) {
  if (g_placeStepHook) g_placeStepHook(step);
}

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

// The file's bytes and what it takes to read them back (its length), as the engine flushes its files.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0;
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

// Writes the whole of `contents` at the file offset: 0, or the errno.
int WriteAll(int fd, std::string_view contents) {
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    p += n;
    left -= size_t(n);
  }
  return 0;
}

// The file that `path` leads to, following symbolic links (also one that leads to nothing yet, so
// that the file is made where the link points). None, with errno set, when the links loop.
std::optional<std::filesystem::path> LinkTarget(const std::string& path) {
  std::filesystem::path current(path);
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
    if (ec) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  errno = ELOOP;
  return std::nullopt;
}

// Writes the contents into what is already at `target` without replacing it: 0, or the errno. A
// pipe waits for its reader, as it does for a shell's redirection.
int WriteInto(const std::filesystem::path& target, std::string_view contents) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int failure = WriteAll(fd, contents);
  if (::close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

// A new file beside `target` under a name of its own, made with the mode the umask leaves of
// 0666 as any new file; its descriptor, or -1 with errno set.
int CreateTemporaryBeside(const std::string& target, std::string& temp) {
  std::random_device seed;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", unsigned(seed()));
    temp = target + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error,
                         TMissingFolders folders) {
  const std::optional<std::filesystem::path> found = LinkTarget(path);
  if (!found) return Fail(error, ErrnoText());
  const std::filesystem::path& target = *found;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or a pipe takes the contents as they come; a file put in its place would destroy it.
    const int failure = WriteInto(target, contents);
    return failure == 0 || Fail(error, std::strerror(failure));
  }
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code ec;
  if (folders == TMissingFolders::Make) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(error, ec.message());
  } else if (!std::filesystem::exists(folder, ec) && !ec) {
    return Fail(error, "the folder \"" + folder.string() + "\" does not exist");
  }
  std::string temp;
  const int fd = CreateTemporaryBeside(target.string(), temp);
  if (fd < 0) return Fail(error, ErrnoText());
  int failure = WriteAll(fd, contents);
  if (failure == 0 && exists) {
    // Only root may give a file to another user; the group is kept where the user belongs to it.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) std::ignore = ::fchown(fd, uid_t(-1), old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) failure = errno;
  }
  if (failure == 0 && ::fdatasync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temp.c_str());
    return Fail(error, std::strerror(failure));
  }
  SyncFolderOf(target);
  return true;
}

void SetRenameNoReplaceOffered(bool offered) { g_renameNoReplaceOffered = offered; }
void SetPlaceStepHook(std::function<void(TPlaceStep)> hook) { g_placeStepHook = std::move(hook); }

TPlaceResult PlaceNewFile(const std::string& temp, const std::string& target, std::string* error) {
  if (!SyncFile(temp)) {
    Fail(error, ErrnoText());
    ::unlink(temp.c_str());
    return TPlaceResult::Failed;
  }
  Told(TPlaceStep::FileFlushed);
  const int failure = RenameWithoutReplacing(temp, target);
  if (failure != 0) {
    ::unlink(temp.c_str());
    if (failure == EEXIST) return TPlaceResult::Taken;
    Fail(error, std::strerror(failure));
    return TPlaceResult::Failed;
  }
  Told(TPlaceStep::Renamed);
  SyncFolderOf(target);
  Told(TPlaceStep::FolderFlushed);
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
