// SPDX-License-Identifier: GPL-3.0-or-later
// Running shell commands from the installation and package tests.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace aphora::test {

// Runs a shell command with its output (standard output and error) in the file `log`; the exit code.
inline int Shell(const std::string& command, const std::string& log) {
  const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `text` as one word for the shell, whatever it holds.
inline std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace aphora::test
