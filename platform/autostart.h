// SPDX-License-Identifier: GPL-3.0-or-later
// TAutostart: the freedesktop autostart entries that stand for the values of the Windows "Run" key.
// Writing the value "Aphora" writes <config home>/autostart/Aphora.desktop, which starts the given
// program file when the user logs in; deleting the value removes that file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace aphora {

std::string DefaultAutostartFolder();  // <config home>/autostart/

class TAutostart {
 public:
  explicit TAutostart(std::string folder = DefaultAutostartFolder());

  // The entry file of a value name; empty when the name could not be a file name.
  std::string EntryFile(const std::string& name) const;
  // `environment` (name, value) is set for the program when it starts, so that a program started
  // at login finds the same library and settings as the one that wrote the entry.
  bool WriteEntry(const std::string& name, const std::string& programFile,
                  const std::vector<std::pair<std::string, std::string>>& environment = {});
  // An absent entry is no error.
  bool DeleteEntry(const std::string& name);
  bool EntryExists(const std::string& name) const;

 private:
  std::string folder_;
};

// The Exec line's form of a program path: quoted and escaped as the desktop entry format requires.
std::string DesktopExecArgument(const std::string& programFile);

}  // namespace aphora
