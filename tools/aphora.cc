// SPDX-License-Identifier: GPL-3.0-or-later
// aphora: the quotation library in the terminal. A random quotation for the shell's start-up file,
// search, lists, adding a quotation from standard input, and fortune files in and out, all over
// the same library folder and author files that the Aphora program uses. Output is for people by
// default and JSON with --json.
//
// Exit codes: 0 done, 1 refused (bad name, nothing to choose from, a file or standard output that
// cannot be read or written), 2 the command line was wrong.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "library/backup.h"
#include "library/layout.h"
#include "library/quotecounts.h"
#include "library/quotes.h"
#include "library/search.h"
#include "platform/program.h"
#include "tools/aphora_exchange.h"
#include "tools/standardoutput.h"

namespace {

using namespace aphora;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// One row of the command table. Parse checks a command line against it and AllUsage prints it, so
// a new option has to be put both in Usage and in one of the sets. The sets hold the names with
// their dashes; --json and --help are missing from them because Parse handles those two for every
// command.
struct TCommandForm {
  const char* Name;
  const char* Usage;
  std::set<std::string> ValueOptions;
  std::set<std::string> SwitchOptions;
  // Bounds on the arguments that are not options. size_t(-1) is the largest size_t and so means no
  // upper limit.
  size_t MinArguments;
  size_t MaxArguments;
};

// The table is static because Parse hands out pointers into it (TArguments::Form) that are used
// until the command ends. A new row also needs its branch in Run. The search row allows zero
// arguments, since --author alone can be enough; Search itself refuses a query that is empty.
const std::vector<TCommandForm>& Commands() {
  static const std::vector<TCommandForm> commands = {
      {"random", "aphora random [--category PATH] [--author NAME] [--json]", {"--category", "--author"}, {}, 0, 0},
      {"search", "aphora search TEXT [--author NAME] [--category PATH] [--case-sensitive] [--whole-words] [--json]",
       {"--category", "--author"}, {"--case-sensitive", "--whole-words"}, 0, 1},
      {"list", "aphora list categories|authors [--category PATH] [--json]", {"--category"}, {}, 1, 1},
      {"add", "aphora add --author NAME --category PATH [--year N] [--rating N] [--json]   (the text on standard input)",
       {"--author", "--category", "--year", "--rating"}, {}, 0, 0},
      {"import-fortune", "aphora import-fortune FILE... --category PATH [--author NAME] [--json]",
       {"--category", "--author"}, {}, 1, size_t(-1)},
      {"export-fortune", "aphora export-fortune [--category PATH] [--author NAME] [--output FILE] [--json]",
       {"--category", "--author", "--output"}, {}, 0, 0},
      {"import", "aphora import FILE... [--format fortune|clippings|csv|json|aphdb] --category PATH [--author NAME] [--notes] [--json]",
       {"--format", "--category", "--author"}, {"--notes"}, 1, size_t(-1)},
      {"export", "aphora export [--format fortune|csv|json|markdown|html] [--category PATH] [--author NAME] [--output FILE] [--json]",
       {"--format", "--category", "--author", "--output"}, {}, 0, 0},
      {"backup", "aphora backup FILE [--json]", {}, {}, 1, 1},
      {"restore", "aphora restore FILE [--into CATEGORY] [--json]", {"--into"}, {}, 1, 1},
  };
  return commands;
}

std::string AllUsage() {
  std::string usage;
  for (const TCommandForm& form : Commands()) usage += "  " + std::string(form.Usage) + "\n";
  return usage + "  aphora --help   (or -h)\n  aphora --version\n";
}

const char* const kHelpText =
    "\n"
    "The library is the one the Aphora program uses: $APHORA_HOME when set, else\n"
    "$XDG_DATA_HOME/Aphora (~/.local/share/Aphora). A category PATH names nested categories\n"
    "with \"/\" (\"Poets/Romantic\"); without --category a command covers every category.\n"
    "A year below 0 is a year BC. Run \"man aphora\" for more.\n";

// Deliberately no std::exception: main catches it on its own, prints a usage with it and exits
// with 2.
struct UsageError {
  std::string Message;
  std::string Usage;  // the command's form, or "" for all of them
};

// For a command line that is well formed but cannot be carried out. It reaches main's handler for
// std::exception, which prints the message without a usage and exits with 1.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TArguments {
  const TCommandForm* Form = nullptr;
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Values;
  std::set<std::string> Switches;
  bool Json = false;
  bool Help = false;  // the command's usage was asked for: nothing else is checked or done

