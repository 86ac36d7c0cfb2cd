// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/inputstream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace aphora {

namespace {

constexpr size_t kPieceBytes = size_t(1) << 20;

std::string TooLarge(size_t limit) { return "it is larger than " + std::to_string(limit >> 20) + " MB"; }

// Closes what it opened, never standard input.
struct TInputFd {
  int Fd = -1;
  bool Owned = false;
  ~TInputFd() {
    if (Owned && Fd >= 0) ::close(Fd);
  }
};

// What the kind and length of a file say against reading it, or "".
std::string StatusProblem(const struct stat& status, size_t limit) {
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (S_ISREG(status.st_mode) && uint64_t(status.st_size) > limit) return TooLarge(limit);
  return "";
}

}  // namespace

bool InputLooksReadable(const std::string& path, size_t limit, std::string* reason) {
  if (path == "-") return true;
  struct stat status {};
  std::string problem;
  if (::stat(path.c_str(), &status) != 0 || ::access(path.c_str(), R_OK) != 0) problem = std::strerror(errno);
  else problem = StatusProblem(status, limit);
  if (reason) *reason = problem;
  return problem.empty();
}

bool ReadInputStream(const std::string& path, size_t limit, const std::function<void(std::string_view)>& piece,
                     std::string* reason) {
  const auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  TInputFd input;
  if (path == "-") {
    input.Fd = STDIN_FILENO;
  } else {
    // Without O_NONBLOCK, opening a FIFO waits until some program opens it for writing.
    input.Fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (input.Fd < 0) return fail(std::strerror(errno));
    input.Owned = true;
  }
  struct stat status {};
  if (::fstat(input.Fd, &status) != 0) return fail(std::strerror(errno));
  if (const std::string problem = StatusProblem(status, limit); !problem.empty()) return fail(problem);
  // Reads wait for their bytes again: a pipe's writer may be slower than this reader.
  const int flags = ::fcntl(input.Fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) && input.Owned) ::fcntl(input.Fd, F_SETFL, flags & ~O_NONBLOCK);
  std::vector<char> buffer(kPieceBytes);
  size_t total = 0;
  while (true) {
    const ssize_t got = ::read(input.Fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a standard input left non-blocking by its shell
        pollfd wait{input.Fd, POLLIN, 0};
        ::poll(&wait, 1, -1);
        continue;
      }
      return fail(errno == EISDIR ? "it is a folder" : std::strerror(errno));
    }
    if (got == 0) return true;
    total += size_t(got);
    if (total > limit) return fail(TooLarge(limit));
    piece(std::string_view(buffer.data(), size_t(got)));
  }
}

}  // namespace aphora
