// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/layout.h"

#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/format.h"
#include "engine/medium.h"
#include "library/conflictcopy.h"
#include "platform/shellfiles.h"

namespace aphora {

namespace fs = std::filesystem;

// Maps the quote library onto folders and files: it builds the library's paths, checks and repairs
// names, scans the category tree, lists author files and carries out moves, renames and deletions.
// Folder reads use error codes instead of exceptions, so a folder that cannot be read yields what
// was gathered until then, possibly nothing. Category kinds follow from folder names and tree
// paths alone, which the scan uses to count categories and find the bin. The author listings share
// one directory read that takes in conflict copies, and each caller decides what to do with those.
// File operations go through the shell functions, whose results are turned into messages for the
// user.
std::string LibraryText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  return kivo::FormatMessage(kivo::TranslatedText("TLibrary", pattern), args);
}

namespace {

// A folder that already ends with "/" is left as it is, so callers may pass either form. An empty
// one becomes "/", the root, not the current folder.
std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// is_directory follows links, so the link test is needed to keep a link to a folder out. An entry
// whose type cannot be read counts as no folder.
bool IsFolder(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_directory(ec) && !entry.is_symlink(ec);
}

void ScanFolders(const fs::path& folder, const std::string& parentTreePath, std::vector<TFolderNode>& nodes,
                 TLibraryScan& scan) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsFolder(*it)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    TFolderNode node;
    node.Name = name;
    node.Kind = CategKindOf(name);
    node.TreePath = parentTreePath + name + "/";
    if (node.Kind == ckDeletedBin) scan.BinTreePath = node.TreePath;
    // The path test is needed besides the kind, since a category moved to the bin keeps an
    // ordinary name: "Aphora/Deleted/Poets/" is not counted, "Aphora/Categories/Poets/" is.
    if (node.Kind == ckCategory && !LiesInBin(node.TreePath)) ++scan.CategoryCount;
    // The children are filled in while the node is still a local variable; only then is the
    // finished subtree moved into its parent's list. `scan` is the same object at all depths, so
    // its count covers the whole tree.
    ScanFolders(it->path(), node.TreePath, node.Children, scan);
    nodes.push_back(std::move(node));
  }
}

// The message names the path the caller asked about, while `Path` is the one the shell reported,
// which can differ when a taken name was replaced. On success the message stays empty.
TPathResult Described(const TShellResult& result, const std::string& what, const std::string& path) {
  TPathResult described{result.Ok, result.Path, ""};
  if (!result) described.Message = "\"" + path + "\" could not be " + what + ".\r" + result.Error;
  return described;
}

}  // namespace

TCategKind CategKindOf(const std::string& folderName) {
  if (folderName == kDataRootName) return ckDataRoot;
  if (folderName == kCategoriesName) return ckCategoriesRoot;
  if (folderName == kDeletedName) return ckDeletedBin;
  return ckCategory;
}

std::string DataFolder(const std::string& programFolder) { return WithSeparator(programFolder) + kDataRootName + "/"; }

std::string CategoriesFolder(const std::string& programFolder) { return DataFolder(programFolder) + kCategoriesName + "/"; }

std::string BinFolder(const std::string& programFolder) { return DataFolder(programFolder) + kDeletedName + "/"; }

bool CreateLibraryFolders(const std::string& programFolder, std::string* failedFolder, std::string* reason) {
  // The data folder comes before the two inside it, so when it cannot be made it is the one
  // reported, not a child of it.
  for (const std::string& folder : {DataFolder(programFolder), CategoriesFolder(programFolder), BinFolder(programFolder)}) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Success is judged by the folder being there afterwards, so folders that already exist pass
    // and a second call does no harm.
    if (FolderExists(folder)) continue;
    if (failedFolder) *failedFolder = folder;
    if (reason) *reason = ec ? ec.message() : LibraryText(KIVO_TEXT("TLibrary", "A file of that name is in the way."));
    return false;
  }
  return true;
}

// {"Aphora", "Categories"} gives "Aphora/Categories/"; no names give "", which NodeFolder turns
// into the program folder itself.
std::string TreePath(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) path += name + "/";
  return path;
}

std::string NodeFolder(const std::string& programFolder, const std::string& treePath) {
  return WithSeparator(programFolder) + treePath;
}

// The bin's own path "Aphora/Deleted/" matches too, not just the folders below it.
bool LiesInBin(const std::string& treePath) { return treePath.find(std::string("/") + kDeletedName) != std::string::npos; }