  // Gives "" both for an option left out and for one given an empty value. Where the difference
  // matters, ask Has as well, as Restore does for --into.
  std::string Value(const std::string& name) const {
    const auto it = Values.find(name);
    return it == Values.end() ? "" : it->second;
  }
  bool Has(const std::string& name) const { return Values.count(name) || Switches.count(name); }
};

// Needs at least one element, as args[0] is read unchecked; Run makes sure of that. Throws
// UsageError at the first thing that does not fit the command's form.
TArguments Parse(const std::vector<std::string>& args) {
  TArguments parsed;
  const auto form = std::find_if(Commands().begin(), Commands().end(), [&](const TCommandForm& f) { return args[0] == f.Name; });
  if (form == Commands().end()) throw UsageError{"unknown command \"" + args[0] + "\"", ""};
  parsed.Form = &*form;
  // --help counts only before "--", so "search -- --help" looks for that text. It is found ahead
  // of the other checks: "add --bogus --help" prints the usage and does not complain about
  // --bogus.
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  parsed.Help = std::find(args.begin(), optionsEnd, "--help") != optionsEnd;
  if (parsed.Help) return parsed;
  bool onlyArguments = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only a double dash begins an option. A lone "-" or a text such as "-x" is an ordinary
    // argument, and after "--" everything is.
    if (onlyArguments || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      parsed.Positional.push_back(arg);
    } else if (arg == "--") {
      onlyArguments = true;
    } else if (arg == "--json") {
      parsed.Json = true;
    } else if (form->SwitchOptions.count(arg)) {
      parsed.Switches.insert(arg);
    } else if (form->ValueOptions.count(arg)) {
      // The next word is taken as the value whatever it looks like, which is how "--year -44" gets
      // its negative number. A second use of the same option is refused, while a repeated switch
      // changes nothing.
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value", form->Usage};
      if (parsed.Values.count(arg)) throw UsageError{arg + " given twice", form->Usage};
      parsed.Values[arg] = args[++i];
    } else {
      throw UsageError{"unknown option " + arg, form->Usage};
    }
  }
  // Counted after the loop, because options and arguments may be mixed in any order; an unknown
  // option is therefore reported before a missing argument.
  if (parsed.Positional.size() < form->MinArguments || parsed.Positional.size() > form->MaxArguments)
    throw UsageError{parsed.Positional.size() < form->MinArguments ? "missing argument" : "too many arguments",
                     form->Usage};
  return parsed;
}

// The whole text must be the number: for "12abc" stoll stops after 2 of 5 characters, so used
// differs from the size and the value is refused. Text without digits, or a number too large for
// long long, throws and leaves used at 0. An empty text would then match its own size of 0, hence
// the separate test for it. The range check comes before the cast, so the cast loses nothing.
int32_t NumberOption(const TArguments& args, const std::string& name, int32_t min, int32_t max) {
  const std::string text = args.Value(name);
  size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.empty() || used != text.size() || value < min || value > max)
    throw UsageError{name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                     args.Form->Usage};
  return int32_t(value);
}

// One line: messages that carry line breaks of their own are joined.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

// ---- the library ----

std::string Library() { return ProgramFolder(); }

// The folder of --category, which must exist for commands that only read.
std::string ExistingScope(const TArguments& args) {
  const std::string path = args.Value("--category");
  const std::string folder = CategoryFolderOf(Library(), path);
  if (!FolderExists(folder)) {
    // The folder returned here does not exist. Callers go on with it and find nothing, so a
    // library not yet begun gives an empty list and no error about a category.
    if (folder == CategoriesFolder(Library())) return folder;  // an empty library: nothing in scope
    throw ToolError("There is no category \"" + path + "\".");
  }
  return folder;
}

// Only works out the path and checks nothing on the disk, so it can also be asked before the
// folder is made.
std::string ScopeFolder(const TArguments& args) { return CategoryFolderOf(Library(), args.Value("--category")); }

// What an import makes on its way to the folder of --category, to be taken away again when it fails.
TMadeByCommand MadeByImport(const TArguments& args) {
  // Exchange calls this before the import starts, while the folders that WritableScope may create
  // are not made yet.
  return TMadeByCommand({DataFolder(Library()), CategoriesFolder(Library()), BinFolder(Library()), ScopeFolder(args)});
}

// The folder of --category, made (with the library's folders) when missing.
std::string WritableScope(const TArguments& args) {
  const std::string folder = ScopeFolder(args);
  std::error_code ec;
  // The category is tried only when the library's own folders are there; if they are not, ec stays
  // clear and the message carries no reason. Success is judged by whether the folder exists in the
  // end, and ec only supplies the wording.
  const bool library = CreateLibraryFolders(Library());
  if (library) fs::create_directories(folder, ec);
  if (!library || !FolderExists(folder))
    throw ToolError("The category folder \"" + folder + "\" could not be made" + (ec ? ": " + ec.message() : "") + ".");
  return folder;
}

