// SPDX-License-Identifier: GPL-3.0-or-later
// The kivodb tool is run as a user runs it: a separate process with arguments and standard input,
// judged by its standard output, its error text and its exit code.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unicode/uloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/collation.h"
#include "engine/database.h"
#include "engine/format.h"
#include "engine/medium.h"
#include "engine/table.h"
#include "tests/engine/test_util.h"

// Runs the kivodb program in a child process for each step and compares its exit code, standard
// output and standard error with what a user should see. RunTool does the spawning. The KivodbTest
// fixture wraps it: Run hands back any result, Ok also demands exit code 0, and Dump turns the
// listing into JSON records. Tests build a database through the command line and then read it back
// the same way; a few look at the file's bytes or use the engine in this process. Nothing passes
// between commands but the database file and the environment, so the order of calls inside a test
// matters: file, table, indexes, then records.
extern char** environ;

namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using Args = std::vector<std::string>;

// Text keys sort by the locale's collation. The tool runs under a fixed locale, and this process
// compares texts under the same one.
constexpr const char* kLocale = "en_US.UTF-8";
// The initializer runs for its side effect before main, so the locale is in place when the first
// test compares texts; the variable itself is not read. The status has to start as U_ZERO_ERROR,
// because ICU calls do nothing when handed a status that already holds a failure.
[[maybe_unused]] const bool kCollationLocaleSet = [] {
  UErrorCode status = U_ZERO_ERROR;
  uloc_setDefault("en_US", &status);
  return U_SUCCESS(status);
}();

using aphora::test::TTestFolder;

// Binary mode keeps each byte as stored, which the tests that damage a file at fixed offsets rely
// on. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is flushed and closed when the function returns, so a
// process started afterwards sees all the bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct Result {
  int exit = -1;          // -1 when the process did not end by itself
  // When the process could not be started at all, err holds the reason instead of the tool's own
  // error text, and exit stays -1.
  std::string out, err;
};

// Standard output goes to `stdoutTo` when given (and is then not read back), else to a file of the test's.
Result RunTool(const TTestFolder& dir, const Args& args, const std::string& input, const std::string& locale = kLocale,
               const std::string& stdoutTo = "") {
  // The same three names serve every run in a folder, and each run overwrites them. A result must
  // therefore be read before the next run starts, which RunTool does by copying the files into
  // Result.
  const std::string in = dir / "stdin", out = stdoutTo.empty() ? dir / "stdout" : stdoutTo,
                    err = dir / "stderr";
  // The input goes through a file and not a pipe, so a tool that refuses its arguments without
  // reading, or stops part-way through a long input, cannot leave this process blocked on a write.
  WriteFile(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  // The child opens the path itself, so a device such as /dev/full works here as well as a plain
  // file. O_TRUNC removes what the run before it printed.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // The environment is read afresh on each run, so a variable a test has just set reaches the next
  // command. Locale settings of the machine are dropped (the LANG prefix takes LANGUAGE with it)
  // and a single LC_ALL is put in their place, which makes sort orders the same everywhere.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("LC_") && !entry.starts_with("LANG")) env.emplace_back(entry);
  }
  env.push_back("LC_ALL=" + locale);
  // argv[0] is the program's path, by convention. The pointers collected below point into the
  // strings of env and argCopy, so both vectors must be complete before the first pointer is
  // taken: a later push_back could move the strings.
  std::vector<char*> envp, argv{const_cast<char*>(KIVODB_PATH)};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // posix_spawn wants pointers to non-const characters and args is const, so the arguments are
  // copied. No shell is involved, so spaces, quotes and asterisks in an argument arrive as
  // written.
  std::vector<std::string> argCopy = args;
  for (auto& a : argCopy) argv.push_back(a.data());
  argv.push_back(nullptr);

  Result result;
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, which is why strerror is given
  // the return value below.
  const int spawned = posix_spawn(&pid, KIVODB_PATH, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = std::string("cannot start kivodb: ") + std::strerror(spawned);
    return result;
  }
  int status = 0;
  // A signal delivered to this process can interrupt the wait. Giving up then would leave status
  // at 0, which reads as a normal exit with code 0.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A process killed by a signal has no exit code, so exit keeps its -1. That is how a crash is
  // told from a refusal with exit code 1.
  if (WIFEXITED(status)) result.exit = WEXITSTATUS(status);
  // Output sent elsewhere must not be read back: /dev/full, for one, yields zero bytes without end
  // when read.
  if (stdoutTo.empty()) result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

// Each line has to be a complete JSON text; a blank or broken one makes parse throw, which fails
// the test. Empty output gives an empty list, so a listing of no records is no special case.
std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// Reduces a listing to its record numbers, so that an expected order can be written as a short
// list. A record without _recno throws instead of being passed over.
std::vector<int> Recnos(const std::vector<Json>& records) {
  std::vector<int> recnos;
  for (const Json& r : records) recnos.push_back(r.at("_recno").get<int>());
  return recnos;
}

// The last line gets its line break too, so the result has the form of a complete JSON-lines
// input.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// ---- the author file: the table Aphora keeps its quotations in ----

const Args kAuthorFields = {
    // Types given as names with and without "ft" and as codes, as users may write them.
    "ID:ftAutoInc",       "OnScrSaver:Boolean",   "QTextName:String:32", "QText:16",
    "Year:Integer",       "Rating:3",             "SGFontName:ftString:64", "SGFontColor:Integer",
    "SGFontSize:Integer", "SGFontBold:Boolean",   "SGFontUnder:Boolean", "SGFontStrike:Boolean",
    "SGFontItalic:Boolean",
};

// Each entry is the tail of a create-index command after the table name: index name, options, key
// field. Each of the three fields is indexed in both directions. The primary index on ID is not
// listed, because creating the table with an AutoInc field already brings it, as the schema test
// shows.
const std::vector<Args> kAuthorIndexes = {
    {"ByQTextName", "QTextName"}, {"ByQTextNameDesc", "--descending", "QTextName"},
    {"ByYear", "Year"},           {"ByYearDesc", "--descending", "Year"},
    {"ByRating", "Rating"},       {"ByRatingDesc", "--descending", "Rating"},
};

// GoogleTest builds a new fixture object for each test, so tests share no members and each makes
// the database it needs. No file exists at db_ until a test runs create.
class KivodbTest : public ::testing::Test {
 protected:
  // Leaves the judging to the caller, so it is the one to use for commands that are expected to
  // fail.
  Result Run(const Args& args, const std::string& input = "") { return RunTool(dir_, args, input); }

  // Runs a command that must succeed and returns what it printed.
  std::string Ok(const Args& args, const std::string& input = "") {
    const Result r = Run(args, input);
    // ASSERT_EQ cannot be used in a function that returns a value, so after a failure the test
    // goes on with whatever the command printed. The command line and its error text are put into
    // the message for that case.
    EXPECT_EQ(r.exit, 0) << JoinArgs(args) << "\n" << r.err;
    return r.out;
  }

  // An empty index name leaves the option out, which gives record-number order and not the order
  // of an index. Since it goes through Ok, a dump that ends with another exit code fails the test
  // even when its lines look right.
  std::vector<Json> Dump(const std::string& table, const std::string& index = "") {
    Args args{"dump", db_, table};
    if (!index.empty()) args.insert(args.end(), {"--index", index});
    return JsonLines(Ok(args));
  }

  // The indexes are made while the table is still empty, so the inserts that follow have to keep
  // all of them in order. createOptions reach only the create command; for an encrypted file the
  // commands after it carry no password, so the caller must have put it in the environment first.
  void CreateAuthorFile(const Args& createOptions = {}) {
    Args create{"create", db_};
    create.insert(create.end(), createOptions.begin(), createOptions.end());
    Ok(create);
    Args table{"create-table", db_, "Quotes"};
    table.insert(table.end(), kAuthorFields.begin(), kAuthorFields.end());
    Ok(table);
    for (const Args& index : kAuthorIndexes) {
      Args args{"create-index", db_, "Quotes"};
      args.insert(args.end(), index.begin(), index.end());
      Ok(args);
    }
  }

  // Five quotations, the first three added one by one and the last two in one bulk run.
  void AddFiveQuotes() {
    // These become records 0 to 2 with IDs 1 to 3: Seneca, Aristotle, Voltaire. The \n in Seneca's
    // text stands inside a raw string, so it is a JSON escape and the record stays on one input
    // line.
    Ok({"insert", db_, "Quotes"}, JoinLines({
        R"({"QTextName": "Seneca", "Year": 65, "Rating": 4, "OnScrSaver": true, "QText": "Luck is what happens\nwhen preparation meets opportunity."})",
        R"({"QTextName": "Aristotle", "Year": -322, "Rating": 5})",
        R"({"QTextName": "Voltaire", "Year": 1778, "Rating": 3, "SGFontName": "Garamond"})",
    }));
    // Cicero becomes record 3 and Goethe record 4, with IDs 4 and 5. The numbers carry on from the
    // earlier run, although this one is a separate process. The expected orders in the tests rest
    // on this numbering.
    Ok({"insert", db_, "Quotes", "--bulk"}, JoinLines({
        R"({"QTextName": "Cicero", "Year": -43, "Rating": 4})",
        R"({"QTextName": "Goethe", "Year": 1832, "Rating": 2})",
    }));
  }

  // Only for failure messages: the arguments are not quoted, so the text cannot always be pasted
  // into a shell.
  static std::string JoinArgs(const Args& args) {
    std::string text;
    for (const auto& a : args) text += a + " ";
    return text;
  }

  TTestFolder dir_;
  // Built from dir_, so it must stay declared after it: members are initialized in the order of
  // their declaration.
  const std::string db_ = dir_ / "author.kdb";
};

TEST_F(KivodbTest, SchemaOfTheAuthorFile) {
  CreateAuthorFile();
  // The three ways of naming a type must come out as the same codes: "Year:Integer" and "Rating:3"
  // both give type 3, "SGFontName:ftString:64" gives type 1 with size 64. The comparison is
  // between parsed values, so the order of keys in an object is free, but fields and indexes must
  // stand in the order they were created.
  const Json expected = Json::parse(R"({
    "version": "2.0", "compressed": false, "encrypted": false,
    "tables": [{
      "name": "Quotes",
      "fields": [
        {"name": "ID", "type": 14, "size": 0, "dpmode": 0},
        {"name": "OnScrSaver", "type": 5, "size": 0, "dpmode": 0},
        {"name": "QTextName", "type": 1, "size": 32, "dpmode": 0},
        {"name": "QText", "type": 16, "size": 0, "dpmode": 0},
        {"name": "Year", "type": 3, "size": 0, "dpmode": 0},
        {"name": "Rating", "type": 3, "size": 0, "dpmode": 0},
        {"name": "SGFontName", "type": 1, "size": 64, "dpmode": 0},
        {"name": "SGFontColor", "type": 3, "size": 0, "dpmode": 0},
        {"name": "SGFontSize", "type": 3, "size": 0, "dpmode": 0},
        {"name": "SGFontBold", "type": 5, "size": 0, "dpmode": 0},
        {"name": "SGFontUnder", "type": 5, "size": 0, "dpmode": 0},
        {"name": "SGFontStrike", "type": 5, "size": 0, "dpmode": 0},
        {"name": "SGFontItalic", "type": 5, "size": 0, "dpmode": 0}
      ],
      "indexes": [
        {"name": "ID", "options": ["primary"], "fields": ["ID"]},
        {"name": "ByQTextName", "options": [], "fields": ["QTextName"]},
        {"name": "ByQTextNameDesc", "options": ["descending"], "fields": ["QTextName"]},
        {"name": "ByYear", "options": [], "fields": ["Year"]},
        {"name": "ByYearDesc", "options": ["descending"], "fields": ["Year"]},
        {"name": "ByRating", "options": [], "fields": ["Rating"]},
        {"name": "ByRatingDesc", "options": ["descending"], "fields": ["Rating"]}
      ],
      "records": 0
    }]
  })");
  const std::string out = Ok({"schema", db_});
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one JSON object on one line";
  EXPECT_EQ(Json::parse(out), expected);

  // Other tables, options, several key fields, dpmode, and only live records counted.
  Ok({"create-table", db_, "Other", "K:String:8:3", "N:Integer", "M:Memo"});
  // The options are given in the order unique, case-insensitive, descending, and the schema lists
  // them as unique, descending, caseinsensitive: the printed order is fixed and does not follow
  // the command line.
  Ok({"create-index", db_, "Other", "ByKN", "--unique", "--case-insensitive", "--descending", "K", "N"});
  Ok({"insert", db_, "Other"}, "{\"K\": \"a\"}\n{\"K\": \"b\"}\n");
  Ok({"delete", db_, "Other", "0"});
  // Tables are listed in the order of creation, so Other is at position 1. It has no AutoInc field
  // and therefore no index but ByKN. Two records went in and record 0 was deleted, which leaves a
  // count of 1.
  const Json other = Json::parse(Ok({"schema", db_}))["tables"][1];
  EXPECT_EQ(other, Json::parse(R"({"name": "Other",
      "fields": [{"name": "K", "type": 1, "size": 8, "dpmode": 3}, {"name": "N", "type": 3, "size": 0, "dpmode": 0},
                 {"name": "M", "type": 16, "size": 0, "dpmode": 0}],
      "indexes": [{"name": "ByKN", "options": ["unique", "descending", "caseinsensitive"], "fields": ["K", "N"]}],
      "records": 1})"));

  // With the first table gone, Other must move up to be the only entry and keep its name.
  Ok({"delete-table", db_, "Quotes"});
  const Json after = Json::parse(Ok({"schema", db_}));
  ASSERT_EQ(after["tables"].size(), 1u);
  EXPECT_EQ(after["tables"][0]["name"], "Other");
}

