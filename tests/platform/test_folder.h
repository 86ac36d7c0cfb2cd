// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary folder for one test, with helpers to make and read small files in it, and a guard
// that sets an environment variable for the test's duration.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace aphora::test {

class TTestFolder {
 public:
  TTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aphora-test-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = made;
  }
  ~TTestFolder() { std::filesystem::remove_all(path_); }
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  // The folder itself, ending with "/".
  std::string Path() const { return path_.string() + "/"; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

  void MakeFile(const std::string& relative, const std::string& contents = "x") const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
  }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(path_ / relative); }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }
  std::string Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

// The names of the values a registry file holds, in the order written, each followed by a space.
inline std::string RegistryValueNames(const std::string& registryText) {
  std::string names;
  std::istringstream lines(registryText);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '"') names += line.substr(1, line.find('"', 1) - 1) + " ";
  return names;
}

class TScopedEnv {
 public:
  TScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~TScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace aphora::test
