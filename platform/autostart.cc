// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/autostart.h"

#include <filesystem>
#include <system_error>

#include "platform/atomicfile.h"
#include "platform/program.h"

namespace aphora {

std::string DefaultAutostartFolder() { return ConfigHome() + "autostart/"; }

TAutostart::TAutostart(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string TAutostart::EntryFile(const std::string& name) const {
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return "";
  return folder_ + name + ".desktop";
}

std::string DesktopExecArgument(const std::string& programFile) {
  // Inside a quoted argument, `"`, backquote, `$` and backslash take a backslash; "%" is doubled
  // because field codes start with it. The whole value is then a string of the key file format,
  // whose own escapes double the backslashes once more and spell out line breaks.
  std::string quoted = "\"";
  for (char c : programFile) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\r': value += "\\r"; break;
      case '\t': value += "\\t"; break;
      default: value += c;
    }
  }
  return value;
}

bool TAutostart::WriteEntry(const std::string& name, const std::string& programFile,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
  const std::string file = EntryFile(name);
  if (file.empty() || programFile.empty()) return false;
  // The desktop entry has no key for the environment, so `env` sets it and starts the program.
  std::string exec;
  if (!environment.empty()) {
    exec = "env ";
    for (const auto& [variable, value] : environment) exec += DesktopExecArgument(variable + "=" + value) + " ";
  }
  exec += DesktopExecArgument(programFile);
  const std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" + name + "\n"
      "Exec=" + exec + "\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  return WriteFileAtomically(file, text, nullptr, TMissingFolders::Make);
}

bool TAutostart::DeleteEntry(const std::string& name) {
  const std::string file = EntryFile(name);
  if (file.empty()) return false;
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return !ec;
}

bool TAutostart::EntryExists(const std::string& name) const {
  const std::string file = EntryFile(name);
  std::error_code ec;
  return !file.empty() && std::filesystem::exists(file, ec);
}

}  // namespace aphora
