// SPDX-License-Identifier: GPL-3.0-or-later
// kivodb: the command-line tool over a KivoDB database file. It creates databases, tables and
// indexes, shows the schema, adds, lists (in an index's order, through a filter), finds, changes
// and deletes records, and checks a file for damage. Records are read and written through the
// engine's table cursor, as programs use it, and travel as JSON, one object a line, so scripts
// can read and write them.
//
// A database can be created compressed and encrypted. The password of an encrypted database comes
// from "--password P" or, kept out of the process list, from the environment variable
// KIVODB_PASSWORD; it is never printed.
//
// Exit codes: 0 done, 1 the database refused, the input was bad or standard output could not be
// written, 2 the command line was wrong.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <cryptopp/misc.h>

#include "engine/check.h"
#include "engine/database.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/format.h"
#include "engine/kivotable.h"
#include "engine/medium.h"
#include "engine/table.h"
#include "tools/kivojson.h"
#include "tools/standardoutput.h"

namespace {

using kivo::TFieldLayout;
using kivo::TKDOpenTable;
using kivo::TKivoTable;
using namespace kivodb;

// ---- errors ----

// The command line does not match the command's form: exit 2 with the command's usage line.
struct UsageError {
  std::string message;  // may be empty
  std::string usage;
};

// ---- output ----

void PrintJson(const OrderedJson& value) {
  // Damaged or foreign text may not be valid UTF-8; it is shown with replacement characters.
  std::cout << value.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  tools::ThrowOnWriteError();
}

// ---- the password ----

// The password of the command's database, wiped when the tool ends.
struct Password {
  std::optional<std::string> value;
  bool onCommandLine = false;
  ~Password() {
    if (value) CryptoPP::SecureWipeBuffer(value->data(), value->size());
  }
};
Password g_password;

// The engine asks when it opens an encrypted database; with no password known the answer is a
// cancel, which the engine refuses with "Access denied", as it does a wrong password.
bool AnswerPassword(const std::string&, std::string& password) {
  if (!g_password.value) return false;
  password = *g_password.value;
  return true;
}

// ---- opening ----

// Opens the table of the cursor's database in the order given (empty: the primary index, if any).
void OpenNamedCursor(TKivoTable& table, const std::string& tableName, const std::string& index) {
  table.OnPassword = AnswerPassword;
  table.SetTableName(tableName);
  table.SetIndexName(index);
  table.Open();
}

// The cursor over a table, open in the order given (empty: the primary index, if any).
void OpenCursor(TKivoTable& table, const std::string& file, const std::string& tableName,
                const std::string& index = "") {
  table.SetDatabaseName(file);
  OpenNamedCursor(table, tableName, index);
}

// A cursor for one read of many records: the table list, the open and every record read after
// them see one state of the file under one read lock, instead of a lock, a journal check and a
// look at the file's stamp for each record. Other programs' commits wait until it is gone.
struct ReadingCursor {
  ReadingCursor(const std::string& file, const std::string& tableName, const std::string& index = "")
      : reading(table, file) {
    OpenNamedCursor(table, tableName, index);
  }
  TKivoTable table;
  kivo::TKivoReadScope reading;
};

// Runs the posts under one update of the cursor: the file stays locked from its start to its end,
// so no other writer comes between them; the update reads the table afresh when it starts and
// makes the file durable once at its end. After a failure the posts made so far stay, and are
// flushed too; after a failed write to the file (a full disk) the engine has undone the whole run
// instead. The command reports the failure once, and the flush's own failure only when it says
// something else.
template <class Posts>
void InOneUpdate(TKivoTable& table, Posts posts) {
  table.BeginUpdate();
  try {
    posts();
  } catch (const std::exception& failure) {
    try {
      table.EndUpdate();
    } catch (const std::exception& flush) {
      if (std::string_view(flush.what()) != failure.what())
        std::cerr << "kivodb: " << kivo::PrintableText(flush.what()) << '\n';
    }
    throw;
  }
  table.EndUpdate();
}

// A record number from the command line: digits only, within the engine's range.
std::optional<int32_t> ParseRecordNumber(std::string_view text) {
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int64_t n = std::stoll(std::string(text));
  if (n > INT32_MAX) return std::nullopt;
  return int32_t(n);
}

std::optional<int64_t> ParseSmallNumber(std::string_view text, int64_t max) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int64_t n = std::stoll(std::string(text));
  return n <= max ? std::optional<int64_t>(n) : std::nullopt;
}