std::string CheckedAuthorName(const std::string& name) {
  if (const auto problem = AuthorNameProblem(name)) throw ToolError(problem->Text);
  return name;
}

// ---- commands ----

int Random(const TArguments& args) {
  const std::string scope = ExistingScope(args);
  const std::vector<TAuthorRef> authors = AuthorsBelow(Library(), scope, args.Value("--author"));
  // Seeded afresh in each run, with four values that seed_seq spreads over the generator's much
  // larger state.
  std::random_device source;
  std::seed_seq seed{source(), source(), source(), source()};
  std::mt19937_64 generator(seed);
  // The counts remembered from earlier runs spare opening every author file (a shell's start-up
  // file runs this often); a draw over the whole library also forgets the files that are gone.
  TQuoteCounts counts(QuoteCountCacheFile(Library()));
  const std::optional<TRandomQuote> drawn = DrawRandomQuote(authors, generator, &counts);
  // The flag is true only when neither --category nor --author narrowed the draw. A narrowed list
  // of authors lacks files that still exist, and their counts must not be dropped. Saving comes
  // before the check for an empty draw, so the counts are kept even when the command then fails.
  counts.Save(scope == CategoriesFolder(Library()) && args.Value("--author").empty());
  if (!drawn) throw ToolError("There are no quotations to choose from.");
  // Turns the stored line breaks into plain ones for output; Add does the reverse with
  // StoredLineBreaks before it stores a text.
  const std::string text = PlainLineBreaks(drawn->Quote.Text);
  if (args.Json) {
    std::cout << Json{{"text", text},
                      {"author", drawn->Author.Name},
                      {"category", drawn->Author.Category},
                      {"year", drawn->Quote.Year},
                      {"rating", drawn->Quote.Rating}}
                     .dump(2)
              << '\n';
  } else {
    std::cout << text << "\n-- " << drawn->Author.Name << '\n';
  }
  return 0;
}

int List(const TArguments& args) {
  const std::string what = args.Positional[0];
  const std::string scope = ExistingScope(args);
  Json json = Json::array();
  if (what == "categories") {
    for (const std::string& category : CategoriesBelow(Library(), scope)) {
      if (args.Json) json.push_back(category);
      else std::cout << category << '\n';
      // Checked after every line, so that a long list ends as soon as its reader has closed the
      // pipe. With --json nothing is written inside the loop, and the check in main covers the
      // output.
      tools::ThrowOnWriteError();
    }
  } else if (what == "authors") {
    for (const TAuthorRef& author : AuthorsBelow(Library(), scope)) {
      if (args.Json) json.push_back(Json{{"name", author.Name}, {"category", author.Category}});
      else std::cout << author.Name << " (" << author.Category << ")\n";
      tools::ThrowOnWriteError();
    }
  } else {
    // Reached after the scope was looked up, so a missing category is reported before a wrong word
    // here.
    throw UsageError{"list what: \"categories\" or \"authors\"", args.Form->Usage};
  }
  if (args.Json) std::cout << json.dump(2) << '\n';
  return 0;
}

// The same walk as the search window's, so the same hits in the same order.
int Search(const TArguments& args) {
  TSearchQuery query;
  query.Folder = ExistingScope(args);
  query.AuthorName = args.Value("--author");
  query.Text = args.Positional.empty() ? "" : args.Positional[0];
  query.CaseSensitive = args.Has("--case-sensitive");
  query.WholeWords = args.Has("--whole-words");
  // An empty TEXT is treated like none at all, since both leave query.Text empty.
  if (query.Empty()) throw UsageError{"search needs a TEXT or an --author", args.Form->Usage};
  Json json = Json::array();
  int unreadable = 0;
  TSearchEvents events;
  // A search of a large library ends at the first hit that cannot be written.
  std::atomic<bool> stop = false;
  events.Found = [&](TSearchHit&& hit) {
    // hit.Category is joined to the library folder to form a full path, which CategoryPathOf turns
    // into the category's path for display.
    const std::string category = CategoryPathOf(Library(), Library() + hit.Category);
    if (args.Json) {
      Json item{{"kind", hit.Kind == shAuthor ? "author" : "quote"}, {"author", hit.Author}, {"category", category}};
      // A hit on an author's name has no quotation, so its JSON object lacks the keys text, year
      // and rating.
      if (hit.Kind == shQuote) {
        item["text"] = PlainLineBreaks(hit.Text);
        item["year"] = hit.Year;
        item["rating"] = hit.Rating;
      }
      json.push_back(std::move(item));
    } else if (hit.Kind == shAuthor) {
      std::cout << hit.Author << " (" << category << ")\n";
    } else {
      std::cout << PlainLineBreaks(hit.Text) << "\n-- " << hit.Author << " (" << category << ")\n\n";
    }
    // Sets the flag that SearchLibrary was given instead of throwing out of the callback. The
    // failed write is then reported by the check in main.
    if (tools::WriteFailed()) stop = true;
  };
  events.Unreadable = [&](const std::string& path, const std::string& message) {
    ++unreadable;
    std::cerr << "aphora: " << path << " could not be read: " << OneLine(message) << '\n';
  };
  SearchLibrary(Library(), query, events, stop);
  if (args.Json) std::cout << json.dump(2) << '\n';
  // A file that cannot be read does not end the search: the hits from the others are printed, and
  // status 1 tells a script that the result is incomplete.
  return unreadable == 0 ? 0 : 1;
}

