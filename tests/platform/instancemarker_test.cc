// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the single-instance marker: one holder at a time across processes, and the folders it
// may live in.
#include "platform/instancemarker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TScopedEnv;
using test::TTestFolder;

// Holds the marker in a forked child and tries to take it from the parent, since exclusion has to
// work between processes and not just between objects. The other cases cover which folder the
// marker goes into and what is reported when that folder is missing.
TEST(InstanceMarkerTest, OneHolderAtATimeAcrossProcesses) {
  TTestFolder folder;
  const TScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());
  // The child writes its answer only after trying for the marker, so the parent's blocking read
  // ensures the child holds it before the parent tries.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInstanceMarker marker(kSaverMarkerName);
    const char answer = marker.Result() == TInstanceMarker::Created ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  EXPECT_TRUE(folder.Exists(kSaverMarkerName));
  EXPECT_EQ(TInstanceMarker(kSaverMarkerName).Result(), TInstanceMarker::AlreadyExists);

  // The marker goes with its process, however that ends.
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Named, so it holds the marker to the end of the test; the temporary on the last line therefore
  // meets a holder in its own process.
  TInstanceMarker mine(kSaverMarkerName);
  EXPECT_EQ(mine.Result(), TInstanceMarker::Created);
  EXPECT_EQ(TInstanceMarker(kSaverMarkerName).Result(), TInstanceMarker::AlreadyExists);
}

TEST(InstanceMarkerTest, RuntimeFolderFallsBackToTheTemporaryFolder) {
  {
    const TScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(RuntimeFolder(), "/run/user/1000/");
  }
  const TScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const TScopedEnv temp("TMPDIR", "/var/tmp");
  EXPECT_EQ(RuntimeFolder(), "/var/tmp/");
}

TEST(InstanceMarkerTest, AFolderThatCannotHoldTheMarkerIsNoInstance) {
  const TScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent-aphora-folder");
  // Unavailable is kept apart from AlreadyExists, so a missing folder is not mistaken for a
  // running instance.
  EXPECT_EQ(TInstanceMarker(kSaverMarkerName).Result(), TInstanceMarker::Unavailable);
}

}  // namespace
}  // namespace aphora
