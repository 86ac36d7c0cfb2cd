// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the library's backup archive: tar blocks of our own making (the format is
// small and fixed), database files copied under their read locks, and a restore that checks the
// whole archive before it writes a byte.
#include "library/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "engine/errors.h"
#include "engine/medium.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "library/saverstore.h"
#include "platform/atomicfile.h"

namespace aphora {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlock = 512;
// The longest archive a restore reads: the engine's files stop at 2 GB each.
constexpr size_t kArchiveLimit = size_t(4) << 30;
constexpr const char* kBackupPrefix = "Aphora backup ";
constexpr const char* kBackupExt = ".tar";

// The fields of a ustar header block, offset and length.
struct TField {
  size_t Offset, Size;
};
constexpr TField kName{0, 100}, kMode{100, 8}, kUid{108, 8}, kGid{116, 8}, kSize{124, 12}, kMtime{136, 12},
    kChecksum{148, 8}, kType{156, 1}, kMagic{257, 6}, kVersion{263, 2}, kPrefix{345, 155};

std::string Reason() { return std::strerror(errno); }

void PutOctal(std::string& block, TField field, uint64_t value) {
  // Digits, then a NUL: the form every reader takes.
  std::string digits(field.Size - 1, '0');
  for (size_t i = digits.size(); i-- > 0 && value != 0; value >>= 3) digits[i] = char('0' + (value & 7));
  block.replace(field.Offset, field.Size, digits + '\0');
}

void PutText(std::string& block, TField field, std::string_view text) {
  block.replace(field.Offset, text.size(), text);
}

uint64_t Checksum(std::string_view block) {
  uint64_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i)
    sum += (i >= kChecksum.Offset && i < kChecksum.Offset + kChecksum.Size) ? uint64_t(' ') : uint8_t(block[i]);
  return sum;
}

std::string Header(const std::string& name, char type, uint64_t size, uint32_t mode, int64_t mtime) {
  std::string block(kBlock, '\0');
  PutText(block, kName, std::string_view(name).substr(0, kName.Size));
  PutOctal(block, kMode, mode & 07777);
  PutOctal(block, kUid, 0);
  PutOctal(block, kGid, 0);
  PutOctal(block, kSize, size);
  PutOctal(block, kMtime, uint64_t(std::max<int64_t>(mtime, 0)));
  block[kType.Offset] = type;
  PutText(block, kMagic, std::string_view("ustar\0", 6));
  PutText(block, kVersion, "00");
  // The checksum field: six digits, a NUL and a blank, as tar writes it.
  std::string digits(6, '0');
  uint64_t sum = Checksum(block);
  for (size_t i = 6; i-- > 0 && sum != 0; sum >>= 3) digits[i] = char('0' + (sum & 7));
  block.replace(kChecksum.Offset, kChecksum.Size, digits + '\0' + ' ');
  return block;
}

std::string Padding(uint64_t size) { return std::string((kBlock - size % kBlock) % kBlock, '\0'); }

