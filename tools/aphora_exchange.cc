// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/aphora_exchange.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "library/clippings.h"
#include "platform/atomicfile.h"
#include "platform/inputstream.h"
#include "tools/standardoutput.h"

namespace aphora {

namespace {

constexpr size_t kInputLimit = size_t(256) << 20;

std::string Plural(size_t count, const char* one) { return std::to_string(count) + " " + one + (count == 1 ? "" : "s"); }

std::string ReadInput(const std::string& path) {
  std::string bytes, reason;
  if (!ReadInputStream(path, kInputLimit, [&](std::string_view piece) { bytes.append(piece); }, &reason))
    throw TLibraryError("The file \"" + path + "\" cannot be read: " + reason + ".");
  return bytes;
}


}  // namespace

void SayReadAsLatin1(const std::string& path) { std::cerr << "aphora: " << path << " is not UTF-8; it was read as Latin-1.\n"; }

int ReportImport(const TImportResult& result, bool json) {
  for (const std::string& refused : result.Refused) std::cerr << "aphora: not imported: " << refused << '\n';
  if (json) {
    std::cout << nlohmann::ordered_json{{"added", result.Added},
                                        {"skipped", result.Skipped},
                                        {"refused", result.Refused.size()},
                                        {"new_authors", result.CreatedAuthors}}
                     .dump(2)
              << '\n';
  } else {
    std::cout << "Added " << Plural(size_t(result.Added), "quotation") << ", skipped " << result.Skipped << " already there";
    if (!result.Refused.empty()) std::cout << ", refused " << result.Refused.size();
    std::cout << ".\n";
  }
  // Where the quotations of a name that could not be a file name went, after the summary they
  // belong to.
  if (!result.RenamedAuthors.empty()) std::cout.flush();
  for (const auto& [written, filed] : result.RenamedAuthors)
    std::cerr << "aphora: \"" << written << "\" is filed as \"" << filed << "\"\n";
  return result.Refused.empty() ? 0 : 1;
}

int ImportCommand(const TExchangeCommand& command) {
  const std::string defaultAuthor = command.Author.empty() ? "Unknown" : command.Author;
  TImportResult result;
  if (command.Format == TExchangeFormat::Fortune) {
    result = ImportFortuneInputs(command.Files, kInputLimit, command.Folder, defaultAuthor, SayReadAsLatin1, {}, command.Made);
  } else {
    // Every file is read before anything is written, so that a file that cannot be read changes nothing.
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const std::string& path : command.Files) inputs.emplace_back(path, ReadInput(path));
    const std::string folder = command.Folder();
    for (const auto& [path, bytes] : inputs) {
      bool readAsLatin1 = false;
      AddImportResult(result, ImportFileBytes(command.ProgramFolder, folder, path, bytes, command.Format, command.Notes,
                                    command.Author, &readAsLatin1, command.Made));
      if (readAsLatin1) SayReadAsLatin1(path);
    }
  }
  return ReportImport(result, command.Json);
}

int ExportCommand(const TExchangeCommand& command) {
  const std::vector<TAuthorRef> authors = AuthorsBelow(command.ProgramFolder, command.Folder(), command.Author);
  const TExchangeFormat format = command.Format.value_or(TExchangeFormat::Fortune);
  if (format == TExchangeFormat::Clippings) throw TLibraryError("Clippings files are written by e-readers; they can only be imported.");
  if (format == TExchangeFormat::Aphdb) throw TLibraryError("Author files are the library's own; they can only be merged by an import.");
  if (format == TExchangeFormat::Fortune && command.Output.empty()) {
    // One author at a time, so that an export of any size holds one author's quotations at once;
    // a closed pipe ends it at the author it refused.
    WriteFortuneOf(authors, [](std::string_view part) {
      std::cout << part;
      tools::ThrowOnWriteError();
    });
    tools::ThrowOnWriteError(true);
    return 0;
  }
  std::string text;
  size_t count = 0;
  if (format == TExchangeFormat::Fortune) {
    count = WriteFortuneOf(authors, [&text](std::string_view part) { text += part; });
  } else {
    const std::vector<TExchangeQuote> quotes = QuotationsOf(authors, command.CategoryPath);
    count = quotes.size();
    if (format == TExchangeFormat::Csv) text = WriteCsv(quotes);
    else if (format == TExchangeFormat::Json) text = WriteJson(quotes);
    else if (format == TExchangeFormat::Markdown) text = WriteMarkdown(quotes);
    else text = WriteHtml(quotes);
  }
  if (command.Output.empty()) {
    // A full disk or a closed pipe shows only when the bytes are flushed; the error then reads as
    // every other command's.
    std::cout << text;
    tools::ThrowOnWriteError(true);
    return 0;
  }
  std::string error;
  if (!WriteFileAtomically(command.Output, text, &error))
    throw TLibraryError("\"" + command.Output + "\" could not be written: " + error);
  if (command.Json) std::cout << nlohmann::ordered_json{{"exported", count}, {"output", command.Output}}.dump(2) << '\n';
  else std::cout << "Wrote " << Plural(count, "quotation") << " to " << command.Output << ".\n";
  return 0;
}

}  // namespace aphora
