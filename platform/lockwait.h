// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for an advisory lock with a limit: a lock that is tried without blocking is tried again,
// with growing pauses, so that a program holding it for ever (stopped, or reading a slow pipe)
// delays the others by the limit instead of freezing them.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace aphora {

// Whether a failed try means only that another program holds the lock now.
inline bool IsLockBusy(int error) {
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES || error == EINTR;
}

// Calls `attempt` (0 when it took the lock, else the errno) until it takes the lock, fails for
// another reason, or `limit` has passed; gives the last try's result (0: taken; a busy error: the
// wait ran out).
template <class Try>
int WaitForLock(std::chrono::milliseconds limit, Try attempt) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const int error = attempt();
    if (error == 0 || !IsLockBusy(error) || std::chrono::steady_clock::now() >= deadline) return error;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace aphora
