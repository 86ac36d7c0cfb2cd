#include "library/authordb.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/errors.h"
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

void RemoveStaleBuilds(const std::string& buildFolder) {
  std::error_code ec;
  for (fs::directory_iterator it(buildFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removeError;
    if (IsStaleBuild(*it)) fs::remove_all(it->path(), removeError);
  }
}

// Removes the files of one build: the file and what the engine made beside it under its name.
void RemoveBuild(const std::string& buildFolder, const std::string& buildName) {
  std::error_code ec;
  for (fs::directory_iterator it(buildFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removeError;
    if (it->path().filename().string().starts_with(buildName)) fs::remove_all(it->path(), removeError);
  }
}

// The whole author file at `path`, through `database`; false when the engine failed.
bool BuildAuthorFile(TKivoDB& database, const std::string& path) {
  try {
    if (!database.CreateDatabase(path)) return false;
    database.SetDatabaseName(path);
    bool ok = database.CreateTable(kQuoteTable, QuoteTableFields());
    for (const TQuoteIndex& index : QuoteTableIndexes())
      ok = ok && database.CreateIndex(kQuoteTable, index.Name, index.Options, {index.Field});
    return ok;
  } catch (const EDatabaseError&) {
    return false;
  }
}

}  // namespace

std::vector<TFieldItem> QuoteTableFields() {
  return {
      FieldItem(kFieldID, ftAutoInc),
      FieldItem(kFieldOnScrSaver, ftBoolean),
      FieldItem(kFieldQTextName, ftString, 32),
      FieldItem(kFieldQText, ftMemo),
      FieldItem(kFieldYear, ftInteger),
      FieldItem(kFieldRating, ftInteger),
      FieldItem(kFieldSGFontName, ftString, 64),
      FieldItem(kFieldSGFontColor, ftInteger),
      FieldItem(kFieldSGFontSize, ftInteger),
      FieldItem(kFieldSGFontBold, ftBoolean),
      FieldItem(kFieldSGFontUnder, ftBoolean),
      FieldItem(kFieldSGFontStrike, ftBoolean),
      FieldItem(kFieldSGFontItalic, ftBoolean),
  };
}

const std::array<TQuoteIndex, 6>& QuoteTableIndexes() {
  static const std::array<TQuoteIndex, 6> indexes = {{
      {kIndexByQTextName, kFieldQTextName, 0},
      {kIndexByQTextNameDesc, kFieldQTextName, tiDescending},
      {kIndexByYear, kFieldYear, 0},
      {kIndexByYearDesc, kFieldYear, tiDescending},
      {kIndexByRating, kFieldRating, 0},
      {kIndexByRatingDesc, kFieldRating, tiDescending},
  }};
  return indexes;
}

bool CreateAuthorFile(TKivoDB& database, const std::string& folder, const std::string& fileName) {
  if (!IsAuthorFileName(fileName) || IsBlankText(AuthorNameOf(fileName))) return false;
  const std::string path = ChildPath(folder, fileName);
  if (path.empty() || !IsValidName(AuthorNameOf(fileName)) || !FolderExists(folder)) return false;

  // Another program may be creating an author in this folder at this moment. The folder's lock
  // lets one creation pass at a time, so that the look for an author of this name, letter case
  // aside, stays true until the new file is in place ("Smith" and "smith" never both made).
  const TFolderLock lock(folder, kCreationWait);
  if (AuthorFileExists(folder, AuthorNameOf(fileName))) return false;

  // The file is built whole in a hidden folder beside its place, which no listing of authors,
  // search or category tree enters, and only then given its name: no program ever opens a
  // half-made author file, and one that was first is never replaced.
  const std::string buildFolder = ChildPath(folder, kAuthorBuildFolderName) + "/";
  if (lock.Locked()) RemoveStaleBuilds(buildFolder);
  const std::string buildName = BuildName();
  bool placed = false;
  // Unguarded, a creation holding the lock may take away the build folder just made; once more.
  for (int attempt = 0; attempt < 2 && !placed; ++attempt) {
    std::error_code ec;
    fs::create_directory(buildFolder, ec);
    const bool built = BuildAuthorFile(database, buildFolder + buildName);
    database.SetDatabaseName("");
    if (built) placed = PlaceNewFile(buildFolder + buildName, path) == TPlaceResult::Placed;
    RemoveBuild(buildFolder, buildName);
    if (built || lock.Locked() || FolderExists(buildFolder)) break;
  }
  // Only while no other creation can be using it: an empty folder is removed, a busy one stays.
  std::error_code ec;
  if (lock.Locked()) fs::remove(buildFolder, ec);
  if (!placed) return false;
  try {
    database.SetDatabaseName(path);
  } catch (const EDatabaseError&) {
    // Placed whole; the caller's own open will say what is wrong with it now.
  }
  return true;
}

}  // namespace aphora