// The archive being written, under a temporary name until it is complete.
class TArchiveOut {
 public:
  explicit TArchiveOut(const std::string& path) : path_(path), temp_(path + ".XXXXXX") {
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) Fail(Reason());
  }
  ~TArchiveOut() {
    if (fd_ >= 0) {
      close(fd_);
      unlink(temp_.c_str());
    }
  }
  TArchiveOut(const TArchiveOut&) = delete;
  TArchiveOut& operator=(const TArchiveOut&) = delete;

  void Entry(const std::string& name, char type, std::string_view contents, uint32_t mode, int64_t mtime) {
    if (name.size() > kName.Size) {
      // A name too long for the block goes before it in a pax record, "<length> path=<name>\n", whose
      // length counts its own digits.
      const std::string body = " path=" + name + "\n";
      size_t length = body.size() + 1;
      while (std::to_string(length).size() + body.size() != length) ++length;
      const std::string record = std::to_string(length) + body;
      Write(Header("././@PaxHeader", 'x', record.size(), 0644, mtime));
      Write(record);
      Write(Padding(record.size()));
    }
    Write(Header(name, type, contents.size(), mode, mtime));
    Write(contents);
    Write(Padding(contents.size()));
  }

  void Finish() {
    Write(std::string(2 * kBlock, '\0'));
    // The descriptor is closed whatever the flush says, and the flush's failure is the one told.
    std::string failure = fdatasync(fd_) != 0 ? Reason() : std::string();
    if (close(fd_) != 0 && failure.empty()) failure = Reason();
    fd_ = -1;
    if (!failure.empty()) {
      unlink(temp_.c_str());
      Fail(failure);
    }
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
      const std::string reason = Reason();
      unlink(temp_.c_str());
      Fail(reason);
    }
  }

 private:
  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t done = write(fd_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) Fail(done < 0 ? Reason() : "nothing could be written");
      bytes.remove_prefix(size_t(done));
    }
  }
  [[noreturn]] void Fail(const std::string& reason) const {
    throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The backup \"%s\" could not be written: %s."), {path_, reason}));
  }

  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

// The bytes of a database file as one state of it: read under the read lock that another
// program's commit waits for. A file the engine does not take (damaged, or no database at all) is
// copied as it lies, so that the backup keeps it for the user to look at.
std::string DatabaseBytes(const std::string& path) {
  std::string bytes;
  try {
    kivo::OpenMedium(path, kivo::mtDisk, [&](kivo::TMedium& medium) {
      bytes.resize(size_t(medium.Size()));
      medium.Read(0, bytes.data(), int64_t(bytes.size()));
    });
    return bytes;
  } catch (const kivo::EDatabaseError&) {
  }
  if (!ReadWholeFile(path, bytes, kArchiveLimit))
    throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The file \"%s\" could not be read for the backup."), {path}));
  return bytes;
}

struct TStat {
  uint32_t Mode = 0644;
  int64_t Mtime = 0;
};
TStat StatOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {uint32_t(st.st_mode), int64_t(st.st_mtime)};
}

// The database file `relative` of the program folder, as one entry of its own.
void AddFile(TArchiveOut& out, const std::string& programFolder, const std::string& relative, TBackupResult& result) {
  const std::string bytes = DatabaseBytes(programFolder + relative);
  const TStat st = StatOf(programFolder + relative);
  out.Entry(relative, '0', bytes, st.Mode, st.Mtime);
  ++result.Files;
  result.Bytes += int64_t(bytes.size());
}

void AddFolder(TArchiveOut& out, const std::string& programFolder, const std::string& relative, TBackupResult& result) {
  const std::string folder = programFolder + relative;
  const TStat st = StatOf(folder);
  out.Entry(relative, '5', {}, st.Mode, st.Mtime);
  ++result.Folders;
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The folder \"%s\" could not be read for the backup: %s."), {folder, ec.message()}));
  // Sorted, so that two backups of one library are the same bytes.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::error_code typeError;
    // Hidden folders and links are not the library's, as the category tree skips them; the
    // engine's journal and half-made databases are no state of an author.
    if (name[0] == '.' || entry.is_symlink(typeError) || kivo::IsWorkFileName(name)) continue;
    if (entry.is_directory(typeError)) {
      AddFolder(out, programFolder, relative + name + "/", result);
    } else if (entry.is_regular_file(typeError) && IsAuthorFileName(name)) {
      AddFile(out, programFolder, relative + name, result);
    }
  }
}

// One entry of an archive being restored.
struct TEntry {
  std::string Path;  // below the program folder
  bool Folder = false;
  std::string Contents;
  uint32_t Mode = 0644;
  int64_t Mtime = 0;
};