// The options, the name and the numbers are checked before standard input is read, so a wrong
// command line fails at once and does not first wait for a text.
int Add(const TArguments& args) {
  if (!args.Has("--author") || !args.Has("--category")) throw UsageError{"--author and --category are needed", args.Form->Usage};
  const std::string name = CheckedAuthorName(args.Value("--author"));
  TQuote quote;
  if (args.Has("--year")) quote.Year = NumberOption(args, "--year", -99999, 99999);
  if (args.Has("--rating")) quote.Rating = NumberOption(args, "--rating", 0, 100);
  const std::string input(std::istreambuf_iterator<char>(std::cin), {});
  bool latin1 = false;
  const std::string text = QuoteTextKey(DecodeText(input, &latin1));
  if (text.empty()) throw ToolError("The quotation on standard input is blank; nothing was added.");
  // Said only after the blank check, so that refused input gets a single message.
  if (latin1) SayReadAsLatin1("standard input");
  quote.Text = StoredLineBreaks(text);

  // Unlike in the reading commands, the folder need not exist: AddQuote reports through
  // NewCategory whether the category is new.
  const std::string folder = CategoryFolderOf(Library(), args.Value("--category"));
  const TAddedQuote added = AddQuote(Library(), folder, name, quote);
  // Taken from the file that was written and not from --author, so the output names the author as
  // filed.
  const std::string author = AuthorNameOf(fs::path(added.File).filename().string());
  const std::string category = CategoryPathOf(Library(), folder);
  if (args.Json) {
    std::cout << Json{{"author", author}, {"category", category}, {"new_author", added.NewAuthor},
                      {"new_category", added.NewCategory}}
                     .dump(2)
              << '\n';
  } else {
    std::cout << "Added a quotation by " << author << " to " << category << (added.NewAuthor ? " (a new author)" : "") << ".\n";
  }
  return 0;
}

// The whole library into one archive, and an empty library (or one category) filled from one.
int Backup(const TArguments& args) {
  const std::string archive = args.Positional[0];
  const TBackupResult result = WriteBackup(Library(), archive);
  if (args.Json) std::cout << Json{{"folders", result.Folders}, {"files", result.Files}, {"bytes", result.Bytes}, {"output", archive}}.dump(2) << '\n';
  else std::cout << "Backed up " << result.Files << (result.Files == 1 ? " file" : " files") << " in " << result.Folders
                 << (result.Folders == 1 ? " folder" : " folders") << " to " << archive << ".\n";
  return 0;
}

int Restore(const TArguments& args) {
  // Without this check an empty value would look the same as no --into to RestoreBackup, and a
  // restore meant for one category would be run as one without a category.
  if (args.Has("--into") && args.Value("--into").empty()) throw UsageError{"--into needs a category", args.Form->Usage};
  std::string failedFolder, reason;
  if (!CreateLibraryFolders(Library(), &failedFolder, &reason))
    throw ToolError("The library folder \"" + failedFolder + "\" could not be made: " + reason);
  const TRestoreResult result = RestoreBackup(Library(), args.Positional[0], args.Value("--into"));
  if (args.Json) std::cout << Json{{"folders", result.Folders}, {"files", result.Files}}.dump(2) << '\n';
  else std::cout << "Restored " << result.Files << (result.Files == 1 ? " file" : " files") << " and " << result.Folders
                 << (result.Folders == 1 ? " folder" : " folders") << ".\n";
  return 0;
}

