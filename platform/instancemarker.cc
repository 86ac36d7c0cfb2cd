// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance marker: a file lock held for the life of the process.
#include "platform/instancemarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace aphora {

std::string RuntimeFolder() {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = runtime;
  } else {
    std::error_code error;
    folder = std::filesystem::temp_directory_path(error).string();
    if (error || folder.empty()) folder = "/tmp";
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

TInstanceMarker::TInstanceMarker(const std::string& name) {
  fd_ = ::open((RuntimeFolder() + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  int rc;
  do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    result_ = Created;
    return;
  }
  result_ = errno == EWOULDBLOCK ? AlreadyExists : Unavailable;
  ::close(fd_);
  fd_ = -1;
}

TInstanceMarker::~TInstanceMarker() {
  // Closing the descriptor gives the lock back; the file stays, as an empty name for the next run.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace aphora