uint64_t Octal(std::string_view field, bool* ok) {
  uint64_t value = 0;
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool digits = false;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value >> 60) *ok = false;
    value = value * 8 + uint64_t(field[i] - '0');
    digits = true;
  }
  for (; i < field.size(); ++i)
    if (field[i] != '\0' && field[i] != ' ') *ok = false;
  if (!digits) *ok = false;
  return value;
}

std::string TextField(std::string_view block, TField field) {
  const std::string_view text = block.substr(field.Offset, field.Size);
  return std::string(text.substr(0, std::min(text.find('\0'), text.size())));
}

// The path a pax record set gives, or "" when it gives none.
std::string PaxPath(std::string_view records, bool* ok) {
  std::string path;
  while (!records.empty()) {
    const size_t space = records.find(' ');
    if (space == std::string_view::npos) break;
    bool numberOk = true;
    uint64_t length = 0;
    for (size_t i = 0; i < space; ++i) {
      if (records[i] < '0' || records[i] > '9') numberOk = false;
      else length = length * 10 + uint64_t(records[i] - '0');
      if (length > records.size()) numberOk = false;
    }
    if (!numberOk || length <= space + 1 || length > records.size() || records[length - 1] != '\n') {
      *ok = false;
      return "";
    }
    const std::string_view record = records.substr(space + 1, length - space - 2);
    if (record.starts_with("path=")) path = std::string(record.substr(5));
    records.remove_prefix(length);
  }
  return path;
}

[[noreturn]] void Damaged(const std::string& archive, const std::string& why) {
  throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "\"%s\" is no Aphora backup: %s."), {archive, why}));
}

std::vector<TEntry> ReadArchive(const std::string& archive) {
  std::string bytes;
  if (!ReadWholeFile(archive, bytes, kArchiveLimit)) {
    // Why, as far as the file system tells: a missing archive or one the user may not read.
    std::error_code ec;
    const auto size = fs::file_size(archive, ec);
    std::ifstream probe(archive, std::ios::binary);
    const std::string why = ec ? ec.message()
                            : size > kArchiveLimit ? LibraryText(KIVO_TEXT("TLibrary", "it is larger than %s bytes"), {std::to_string(kArchiveLimit)})
                            : !probe ? std::string(std::strerror(errno))
                                     : LibraryText(KIVO_TEXT("TLibrary", "it could not be read to its end"));
    throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The backup \"%s\" cannot be read: %s."), {archive, why}));
  }
  std::vector<TEntry> entries;
  std::string longPath;
  size_t at = 0;
  bool ended = false;
  while (at + kBlock <= bytes.size()) {
    const std::string_view block(bytes.data() + at, kBlock);
    at += kBlock;
    if (block.find_first_not_of('\0') == std::string_view::npos) {
      ended = true;
      break;
    }
    bool ok = true;
    const uint64_t checksum = Octal(block.substr(kChecksum.Offset, kChecksum.Size), &ok);
    if (!ok || checksum != Checksum(block)) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "a header's checksum is wrong")));
    const uint64_t size = Octal(block.substr(kSize.Offset, kSize.Size), &ok);
    const uint32_t mode = uint32_t(Octal(block.substr(kMode.Offset, kMode.Size), &ok));
    const int64_t mtime = int64_t(Octal(block.substr(kMtime.Offset, kMtime.Size), &ok));
    if (!ok || size > bytes.size() - at) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "an entry is cut short")));
    const std::string_view contents(bytes.data() + at, size_t(size));
    at += size_t(size + Padding(size).size());
    const char type = block[kType.Offset];
    if (type == 'x') {
      longPath = PaxPath(contents, &ok);
      if (!ok) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "a long name is damaged")));
      continue;
    }
    if (type == 'L') {
      // GNU tar's own form of a long name, for an archive of the library that tar itself made.
      longPath = std::string(contents.substr(0, std::min(contents.find('\0'), contents.size())));
      continue;
    }
    if (type == 'g') continue;
    std::string path = longPath;
    longPath.clear();
    if (path.empty()) {
      path = TextField(block, kName);
      const std::string prefix = TextField(block, kPrefix);
      if (!prefix.empty() && TextField(block, kMagic).starts_with("ustar")) path = prefix + "/" + path;
    }
    // Links, devices and the like are no part of a library, and are never made by a restore.
    if (type != '0' && type != '\0' && type != '5') continue;
    TEntry entry;
    entry.Folder = type == '5';
    while (path.starts_with("./")) path.erase(0, 2);
    if (entry.Folder && !path.empty() && path.back() == '/') path.pop_back();
    entry.Path = path;
    entry.Contents = std::string(contents);
    entry.Mode = mode;
    entry.Mtime = mtime;
    entries.push_back(std::move(entry));
  }
  if (!ended) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "it ends before its end blocks")));
  return entries;
}

