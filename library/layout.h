// SPDX-License-Identifier: GPL-3.0-or-later
// The quote library on disk. Below the program folder lie the data root "Aphora", the parent of all
// categories "Aphora/Categories" and the bin "Aphora/Deleted". Categories are folders, nested at any
// depth; each author is one database file, author name + ".aphdb", in its category's folder.
// Deleted categories and authors are moved into the bin, side by side, and can be moved back.
//
// Paths use "/" as the separator; folder paths end with it. Names typed by the user (categories,
// authors) are single folder or file names: ChildPath refuses any name that could leave its folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"

namespace aphora {

// What a folder of the category tree is, decided by its name alone, letter case included.
enum TCategKind { ckDataRoot = 0, ckCategoriesRoot = 1, ckCategory = 2, ckDeletedBin = 3 };

inline constexpr const char* kDataRootName = "Aphora";
inline constexpr const char* kCategoriesName = "Categories";
inline constexpr const char* kDeletedName = "Deleted";
inline constexpr const char* kAuthorFileExt = ".aphdb";
inline constexpr const char* kNewCategoryName = "New Category";

TCategKind CategKindOf(const std::string& folderName);

std::string DataFolder(const std::string& programFolder);        // "Aphora/"
std::string CategoriesFolder(const std::string& programFolder);  // "Aphora/Categories/"
std::string BinFolder(const std::string& programFolder);         // "Aphora/Deleted/"
// Creates the three folders with any missing parents; false when one cannot be made, with that
// folder and the reason (no permission, a file in the way) in `failedFolder` and `reason`.
bool CreateLibraryFolders(const std::string& programFolder, std::string* failedFolder = nullptr,
                          std::string* reason = nullptr);

// The tree path of a node: the names from the top level down to the node, each followed by "/".
std::string TreePath(const std::vector<std::string>& names);
// The folder of a node: the program folder followed by its tree path.
std::string NodeFolder(const std::string& programFolder, const std::string& treePath);
// A tree path that contains "/Deleted" (letter case included) lies in the bin: its category is not
// counted and takes no commands other than being moved.
bool LiesInBin(const std::string& treePath);

// A name that can be one folder or file name inside its parent: not empty, no "/" or NUL, not "."
// or "..".
bool IsValidName(const std::string& name);
// `folder` (ending with "/") + `name`, or "" when the name is not a valid name.
std::string ChildPath(const std::string& folder, const std::string& name);

// The library's messages are marked with KIVO_TEXT in the context "TLibrary" for the windows'
// translations (the library itself has no Qt).
// A library message in the user's language, with its arguments in place (their own text is not
// translated).
std::string LibraryText(std::string_view pattern, std::initializer_list<std::string_view> args = {});

// The author a quotation without one is filed under, in the windows and in every import.
inline constexpr const char* kUnknownAuthor = "Unknown";

// What the windows, and the `aphora` command, say about names that cannot be used.
inline constexpr const char* kBlankAuthorNameText =
    KIVO_TEXT("TLibrary", "The authors name cannot be blank. Please enter a name.");
inline constexpr const char* kBlankAuthorNameTopic = "Application Dialog Messages\\Author name is missing.htm";
inline constexpr const char* kInvalidAuthorNameText =
    KIVO_TEXT("TLibrary",
                      "The authors name cannot contain \"/\" or be \".\" or \"..\". Please enter a different name.");
inline constexpr const char* kInvalidAuthorNameTopic = "Application Dialog Messages\\Author name is invalid.htm";
inline constexpr const char* kLongAuthorNameText =
    KIVO_TEXT("TLibrary", "The authors name is too long. Please enter a shorter name.");
inline constexpr const char* kReservedCategoryNameText =
    KIVO_TEXT("TLibrary",
                      "The category name cannot be \"Aphora\", \"Categories\" or \"Deleted\". Please enter a different name.");
inline constexpr const char* kInvalidCategoryNameText =
    KIVO_TEXT("TLibrary",
                      "The category name cannot contain \"/\" or be \".\" or \"..\". Please enter a different name.");
inline constexpr const char* kInvalidCategoryNameTopic = "Application Dialog Messages\\Category name is invalid.htm";

// Why a typed author name cannot name an author file, with the help page that explains it.
struct TNameProblem {
  const char* Text;
  const char* Topic;
};
// Nothing when `name` can be an author's name; otherwise the first that applies of: blank, not a
// single file name (it would be a path), too long for a file name.
std::optional<TNameProblem> AuthorNameProblem(const std::string& name);
// The author name under which a name read from another program's file is filed, so that an
// import never refuses a name: "/" becomes "∕" (U+2215 DIVISION SLASH), NUL and the other control
// characters become blanks, blanks around the name are dropped, "." and ".." become "．" and
// "．．" (U+FF0E FULLWIDTH FULL STOP), and a name too long for a file name is cut at a character
// boundary. A name that is already a good author name is given back unchanged; "" stays "".
std::string FileableAuthorName(std::string_view name);

// "New Category", or "New Category " and the first number from 1 to 9999 that is free in the
// folder; "" when all are taken.
std::string NewCategoryName(const std::string& parentFolder);

std::string AuthorFileName(const std::string& authorName);  // name + ".aphdb"
// The longest file name the file systems take, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;
// The longest author name, in bytes: its file name (name + ".aphdb") leaves room for the name of
// the journal the engine keeps beside the file while it writes, which would not fit otherwise.
size_t MaxAuthorNameBytes();
// The author's name is no longer than that.
bool AuthorNameFits(const std::string& authorName);
bool IsAuthorFileName(const std::string& fileName);          // ends with ".aphdb", has a name before it
std::string AuthorNameOf(const std::string& fileName);       // without ".aphdb"
// The authors whose files lie directly in `folder`, in the file system's order. Only plain files
// count: folders and links named like author files cannot be opened as authors. A sync tool's
// conflict copy (library/conflictcopy.h) is no author and is left out; ListConflictCopies gives them.
std::vector<std::string> ListAuthorFiles(const std::string& folder);
// A conflict copy lying in a folder: its own name (the file name without ".aphdb") and the author
// it belongs to.
struct TConflictCopyFile {
  std::string Name;
  std::string Owner;
};
// The conflict copies directly in `folder`, in the file system's order.
std::vector<TConflictCopyFile> ListConflictCopies(const std::string& folder);
// The rows the author list shows for `folder`: its authors, and the conflict copies whose author
// does not lie there (a copy in the bin, say), which have no author to be shown under.
int CountAuthorFiles(const std::string& folder);
// An author of that name has a file in `folder`, letter case aside, as author names are compared.
bool AuthorFileExists(const std::string& folder, const std::string& name);
// Every character is a blank or a control character: such a text names nothing.
bool IsBlankText(const std::string& text);
// The path names a folder, or a plain file (links followed); false on any error.
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);