// A record number is the cursor's bookmark; one of no live record is refused in the tool's words.
void CheckRecord(TKivoTable& table, int32_t record) {
  if (!table.BookmarkValid(record)) throw ToolError("Record " + std::to_string(record) + " not found");
}

// ---- commands ----

using Args = std::vector<std::string>;

struct Command {
  std::string_view name;
  std::string_view usage;
  int (*run)(const Args& args, const Command& self);
};

[[noreturn]] void Usage(const Command& command, const std::string& message = "") {
  throw UsageError{message, "kivodb " + std::string(command.name) + " " + std::string(command.usage)};
}

int CmdCreateTable(const Args& args, const Command& self) {
  if (args.size() < 3) Usage(self);
  std::vector<kivo::TFieldItem> fields;
  for (size_t i = 2; i < args.size(); ++i) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = args[i].find(':', start)) != std::string::npos; start = colon + 1)
      parts.push_back(args[i].substr(start, colon - start));
    parts.push_back(args[i].substr(start));
    if (parts.size() < 2 || parts.size() > 4) Usage(self, "'" + args[i] + "' is not FIELD:TYPE[:SIZE[:DPMODE]]");
    const auto type = kivo::ParseFieldType(parts[1]);
    if (!type) Usage(self, "unknown field type '" + parts[1] + "'");
    std::optional<int64_t> size = 0, mode = 0;
    if (parts.size() > 2) size = ParseSmallNumber(parts[2], INT32_MAX);
    if (!size) Usage(self, "invalid size '" + parts[2] + "' of field '" + parts[0] + "'");
    if (parts.size() > 3) mode = ParseSmallNumber(parts[3], UINT8_MAX);
    if (!mode) Usage(self, "invalid data-process mode '" + parts[3] + "' of field '" + parts[0] + "'");
    fields.push_back(kivo::FieldItem(parts[0], uint8_t(*type), int32_t(*size), uint8_t(*mode)));
  }
  kivo::TKivoDB db;
  db.OnPassword = AnswerPassword;
  db.SetDatabaseName(args[0]);
  if (!db.CreateTable(args[1], fields)) kivo::DatabaseError(kivo::msg::AccessDenied);
  return 0;
}

int CmdCreateIndex(const Args& args, const Command& self) {
  if (args.size() < 4) Usage(self);
  kivo::TKDIndexOptions options = 0;
  std::vector<std::string> fields;
  bool optionsEnd = false;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnd || !a.starts_with("--")) fields.push_back(a);
    else if (a == "--") optionsEnd = true;
    else if (a == "--primary") options |= kivo::tiPrimary;
    else if (a == "--unique") options |= kivo::tiUnique;
    else if (a == "--descending") options |= kivo::tiDescending;
    else if (a == "--case-insensitive") options |= kivo::tiCaseInsensitive;
    else Usage(self, "unknown option '" + a + "'");
  }
  if (fields.empty()) Usage(self, "no key field given");
  // The engine would keep the first eight and drop the rest without a word.
  if (fields.size() > size_t(kivo::layout::MaxKeyFields))
    throw ToolError("An index holds at most " + std::to_string(kivo::layout::MaxKeyFields) + " key fields");
  kivo::TKivoDB db;
  db.OnPassword = AnswerPassword;
  db.SetDatabaseName(args[0]);
  if (!db.CreateIndex(args[1], args[2], options, fields)) kivo::DatabaseError(kivo::msg::AccessDenied);
  return 0;
}

int CmdDeleteTable(const Args& args, const Command& self) {
  if (args.size() != 2) Usage(self);
  kivo::TKivoDB db;
  db.OnPassword = AnswerPassword;
  db.SetDatabaseName(args[0]);
  if (!db.DeleteTable(args[1])) kivo::DatabaseError(kivo::msg::AccessDenied);
  return 0;
}

