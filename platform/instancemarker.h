// SPDX-License-Identifier: GPL-3.0-or-later
// The marker by which a running screen saver keeps a second one from starting: an advisory lock on
// a file named after the marker in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary
// folder). The lock belongs to the process, so it vanishes when the process ends, however it ends.
#pragma once

#include <memory>
#include <string>

namespace aphora {

inline constexpr const char* kSaverMarkerName = "SimpleSaverSemaphore";

// $XDG_RUNTIME_DIR when set, else the temporary folder; ending with "/".
std::string RuntimeFolder();

class TInstanceMarker {
 public:
  enum TResult { Created, AlreadyExists, Unavailable };

  // Takes the marker `name` for this process. AlreadyExists: another process holds it.
  // Unavailable: the marker file could not be made at all, so nothing is known about others.
  explicit TInstanceMarker(const std::string& name);
  ~TInstanceMarker();
  TInstanceMarker(const TInstanceMarker&) = delete;
  TInstanceMarker& operator=(const TInstanceMarker&) = delete;

  TResult Result() const { return result_; }

 private:
  int fd_ = -1;
  TResult result_ = Unavailable;
};

}  // namespace aphora