// A path that stays in the library: relative, no "." or ".." part, no empty part, no NUL.
bool SafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('/', start);
    const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

void SetTimes(const std::string& path, int64_t mtime) {
  const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);  // the times are a courtesy: a refusal is no failure
}

}  // namespace

TBackupResult WriteBackup(const std::string& programFolder, const std::string& archive) {
  std::string root = programFolder;
  if (root.empty() || root.back() != '/') root += '/';
  if (!FolderExists(DataFolder(root))) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "There is no library in \"%s\" to back up."), {root}));
  TBackupResult result;
  TArchiveOut out(archive);
  AddFolder(out, root, std::string(kDataRootName) + "/", result);
  if (FileExists(root + kSaverStoreFileName)) AddFile(out, root, kSaverStoreFileName, result);
  out.Finish();
  return result;
}

std::string BackupFileName(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", &local);
  return std::string(kBackupPrefix) + stamp + kBackupExt;
}

std::string BackupIntoFolder(const std::string& programFolder, const std::string& folder,
                             std::chrono::system_clock::time_point when) {
  std::string target = folder;
  if (target.empty() || target.back() != '/') target += '/';
  const std::string name = BackupFileName(when);
  std::string path = target + name;
  for (int n = 2; fs::exists(path); ++n)
    path = target + name.substr(0, name.size() - std::strlen(kBackupExt)) + " " + std::to_string(n) + kBackupExt;
  WriteBackup(programFolder, path);
  // The stamp sorts by time, and a second backup of the same second sorts after the first.
  std::vector<std::string> backups;
  std::error_code ec;
  for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    std::error_code typeError;
    if (file.starts_with(kBackupPrefix) && file.ends_with(kBackupExt) && it->is_regular_file(typeError)) backups.push_back(file);
  }
  const auto key = [](const std::string& file) {
    // "… 221530.tar" before "… 221530 2.tar": compare the stamps, then the numbers.
    const std::string stem = file.substr(0, file.size() - std::strlen(kBackupExt));
    const size_t stampEnd = std::strlen(kBackupPrefix) + 17;
    const std::string stamp = stem.substr(0, std::min(stem.size(), stampEnd));
    const int number = stem.size() > stampEnd + 1 ? std::atoi(stem.c_str() + stampEnd + 1) : 1;
    return std::pair(stamp, number);
  };
  std::sort(backups.begin(), backups.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  for (size_t i = 0; i + kBackupsKept < backups.size(); ++i) fs::remove(target + backups[i], ec);
  return path;
}

bool LibraryIsEmpty(const std::string& programFolder) {
  const std::string categories = CategoriesFolder(programFolder);
  return CategoriesBelow(programFolder, categories).empty() && AuthorsBelow(programFolder, categories).empty() &&
         CountAuthorFiles(categories) == 0 && !BinHoldsSomething(BinFolder(programFolder));
}