int CmdSchema(const Args& args, const Command& self) {
  if (args.size() != 1) Usage(self);
  kivo::TKivoDB db;
  // Every table is read from the file whose table list was read, under that one read lock.
  const std::unique_ptr<kivo::TMedium> file = db.OpenCatalogue(args[0], true);
  const kivo::TReadLock reading(*file, std::adopt_lock);
  OrderedJson schema;
  schema["version"] = db.Version();
  schema["compressed"] = db.Options().Compressed;
  schema["encrypted"] = db.Options().Encrypted;
  schema["tables"] = OrderedJson::array();
  for (int t = 0; t < db.TableDefs().Count(); ++t) {
    TKDOpenTable table(file->Another(), db.TableDefs().Items(t).TableNumber);
    OrderedJson fields = OrderedJson::array();
    for (const TFieldLayout& f : table.Fields())
      fields.push_back({{"name", f.Name}, {"type", f.Type}, {"size", f.Size}, {"dpmode", f.DPMode}});
    OrderedJson indexes = OrderedJson::array();
    for (const kivo::TKDIndexDef& x : table.IndexDefs()) {
      OrderedJson words = OrderedJson::array();
      constexpr std::array<std::pair<kivo::TKDIndexOption, std::string_view>, 4> kWords{{
          {kivo::tiPrimary, "primary"},
          {kivo::tiUnique, "unique"},
          {kivo::tiDescending, "descending"},
          {kivo::tiCaseInsensitive, "caseinsensitive"},
      }};
      for (const auto& [bit, word] : kWords)
        if (x.Options & bit) words.push_back(word);
      OrderedJson keys = OrderedJson::array();
      for (int n : x.FieldNumbers) keys.push_back(table.Fields()[size_t(n)].Name);
      indexes.push_back({{"name", x.Name}, {"options", words}, {"fields", keys}});
    }
    schema["tables"].push_back({{"name", table.Descriptor().TableName},
                                {"fields", fields},
                                {"indexes", indexes},
                                {"records", table.LiveRecords().size()}});
  }
  PrintJson(schema);
  return 0;
}

// Each line is added as it comes; a bad line stops the run, and the lines before it stay added.
int CmdInsert(const Args& args, const Command& self) {
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--bulk")) Usage(self);
  TKivoTable table;
  OpenCursor(table, args[0], args[1]);
  std::string printed;  // each stored record's line, in the room the last one left
  const auto insertLines = [&table, &printed] {
    std::string line;
    for (int64_t number = 1; std::getline(std::cin, line); ++number) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      const std::string where = "line " + std::to_string(number) + ": ";
      Json object;
      try {
        object = ParseJson(line);
      } catch (const ToolError& e) {
        throw ToolError(where + e.what());
      }
      try {
        table.Append();
        ApplyObject(table, object);
        table.Post();
      } catch (const std::exception& e) {
        throw ToolError(where + e.what());
      }
      printed.clear();
      AppendRecordLine(table, printed);
      std::cout.write(printed.data(), std::streamsize(printed.size()));
      tools::ThrowOnWriteError();
    }
  };
  // In a bulk run the table is not read again before each record, so no other writer may come
  // between: the file stays locked for the whole run, and is flushed once at its end.
  if (args.size() == 3) InOneUpdate(table, insertLines);
  else insertLines();
  return 0;
}

// The options of a command, after its fixed arguments: "--name" or "--name VALUE", each at most once.
struct Options {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::optional<std::string>>> given;

  const std::optional<std::string>* Find(std::string_view name) const {
    for (const auto& [n, value] : given)
      if (n == name) return &value;
    return nullptr;
  }
};

// flags: the options without a value; valued: those with one.
Options ParseOptions(const Args& args, const Command& self, std::initializer_list<std::string_view> flags,
                     std::initializer_list<std::string_view> valued) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      options.positional.push_back(a);
      continue;
    }
    const bool isFlag = std::find(flags.begin(), flags.end(), a) != flags.end();
    const bool hasValue = std::find(valued.begin(), valued.end(), a) != valued.end();
    if (!isFlag && !hasValue) Usage(self, "unknown option '" + a + "'");
    if (options.Find(a)) Usage(self, "option '" + a + "' is given twice");
    if (hasValue && i + 1 == args.size()) Usage(self, "option '" + a + "' needs a value");
    options.given.emplace_back(a, hasValue ? std::optional<std::string>(args[++i]) : std::nullopt);
  }
  return options;
}

