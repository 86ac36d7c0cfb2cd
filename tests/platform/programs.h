// SPDX-License-Identifier: GPL-3.0-or-later
// Several programs started at once, for the tests of what programs sharing one library or one
// database file do when they act at the same moment.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace aphora::test {

// Forks `programs` programs that wait on one pipe until all are forked, then each runs `work` with
// its number; the exit code of each, or -1 when it did not end by itself.
inline std::vector<int> RunTogether(int programs, const std::function<int(int)>& work) {
  int gate[2];
  if (::pipe(gate) != 0) return {};
  std::vector<pid_t> children;
  for (int i = 0; i < programs; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(gate[1]);
      char c;
      while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {}
      int code = 1;
      try {
        code = work(i);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "program %d: %s\n", i, e.what());
      }
      ::_exit(code);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  std::vector<int> codes;
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

}  // namespace aphora::test