// One folder of the category tree, with its children in the file system's order.
struct TFolderNode {
  std::string Name;
  TCategKind Kind = ckCategory;
  std::string TreePath;
  std::vector<TFolderNode> Children;
};

struct TLibraryScan {
  std::vector<TFolderNode> Nodes;  // the folders directly below the program folder
  std::string BinTreePath;         // the last "Deleted" folder met while scanning; "" when none
  int CategoryCount = 0;           // category folders outside the bin
};

// Every folder below the program folder, recursively, skipping names that begin with "." and
// links to folders (which could lead back up and never end).
TLibraryScan ScanLibrary(const std::string& programFolder);

// The bin holds something when it has a child folder or an author file.
bool BinHoldsSomething(const std::string& binFolder);

// What one of the library's file operations did. It shows nothing itself: on failure `Message` is
// what to tell the user ("\"<path>\" could not be moved." CR and the reason), and the window that
// asked shows it, as the shell showed its own.
struct TPathResult {
  bool Ok = false;
  std::string Path;     // where a moved or renamed item landed (a taken name gives it a new one: "Name (2)")
  std::string Message;  // why it failed, in words for the user
  explicit operator bool() const { return Ok; }
};

// Makes a new, empty category folder in `parentFolder` under the name NewCategoryName gives; its
// path is the result's. Another program may make one at the same moment and take that name first:
// the next free name is taken then, so each program gets a category of its own.
TPathResult MakeNewCategory(const std::string& parentFolder);

TPathResult DeletePath(const std::string& path);
TPathResult MovePath(const std::string& source, const std::string& target);
TPathResult RenamePath(const std::string& source, const std::string& target);
// Moves the files of the authors `names` from the category folder `from` into `to`, each as
// MovePath does (a taken name gives the moved one a new name); one result for each name, in order.
std::vector<TPathResult> MoveAuthors(const std::string& from, const std::string& to, const std::vector<std::string>& names);

// Erases the bin with everything in it, for good, and creates it again empty.
TPathResult EmptyBin(const std::string& programFolder);

}  // namespace aphora
