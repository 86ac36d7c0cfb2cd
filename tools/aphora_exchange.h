// SPDX-License-Identifier: GPL-3.0-or-later
// The `aphora import` and `aphora export` commands: quotations in and out of the library in the
// formats of library/exchange.h, and fortune files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/exchange.h"

namespace aphora {

struct TExchangeCommand {
  std::vector<std::string> Files;          // import: the files, "-" for standard input
  std::optional<TExchangeFormat> Format;   // none: guessed from each file's content (import), fortune (export)
  std::string ProgramFolder;
  std::string CategoryPath;                // --category
  std::function<std::string()> Folder;     // the folder of --category: made when missing (import), existing (export)
  std::string Author;                      // export: only this author; import: fortune entries that name nobody,
                                           // and the author another author file is merged into
  std::string Output;                      // export: the file, "" for standard output
  bool Notes = false;                      // import: an e-reader's notes too
  bool Json = false;                       // say what was done as JSON
  TMadeByCommand* Made = nullptr;          // import: notes the folders and author files it makes
};

// Both return the command's exit code and throw TLibraryError for what they refuse.
int ImportCommand(const TExchangeCommand& command);
int ExportCommand(const TExchangeCommand& command);

// What every import says when it is done: the refused entries on standard error, the counts on
// standard output, then on standard error the author names that were filed under another name.
// Returns the exit code.
int ReportImport(const TImportResult& result, bool json);
// The warning for an input that was not UTF-8 and was read as Latin-1.
void SayReadAsLatin1(const std::string& path);

}  // namespace aphora
