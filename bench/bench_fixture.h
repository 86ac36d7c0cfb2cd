// SPDX-License-Identifier: GPL-3.0-or-later
// A filled file or folder the benchmarks make once and keep between runs, so that a later run (or
// one benchmark alone in its own process, to measure its peak memory) starts from the same data.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The fixture at `path`: `ready` says whether what is found there already holds the workload (a
// throw counts as no), `build` makes it.
inline std::string CachedFixture(const std::string& path, const std::function<bool(const std::string&)>& ready,
                                 const std::function<void(const std::string&)>& build) {
  bool usable = false;
  if (std::filesystem::exists(path)) {
    try {
      usable = ready(path);
    } catch (const std::exception&) {
    }
  }
  if (!usable) build(path);
  return path;
}

// The value of --data_dir=PATH among the program's arguments, else `fallback`. Google Benchmark
// passes over the flag, so it may stay where it is.
inline std::string DataDirFlag(int argc, char** argv, std::string fallback) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--data_dir=")) fallback = std::string(argv[i]).substr(11);
  return fallback;
}