int CmdCreate(const Args& args, const Command& self) {
  const Options options = ParseOptions(args, self, {"--verify-blob-writes"}, {"--compress", "--encrypt"});
  if (options.positional.size() != 1) Usage(self);
  const std::string& file = options.positional[0];
  const auto* compress = options.Find("--compress");
  const auto* encrypt = options.Find("--encrypt");
  if (encrypt && (!g_password.value || g_password.value->empty()))
    Usage(self, "--encrypt needs a password: --password P, or the environment variable KIVODB_PASSWORD");
  if (!encrypt && g_password.onCommandLine) Usage(self, "--password is given without --encrypt");
  // The engine would replace the file; a tool run by hand must not wipe a database by a typo.
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) throw ToolError("File '" + file + "' already exists");
  kivo::TKivoDB db;
  if (!db.CreateDatabase(file, compress != nullptr, 1, compress ? **compress : "", encrypt != nullptr,
                         encrypt ? **encrypt : "", encrypt ? *g_password.value : "",
                         options.Find("--verify-blob-writes") != nullptr))
    throw ToolError("Cannot create database file '" + file + "'");
  return 0;
}

// "caseinsensitive,nopartialcompare" as the cursor's filter options.
kivo::TFilterOptions ParseFilterOptions(const std::string& text, const Command& self) {
  kivo::TFilterOptions options = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (word == "caseinsensitive") options |= kivo::foCaseInsensitive;
    else if (word == "nopartialcompare") options |= kivo::foNoPartialCompare;
    else Usage(self, "unknown filter option '" + word + "'");
    if (comma == std::string::npos) return options;
    start = comma + 1;
  }
}

int CmdDump(const Args& args, const Command& self) {
  const Options options = ParseOptions(args, self, {}, {"--index", "--filter", "--filter-options"});
  if (options.positional.size() != 2) Usage(self);
  const auto* index = options.Find("--index");
  const auto* filter = options.Find("--filter");
  const auto* filterOptions = options.Find("--filter-options");
  if (filterOptions && !filter) Usage(self, "--filter-options is given without --filter");
  const kivo::TFilterOptions filterBits = filterOptions ? ParseFilterOptions(**filterOptions, self) : 0;

  ReadingCursor cursor(options.positional[0], options.positional[1], index ? **index : "");
  TKivoTable& table = cursor.table;
  if (filter) {
    table.SetFilterOptionsProperty(filterBits);
    table.SetFilter(**filter);
    table.SetFilteredProperty(true);
  }
  // The lines go out in pieces of some tens of kilobytes, each write checked.
  std::string lines;
  const auto printRecord = [&table, &lines] {
    AppendRecordLine(table, lines);
    if (lines.size() < (size_t(64) << 10)) return;
    std::cout.write(lines.data(), std::streamsize(lines.size()));
    lines.clear();
    tools::ThrowOnWriteError();
  };
  const auto printRest = [&lines] {
    std::cout.write(lines.data(), std::streamsize(lines.size()));
    tools::ThrowOnWriteError();
  };
  if (index) {
    for (table.First(); !table.Eof(); table.Next()) printRecord();
    printRest();
    return 0;
  }
  // Without an index the cursor shows the primary index's order; the tool lists its rows in
  // record-number order.
  const int64_t count = table.RecordCount();
  // Mostly the two orders are one (an AutoInc key numbered as the records were added): then the
  // rows are walked as they stand, with nothing gathered and sorted.
  bool inNumberOrder = true;
  for (int64_t recNo = 2; recNo <= count && inNumberOrder; ++recNo)
    inNumberOrder = table.BookmarkAtRecNo(recNo - 1) < table.BookmarkAtRecNo(recNo);
  if (inNumberOrder) {
    for (table.First(); !table.Eof(); table.Next()) printRecord();
    printRest();
    return 0;
  }
  std::vector<std::pair<kivo::TBookmark, int64_t>> byNumber;
  byNumber.reserve(size_t(count));
  for (int64_t recNo = 1; recNo <= count; ++recNo) byNumber.emplace_back(table.BookmarkAtRecNo(recNo), recNo);
  std::sort(byNumber.begin(), byNumber.end());
  for (const auto& [record, recNo] : byNumber) {
    table.SetRecNo(recNo);
    printRecord();
  }
  printRest();
  return 0;
}

