// A filled file or folder the benchmarks make once and keep between runs, so that a later run (or
// one benchmark alone in its own process, to measure its peak memory) starts from the same data.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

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