bool IsValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
  if (!IsValidName(name)) return "";
  return WithSeparator(folder) + name;
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<TNameProblem> AuthorNameProblem(const std::string& name) {
  if (IsBlankText(name)) return TNameProblem{kBlankAuthorNameText, kBlankAuthorNameTopic};
  if (!IsValidName(name)) return TNameProblem{kInvalidAuthorNameText, kInvalidAuthorNameTopic};
  if (!AuthorNameFits(name)) return TNameProblem{kLongAuthorNameText, kInvalidAuthorNameTopic};
  return std::nullopt;
}

std::string FileableAuthorName(std::string_view name) {
  std::string mapped;
  mapped.reserve(name.size());
  // Going byte by byte is sound for UTF-8: the bytes of a multi-byte character are all 0x80 or
  // above, and the unsigned cast keeps them from passing for control characters.
  for (const char c : name) {
    if (c == '/') mapped += "\xE2\x88\x95";
    else if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') mapped += ' ';
    else mapped += c;
  }
  // Trimming follows the mapping so that control characters at the ends go as well: "\tTwain\n"
  // has become " Twain " and ends as "Twain".
  const size_t first = mapped.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  mapped = mapped.substr(first, mapped.find_last_not_of(' ') - first + 1);
  // Tested after trimming, so that " .. " is caught too. The length is saved before clearing
  // because it says how many wide dots to write.
  if (mapped == "." || mapped == "..") {
    const size_t dots = mapped.size();
    mapped.clear();
    for (size_t i = 0; i < dots; ++i) mapped += "\xEF\xBC\x8E";
  }
  // The cut comes last because the replacements lengthen the name: "AC/DC" grows from 5 bytes to
  // 7, each "/" taking 3.
  if (!AuthorNameFits(mapped)) mapped = std::string(kivo::CutUtf8(mapped, MaxAuthorNameBytes()));
  return mapped;
}

std::string NewCategoryName(const std::string& parentFolder) {
  const auto taken = [&](const std::string& name) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken. If the look
    // itself fails, the name counts as free and mkdir then reports the reason.
    return fs::exists(fs::symlink_status(WithSeparator(parentFolder) + name, ec));
  };
  if (!taken(kNewCategoryName)) return kNewCategoryName;
  for (int n = 1; n <= 9999; ++n) {
    const std::string name = std::string(kNewCategoryName) + " " + std::to_string(n);
    if (!taken(name)) return name;
  }
  return "";
}

TPathResult MakeNewCategory(const std::string& parentFolder) {
  std::string folder;
  int error = EEXIST;  // when every name is taken: the last one
  // A name found taken was made by another program since it was looked for, and the next look
  // goes past it; the bound only guards against a folder that keeps changing under the look.
  for (int attempt = 0; attempt < 1000 && error == EEXIST; ++attempt) {
    const std::string name = NewCategoryName(parentFolder);
    folder = WithSeparator(parentFolder) + (name.empty() ? std::string(kNewCategoryName) + " 9999" : name);
    if (name.empty()) break;
    // mkdir looks and creates in one step and fails with EEXIST on a taken name, where
    // create_directories would accept another program's folder as ours. Any other error, such as a
    // missing permission, ends the loop.
    if (::mkdir(folder.c_str(), 0777) == 0) return {true, folder, ""};
    error = errno;
  }
  return {false, folder, "\"" + folder + "\" could not be made.\r" + std::strerror(error)};
}

std::string AuthorFileName(const std::string& authorName) { return authorName + kAuthorFileExt; }

size_t MaxAuthorNameBytes() {
  // ".aphdb" takes 6 of the 255 bytes, leaving 249 less whatever the journal's name adds.
  return kMaxFileNameBytes - std::string_view(kAuthorFileExt).size() - kivo::JournalName("").size();
}

bool AuthorNameFits(const std::string& authorName) { return authorName.size() <= MaxAuthorNameBytes(); }

bool IsAuthorFileName(const std::string& fileName) {
  const std::string ext = kAuthorFileExt;
  return fileName.size() > ext.size() && fileName.compare(fileName.size() - ext.size(), ext.size(), ext) == 0;
}

std::string AuthorNameOf(const std::string& fileName) {
  return IsAuthorFileName(fileName) ? fileName.substr(0, fileName.size() - std::string(kAuthorFileExt).size()) : fileName;
}