// The found record on one line and exit 0; nothing and exit 1 when there is none.
int CmdLocate(const Args& args, const Command& self) {
  const Options options = ParseOptions(args, self, {"--case-insensitive", "--partial"}, {});
  if (options.positional.size() != 4) Usage(self);
  const std::string& values = options.positional[3];
  Json json;
  try {
    json = ParseJson(values);
  } catch (const ToolError&) {
    Usage(self, "'" + values + "' is not a JSON value");
  }
  const auto keyValues = ToVariant(json);
  if (!keyValues) Usage(self, "'" + values + "' is not a value or an array of values");
  kivo::TLocateOptions locate = 0;
  if (options.Find("--case-insensitive")) locate |= kivo::loCaseInsensitive;
  if (options.Find("--partial")) locate |= kivo::loPartialKey;

  ReadingCursor cursor(options.positional[0], options.positional[1]);
  TKivoTable& table = cursor.table;
  if (!table.Locate(options.positional[2], *keyValues, locate)) return 1;
  PrintJson(RecordJson(table));
  return 0;
}

Json ReadWholeInput() {
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  return ParseJson(text);
}

int CmdUpdate(const Args& args, const Command& self) {
  if (args.size() != 3) Usage(self);
  const auto record = ParseRecordNumber(args[2]);
  if (!record) Usage(self, "'" + args[2] + "' is not a record number");
  const Json changes = ReadWholeInput();
  TKivoTable table;
  OpenCursor(table, args[0], args[1]);
  // The record is read and written in one update, so the fields not given keep what is stored now.
  InOneUpdate(table, [&] {
    CheckRecord(table, *record);
    table.GotoBookmark(*record);
    table.Edit();
    ApplyObject(table, changes);
    table.Post();
  });
  PrintJson(RecordJson(table));
  return 0;
}