TEST_F(KivodbTest, InsertedRecordsComeBackInEveryOrder) {
  CreateAuthorFile();
  AddFiveQuotes();
  // The orders follow from the five quotations. By year they are -322 (record 1), -43 (3), 65 (0),
  // 1778 (2) and 1832 (4), hence {1, 3, 0, 2, 4}. By name: Aristotle, Cicero, Goethe, Seneca,
  // Voltaire, hence {1, 3, 4, 0, 2}. No two keys are equal, so each descending order is the exact
  // reverse.
  const struct {
    const char* index;
    std::vector<int> recnos;
  } orders[] = {
      {"", {0, 1, 2, 3, 4}},
      {"ID", {0, 1, 2, 3, 4}},
      {"ByQTextName", {1, 3, 4, 0, 2}},
      {"ByQTextNameDesc", {2, 0, 4, 3, 1}},
      {"ByYear", {1, 3, 0, 2, 4}},
      {"ByYearDesc", {4, 2, 0, 3, 1}},
  };
  for (const auto& order : orders) EXPECT_EQ(Recnos(Dump("Quotes", order.index)), order.recnos) << order.index;

  // Seneca and Cicero both have rating 4. Only the ratings are compared, so the test does not fix
  // which of two equal keys comes first.
  std::vector<int> ratings;
  for (const Json& r : Dump("Quotes", "ByRatingDesc")) ratings.push_back(r["Rating"]);
  EXPECT_EQ(ratings, (std::vector<int>{5, 4, 4, 3, 2}));

  // A whole record: the fields not given keep a new record's zero values; AutoInc numbers follow on.
  EXPECT_EQ(Dump("Quotes")[0], Json::parse(R"({"_recno": 0, "ID": 1, "OnScrSaver": true, "QTextName": "Seneca",
      "QText": "Luck is what happens\nwhen preparation meets opportunity.", "Year": 65, "Rating": 4,
      "SGFontName": "", "SGFontColor": 0, "SGFontSize": 0, "SGFontBold": false, "SGFontUnder": false,
      "SGFontStrike": false, "SGFontItalic": false})"));
  EXPECT_EQ(Dump("Quotes")[4]["ID"], 5);
  EXPECT_EQ(Json::parse(Ok({"schema", db_}))["tables"][0]["records"], 5);
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

TEST_F(KivodbTest, InsertPrintsEachStoredRecord) {
  CreateAuthorFile();
  // The numbers are 40, then 7, then none. The third record must get 41, one above the highest,
  // and not 8, one above the latest.
  const auto printed = JsonLines(Ok({"insert", db_, "Quotes"}, "{\"ID\": 40}\n\n{\"QTextName\": \"Seneca\", \"ID\": 7}\n{}\n"));
  ASSERT_EQ(printed.size(), 3u) << "a blank line is passed over";
  EXPECT_EQ(printed[1]["_recno"], 1);
  EXPECT_EQ(printed[1]["QTextName"], "Seneca");
  EXPECT_EQ(printed[2]["ID"], 41) << "a record without a number gets the next above the highest";
  // Without --index, record-number order, not the primary index's order.
  EXPECT_EQ(printed, Dump("Quotes"));
  // The IDs are 40, 7 and 41 for records 0, 1 and 2, so the primary index gives 7, 40, 41, which
  // is {1, 0, 2}. This differs from record-number order and shows that the two listings are really
  // distinct.
  EXPECT_EQ(Recnos(Dump("Quotes", "ID")), (std::vector<int>{1, 0, 2}));
}

TEST_F(KivodbTest, UpdateMovesTheRecordAndKeepsTheFieldsNotGiven) {
  CreateAuthorFile();
  AddFiveQuotes();
  // Field names are matched without regard to letter case.
  const Json printed = Json::parse(Ok({"update", db_, "Quotes", "0"}, R"({"year": 2000})"));
  EXPECT_EQ(printed["Year"], 2000);
  // Seneca's year goes from 65 to 2000, above Goethe's 1832, so record 0 moves from the middle of
  // the ascending order to its end and to the front of the descending one. An old key left behind
  // would show up as an extra or misplaced row.
  EXPECT_EQ(Recnos(Dump("Quotes", "ByYear")), (std::vector<int>{1, 3, 2, 4, 0}));
  EXPECT_EQ(Recnos(Dump("Quotes", "ByYearDesc")), (std::vector<int>{0, 4, 2, 3, 1}));
  const Json seneca = Dump("Quotes")[0];
  EXPECT_EQ(seneca["QText"], "Luck is what happens\nwhen preparation meets opportunity.");
  EXPECT_EQ(seneca["OnScrSaver"], true);
  EXPECT_EQ(seneca["QTextName"], "Seneca");

  Ok({"update", db_, "Quotes", "4"}, R"({"QTextName": "Anaximander", "QText": "new memo"})");
  // Goethe's record is now Anaximander, which sorts before Aristotle, so record 4 comes first and
  // the rest keep their places.
  EXPECT_EQ(Recnos(Dump("Quotes", "ByQTextName")), (std::vector<int>{4, 1, 3, 0, 2}));
  EXPECT_EQ(Dump("Quotes")[4]["QText"], "new memo");
  EXPECT_EQ(Dump("Quotes")[4]["Year"], 1832);
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

TEST_F(KivodbTest, DeleteRemovesRecordsFromEveryOrder) {
  CreateAuthorFile();
  AddFiveQuotes();
  Ok({"delete", db_, "Quotes", "1", "3"});
  // Records 0, 2 and 4 have the years 65, 1778 and 1832, so two of these lists look alike. The
  // descending names, Voltaire, Seneca, Goethe, give {2, 0, 4} and show that the index is really
  // being followed.
  EXPECT_EQ(Recnos(Dump("Quotes")), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Recnos(Dump("Quotes", "ByYear")), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Recnos(Dump("Quotes", "ByQTextNameDesc")), (std::vector<int>{2, 0, 4}));

  // An unknown record number deletes nothing, not even the known ones given with it.
  const Result r = Run({"delete", db_, "Quotes", "2", "99"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_THAT(r.err, HasSubstr("Record 99 not found"));
  EXPECT_THAT(Run({"delete", db_, "Quotes", "1"}).err, HasSubstr("Record 1 not found"));
  // Record 2 is still there, although it stood before the unknown 99 on the command line: the
  // numbers have to be checked before the first deletion.
  EXPECT_EQ(Recnos(Dump("Quotes")), (std::vector<int>{0, 2, 4}));

  // New records take new numbers; deleted ones are not reused.
  const Json added = Json::parse(Ok({"insert", db_, "Quotes"}, "{\"QTextName\": \"Plato\"}\n"));
  // Five records have existed, numbered 0 to 4, so the next is 5 even with two of them gone. Its
  // ID is 6, because Goethe still holds 5.
  EXPECT_EQ(added["_recno"], 5);
  EXPECT_EQ(added["ID"], 6);
  EXPECT_EQ(Json::parse(Ok({"schema", db_}))["tables"][0]["records"], 4);
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

// A filter keeps the rows of the dump's order that pass it; a bad one is refused with the engine's message.
TEST_F(KivodbTest, DumpWithAFilter) {
  CreateAuthorFile();
  AddFiveQuotes();
  // Seneca takes the highest ID, so the primary index's order (1 2 3 4 0) is not record-number order.
  Ok({"update", db_, "Quotes", "0"}, R"({"ID": 10})");
  const struct {
    Args options;
    std::vector<int> recnos;
    std::string error;
  } cases[] = {
      {{"--filter", "Rating >= 4"}, {0, 1, 3}, ""},
      {{"--filter", "Rating >= 4", "--index", "ID"}, {1, 3, 0}, ""},
      {{"--index", "ByYearDesc", "--filter", "[Rating] >= 4 AND UPPER(QTextName) LIKE '%I%'"}, {3, 1}, ""},
      {{"--filter", "QText LIKE '%preparation%'"}, {0}, ""},
      {{"--filter", "QTextName = 'cic*'"}, {}, ""},
      {{"--filter", "QTextName = 'cic*'", "--filter-options", "caseinsensitive"}, {3}, ""},
      {{"--filter", "QTextName = 'Cic*'", "--filter-options", "nopartialcompare"}, {}, ""},
      {{"--filter", "QTextName = 'CICERO'", "--filter-options", "nopartialcompare,caseinsensitive"}, {3}, ""},
      {{"--filter", "Rating >= 4)"}, {}, "Filter expression incorrectly terminated"},
      {{"--filter", "Nope = 1"}, {}, "Field 'Nope' not found"},
  };
  for (const auto& c : cases) {
    Args args{"dump", db_, "Quotes"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Run(args);
    if (!c.error.empty()) {
      EXPECT_EQ(r.exit, 1) << JoinArgs(args);
      // The whole error text is compared, so the message must appear once, with the tool's prefix
      // and nothing after it.
      EXPECT_EQ(r.err, "kivodb: " + c.error + "\n") << JoinArgs(args);
      EXPECT_EQ(r.out, "") << JoinArgs(args);
      continue;
    }
    EXPECT_EQ(r.exit, 0) << JoinArgs(args) << r.err;
    EXPECT_EQ(Recnos(JsonLines(r.out)), c.recnos) << JoinArgs(args);
  }
}

// Locate prints the record found, as dump shows it, or nothing with exit code 1.
TEST_F(KivodbTest, LocateFindsARecordByItsKeyValues) {
  CreateAuthorFile();
  AddFiveQuotes();
  // Nothing has been deleted, so a record's position in this list equals its record number and
  // all[recno] is the line locate has to print.
  const std::vector<Json> all = Dump("Quotes");
  // Several fields are joined by a semicolon and their values given as a JSON array in the same
  // order; a single field takes a bare value. A pair must match in one record: Cicero exists and
  // so does the year 65, but not together, so that case finds nothing. The value 4.0 matches the
  // Integer field holding 4.
  const struct {
    std::string fields, values;
    Args options;
    int recno;  // -1 for none
  } cases[] = {
      {"ID", "4", {}, 3},
      {"ID", "99", {}, -1},
      {"QTextName", R"("seneca")", {}, -1},
      {"qtextname", R"("seneca")", {"--case-insensitive"}, 0},
      {"QTextName", R"("Ari")", {"--partial"}, 1},
      {"SGFontName", R"("gara")", {"--partial", "--case-insensitive"}, 2},  // no index: a scan
      {"QTextName;Year", R"(["Cicero", -43])", {}, 3},
      {"QTextName;Year", R"(["Cicero", 65])", {}, -1},
      {"OnScrSaver;Rating", "[true, 4.0]", {}, 0},
  };
  for (const auto& c : cases) {
    Args args{"locate", db_, "Quotes", c.fields, c.values};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Run(args);
    if (c.recno < 0) {
      EXPECT_EQ(r.exit, 1) << JoinArgs(args);
      // Not found is told from an engine error by its silence: both end with exit code 1, but an
      // error prints a message.
      EXPECT_EQ(r.out + r.err, "") << JoinArgs(args);
      continue;
    }
    EXPECT_EQ(r.exit, 0) << JoinArgs(args) << r.err;
    EXPECT_EQ(JsonLines(r.out), std::vector<Json>{all[size_t(c.recno)]}) << JoinArgs(args);
  }
}

// Every type's JSON form: a value goes in and comes out as given (or as the field stores it), and a
// record added with no fields shows each type's zero value.
TEST_F(KivodbTest, EveryTypeRoundTripsThroughJson) {
  const std::string bcd = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gIQ==";  // 34 bytes
  const std::string bcdZero = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==";
  // Each case becomes one field of a single table, named F0, F1 and so on; zero is what the field
  // shows in a record inserted as {}. String sizes count UTF-8 bytes: in a field of 4, "aé€" needs
  // 1 + 2 + 3 = 6, so the text is cut after é at 3 bytes and not in the middle of a character.
  const struct {
    std::string spec, input, output, zero;
  } cases[] = {
      {"String:8", R"("héllo")", R"("héllo")", R"("")"},
      {"String:4", R"("abcdef")", R"("abcd")", R"("")"},
      {"String:4", R"("aé€")", R"("aé")", R"("")"},  // "€" does not fit whole, so it is left out
      {"FixedChar:3", R"("xyz")", R"("xyz")", R"("")"},
      {"Guid:38", R"("{0F8FAD5B-D9CB-469F-A165-70867728950E}")", R"("{0F8FAD5B-D9CB-469F-A165-70867728950E}")", R"("")"},
      {"Smallint", "-32768", "-32768", "0"},
      {"Word", "65535", "65535", "0"},
      {"Integer", "-2147483648", "-2147483648", "0"},
      {"Largeint", "9007199254740993", "9007199254740993", "0"},  // not exact as a double
      {"Largeint", "-9223372036854775808", "-9223372036854775808", "0"},
      {"Boolean", "true", "true", "false"},
      {"Float", "-1.5e300", "-1.5e+300", "0.0"},
      {"Float", "0.1", "0.1", "0.0"},
      {"Currency", "12", "12.0", "0.0"},
      {"BCD", '"' + bcd + '"', '"' + bcd + '"', '"' + bcdZero + '"'},
      {"Date", R"("2024-02-29")", R"("2024-02-29")", "null"},
      {"Date", R"("0001-01-01")", R"("0001-01-01")", "null"},
      {"Date", R"("9999-12-31")", R"("9999-12-31")", "null"},
      {"Date", "null", "null", "null"},
      {"Time", R"("23:59:59.999")", R"("23:59:59.999")", R"("00:00:00.000")"},
      {"Time", R"("08:30:00")", R"("08:30:00.000")", R"("00:00:00.000")"},
      {"DateTime", R"("2024-05-01T13:45:10.250")", R"("2024-05-01T13:45:10.250")", "null"},
      {"DateTime", R"("1899-12-30 00:00:00")", R"("1899-12-30T00:00:00.000")", "null"},
      // The ends of the calendar, where a day count as a double is least exact.
      {"DateTime", R"("9999-12-31T23:59:59.999")", R"("9999-12-31T23:59:59.999")", "null"},
      {"DateTime", R"("0001-01-01T00:00:00.001")", R"("0001-01-01T00:00:00.001")", "null"},
      {"AutoInc", "7", "7", "8"},  // a record without a number gets the next one
      {"Memo", R"("two\nlines ✓")", R"("two\nlines ✓")", R"("")"},
      {"FmtMemo", R"("{\\rtf1 x}")", R"("{\\rtf1 x}")", R"("")"},
      {"OraClob", R"("clob")", R"("clob")", R"("")"},
      {"Blob", R"("AAECAw==")", R"("AAECAw==")", R"("")"},
      {"Graphic", R"("/w==")", R"("/w==")", R"("")"},
      {"ParadoxOle", R"("AP8=")", R"("AP8=")", R"("")"},
      {"DBaseOle", R"("YWJj")", R"("YWJj")", R"("")"},
      {"TypedBinary", R"("")", R"("")", R"("")"},
      {"OraBlob", R"("AAAA")", R"("AAAA")", R"("")"},
  };
  Ok({"create", db_});
  Args table{"create-table", db_, "Values"};
  // Grows into one object with all the inputs, {"F0": ..., "F1": ..., and is closed only at the
  // insert, where a second line {} adds the record of zero values.
  std::string record = "{";
  for (size_t i = 0; i < std::size(cases); ++i) {
    table.push_back("F" + std::to_string(i) + ":" + cases[i].spec);
    record += (i ? ", \"F" : "\"F") + std::to_string(i) + "\": " + cases[i].input;
  }
  Ok(table);
  Ok({"insert", db_, "Values"}, record + "}\n{}\n");
  const auto records = Dump("Values");
  ASSERT_EQ(records.size(), 2u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string field = "F" + std::to_string(i);
    // The printed forms are compared, because nlohmann::json treats 12 and 12.0 as equal. As text
    // they differ, so a Currency field that printed a plain 12 would fail here.
    EXPECT_EQ(records[0].at(field).dump(), Json::parse(cases[i].output).dump()) << cases[i].spec << " " << cases[i].input;
    EXPECT_EQ(records[1].at(field).dump(), Json::parse(cases[i].zero).dump()) << cases[i].spec << " zero";
  }
  // What dump prints can be fed back in as it is.
  table[2] = "Copy";
  Ok(table);
  // The fed-back line still contains _recno, so insert has to accept that key, and null for an
  // empty date as well. The comparison that follows includes _recno, which matches because both
  // are the first record of their table.
  Ok({"insert", db_, "Copy"}, records[0].dump() + "\n");
  EXPECT_EQ(Dump("Copy"), std::vector<Json>{records[0]});
}

// The bytes the tool stores are those the engine's other users read: the same day numbers,
// milliseconds and flags.
TEST_F(KivodbTest, ValuesAreStoredInTheEnginesEncoding) {
  // Both helpers copy the number in this machine's byte order. The Smallint case, where -2 is FE
  // FF, shows that the file keeps the low byte first, so the expected bytes hold on a
  // little-endian machine.
  const auto int32 = [](int32_t v) { std::string s(4, '\0'); std::memcpy(s.data(), &v, 4); return s; };
  const auto float64 = [](double v) { std::string s(8, '\0'); std::memcpy(s.data(), &v, 8); return s; };
  // Strings with NUL bytes are given an explicit length, or they would end at the first one. Times
  // count milliseconds, so 1.5 seconds is 1500. Noon on 1899-12-31 lies 1.5 days after the epoch
  // day 1899-12-30, hence the 1.5 in the DateTime case. A String:5 takes six bytes, one more than
  // its size, with zeros after the text.
  const struct {
    std::string spec, input, bytes;
  } cases[] = {
      {"Smallint", "-2", std::string("\xFE\xFF", 2)},
      {"Boolean", "true", std::string("\x01\x00", 2)},
      {"Date", R"("1899-12-30")", int32(kivo::kDelphiEpochDay)},
      {"Date", R"("0001-01-01")", int32(1)},
      {"Time", R"("00:00:01.500")", int32(1500)},
      {"DateTime", R"("1899-12-31T12:00:00.000")", float64((kivo::kDelphiEpochDay + 1.5) * 86400000.0)},
      {"String:5", R"("ab")", std::string("ab\0\0\0\0", 6)},
      {"Memo", R"("x")", "x"},
      {"Blob", R"("AAE=")", std::string("\x00\x01", 2)},
  };
  Ok({"create", db_});
  Args table{"create-table", db_, "T"};
  std::string record = "{";
  for (size_t i = 0; i < std::size(cases); ++i) {
    table.push_back("F" + std::to_string(i) + ":" + cases[i].spec);
    record += (i ? ", \"F" : "\"F") + std::to_string(i) + "\": " + cases[i].input;
  }
  Ok(table);
  Ok({"insert", db_, "T"}, record + "}\n");
  // Reads the stored bytes through the engine and not through dump: the tool converts in both
  // directions, so a mistake made the same way in each would cancel out in its own output.
  kivo::TKDOpenTable t(kivo::OpenMedium(db_, kivo::mtDisk), 0);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(t.FetchFieldValue(0, int(i)), cases[i].bytes) << cases[i].spec << " " << cases[i].input;
}

TEST_F(KivodbTest, ABadValueNamesItsFieldAndLineAndStoresNothing) {
  // Many of the numbers lie just past a limit: 2147483648 is one more than an Integer holds,
  // 9223372036854775808 one more than a Largeint. February 29 is tried in 2023, which is no leap
  // year, and hour 24 is refused although some notations allow it.
  const struct {
    std::string spec, input, message;
  } cases[] = {
      {"Smallint", "70000", "70000 is out of range for Smallint"},
      {"Smallint", R"("5")", "expected an integer"},
      {"Word", "-1", "out of range"},
      {"Integer", "2147483648", "out of range"},
      {"Integer", "1.5", "expected an integer"},
      {"Largeint", "9223372036854775808", "out of range"},
      {"Boolean", "1", "expected true or false"},
      {"String:5", "5", "expected text"},
      {"Memo", "null", "expected text"},
      {"Float", R"("1.0")", "expected a number"},
      {"Date", R"("2023-02-29")", "not a date"},
      {"Date", R"("0000-12-31")", "not a date"},
      {"Date", R"("10000-01-01")", "not a date"},
      {"Date", R"("2024-1-5")", "not a date"},
      {"Time", R"("24:00:00.000")", "not a time"},
      {"DateTime", R"("2024-05-01T25:00:00")", "not a date and time"},
      {"Blob", R"("not base64!")", "not base64"},
      {"BCD", R"("AAEC")", "34 bytes"},
  };
  Ok({"create", db_});
  Args table{"create-table", db_, "T"};
  for (size_t i = 0; i < std::size(cases); ++i) table.push_back("F" + std::to_string(i) + ":" + cases[i].spec);
  Ok(table);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string field = "F" + std::to_string(i);
    // One field and one process per case, so that a message can only come from the value being
    // tried. A record with all the bad values would stop at one of them and leave the others
    // untested.
    const Result r = Run({"insert", db_, "T"}, "{\"" + field + "\": " + cases[i].input + "}\n");
    EXPECT_EQ(r.exit, 1) << cases[i].spec << " " << cases[i].input;
    EXPECT_THAT(r.err, HasSubstr("line 1: field '" + field + "': " )) << cases[i].spec << " " << cases[i].input;
    EXPECT_THAT(r.err, HasSubstr(cases[i].message)) << cases[i].spec << " " << cases[i].input;
  }
  // F0 and f0 are different keys to a JSON parser but the same field to the tool, which ignores
  // letter case, so the second is reported as a repeat.
  const struct {
    std::string input, message;
  } objects[] = {
      {R"({"Nope": 1})", "field 'Nope' not found"},
      {R"({"F0": 1, "f0": 2})", "field 'f0' is given twice"},
      {R"([1, 2])", "expected a JSON object"},
      {R"({"F0": )", "invalid JSON"},
  };
  for (const auto& o : objects) {
    const Result r = Run({"insert", db_, "T"}, o.input + "\n");
    EXPECT_EQ(r.exit, 1) << o.input;
    EXPECT_THAT(r.err, HasSubstr("line 1: " + o.message)) << o.input;
  }
  EXPECT_TRUE(Dump("T").empty());

  // Lines are added as they come: a bad line stops the run, the lines before it stay.
  const Result r = Run({"insert", db_, "T"}, "{\"F2\": 1}\n{\"F2\": -1}\n{\"F2\": 3}\n");
  EXPECT_EQ(r.exit, 1);
  EXPECT_THAT(r.err, HasSubstr("line 2: field 'F2'"));
  const auto stored = Dump("T");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["F2"], 1);

  const Result update = Run({"update", db_, "T", "0"}, R"({"F2": 70000})");
  EXPECT_EQ(update.exit, 1);
  EXPECT_THAT(update.err, HasSubstr("field 'F2': 70000 is out of range"));
  // The refused update must leave the old value in place, neither 70000 nor a number cut down to
  // 16 bits.
  EXPECT_EQ(Dump("T")[0]["F2"], 1);
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

TEST_F(KivodbTest, UsageErrorsExitWith2) {
  // Many cases name db_ though it is never created. Exit code 2 instead of 1 therefore also shows
  // that the command line is judged before the file is opened. Some cases are well formed but
  // meaningless, such as --filter-options without --filter, or an object as the value to locate.
  const std::vector<Args> cases = {
      {},
      {"frobnicate", db_},
      {"--frobnicate"},
      {"-x", db_},
      {"create"},
      {"create", db_, "extra"},
      {"create-table", db_, "T"},
      {"create-table", db_, "T", "Name"},
      {"create-table", db_, "T", "Name:Nope"},
      {"create-table", db_, "T", "Name:String:x"},
      {"create-table", db_, "T", "Name:String:5:300"},
      {"create-table", db_, "T", "Name:String:5:0:extra"},
      {"create-index", db_, "T", "I", "--sideways", "F"},
      {"create-index", db_, "T", "I", "--unique"},
      {"delete-table", db_},
      {"schema"},
      {"insert", db_, "T", "--fast"},
      {"dump", db_, "T", "--index"},
      {"dump", db_, "T", "--order", "X"},
      {"dump", db_, "T", "--index", "A", "--index", "B"},
      {"dump", db_, "T", "--filter"},
      {"dump", db_, "T", "--filter", "ID > 1", "--filter-options", "caseinsensitive,sideways"},
      {"dump", db_, "T", "--filter-options", "caseinsensitive"},
      {"locate", db_, "T", "ID"},
      {"locate", db_, "T", "ID", "{"},
      {"locate", db_, "T", "ID", R"({"a": 1})"},
      {"locate", db_, "T", "ID", "1", "--fuzzy"},
      {"update", db_, "T", "x1"},
      {"update", db_, "T"},
      {"delete", db_, "T"},
      {"delete", db_, "T", "-1"},
      {"check"},
  };
  for (const Args& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.exit, 2) << JoinArgs(args);
    EXPECT_THAT(r.err, HasSubstr("usage:")) << JoinArgs(args);
    EXPECT_EQ(r.out, "") << JoinArgs(args);
  }
  EXPECT_FALSE(std::filesystem::exists(db_)) << "a usage error touches no file";
}

TEST_F(KivodbTest, EngineErrorsExitWith1AndShowTheEnginesMessage) {
  Ok({"create", db_});
  Ok({"create-table", db_, "T", "ID:AutoInc", "Name:String:10"});
  Ok({"create-table", db_, "Empty", "N:Integer"});
  Ok({"insert", db_, "T"}, "{\"Name\": \"a\"}\n");
  // The ID field already gave T a primary index, so asking for another is a duplicate. T also
  // holds a record, and creating ByName there is refused; the unknown key field is tried on the
  // table without records, where its own message shows. Inserting ID 1 collides with the number
  // the first record received.
  const struct {
    Args args;
    std::string input, message;
  } cases[] = {
      {{"create-table", db_, "P", "Name:String:10", "Name:Integer"}, "", "Duplicate field name 'Name'"},
      {{"create-table", db_, "P", "Name:String"}, "", "Invalid field size"},
      {{"create-table", db_, "P", "Name:Bytes"}, "", "Invalid field type of field 'Name'"},
      {{"create-table", db_, "T", "X:Integer"}, "", "Duplicate table name 'T'"},
      {{"create-index", db_, "T", "Second", "--primary", "Name"}, "", "Duplicate primary index"},
      {{"create-index", db_, "Empty", "ByX", "X"}, "", "Field 'X' not found"},
      {{"create-index", db_, "T", "ByName", "Name"}, "", "Fail to create index"},
      {{"delete-table", db_, "Nope"}, "", "Table 'Nope' not found"},
      {{"dump", db_, "Nope"}, "", "Table 'Nope' not found"},
      {{"dump", db_, "T", "--index", "Nope"}, "", "Index 'Nope' not found"},
      {{"locate", db_, "T", "Nope", "1"}, "", "Field 'Nope' not found"},
      {{"locate", db_, "T", "ID", R"("one")"}, "", "Could not convert variant of type (String) into type (Integer)"},
      {{"update", db_, "T", "99"}, "{}", "Record 99 not found"},
      {{"delete", db_, "T", "99"}, "", "Record 99 not found"},
      {{"insert", db_, "T"}, "{\"ID\": 1}\n", "Invalid unique field value '1'"},
      {{"schema", dir_ / "missing.kdb"}, "", "Cannot open file " + dir_ / "missing.kdb"},
      {{"create", db_}, "", "already exists"},
      {{"create", dir_ / "no/such/folder.kdb"}, "", "Cannot create database file"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(r.exit, 1) << JoinArgs(c.args);
    EXPECT_THAT(r.err, HasSubstr(c.message)) << JoinArgs(c.args);
    // A single line break means a single message: an error reported at two levels of the tool
    // would give two.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "said once: " << JoinArgs(c.args) << "\n" << r.err;
    EXPECT_EQ(r.out, "") << JoinArgs(c.args);
  }
  // After all the refused commands the file must still pass the check, so none of them left a
  // half-made table, index or record.
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

TEST_F(KivodbTest, HelpAndVersionNeedNoFile) {
  // No database exists in this test, so these commands must answer without opening one.
  for (const Args& args : {Args{"--help"}, Args{"help"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.exit, 0) << JoinArgs(args);
    EXPECT_THAT(r.out, HasSubstr("usage:\n  kivodb create FILE")) << JoinArgs(args);
    EXPECT_EQ(r.err, "") << JoinArgs(args);
  }
  const Result version = Run({"--version"});
  EXPECT_EQ(version.exit, 0);
  EXPECT_EQ(version.out, "kivodb (Aphora) " APHORA_VERSION "\n");
  // A command's own usage, whatever else is on the line.
  const Result dump = Run({"dump", "--help", db_});
  // --help wins over the rest of the line: db_ stands where it is no complete dump command, and
  // yet the result is exit code 0 and not a usage error.
  EXPECT_EQ(dump.exit, 0);
  EXPECT_THAT(dump.out, HasSubstr("usage: kivodb dump FILE TABLE [--index NAME]"));
  EXPECT_FALSE(std::filesystem::exists(db_));
}

// Every command that prints, with its standard output on a full disk: the error and exit 1, never
// a cut output passing for success. What a command stored stays stored; only its report is lost.
TEST_F(KivodbTest, OutputThatCannotBeWrittenFailsTheCommand) {
  CreateAuthorFile();
  // More records than one buffer of output holds, so that the listings fail part-way.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += R"({"QTextName": "Seneca", "QText": "Luck is what happens when preparation meets opportunity."})" "\n";
  Ok({"insert", db_, "Quotes", "--bulk"}, many);
  // The short outputs fit into a buffer and meet the full disk only when it is flushed at the end;
  // the listings meet it in the middle. Both kinds are needed, since a tool that checked only one
  // of these places would pass the other cases.
  const struct {
    Args args;
    std::string input;
  } cases[] = {
      {{"--help"}, ""},
      {{"--version"}, ""},
      {{"schema", db_}, ""},
      {{"dump", db_, "Quotes"}, ""},
      {{"dump", db_, "Quotes", "--index", "ByYear"}, ""},
      {{"locate", db_, "Quotes", "QTextName", R"("Seneca")"}, ""},
      {{"insert", db_, "Quotes"}, R"({"QTextName": "Cato"})" "\n"},
      {{"insert", db_, "Quotes", "--bulk"}, R"({"QTextName": "Pliny"})" "\n"},
      {{"update", db_, "Quotes", "0"}, R"({"Year": 65})"},
      {{"check", db_}, ""},
  };
  for (const auto& c : cases) {
    // Opening /dev/full succeeds and each write to it fails with "No space left on device", so the
    // failure comes from the output and not from the start of the process.
    const Result r = RunTool(dir_, c.args, c.input, kLocale, "/dev/full");
    EXPECT_EQ(r.exit, 1) << JoinArgs(c.args);
    EXPECT_EQ(r.err, "kivodb: write error: No space left on device\n") << JoinArgs(c.args);
  }
  const std::vector<Json> records = Dump("Quotes");
  // The 2000 bulk records plus Cato and Pliny, whose inserts ended with exit code 1 but were
  // stored. The update of record 0 to year 65 has to be there for the same reason.
  EXPECT_EQ(records.size(), 2002u);
  EXPECT_EQ(records[0]["Year"], 65);
  // Confirms that the runs wrote to the real device. The output is opened with O_CREAT, so without
  // the device a plain file could have been made in its place and would have taken the text.
  struct stat full {};
  EXPECT_TRUE(::stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode));
}

// Another program stopped in the middle of its commit holds the file: the check could not read it
// and says so with exit 1, never "ok".
TEST_F(KivodbTest, ACheckThatCouldNotReadTheFileFails) {
  Ok({"create", db_});
  Ok({"create-table", db_, "T", "N:Integer"});
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child is a copy of this process, so the hook it sets does not affect the parent. It
  // commits through the engine directly and stops at the first fault point it reaches.
  const pid_t writer = ::fork();
  if (writer == 0) {
    kivo::SetFaultHook([&](kivo::TFaultPoint) {
      (void)!::write(ready[1], "w", 1);
      ::pause();
      // The pause normally ends only with the SIGKILL below. The return value is there because the
      // hook must give the engine an answer.
      return kivo::TFault{};
    });
    // Whatever happens in the child, it must leave through _exit: returning or throwing would let
    // a second copy of the test run on, and a normal exit could run clean-up meant for the parent.
    try {
      kivo::test::Add(*kivo::test::OpenTable(db_), {{"N", 1}});
    } catch (...) {
    }
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child has written its byte from inside the hook. Without this the check could
  // run before the commit began and find nothing in its way.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The result is only stored here and judged after the writer has been killed and reaped, so a
  // failed expectation cannot leave a paused process behind.
  const Result check = Run({"check", db_});
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(check.exit, 1);
  EXPECT_THAT(check.out + check.err, HasSubstr("Database file '" + db_ + "' is locked by another program"));
  EXPECT_THAT(check.out, Not(HasSubstr("ok")));
}

// Input the tool once took without a word, or crashed on, is refused with a message; nothing of
// it reaches the file.
TEST_F(KivodbTest, InputThatWouldBeLostOrCrashTheToolIsRefused) {
  Ok({"create", db_});
  // Nine fields besides ID are there so that the Wide index can name Name and A to H, one more
  // than the limit of 8.
  Ok({"create-table", db_, "T", "ID:AutoInc", "Name:String:10", "A:Integer", "B:Integer", "C:Integer", "D:Integer",
      "E:Integer", "F:Integer", "G:Integer", "H:Integer"});
  const std::string fifo = dir_ / "fifo";
  // Opening a fifo for reading normally waits until someone opens it for writing, and here nobody
  // does. The tool has to look at the kind of file before an ordinary open, or the test would
  // hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    Args args;
    std::string input, message;
  } cases[] = {
      {{"insert", db_, "T"}, std::string(100000, '[') + std::string(100000, ']') + "\n", "nested deeper than 64 levels"},
      {{"update", db_, "T", "0"}, std::string(100000, '{'), "nested deeper than 64 levels"},
      {{"insert", db_, "T"}, "{\"Name\": \"a\\u0000b\"}\n", "field 'Name': text holds a NUL character"},
      {{"create-index", db_, "T", "Wide", "Name", "A", "B", "C", "D", "E", "F", "G", "H"}, "",
       "An index holds at most 8 key fields"},
      {{"check", fifo}, "", "Database file '" + fifo + "' is not a regular file"},
      {{"dump", fifo, "T"}, "", "Database file '" + fifo + "' is not a regular file"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(r.exit, 1) << JoinArgs(c.args);
    // Both streams are searched because check reports its findings on standard output while the
    // other commands use standard error.
    EXPECT_THAT(r.err + r.out, HasSubstr(c.message)) << JoinArgs(c.args);
  }
  EXPECT_EQ(Ok({"dump", db_, "T"}), "");
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

// A name read from a damaged file reaches the terminal with its control characters escaped.
TEST_F(KivodbTest, NamesFromADamagedFileAreShownEscaped) {
  Ok({"create", db_, "--compress", "ZIP"});
  std::string bytes = ReadFile(db_);
  // Five bytes are replaced by five, so everything after them keeps its offset. They land in the
  // stored name of the compression algorithm, as the message below shows. ESC [31m is the terminal
  // sequence for red text, which would take effect if it were printed raw.
  bytes.replace(kivo::layout::OptionsOffset + 2, 5, "\x1b[31m");
  WriteFile(db_, bytes);
  const Result r = Run({"schema", db_});
  EXPECT_EQ(r.exit, 1);
  EXPECT_THAT(r.err, HasSubstr("Compression algorithm module '\\x1B[31m' not found"));
}

TEST_F(KivodbTest, CheckReportsADamagedFileAndNothingCrashes) {
  using namespace kivo::layout;
  // Reads the offset of the table's descriptor from the file's directory. Each file here has just
  // one table, so this one entry is enough.
  const auto descriptorAt = [](const std::string& bytes) {
    return size_t(kivo::GetInt32(reinterpret_cast<const uint8_t*>(bytes.data()) + DirectoryOffset + 8));
  };
  // The damage is done by lambdas without captures, since only those convert to the plain function
  // pointer. Cutting ten bytes off the end reaches the last blob written, the note of record 2.
  // The looping case has 1030 records, six more than one block holds, so that there is a second
  // block to lose.
  const struct {
    const char* what;
    int records;
    void (*damage)(std::string& bytes, size_t descriptor);
    const char* problem;
  } cases[] = {
      {"cut short", 3, [](std::string& bytes, size_t) { bytes.resize(bytes.size() - 10); },
       "table 'T': record 2, field 'Note': blob lies outside the file"},
      // A table of more than 1024 records has a chain of record-tab blocks; the first one now leads to itself.
      {"record-tab chain loops", 1030,
       [](std::string& bytes, size_t descriptor) {
         const auto* d = reinterpret_cast<const uint8_t*>(bytes.data()) + descriptor;
         const int32_t first = kivo::GetInt32(d + TdRecordTabOffset);
         // A block begins with the offset of the next one. Writing the block's own offset there
         // makes a reader that follows the chain without counting go round for ever.
         kivo::PutInt32(reinterpret_cast<uint8_t*>(bytes.data()) + first, first);
       },
       "the record tab of table 'T' loops back on itself"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(db_);
    Ok({"create", db_});
    Ok({"create-table", db_, "T", "ID:AutoInc", "N:Integer", "Note:Memo"});
    Ok({"create-index", db_, "T", "ByN", "N"});
    std::string lines;
    // N runs downwards, 3, 2, 1 for three records, so the ByN order is the reverse of the record
    // order and the index cannot be mistaken for it.
    for (int i = 0; i < c.records; ++i) lines += "{\"N\": " + std::to_string(c.records - i) + ", \"Note\": \"n\"}\n";
    Ok({"insert", db_, "T", "--bulk"}, lines);
    // The file must be sound before the damage, or a problem found afterwards could come from
    // somewhere else.
    ASSERT_EQ(Ok({"check", db_}), "ok\n") << c.what;

    std::string bytes = ReadFile(db_);
    c.damage(bytes, descriptorAt(bytes));
    WriteFile(db_, bytes);
    const Result check = Run({"check", db_});
    EXPECT_EQ(check.exit, 1) << c.what;
    EXPECT_THAT(check.out, HasSubstr(c.problem)) << c.what;

    // The other commands refuse or carry on, but always end by themselves.
    for (const Args& args : std::vector<Args>{{"schema", db_}, {"dump", db_, "T"}, {"dump", db_, "T", "--index", "ByN"},
                                              {"update", db_, "T", "1"}, {"delete", db_, "T", "2"}}) {
      const Result r = Run(args, "{\"N\": 5, \"Note\": \"longer than before\"}");
      // Exit code -1, which a death by signal gives, is what this excludes. Both 0 and 1 are
      // allowed, because a command may not touch the damaged part at all.
      EXPECT_TRUE(r.exit == 0 || r.exit == 1) << c.what << ": " << JoinArgs(args) << " ended with " << r.exit;
    }
  }
}

// The author file at a realistic size: thousands of quotations added in one bulk run stay in
// order in every index through changes and deletions.
// 2100 quotations fill three blocks of the record and index tabs (1024 items each), so the changes
// below cross from one block to the next and reach into the last.
TEST_F(KivodbTest, QuotesOverThreeBlocksStayInOrder) {
  CreateAuthorFile();
  // The seed is fixed, so each run of a build works on the same quotations and a failure can be
  // repeated.
  std::mt19937 random(20240501);
  // Several names differ only in letter case or in an accent, and some begin with letters outside
  // ASCII, so an order by plain bytes would not pass for the locale's collation.
  const std::vector<std::string> names = {"Seneca", "seneca", "Émile Zola", "emile zola", "Æsop", "Zeno",
                                          "de Gaulle", "De Gaulle", "Ørsted", "Ōe", "Yeats", "Ibn Rushd"};
  std::string lines;
  for (int i = 0; i < 2100; ++i) {
    // Years run from -600 to 1999. The generator's numbers are unsigned, so the remainder is made
    // an int before 600 is taken away; otherwise a small one would wrap round to a huge year.
    Json quote = {
        {"QTextName", names[random() % names.size()] + " " + std::to_string(random() % 200)},
        {"Year", int(random() % 2600) - 600},
        {"Rating", int(random() % 6)},
        {"QText", "Quotation " + std::to_string(i)},
        {"OnScrSaver", random() % 2 == 0},
        {"SGFontName", "Font " + std::to_string(random() % 5)},
    };
    lines += quote.dump() + "\n";
  }
  ASSERT_EQ(JsonLines(Ok({"insert", db_, "Quotes", "--bulk"}, lines)).size(), 2100u);

  const struct {
    const char* index;
    const char* field;
    bool descending;
  } orders[] = {
      {"", "_recno", false},          {"ID", "ID", false},
      {"ByQTextName", "QTextName", false}, {"ByQTextNameDesc", "QTextName", true},
      {"ByYear", "Year", false},      {"ByYearDesc", "Year", true},
      {"ByRating", "Rating", false},  {"ByRatingDesc", "Rating", true},
  };
  // Texts are compared with the engine's own collation, under the locale set at the top. Numbers
  // use the ordering of the JSON library.
  const auto compare = [](const Json& a, const Json& b) {
    if (a.is_string()) return kivo::CompareText(a.get<std::string>(), b.get<std::string>(), false);
    return a < b ? -1 : (b < a ? 1 : 0);
  };
  // Compares each record with the one before it, which is enough to prove the whole order. Equal
  // neighbours are allowed, as there are only six ratings for 2100 records. The count is checked
  // first, because an index that had lost rows could still be sorted. An ASSERT in here leaves
  // only the lambda, not the test.
  const auto expectSorted = [&](size_t count, const std::string& stage) {
    for (const auto& order : orders) {
      const auto records = Dump("Quotes", order.index);
      ASSERT_EQ(records.size(), count) << stage << " " << order.index;
      for (size_t i = 1; i < records.size(); ++i) {
        const int c = compare(records[i - 1][order.field], records[i][order.field]);
        ASSERT_TRUE(order.descending ? c >= 0 : c <= 0)
            << stage << " " << order.index << " at row " << i << ": " << records[i - 1][order.field] << " then "
            << records[i][order.field];
      }
    }
  };
  expectSorted(2100, "after the inserts");

  // Blocks hold records 0 to 1023, 1024 to 2047 and the rest, so 0 and 17 lie in the first, 1500
  // in the second and 2099 in the third. The new years, 3000 and above, exceed all the random
  // ones, which moves each record to one end of the year orders.
  for (int recno : {0, 17, 1500, 2099}) {
    Ok({"update", db_, "Quotes", std::to_string(recno)},
       Json{{"Year", 3000 + recno}, {"QTextName", "aaa " + std::to_string(recno)}, {"Rating", 0}}.dump());
  }
  // 1024 and 1025 are the first two records of the second block, and 2098 is in the last. Six
  // deletions leave 2094.
  Ok({"delete", db_, "Quotes", "1", "2", "3", "1024", "1025", "2098"});
  expectSorted(2094, "after the changes");

  const auto byYear = Dump("Quotes", "ByYearDesc");
  // The four changed records have the years 5099, 4500, 3017 and 3000, so they lead the descending
  // order with the highest record number first.
  EXPECT_EQ(Recnos({byYear.begin(), byYear.begin() + 4}), (std::vector<int>{2099, 1500, 17, 0}));
  EXPECT_EQ(byYear[0]["QText"], "Quotation 2099") << "an update keeps the memo";
  EXPECT_EQ(Ok({"check", db_}), "ok\n");
}

// ---- compressed and encrypted databases ----

// The password in the environment for the length of a test, never left behind for the next one.
class PasswordVariable {
 public:
  // Clears a password the tests may have inherited from the shell, so that a case meant to run
  // without one really does.
  PasswordVariable() { ::unsetenv("KIVODB_PASSWORD"); }
  ~PasswordVariable() { ::unsetenv("KIVODB_PASSWORD"); }
  // RunTool copies the environment for each command, so the value counts from the next run on. The
  // last argument makes it replace an earlier one.
  void Set(const std::string& value) { ::setenv("KIVODB_PASSWORD", value.c_str(), 1); }
  void Clear() { ::unsetenv("KIVODB_PASSWORD"); }
  // A copy would clear the variable when it was destroyed, while the test still needed it.
  PasswordVariable(const PasswordVariable&) = delete;
  PasswordVariable& operator=(const PasswordVariable&) = delete;
};

// The parameter is the cipher's name as the --encrypt option takes it, so the same test body runs
// once for each cipher.
class KivodbEncryptedTest : public KivodbTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(KivodbEncryptedTest, AuthorFileRoundTripsWithThePasswordFromEitherPlace) {
  PasswordVariable variable;
  const std::string password = "tool pass phrase";
  variable.Set(password);
  // The password is not on the command line here; create takes it from the environment, and so do
  // the commands that add the table, the indexes and the quotations.
  CreateAuthorFile({"--compress", "ZIP", "--encrypt", GetParam(), "--verify-blob-writes"});
  AddFiveQuotes();
  const auto records = Dump("Quotes");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0]["QText"], "Luck is what happens\nwhen preparation meets opportunity.");
  EXPECT_EQ(records[1]["QTextName"], "Aristotle");

  variable.Clear();
  // The variable has been cleared, so the option is now the only source of the password. Aristotle
  // comes first because -322 is the earliest year.
  EXPECT_EQ(JsonLines(Ok({"dump", db_, "Quotes", "--password", password, "--index", "ByYear"})).front()["QTextName"],
            "Aristotle");
  EXPECT_EQ(Ok({"check", db_, "--password", password}), "ok\n");
  // schema is run without any password and must still answer: the structure and the two flags can
  // be read, while reading records is refused.
  const Json schema = Json::parse(Ok({"schema", db_}));
  EXPECT_TRUE(schema["compressed"].get<bool>());
  EXPECT_TRUE(schema["encrypted"].get<bool>());

  // No password, or a wrong one from either place, is refused without showing what was given.
  const std::vector<std::pair<Args, std::string>> refused = {
      {{"dump", db_, "Quotes"}, ""},
      {{"dump", db_, "Quotes", "--password", "guess one"}, ""},
      {{"dump", db_, "Quotes"}, "guess two"},
      {{"insert", db_, "Quotes", "--password", "guess one"}, ""},
      {{"create-index", db_, "Quotes", "ByFont", "SGFontName"}, "guess two"},
  };
  // The second value goes into the environment, and an empty one means that the variable is
  // removed, not that it is set to nothing.
  for (const auto& [args, fromEnvironment] : refused) {
    if (fromEnvironment.empty())
      variable.Clear();
    else
      variable.Set(fromEnvironment);
    const Result r = Run(args, R"({"QTextName": "Intruder"})" "\n");
    EXPECT_EQ(r.exit, 1) << JoinArgs(args);
    // The exact text is required, so the message cannot contain the password that was tried.
    EXPECT_EQ(r.err, "kivodb: Access denied\n") << JoinArgs(args);
    EXPECT_EQ(r.out, "") << JoinArgs(args);
  }
  variable.Clear();
  EXPECT_EQ(Run({"check", db_, "--password", "guess one"}).out, "Access denied\n");
  // The listing must equal the one taken before the refused commands, so no "Intruder" record got
  // in.
  EXPECT_EQ(JsonLines(Ok({"dump", db_, "Quotes", "--password", password})), records);

  // The words come from string fields and from a memo. None may be found in the file's bytes,
  // whichever kind of field it was stored in.
  const std::string bytes = ReadFile(db_);
  for (const char* plain : {"Aristotle", "Voltaire", "Garamond", "preparation"})
    EXPECT_EQ(bytes.find(plain), std::string::npos) << plain;
}

// The cipher's name becomes part of the test's name, which GoogleTest allows because it consists
// of letters only.
INSTANTIATE_TEST_SUITE_P(Ciphers, KivodbEncryptedTest, ::testing::Values("Blowfish", "Twofish", "Gost"),
                         [](const auto& cipher) { return cipher.param; });

TEST_F(KivodbTest, CreateChecksItsCompressionAndEncryptionOptions) {
  PasswordVariable variable;
  // Encryption without a password, an empty password and a password without encryption are all
  // usage errors at create. The first holds only because the PasswordVariable above has emptied
  // the environment.
  const std::vector<Args> usage = {
      {"create", db_, "--encrypt", "Gost"},
      {"create", db_, "--encrypt", "Gost", "--password", ""},
      {"create", db_, "--password", "pw"},
      {"create", db_, "--compress"},
      {"dump", db_, "T", "--password"},
      {"dump", db_, "T", "--password", "a", "--password", "b"},
  };
  for (const Args& args : usage) {
    const Result r = Run(args);
    EXPECT_EQ(r.exit, 2) << JoinArgs(args);
    EXPECT_THAT(r.err, HasSubstr("usage:")) << JoinArgs(args);
  }
  // These command lines are well formed, so they pass the usage check and fail with exit code 1 on
  // the unknown name. The database must not be left behind half made, which the check after the
  // loop confirms.
  const std::vector<std::pair<Args, std::string>> refused = {
      {{"create", db_, "--encrypt", "Rot13", "--password", "pw"}, "Encryption algorithm module 'Rot13' not found"},
      {{"create", db_, "--compress", "LZMA"}, "Compression algorithm module 'LZMA' not found"},
  };
  for (const auto& [args, message] : refused) {
    const Result r = Run(args);
    EXPECT_EQ(r.exit, 1) << JoinArgs(args);
    EXPECT_EQ(r.err, "kivodb: " + message + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(db_));

  // A password in the environment does not make a database encrypted by itself.
  variable.Set("pw");
  // The algorithm is written in lower case here and in capitals elsewhere, and both are accepted.
  Ok({"create", db_, "--compress", "zip"});
  EXPECT_FALSE(Json::parse(Ok({"schema", db_}))["encrypted"].get<bool>());
}

}  // namespace