// import and export, in tools/aphora_exchange.cc, with this command line's scope; import-fortune and
// export-fortune are an import and an export whose format is fixed.
int Exchange(const TArguments& args) {
  const std::string name = args.Form->Name;
  TExchangeCommand command;
  command.Files = args.Positional;
  // The forms of these two commands have no --format, so Parse refuses it and the fixed format
  // cannot be replaced below.
  if (name == "import-fortune" || name == "export-fortune") command.Format = TExchangeFormat::Fortune;
  // The assignment inside the condition is intended: an unknown name gives an empty optional and
  // is refused. Without --format the field stays empty for the general commands; ExportCommand
  // then takes Fortune, and an import passes the empty value on to ImportFileBytes.
  if (args.Has("--format") && !(command.Format = ExchangeFormatNamed(args.Value("--format"))))
    throw UsageError{"unknown format \"" + args.Value("--format") + "\"", args.Form->Usage};
  command.ProgramFolder = Library();
  command.CategoryPath = args.Value("--category");
  command.Author = args.Value("--author");
  command.Output = args.Value("--output");
  command.Notes = args.Has("--notes");
  command.Json = args.Json;
  if (name == "export" || name == "export-fortune") {
    // Called by ExportCommand, so a missing category is reported from there. Capturing args by
    // reference is fine because the command runs before this function returns.
    command.Folder = [&] { return ExistingScope(args); };
    return ExportCommand(command);
  }
  // The exemption holds only for an explicit "--format json"; a JSON file given without --format
  // still needs --category.
  if (!args.Has("--category") && command.Format != TExchangeFormat::Json) throw UsageError{"--category is needed", args.Form->Usage};
  if (args.Has("--author")) CheckedAuthorName(command.Author);
  // Creates folders, so it is handed over as a function and not called here. For formats other
  // than fortune, ImportCommand calls it after reading every input, and an unreadable file leaves
  // no new category behind.
  command.Folder = [&] { return WritableScope(args); };
  TMadeByCommand made = MadeByImport(args);
  command.Made = &made;
  // Any exception takes back what the import made and is then passed on unchanged for main to
  // report. Quotations that are merely refused do not throw: ReportImport returns 1 and what was
  // added stays.
  try {
    return ImportCommand(command);
  } catch (...) {
    made.Undo();
    throw;
  }
}

int Run(const std::vector<std::string>& argv) {
  // With an empty message main prints only the usage of all commands, and the exit code is 2.
  if (argv.empty()) throw UsageError{"", ""};
  if (argv[0] == "--help" || argv[0] == "-h" || argv[0] == "help") {
    std::cout << "aphora: the Aphora quotation library in the terminal.\n\nusage:\n" << AllUsage() << kHelpText;
    return 0;
  }
  if (argv[0] == "--version") {
    std::cout << "aphora (Aphora) " APHORA_VERSION "\n";
    return 0;
  }
  // Must come after --help, -h and --version, which also begin with a dash, and before Parse,
  // which would call the word an unknown command.
  if (argv[0].starts_with("-")) throw UsageError{"unrecognized option '" + argv[0] + "'", ""};
  const TArguments args = Parse(argv);
  if (args.Help) {
    std::cout << "usage: " << args.Form->Usage << '\n';
    return 0;
  }
  const std::string name = args.Form->Name;
  if (name == "random") return Random(args);
  if (name == "search") return Search(args);
  if (name == "list") return List(args);
  if (name == "add") return Add(args);
  if (name == "import" || name == "import-fortune" || name == "export" || name == "export-fortune") return Exchange(args);
  if (name == "backup") return Backup(args);
  if (name == "restore") return Restore(args);
  // Parse has already refused names that are not in the table, so this is reached only by a row of
  // Commands() that has no branch above.
  throw UsageError{"unknown command \"" + name + "\"", ""};
}

}  // namespace

int main(int argc, char** argv) {
  tools::CheckStandardOutput();
  try {
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    // Inside the try, so that output which fails only at the end turns a finished command into
    // exit code 1.
    tools::ThrowOnWriteError(true);
    return status;
  } catch (const UsageError& e) {
    if (!e.Message.empty()) std::cerr << "aphora: " << OneLine(e.Message) << '\n';
    if (e.Usage.empty()) std::cerr << "usage:\n" << AllUsage();
    else std::cerr << "usage: " << e.Usage << '\n';
    return 2;
  } catch (const std::exception& e) {
    // Results already printed are pushed out first, so that they stand before the message when
    // both streams go to the same terminal.
    std::cout.flush();
    std::cerr << "aphora: " << OneLine(e.what()) << '\n';
    return 1;
  }
}