TRestoreResult RestoreBackup(const std::string& programFolder, const std::string& archive, const std::string& intoCategory) {
  std::string root = programFolder;
  if (root.empty() || root.back() != '/') root += '/';
  const std::vector<TEntry> entries = ReadArchive(archive);
  const std::string categoriesPrefix = std::string(kDataRootName) + "/" + kCategoriesName;
  const std::string intoFolder = intoCategory.empty() ? "" : CategoryFolderOf(root, intoCategory);
  if (intoCategory.empty() && !LibraryIsEmpty(root))
    throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The library in \"%s\" is not empty; restore into a category with --into."), {root}));
  // Where each entry goes; checked whole before anything is written.
  std::vector<std::pair<std::string, const TEntry*>> targets;
  bool anyData = false;
  for (const TEntry& entry : entries) {
    if (!SafeRelativePath(entry.Path)) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "the path \"%s\" would leave the library"), {entry.Path}));
    const bool store = entry.Path == kSaverStoreFileName && !entry.Folder;
    const bool data = entry.Path == kDataRootName || entry.Path.starts_with(std::string(kDataRootName) + "/");
    if (!store && !data) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "\"%s\" is no part of a library"), {entry.Path}));
    anyData = anyData || data;
    if (!entry.Folder && !store && !IsAuthorFileName(fs::path(entry.Path).filename().string()))
      Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "\"%s\" is no author file"), {entry.Path}));
    if (intoCategory.empty()) {
      targets.emplace_back(root + entry.Path, &entry);
    } else if (entry.Path.starts_with(categoriesPrefix + "/")) {
      targets.emplace_back(intoFolder + entry.Path.substr(categoriesPrefix.size() + 1), &entry);
    }
  }
  if (!anyData) Damaged(archive, LibraryText(KIVO_TEXT("TLibrary", "it holds no library folder")));
  for (const auto& [target, entry] : targets) {
    const bool replaceable = intoCategory.empty() && entry->Path == kSaverStoreFileName;
    if (!entry->Folder && !replaceable && fs::exists(fs::symlink_status(target)))
      throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "\"%s\" is already there; nothing was restored."), {target}));
  }
  TRestoreResult result;
  if (!intoFolder.empty()) {
    std::error_code ec;
    fs::create_directories(intoFolder, ec);
    if (!FolderExists(intoFolder)) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The category folder \"%s\" could not be made."), {intoFolder}));
  }
  std::vector<std::pair<std::string, int64_t>> folderTimes;
  for (const auto& [target, entry] : targets) {
    std::error_code ec;
    if (entry->Folder) {
      fs::create_directories(target, ec);
      if (!FolderExists(target)) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "The folder \"%s\" could not be made."), {target}));
      folderTimes.emplace_back(target, entry->Mtime);
      ++result.Folders;
      continue;
    }
    fs::create_directories(fs::path(target).parent_path(), ec);
    std::string error;
    if (entry->Path == kSaverStoreFileName && intoCategory.empty()) {
      if (!WriteFileAtomically(target, entry->Contents, &error))
        throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "\"%s\" could not be written: %s"), {target, error}));
    } else {
      // Built under a temporary name and put in place only where nothing lies yet, so that an author
      // another program made meanwhile is never replaced.
      const std::string temp = target + ".restoring";
      if (!WriteFileAtomically(temp, entry->Contents, &error))
        throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "\"%s\" could not be written: %s"), {target, error}));
      const TPlaceResult placed = PlaceNewFile(temp, target, &error);
      if (placed == TPlaceResult::Taken) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "\"%s\" is already there; it was not replaced."), {target}));
      if (placed == TPlaceResult::Failed) throw TLibraryError(LibraryText(KIVO_TEXT("TLibrary", "\"%s\" could not be written: %s"), {target, error}));
    }
    chmod(target.c_str(), entry->Mode & 0777);
    SetTimes(target, entry->Mtime);
    ++result.Files;
  }
  // Folder times last, since every file put in a folder changes its time.
  for (auto it = folderTimes.rbegin(); it != folderTimes.rend(); ++it) SetTimes(it->first, it->second);
  return result;
}

}  // namespace aphora