namespace {

// The names of the author files directly in `folder` (without ".aphdb"), copies included.
std::vector<std::string> AuthorFileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, which the loop condition tests: an entry whose type cannot be read is
    // skipped without ending the listing.
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (IsAuthorFileName(name)) names.push_back(AuthorNameOf(name));
  }
  return names;
}

}  // namespace

std::vector<std::string> ListAuthorFiles(const std::string& folder) {
  std::vector<std::string> names = AuthorFileNamesIn(folder);
  std::erase_if(names, [](const std::string& name) { return ConflictCopyOwner(name).has_value(); });
  return names;
}

std::vector<TConflictCopyFile> ListConflictCopies(const std::string& folder) {
  std::vector<TConflictCopyFile> copies;
  // The owner is worked out before the name is moved into the result, so the order matters.
  for (std::string& name : AuthorFileNamesIn(folder))
    if (std::optional<std::string> owner = ConflictCopyOwner(name)) copies.push_back({std::move(name), std::move(*owner)});
  return copies;
}

int CountAuthorFiles(const std::string& folder) {
  // One read of the folder serves both the authors and the copies: the category tree counts
  // every folder it shows.
  std::vector<QString> authors;
  std::vector<QString> owners;
  for (const std::string& name : AuthorFileNamesIn(folder)) {
    if (std::optional<std::string> owner = ConflictCopyOwner(name)) owners.push_back(QString::fromStdString(*owner));
    else authors.push_back(QString::fromStdString(name));
  }
  int count = int(authors.size());
  // With authors "Twain" and "Poe" and copies owned by "twain" and "Wilde", the count is 3: the
  // first copy has its author there, the second adds a row. Two copies of one absent author add
  // two.
  for (const QString& owner : owners) {
    const bool ownerThere = std::any_of(authors.begin(), authors.end(), [&](const QString& author) {
      return author.compare(owner, Qt::CaseInsensitive) == 0;
    });
    if (!ownerThere) ++count;
  }
  return count;
}

bool AuthorFileExists(const std::string& folder, const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  // A conflict copy's file takes its name as well.
  const std::vector<std::string> names = AuthorFileNamesIn(folder);
  // QString compares whole Unicode characters without regard to case, so "É" and "é" match, which
  // a byte comparison would miss.
  return std::any_of(names.begin(), names.end(), [&](const std::string& present) {
    return QString::fromStdString(present).compare(wanted, Qt::CaseInsensitive) == 0;
  });
}

bool IsBlankText(const std::string& text) {
  // Empty text is blank as well. Without the unsigned cast, bytes of non-ASCII letters could be
  // negative and pass for blanks.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

TLibraryScan ScanLibrary(const std::string& programFolder) {
  TLibraryScan scan;
  ScanFolders(fs::path(WithSeparator(programFolder)), "", scan.Nodes, scan);
  return scan;
}

bool BinHoldsSomething(const std::string& binFolder) {
  std::error_code ec;
  for (fs::directory_iterator it(binFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsFolder(*it) && name[0] != '.') return true;
  }
  // Conflict copies count here even when no author lies beside them, so a bin holding just a copy
  // is not taken for empty.
  return CountAuthorFiles(binFolder) > 0;
}

TPathResult DeletePath(const std::string& path) { return Described(ShellDelete(path), "deleted", path); }

TPathResult MovePath(const std::string& source, const std::string& target) {
  return Described(ShellMove(source, target), "moved", source);
}

std::vector<TPathResult> MoveAuthors(const std::string& from, const std::string& to, const std::vector<std::string>& names) {
  std::vector<TPathResult> moved;
  moved.reserve(names.size());
  // The names are appended directly, so both folders must end with "/". A failed move does not
  // stop the ones after it.
  for (const std::string& name : names) moved.push_back(MovePath(from + AuthorFileName(name), to + AuthorFileName(name)));
  return moved;
}

TPathResult RenamePath(const std::string& source, const std::string& target) {
  return Described(ShellRename(source, target), "renamed", source);
}

TPathResult EmptyBin(const std::string& programFolder) {
  std::string bin = BinFolder(programFolder);
  bin.pop_back();
  std::error_code ec;
  TPathResult result{true, bin, ""};
  // A bin that is not there counts as emptied, and the next step creates it.
  if (fs::exists(bin, ec)) result = DeletePath(bin);
  fs::create_directories(bin, ec);
  // Checked just when the deletion succeeded, so that its own failure message is not replaced by
  // this one.
  if (result && !FolderExists(bin)) result = {false, bin, "\"" + bin + "\" could not be made.\r" + ec.message()};
  return result;
}

}  // namespace aphora