// Every record number is looked up before the first is deleted, so an unknown one deletes nothing.
int CmdDelete(const Args& args, const Command& self) {
  if (args.size() < 3) Usage(self);
  std::vector<int32_t> records;
  for (size_t i = 2; i < args.size(); ++i) {
    const auto record = ParseRecordNumber(args[i]);
    if (!record) Usage(self, "'" + args[i] + "' is not a record number");
    records.push_back(*record);
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  TKivoTable table;
  OpenCursor(table, args[0], args[1]);
  InOneUpdate(table, [&] {
    for (int32_t record : records) CheckRecord(table, record);
    for (int32_t record : records) {
      table.GotoBookmark(record);
      table.Delete();
    }
  });
  return 0;
}

int CmdCheck(const Args& args, const Command& self) {
  if (args.size() != 1) Usage(self);
  const auto problems = kivo::CheckDatabase(args[0], kivo::mtDisk, g_password.value.value_or(""));
  if (problems.empty()) {
    std::cout << "ok\n";
    return 0;
  }
  for (const std::string& problem : problems) std::cout << kivo::PrintableText(problem) << '\n';
  return 1;
}

constexpr std::array<Command, 11> kCommands{{
    {"create", "FILE [--compress ZIP] [--encrypt Blowfish|Twofish|Gost] [--password P] [--verify-blob-writes]",
     CmdCreate},
    {"create-table", "FILE TABLE FIELD:TYPE[:SIZE[:DPMODE]]...", CmdCreateTable},
    {"create-index", "FILE TABLE INDEX [--primary] [--unique] [--descending] [--case-insensitive] FIELD...",
     CmdCreateIndex},
    {"delete-table", "FILE TABLE", CmdDeleteTable},
    {"schema", "FILE", CmdSchema},
    {"insert", "FILE TABLE [--bulk]  < JSON objects, one a line", CmdInsert},
    {"dump", "FILE TABLE [--index NAME] [--filter EXPR] [--filter-options caseinsensitive,nopartialcompare]", CmdDump},
    {"locate", "FILE TABLE FIELDS VALUES [--case-insensitive] [--partial]", CmdLocate},
    {"update", "FILE TABLE RECNO  < JSON object", CmdUpdate},
    {"delete", "FILE TABLE RECNO...", CmdDelete},
    {"check", "FILE", CmdCheck},
}};

std::string AllUsage() {
  std::string text;
  for (const Command& c : kCommands) text += "  kivodb " + std::string(c.name) + " " + std::string(c.usage) + "\n";
  text += "  kivodb --help\n"
          "  kivodb --version\n";
  return text;
}

// The names create-table takes of the field types a table can hold that `kind` picks, from the
// engine's own list, each after a space, in lines of a terminal's width.
std::string FieldTypeNames(bool (*kind)(int type)) {
  std::string names;
  size_t lineStart = 0;
  for (int type = 0; type <= UINT8_MAX; ++type) {
    if (!kivo::IsStorableType(type) || !kind(type)) continue;
    const std::string_view name = kivo::FieldTypeName(type);
    if (names.size() - lineStart + name.size() > 76) {
      names += "\n ";
      lineStart = names.size();
    }
    names += " " + std::string(name);
  }
  return names;
}

void PrintHelp() {
  std::cout << "kivodb: create, inspect and change KivoDB database files.\n\nusage:\n"
            << AllUsage()
            << "\nTYPE is a field type, by name (with or without \"ft\") or by number:\n "
            << FieldTypeNames(kivo::IsStorableType) << "\nSIZE is the length in characters of a field of type"
            << FieldTypeNames(kivo::IsStringLike) << ", and 0 for the others.\n"
               "DPMODE is the field's data-process mode: 0 (the default) puts its values through the\n"
               "database's compression and encryption; 1 to 255 stores them as they are.\n"
               "An encrypted database's password: --password P after any command, or the environment variable\n"
               "KIVODB_PASSWORD, which other users cannot see in the process list. Run \"man kivodb\" for more.\n";
}

int Run(const Args& argv) {
  if (argv.size() == 1 && (argv[0] == "--help" || argv[0] == "help")) {
    PrintHelp();
    return 0;
  }
  if (argv.size() == 1 && argv[0] == "--version") {
    std::cout << "kivodb (Aphora) " APHORA_VERSION "\n";
    return 0;
  }
  if (argv.empty()) throw UsageError{"no command given", ""};
  if (argv[0].starts_with("-")) throw UsageError{"unrecognized option '" + argv[0] + "'", ""};
  for (const Command& c : kCommands) {
    if (c.name != argv[0]) continue;
    const auto optionsEnd = std::find(argv.begin(), argv.end(), "--");
    if (std::find(argv.begin(), optionsEnd, "--help") != optionsEnd) {
      std::cout << "usage: kivodb " << c.name << " " << c.usage << '\n';
      return 0;
    }
    // "--password P" may follow any command; it is taken out before the command reads its own.
    Args args;
    for (size_t i = 1; i < argv.size(); ++i) {
      if (argv[i] != "--password") {
        args.push_back(argv[i]);
        continue;
      }
      if (g_password.onCommandLine) Usage(c, "option '--password' is given twice");
      if (i + 1 == argv.size()) Usage(c, "option '--password' needs a value");
      g_password.value = argv[++i];
      g_password.onCommandLine = true;
    }
    if (!g_password.onCommandLine)
      if (const char* fromEnvironment = std::getenv("KIVODB_PASSWORD")) g_password.value = fromEnvironment;
    return c.run(args, c);
  }
  throw UsageError{"unknown command '" + argv[0] + "'", ""};
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Standard input is read line by line while each inserted record is written out: tied, every read
  // would flush the output, one write to the system per record.
  std::cin.tie(nullptr);
  tools::CheckStandardOutput();
  try {
    const int status = Run(Args(argv + 1, argv + argc));
    tools::ThrowOnWriteError(true);
    return status;
  } catch (const UsageError& e) {
    if (!e.message.empty()) std::cerr << "kivodb: " << e.message << '\n';
    if (e.usage.empty())
      std::cerr << "usage:\n" << AllUsage();
    else
      std::cerr << "usage: " << e.usage << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "kivodb: " << kivo::PrintableText(e.what()) << '\n';
    return 1;
  }
}
