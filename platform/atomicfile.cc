#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace aphora {

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return Fail(error, ec.message());
  }
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, ErrnoText());
  const char* p = contents.data();
  size_t left = contents.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= size_t(n);
    }
  }
  std::string why = ok ? "" : ErrnoText();
  if (ok && ::fchmod(fd, 0644) != 0) ok = false, why = ErrnoText();
  if (ok && ::fdatasync(fd) != 0) ok = false, why = ErrnoText();
  if (::close(fd) != 0 && ok) ok = false, why = ErrnoText();
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = ErrnoText();
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(error, why);
  }
  // The rename itself lives in the folder; flush it so the new file survives a power cut.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& contents, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > limit) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return contents.size() <= limit;
}

TFileLock::TFileLock(const std::string& path) {
  const std::filesystem::path lockPath(path + ".lock");
  std::error_code ec;
  if (lockPath.has_parent_path()) std::filesystem::create_directories(lockPath.parent_path(), ec);
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  int rc;
  do rc = ::flock(fd_, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace aphora
