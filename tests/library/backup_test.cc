// SPDX-License-Identifier: GPL-3.0-or-later
// The library's backup archive: a library backed up and restored into an empty home comes back
// byte for byte, a restore refuses what it must, and the backup on close keeps the newest ten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "library/backup.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "library/saverstore.h"
#include "tests/library/author_files.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

namespace fs = std::filesystem;
using test::TTestFolder;

// Every folder (as "name/") and file below `root`, with the file's bytes.
std::map<std::string, std::string> Tree(const TTestFolder& home) {
  std::map<std::string, std::string> tree;
  const fs::path root(home.Path());
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    tree[entry.is_directory() ? relative + "/" : relative] = entry.is_directory() ? "" : home.Read(relative);
  }
  return tree;
}

// A small library with nested and empty categories, a long author name, the bin and the store.
void MakeLibrary(const TTestFolder& home) {
  ASSERT_TRUE(CreateLibraryFolders(home.Path()));
  const std::string categories = CategoriesFolder(home.Path());
  home.MakeFolder("Aphora/Categories/Poets/Romantic");
  home.MakeFolder("Aphora/Categories/Empty");
  test::MakeAuthorFile(categories + "Poets/Romantic/", "Keats", {{"A thing of beauty is a joy for ever.", 1818, 90, true}});
  test::MakeAuthorFile(categories + "Poets/", std::string(150, 'x') + " \xC3\xA9", {{"Long names go in pax records."}});
  test::MakeAuthorFile(BinFolder(home.Path()), "Deleted One", {{"Still kept in the bin."}});
  kivo::TKivoDB store;
  ASSERT_TRUE(CreateSaverStore(store, SaverStorePath(home.Path())));
}

TEST(Backup, ARestoredLibraryIsTheSameByteForByte) {
  TTestFolder home, empty, scratch;
  MakeLibrary(home);
  const std::string archive = scratch / "library.tar";
  const TBackupResult backup = WriteBackup(home.Path(), archive);
  EXPECT_EQ(backup.Files, 4);
  EXPECT_EQ(backup.Folders, 6);  // Aphora, Categories, Empty, Poets, Romantic, Deleted
  const TRestoreResult restored = RestoreBackup(empty.Path(), archive, "");
  EXPECT_EQ(restored.Files, 4);
  EXPECT_EQ(Tree(empty), Tree(home));
  // Nothing else is left in the archive's folder: the archive was written under a temporary name.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
  // An archive that GNU tar made of the library (its own long-name records) restores the same.
  TTestFolder fromTar;
  ASSERT_EQ(std::system(("cd '" + home.Path() + "' && tar --format=gnu -cf '" + (scratch / "gnu.tar") + "' Aphora AphoraSS.SCRdb").c_str()), 0);
  RestoreBackup(fromTar.Path(), scratch / "gnu.tar", "");
  EXPECT_EQ(Tree(fromTar), Tree(home));
}

TEST(Backup, RestoreRefusesWhatWouldLoseOrEscape) {
  TTestFolder home, other, scratch;
  MakeLibrary(home);
  const std::string archive = scratch / "library.tar";
  WriteBackup(home.Path(), archive);
  // Not into a library that holds something, unless into a category; then nothing is replaced.
  EXPECT_THROW(RestoreBackup(home.Path(), archive, ""), TLibraryError);
  const TRestoreResult into = RestoreBackup(home.Path(), archive, "From backup");
  EXPECT_EQ(into.Files, 2);  // the categories' authors; not the bin's, not the store
  EXPECT_EQ(home.Read("Aphora/Categories/From backup/Poets/Romantic/Keats.aphdb"),
            home.Read("Aphora/Categories/Poets/Romantic/Keats.aphdb"));
  const auto before = Tree(home);
  EXPECT_THROW(RestoreBackup(home.Path(), archive, "From backup"), TLibraryError);
  EXPECT_EQ(Tree(home), before);

  // A damaged archive, or one whose paths leave the library, changes nothing.
  std::string bytes = scratch.Read("library.tar");
  const auto unchanged = Tree(other);
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"cut in its last entry", bytes.substr(0, bytes.size() - 3000)},
      {"a header changed", std::string(bytes).replace(600, 1, "\x7f")},
      {"not a tar file", "hello"},
  };
  for (const auto& c : bad) {
    scratch.MakeFile("bad.tar", c.bytes);
    EXPECT_THROW(RestoreBackup(other.Path(), scratch / "bad.tar", ""), TLibraryError) << c.name;
    EXPECT_EQ(Tree(other), unchanged) << c.name;
  }
  // An archive of our own making with a path that climbs out of the library.
  TTestFolder evil;
  evil.MakeFile("Aphora/x.aphdb", "x");
  WriteBackup(evil.Path(), scratch / "evil.tar");
  std::string evilBytes = scratch.Read("evil.tar");
  const size_t at = evilBytes.find("Aphora/x.aphdb");
  ASSERT_NE(at, std::string::npos);
  evilBytes.replace(at, 14, "Aphora/../.aph");
  // With its checksum mended, so that only the path is wrong.
  uint64_t sum = 0;
  const size_t header = at - at % 512;
  for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : uint8_t(evilBytes[header + i]);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06o", unsigned(sum));
  evilBytes.replace(header + 148, 6, digits, 6);
  scratch.MakeFile("evil.tar", evilBytes);
  EXPECT_THROW(RestoreBackup(other.Path(), scratch / "evil.tar", ""), TLibraryError);
  EXPECT_EQ(Tree(other), unchanged);
}

TEST(Backup, TheFolderKeepsTheNewestTen) {
  TTestFolder home, backups;
  MakeLibrary(home);
  const auto start = std::chrono::system_clock::now();
  std::vector<std::string> written;
  for (int i = 0; i < 12; ++i) written.push_back(BackupIntoFolder(home.Path(), backups.Path(), start + std::chrono::seconds(i / 2)));
  // Two of each second: the second one is told apart by its number.
  EXPECT_EQ(fs::path(written[1]).filename().string(),
            BackupFileName(start).substr(0, BackupFileName(start).size() - 4) + " 2.tar");
  EXPECT_EQ(std::distance(fs::directory_iterator(backups.Path()), fs::directory_iterator()), kBackupsKept);
  // The two oldest went, the first of them before its namesake of the same second.
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(fs::exists(written[i]), i >= 2) << written[i];
}

}  // namespace
}  // namespace aphora
