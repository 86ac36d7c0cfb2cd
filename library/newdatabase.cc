// SPDX-License-Identifier: GPL-3.0-or-later
// New database files built in a hidden folder and put in place without replacing anything.
#include "library/newdatabase.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/errors.h"
#include "engine/medium.h"
#include "library/layout.h"
#include "platform/atomicfile.h"

namespace aphora {

using namespace kivo;
namespace fs = std::filesystem;

namespace {

// Long enough for several programs' creations in one folder to pass one after the other; a
// program stopped while it creates delays the others by this much, then they go on unguarded.
constexpr auto kCreationWait = std::chrono::seconds(10);
// A build this old is no program's work in progress: a build takes a fraction of a second.
constexpr auto kStaleBuildAge = std::chrono::minutes(1);

// "<pid>-<16 random hex digits>": the program that builds, and a name no other build takes (nor
// begins with, the digits being of one width), so that what a killed program left never stands in
// the way of the next.
std::string BuildName() {
  std::random_device seed;
  char name[48];
  std::snprintf(name, sizeof name, "%ld-%08x%08x", long(::getpid()), unsigned(seed()), unsigned(seed()));
  return name;
}

// Files of a build, named by BuildName (the engine adds suffixes of its own to it), whose
// program is gone or that are too old to be anyone's work in progress.
bool IsStaleBuild(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  const pid_t pid = pid_t(std::strtol(name.c_str(), nullptr, 10));
  if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::error_code ec;
  const auto written = entry.last_write_time(ec);
  return !ec && fs::file_time_type::clock::now() - written > kStaleBuildAge;
}

// Removes the files of the build folder that `doomed` names (with what the engine made beside
// them under their names).
void RemoveBuilds(const std::string& buildFolder, const std::function<bool(const fs::directory_entry&)>& doomed) {
  std::error_code ec;
  for (fs::directory_iterator it(buildFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removeError;
    if (doomed(*it)) fs::remove_all(it->path(), removeError);
  }
}

}  // namespace

TNewDatabase CreateNewDatabase(TKivoDB& database, const std::string& folder, const std::string& fileName,
                               const std::function<bool()>& present, const TBuildTables& build, std::string* error) {
  const std::string path = ChildPath(folder, fileName);
  const auto failed = [&](const std::string& why) {
    if (error) *error = why;
    return TNewDatabase::Failed;
  };
  if (path.empty()) return failed(LibraryText(KIVO_TEXT("TLibrary", "The name cannot be a file name.")));

  // The folder's lock lets one creation pass at a time, so that what `present` finds stays true
  // until the new file is in place (no "Smith" beside a "smith" just made).
  const TFolderLock lock(folder, kCreationWait);
  if (present()) return TNewDatabase::Present;

  // Built whole where no listing of authors, search or category tree looks, and only then given
  // its name: no program ever opens a half-made file, and one that was first is never replaced.
  const std::string buildFolder = ChildPath(folder, kBuildFolderName) + "/";
  if (lock.Locked()) RemoveBuilds(buildFolder, IsStaleBuild);
  const std::string buildName = BuildName();
  TPlaceResult placed = TPlaceResult::Failed;
  std::string why;
  // Unguarded, a creation holding the lock may take away the build folder just made; once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code made;
    fs::create_directory(buildFolder, made);
    if (!FolderExists(buildFolder)) {
      why = made ? made.message() : LibraryText(KIVO_TEXT("TLibrary", "A file of that name is in the way."));
      if (lock.Locked()) break;
      continue;
    }
    bool built = false;
    {
      // No program opens the build, and a crash leaves only a stale build behind, so its many
      // small commits need not wait for the disk: the file is flushed once, whole, when it is
      // placed, before it takes its name.
      const TUnflushedBuild unflushed(buildFolder + buildName);
      try {
        if (database.CreateDatabase(buildFolder + buildName)) {
          database.SetDatabaseName(buildFolder + buildName);
          build(database);
          built = true;
        } else {
          why = errno != 0 ? std::string(std::strerror(errno)) : LibraryText(KIVO_TEXT("TLibrary", "Cannot create file %s"), {path});
        }
      } catch (const std::exception& e) {
        // Said of the file the user knows, not of its build.
        why = e.what();
        for (size_t at; (at = why.find(buildFolder + buildName)) != std::string::npos;)
          why.replace(at, buildFolder.size() + buildName.size(), path);
      }
      database.SetDatabaseName("");
    }
    if (built) placed = PlaceNewFile(buildFolder + buildName, path, &why);
    // This build's file, and what the engine made beside it under its name.
    RemoveBuilds(buildFolder, [&](const fs::directory_entry& entry) {
      return entry.path().filename().string().starts_with(buildName);
    });
    if (built || lock.Locked() || FolderExists(buildFolder)) break;
  }
  // Only while no other creation can be using it: an empty folder is removed, a busy one stays.
  std::error_code ec;
  if (lock.Locked()) fs::remove(buildFolder, ec);
  if (placed == TPlaceResult::Taken) return TNewDatabase::Present;
  if (placed == TPlaceResult::Failed) return failed(why);
  try {
    database.SetDatabaseName(path);
  } catch (const EDatabaseError&) {
    // Placed whole; the caller's own open will say what is wrong with it now.
  }
  return TNewDatabase::Created;
}

}  // namespace aphora
