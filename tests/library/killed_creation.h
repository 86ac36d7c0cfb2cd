// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a creation of a library file in a child program that is killed at each of its writes and
// flushes in turn, for the tests of what a killed creation leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <vector>

#include "engine/medium.h"
#include "tests/platform/programs.h"

namespace aphora::test {

// Runs `create` in a child program killed at its first write or flush, then at its second, and so
// on, calling `afterKill(step)` after each kill, until a run reaches its end; that run's exit code
// must be `finished`. Gives the number of kills.
inline int KillAtEachStep(const std::function<int()>& create, int finished,
                          const std::function<void(int step)>& afterKill) {
  int kills = 0;
  for (int killAt = 1;; ++killAt) {
    const std::vector<int> codes = RunTogether(1, [&](int) {
      kivo::SetSyncToDisk(false);
      int calls = 0;
      kivo::SetFaultHook([&](kivo::TFaultPoint) {
        if (++calls == killAt) ::raise(SIGKILL);
        return kivo::TFault{};
      });
      return create();
    });
    EXPECT_EQ(codes.size(), 1u);
    if (codes.empty() || codes[0] != -1) {
      EXPECT_EQ(codes.empty() ? -2 : codes[0], finished) << "after " << kills << " kills";
      return kills;
    }
    ++kills;
    afterKill(killAt);
  }
}

}  // namespace aphora::test
