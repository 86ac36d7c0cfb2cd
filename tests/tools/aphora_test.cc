// SPDX-License-Identifier: GPL-3.0-or-later
// The aphora command is run as a user runs it, on a small library of its own (APHORA_HOME): a
// separate process judged by its output, its one-line errors and its exit code; and its fortune
// export is handed to the system's strfile and fortune.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "library/quotes.h"
#include "library/search.h"
#include "tests/platform/test_folder.h"

// Runs the built programs as child processes and compares their output, error text and exit code
// with exact expectations. StartProgram writes the input to a file, redirects the child's three
// streams to files in a scratch folder and spawns it; FinishProgram waits and only then reads
// those files back. RunProgram joins the two for the usual one-at-a-time case, while tests that
// need programs side by side call the halves themselves with a different tag for each. Results are
// also checked behind the command's back, by reading the library's files directly or through other
// programs. The environment declared here is the base of the one each child gets.
extern char** environ;

namespace {

using aphora::test::TTestFolder;
using Json = nlohmann::json;
using Args = std::vector<std::string>;

struct Result {
  // Stays -1 when the program could not be started or was ended by a signal, so it cannot be taken
  // for a real exit code.
  int exit = -1;
  std::string out, err;
};

// Starts `program` with the arguments and standard input, in an environment whose library is
// `home`; its standard streams go to files in `scratch` named after `tag`. 0 when it cannot start.
pid_t StartProgram(const TTestFolder& scratch, const std::string& home, const std::string& program, const Args& args,
                   const std::string& input, const std::string& tag) {
  // Written before the spawn, because the child opens it read-only and a missing file would make
  // the start fail. As a plain file it also ends by itself, so a program reading its input is not
  // left waiting.
  scratch.MakeFile("stdin" + tag, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child, in this order, before the program begins. The call copies the
  // path, so the temporary string may go at the end of the statement.
  posix_spawn_file_actions_addopen(&actions, 0, (scratch / ("stdin" + tag)).c_str(), O_RDONLY, 0);
  // O_TRUNC matters because runs with the same tag reuse the file: without it a short output would
  // be followed by the tail of a longer, earlier one.
  posix_spawn_file_actions_addopen(&actions, 1, (scratch / ("stdout" + tag)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (scratch / ("stderr" + tag)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env;
  // The two variables set below are left out of the copy, so the child does not see each of them
  // twice with different values. The "=" in the prefix keeps longer names that merely begin the
  // same way.
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("APHORA_HOME=") && !std::string_view(*e).starts_with("XDG_CACHE_HOME="))
      env.emplace_back(*e);
  env.push_back("APHORA_HOME=" + home);
  // The command's caches go into the test's own folder, not the user's.
  env.push_back("XDG_CACHE_HOME=" + scratch.Path() + "cache");
  // The first argument is the program's own name, as a started program expects. The cast is there
  // because the spawn call takes pointers to non-const characters.
  std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
  // Pointers are taken only now that env is complete. A later push_back could move the strings and
  // leave these pointers dangling.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A writable copy, since args is const. It has to outlive the spawn call, as argv points into
  // it.
  std::vector<std::string> argsCopy = args;
  for (std::string& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A name without a slash, such as "tar", is looked up in PATH, while a full path is used as it
  // is. The call returns an error number instead of setting errno, and pid has no defined value
  // after a failure, hence the reset to 0.
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for a program started by StartProgram and gathers what it said.
Result FinishProgram(const TTestFolder& scratch, pid_t pid, const std::string& tag) {
  Result result;
  if (pid != 0) {
    int status = 0;
    // Blocks until the child ends. Only then are its output files complete, and the wait also
    // frees its process entry.
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit. A crash or a kill leaves -1, which fails
    // a comparison with any expected code.
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  result.out = scratch.Read("stdout" + tag);
  result.err = scratch.Read("stderr" + tag);
  return result;
}

Result RunProgram(const TTestFolder& scratch, const std::string& home, const std::string& program, const Args& args,
                  const std::string& input = "") {
  // The empty tag means that successive runs share the files "stdin", "stdout" and "stderr". That
  // works because the output is read into the Result before the next run starts, but two programs
  // running at once need tags of their own.
  return FinishProgram(scratch, StartProgram(scratch, home, program, args, input, ""), "");
}

// The system's fortune lives outside the usual search path on Debian.
std::string SystemProgram(const std::string& name) {
  // The first folder that has the program wins. An empty string means that it was found in none of
  // them.
  for (const char* folder : {"/usr/bin/", "/usr/games/", "/usr/sbin/"})
    if (std::filesystem::exists(std::string(folder) + name)) return std::string(folder) + name;
  return "";
}

// Four entries giving three authors, with two for Socrates. They cover a signature with and
// without a leading tab, a source after the name, a text of two lines and an entry with no
// signature, which the command files under Unknown.
const char* const kFortunes =
    "Know thyself.\n\t-- Socrates\n%\n"
    "The unexamined life\nis not worth living.\n\t-- Socrates, Apology\n%\n"
    "Luck is what happens when preparation meets opportunity.\n-- Seneca\n%\n"
    "Nobody signed this.\n%\n";

// GoogleTest builds a new fixture object for each test, so each one starts with an empty library
// in home and an empty scratch folder for its input, output and caches.
class AphoraCommand : public ::testing::Test {
 protected:
  Result Aphora(const Args& args, const std::string& input = "") { return RunProgram(scratch, home.Path(), APHORA_PATH, args, input); }
  // The fixture's quotations, filed under Philosophers/Greek.
  void Fill() {
    scratch.MakeFile("quotes.txt", kFortunes);
    const Result r = Aphora({"import-fortune", scratch / "quotes.txt", "--category", "Philosophers/Greek"});
    // A failed ASSERT here leaves only Fill, and the calling test carries on, so the message with
    // the command's error text is what to look at first.
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.out, "Added 4 quotations, skipped 0 already there.\n");
  }
  TTestFolder home, scratch;
};

TEST_F(AphoraCommand, RandomDrawsEveryQuotationInScope) {
  Fill();
  // What random prints is not the text of the import file: the tab before the signature is gone,
  // "Apology" is not shown, and the unsigned entry names Unknown.
  const std::set<std::string> all = {
      "Know thyself.\n-- Socrates\n", "The unexamined life\nis not worth living.\n-- Socrates\n",
      "Luck is what happens when preparation meets opportunity.\n-- Seneca\n", "Nobody signed this.\n-- Unknown\n"};
  std::set<std::string> seen;
  // Stops as soon as all four have been seen. If the draws are even, the chance of still missing
  // one after 40 is about 4 * 0.75^40, or 1 in 25,000.
  for (int i = 0; i < 40 && seen.size() < all.size(); ++i) {
    const Result r = Aphora({"random"});
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_TRUE(all.count(r.out)) << r.out;
    seen.insert(r.out);
  }
  EXPECT_EQ(seen, all);  // seeded afresh each run: not the same quotation every time

  // Only one quotation fits this scope, so the draw is certain. The options also show that an
  // author matches whatever the letter case and that a category takes in the ones below it.
  const Result seneca = Aphora({"random", "--author", "SENECA", "--category", "Philosophers", "--json"});
  ASSERT_EQ(seneca.exit, 0) << seneca.err;
  const Json json = Json::parse(seneca.out);
  EXPECT_EQ(json["author"], "Seneca");
  EXPECT_EQ(json["category"], "Philosophers/Greek");
  EXPECT_EQ(json["text"], "Luck is what happens when preparation meets opportunity.");
  // A quotation without a year reports 0.
  EXPECT_EQ(json["year"], 0);
}

TEST_F(AphoraCommand, SearchGivesTheSearchWindowsHitsInItsOrder) {
  Fill();
  scratch.MakeFile("more.txt", "The life of man, solitary, poor, nasty, brutish, and short.\n-- Thomas Hobbes\n%\n"
                               "Life is long if you know how to use it.\n-- Seneca\n%\n");
  ASSERT_EQ(Aphora({"import-fortune", scratch / "more.txt", "--category", "Philosophers/English"}).exit, 0);
  // A file with the library's extension that is no database, placed inside the searched folder, to
  // make one read fail in the middle of the search.
  home.MakeFile("Aphora/Categories/Philosophers/Damaged.aphdb", "not a database");

  for (const bool caseSensitive : {false, true}) {
    Args args = {"search", "life", "--category", "Philosophers", "--json"};
    if (caseSensitive) args.push_back("--case-sensitive");
    const Result r = Aphora(args);
    EXPECT_EQ(r.exit, 1);  // one file could not be read: said on its own line, the search went on
    // rfind with position 0 tests whether the line starts with this text. The reason after the
    // colon is left open.
    EXPECT_EQ(r.err.rfind("aphora: " + (home / "Aphora/Categories/Philosophers/Damaged.aphdb") + " could not be read: ", 0), 0u)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

    // The same search is made in this process through the library's own function, and its hits
    // become the expected output.
    aphora::TSearchQuery query;
    query.Folder = home / "Aphora/Categories/Philosophers";
    query.Text = "life";
    query.CaseSensitive = caseSensitive;
    Json window = Json::array();
    aphora::TSearchEvents events;
    events.Found = [&](aphora::TSearchHit&& hit) {
      // Each hit is put into the form the command prints: the category as a path such as
      // Philosophers/Greek, and the text with plain line breaks.
      window.push_back(Json{{"kind", "quote"}, {"author", hit.Author}, {"category", aphora::CategoryPathOf(home.Path(), home.Path() + hit.Category)},
                            {"text", aphora::PlainLineBreaks(hit.Text)}, {"year", hit.Year}, {"rating", hit.Rating}});
    };
    // Never set, so the search runs to its end.
    const std::atomic<bool> stop = false;
    aphora::SearchLibrary(home.Path(), query, events, stop);
    // Without regard to case, "life" is in the Socrates, Hobbes and second Seneca entries. The
    // last has it only as "Life", so the case-sensitive search finds 2.
    ASSERT_EQ(window.size(), caseSensitive ? 2u : 3u);
    // JSON arrays compare element by element, so the order of the hits has to agree as well.
    EXPECT_EQ(Json::parse(r.out), window);
  }

  // With an author and no text the hits are authors, not quotations, and part of a name is enough.
  Result r = Aphora({"search", "--author", "SEN"});
  EXPECT_EQ(r.exit, 0);
  const std::string seneca = r.out;
  // The two entries have the same name, and the test leaves their order open.
  EXPECT_TRUE(seneca == "Seneca (Philosophers/Greek)\nSeneca (Philosophers/English)\n" ||
              seneca == "Seneca (Philosophers/English)\nSeneca (Philosophers/Greek)\n") << seneca;
  r = Aphora({"search", "thyself", "--whole-words"});
  EXPECT_EQ(r.out, "Know thyself.\n-- Socrates (Philosophers/Greek)\n\n");
  // With neither text nor author there is nothing to look for, which counts as wrong usage and not
  // as an empty result.
  EXPECT_EQ(Aphora({"search", "--json"}).exit, 2);
}

TEST_F(AphoraCommand, ListsCategoriesAndAuthors) {
  Fill();
  // A category folder with no authors in it must still be listed.
  std::filesystem::create_directories(home / "Aphora/Categories/Poets");
  EXPECT_EQ(Aphora({"list", "categories"}).out, "Philosophers\nPhilosophers/Greek\nPoets\n");
  EXPECT_EQ(Aphora({"list", "authors", "--category", "Philosophers"}).out,
            "Seneca (Philosophers/Greek)\nSocrates (Philosophers/Greek)\nUnknown (Philosophers/Greek)\n");
  const Json authors = Json::parse(Aphora({"list", "authors", "--json"}).out);
  ASSERT_EQ(authors.size(), 3u);
  EXPECT_EQ(authors[1], (Json{{"name", "Socrates"}, {"category", "Philosophers/Greek"}}));
  // The scope names the category whose subcategories are listed, not the category itself, so one
  // without any gives an empty array.
  EXPECT_EQ(Aphora({"list", "categories", "--category", "Poets", "--json"}).out, "[]\n");
}

TEST_F(AphoraCommand, AddsTheQuotationOnStandardInput) {
  // A negative year is BC, so -49 comes out below as "49 BC". The input has Windows line ends and
  // a final line break to show that neither is kept.
  Result r = Aphora({"add", "--author", "Caesar", "--category", "Statesmen", "--year", "-49", "--rating", "90"},
                    "The die is cast.\r\nAlea iacta est.\r\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Added a quotation by Caesar to Statesmen (a new author).\n");
  r = Aphora({"add", "--author", "caesar", "--category", "Statesmen", "--json"}, "Veni, vidi, vici.");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Json::parse(r.out)["author"], "Caesar");  // the author there, letter case aside
  // Both quotations stand under one author in the order they were added, and the one without a
  // year gets no date.
  EXPECT_EQ(Aphora({"export-fortune"}).out,
            "The die is cast.\nAlea iacta est.\n\t-- Caesar, 49 BC\n%\nVeni, vidi, vici.\n\t-- Caesar\n%\n");
  Json drawn;
  // drawn starts as null, and reading its "year" gives null, which differs from -49, so at least
  // one draw is made. Caesar has two quotations, so several draws may be needed.
  for (int i = 0; i < 40 && drawn["year"] != -49; ++i) drawn = Json::parse(Aphora({"random", "--json", "--author", "Caesar"}).out);
  EXPECT_EQ(drawn, (Json{{"text", "The die is cast.\nAlea iacta est."}, {"author", "Caesar"}, {"category", "Statesmen"},
                         {"year", -49}, {"rating", 90}}));
}

// Several programs adding for one author that does not exist yet, at once: each quotation lands,
// in one author file (made by one of them), which passes kivodb's check.
TEST_F(AphoraCommand, SeveralAddsAtOnceForOneNewAuthorAllLand) {
  for (const bool newLibrary : {true, false}) {
    SCOPED_TRACE(newLibrary ? "a brand-new library" : "an existing library");
    // A library of its own for each pass, so that the second does not find the author made by the
    // first.
    TTestFolder library;
    if (!newLibrary) library.MakeFolder("Aphora/Categories/Poets");
    constexpr int kPrograms = 6;
    std::vector<pid_t> started;
    // All six are started before any is waited for, so that they can overlap. The number serves as
    // the tag and keeps their stream files apart.
    for (int i = 0; i < kPrograms; ++i)
      started.push_back(StartProgram(scratch, library.Path(), APHORA_PATH,
                                     {"add", "--author", "New Author", "--category", "Poets", "--json"},
                                     "Quotation " + std::to_string(i), std::to_string(i)));
    int madeTheAuthor = 0;
    for (int i = 0; i < kPrograms; ++i) {
      const Result r = FinishProgram(scratch, started[size_t(i)], std::to_string(i));
      ASSERT_EQ(r.exit, 0) << r.err;
      EXPECT_EQ(r.err, "");
      // The flag counts as 0 or 1, so a total of 1 means exactly one program reports having made
      // the author and the other five found it there.
      madeTheAuthor += Json::parse(r.out)["new_author"].get<bool>();
    }
    EXPECT_EQ(madeTheAuthor, 1);
    const std::string folder = library / "Aphora/Categories/Poets";
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path().filename());
    // Comparing the whole listing also rules out a lock file, a temporary file or a second author
    // file left behind.
    EXPECT_EQ(entries, std::vector<std::string>{"New Author.aphdb"});
    const Result check = RunProgram(scratch, library.Path(), KIVODB_PATH, {"check", folder + "/New Author.aphdb"});
    EXPECT_EQ(check.exit, 0) << check.out << check.err;
    // A set, because the order in which the programs get their turn is not fixed.
    std::set<std::string> texts;
    for (const aphora::TQuote& quote : aphora::ReadQuotes(folder + "/New Author.aphdb")) texts.insert(quote.Text);
    std::set<std::string> expected;
    for (int i = 0; i < kPrograms; ++i) expected.insert("Quotation " + std::to_string(i));
    EXPECT_EQ(texts, expected);
  }
}

TEST_F(AphoraCommand, RefusalsAreOneLineAndChangeNothing) {
  Fill();
  scratch.MakeFile("huge.txt", "");
  // 256 * 1048576 + 1 = 268435457 bytes, one more than the limit.
  std::filesystem::resize_file(scratch / "huge.txt", (uintmax_t(256) << 20) + 1);  // sparse: no disk used
  const std::string authorMsg =
      "aphora: The authors name cannot contain \"/\" or be \".\" or \"..\". Please enter a different name.\n";
  const std::string categoryMsg =
      "aphora: The category name cannot contain \"/\" or be \".\" or \"..\". Please enter a different name.\n";
  // The cases run one after another on the same library, so the checks after the loop see anything
  // that one of them left. Exit code 1 is a request that was understood and refused, 2 a wrong
  // command line. The import with the author "." names a file that does not exist and still gets
  // the message about the name, so the name is checked before the file.
  const struct {
    Args args;
    std::string input;
    int exit;
    std::string err;  // the whole standard error for refusals; its first line for usage errors
  } cases[] = {
      {{"add", "--author", "AC/DC", "--category", "Bands"}, "Text", 1, authorMsg},
      {{"add", "--author", "..", "--category", "Bands"}, "Text", 1, authorMsg},
      {{"add", "--author", " \t", "--category", "Bands"}, "Text", 1, "aphora: The authors name cannot be blank. Please enter a name.\n"},
      {{"add", "--author", "Cato", "--category", "Romans/../.."}, "Text", 1, categoryMsg},
      {{"add", "--author", "Cato", "--category", "Romans"}, " \n\n", 1,
       "aphora: The quotation on standard input is blank; nothing was added.\n"},
      {{"import-fortune", "missing.txt", "--category", "Romans"}, "", 1,
       "aphora: The fortune file \"missing.txt\" cannot be read: No such file or directory.\n"},
      {{"import-fortune", scratch.Path(), "--category", "Romans"}, "", 1,
       "aphora: The fortune file \"" + scratch.Path() + "\" cannot be read: it is a folder.\n"},
      {{"import-fortune", scratch / "huge.txt", "--category", "Romans"}, "", 1,
       "aphora: The fortune file \"" + (scratch / "huge.txt") + "\" cannot be read: it is larger than 256 MB.\n"},
      {{"import-fortune", "missing.txt", "--category", "Romans", "--author", "."}, "", 1, authorMsg},
      {{"random", "--category", "Romans"}, "", 1, "aphora: There is no category \"Romans\".\n"},
      {{"random", "--author", "Cato"}, "", 1, "aphora: There are no quotations to choose from.\n"},
      {{"list", "quotes"}, "", 2, "aphora: list what: \"categories\" or \"authors\""},
      {{"frobnicate"}, "", 2, "aphora: unknown command \"frobnicate\""},
      {{"add", "--author", "Cato"}, "Text", 2, "aphora: --author and --category are needed"},
      {{"add", "--author", "Cato", "--category", "Romans", "--rating", "101"}, "Text", 2,
       "aphora: --rating needs a whole number from 0 to 100"},
      {{"import-fortune", "--category", "Romans"}, "", 2, "aphora: missing argument"},
      {{"random", "--category"}, "", 2, "aphora: --category needs a value"},
      {{"random", "--colour"}, "", 2, "aphora: unknown option --colour"},
      {{"--colour"}, "", 2, "aphora: unrecognized option '--colour'"},
  };
  for (const auto& c : cases) {
    const Result r = Aphora(c.args, c.input);
    EXPECT_EQ(r.exit, c.exit) << c.args[0] << " " << c.args.back();
    // A usage error may print more after its first line, so only that line is compared.
    if (c.exit == 1) EXPECT_EQ(r.err, c.err);
    else EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    EXPECT_EQ(r.out, "");
  }
  // Neither category may exist, even where its name was fine and only the author, the text or the
  // file was refused.
  EXPECT_FALSE(home.Exists("Aphora/Categories/Bands"));
  EXPECT_FALSE(home.Exists("Aphora/Categories/Romans"));
  EXPECT_EQ(Aphora({"list", "authors"}).out,
            "Seneca (Philosophers/Greek)\nSocrates (Philosophers/Greek)\nUnknown (Philosophers/Greek)\n");
}

TEST_F(AphoraCommand, HelpAndVersionNeedNoLibrary) {
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"help"}}) {
    const Result r = Aphora(args);
    EXPECT_EQ(r.exit, 0) << args[0];
    // Only the start of the usage text is fixed, so commands can be added to it without changing
    // this test.
    EXPECT_NE(r.out.find("usage:\n  aphora random"), std::string::npos) << args[0] << ": " << r.out;
    EXPECT_EQ(r.err, "") << args[0];
  }
  const Result version = Aphora({"--version"});
  EXPECT_EQ(version.exit, 0);
  EXPECT_EQ(version.out, "aphora (Aphora) " APHORA_VERSION "\n");
  // A command's own usage, whatever else is on the line.
  const Result search = Aphora({"search", "--help", "--colour"});
  EXPECT_EQ(search.exit, 0);
  EXPECT_EQ(search.out.substr(0, search.out.find('\n')), "usage: aphora search TEXT [--author NAME] [--category PATH] [--case-sensitive] [--whole-words] [--json]");
  // Asking for help or the version must not create the library's folder either.
  EXPECT_FALSE(home.Exists("Aphora"));
}

// Every command that prints, its standard output sent by a shell to a full disk: the error and
// exit 1, never a cut output passing for success; what a command stored stays stored.
TEST_F(AphoraCommand, OutputThatCannotBeWrittenFailsTheCommand) {
  Fill();
  const std::string fullDisk = "No space left on device";
  // In the last case the command opens the full device itself through --output, so its error names
  // the path. In the others the shell has already made the device the standard output, and the
  // error is a general write error.
  const struct {
    Args args;
    std::string input, err;
  } cases[] = {
      {{"--help"}, "", "aphora: write error: " + fullDisk},
      {{"--version"}, "", "aphora: write error: " + fullDisk},
      {{"random"}, "", "aphora: write error: " + fullDisk},
      {{"random", "--json"}, "", "aphora: write error: " + fullDisk},
      {{"search", "the"}, "", "aphora: write error: " + fullDisk},
      {{"list", "categories"}, "", "aphora: write error: " + fullDisk},
      {{"list", "authors", "--json"}, "", "aphora: write error: " + fullDisk},
      {{"add", "--author", "Cato", "--category", "Romans"}, "Carthage must be destroyed.", "aphora: write error: " + fullDisk},
      {{"import-fortune", scratch / "quotes.txt", "--category", "Romans"}, "", "aphora: write error: " + fullDisk},
      {{"export-fortune"}, "", "aphora: write error: " + fullDisk},
      {{"export"}, "", "aphora: write error: " + fullDisk},
      {{"export-fortune", "--output", "/dev/full"}, "", "aphora: \"/dev/full\" could not be written: " + fullDisk},
  };
  for (const auto& c : cases) {
    // With sh -c, the first argument after the script becomes $0, here the command's path, and the
    // rest become "$@", whose quotes keep an argument with spaces in one piece. exec replaces the
    // shell, so the exit code and error text are the command's own.
    Args shell{"-c", "exec \"$0\" \"$@\" > /dev/full", APHORA_PATH};
    shell.insert(shell.end(), c.args.begin(), c.args.end());
    const Result r = RunProgram(scratch, home.Path(), "/bin/sh", shell, c.input);
    EXPECT_EQ(r.exit, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err + "\n") << c.args[0];
  }
  // Cato comes from the add and the other three from the import. Both commands exited with 1, yet
  // what they stored is there.
  EXPECT_EQ(Aphora({"list", "authors", "--category", "Romans"}).out, "Cato (Romans)\nSeneca (Romans)\nSocrates (Romans)\nUnknown (Romans)\n");
  struct stat full {};
  // The export to /dev/full must write into the device. An export that put a finished file in its
  // place would leave a regular file here.
  EXPECT_TRUE(::stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode));
}

// An import that fills the disk (a small tmpfs, where this program may mount one) fails, and
// leaves no author it made without a quotation and no category folder it made empty: the library
// holds what it held before and what was filed before the disk filled.
TEST_F(AphoraCommand, AnImportThatFillsTheDiskTakesAwayWhatItMadeEmpty) {
  const std::string disk = scratch / "disk";
  scratch.MakeFolder("disk");
  // Mounting needs privileges that an ordinary user lacks, so the test is skipped without them.
  // One megabyte is little enough for 400 author files to fill.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // Unmounts on every way out of the test, a failed ASSERT included, and before the fixture's
  // scratch folder is destroyed. MNT_DETACH takes the mount away even if something still has it in
  // use.
  struct TUnmount {
    std::string folder;
    ~TUnmount() { ::umount2(folder.c_str(), MNT_DETACH); }
  } unmount{disk};
  // Only the library lies on the small disk. The input files, the captured output and the caches
  // stay in scratch outside it, so it is the library's own writes that run out of space.
  const std::string library = disk + "/home/";
  std::string fortunes, csv = "Author;Quote\r\n";
  for (int i = 0; i < 400; ++i) {
    // The two letters make 400 different names: 0 gives "Writer Aa", 27 gives "Writer Bb" and 399
    // gives "Writer Jp". Each name needs an author file of its own, so the disk fills while
    // authors are still being made.
    const std::string author = "Writer " + std::string(1, char('A' + i % 26)) + std::string(1, char('a' + i / 26));
    fortunes += "Saying number " + std::to_string(i) + ".\n-- " + author + "\n%\n";
    csv += author + ";Saying number " + std::to_string(i) + ".\r\n";
  }
  scratch.MakeFile("many.txt", fortunes);
  scratch.MakeFile("many.csv", csv);
  const Args commands[] = {
      {"import-fortune", scratch / "many.txt", "--category", "Filled/Deeper"},
      {"import", scratch / "many.csv", "--category", "Filled/Deeper"},
  };
  for (const Args& command : commands) {
    SCOPED_TRACE(command[0]);
    // Empties the disk for the second command, which would otherwise start with the space already
    // used up.
    std::filesystem::remove_all(library);
    scratch.MakeFile("one.txt", "Know thyself.\n-- Socrates\n%\n");
    // Something filed before the disk fills, so that the library has contents which must outlast
    // the failed import.
    ASSERT_EQ(RunProgram(scratch, library, APHORA_PATH, {"import-fortune", scratch / "one.txt", "--category", "Greek"}).exit, 0);
    const Result r = RunProgram(scratch, library, APHORA_PATH, command);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    int authors = 0;
    // Walks everything that is left: a folder must hold something and an author file at least one
    // quotation.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library + "Aphora/Categories")) {
      if (entry.is_directory()) {
        EXPECT_FALSE(std::filesystem::is_empty(entry.path())) << entry.path();
      } else {
        ++authors;
        EXPECT_GT(aphora::QuoteCount(entry.path().string()), 0) << entry.path();
      }
    }
    // The loop above would also pass on a library with nothing in it, so at least one author has
    // to remain.
    EXPECT_GE(authors, 1);
  }
}

// A file named by --output is written where it lies, never made where it cannot be.
TEST_F(AphoraCommand, ExportToAPathThatCannotTakeAFileSaysWhy) {
  Fill();
  const Result r = Aphora({"export-fortune", "--output", scratch / "missing/folder/quotes"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "aphora: \"" + (scratch / "missing/folder/quotes") + "\" could not be written: the folder \"" +
                       (scratch / "missing/folder") + "\" does not exist\n");
  // The export must not create the missing parent folders on its way to failing.
  EXPECT_FALSE(scratch.Exists("missing"));
}

TEST_F(AphoraCommand, ImportsTwiceAddingNothingAndSaysSo) {
  Fill();
  // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
  // the "d" would become part of it. The last entry has no closing "%" and still counts.
  scratch.MakeFile("latin1.txt", "Caf\xE9\n-- Fr\xE9" "d\xE9ric\n%\nKnow thyself.\n-- Socrates\n");
  Result r = Aphora({"import-fortune", scratch / "quotes.txt", scratch / "latin1.txt", "--category", "Philosophers/Greek"});
  ASSERT_EQ(r.exit, 0) << r.err;
  // The four entries of the first file and the repeated "Know thyself." of the second make 5
  // skipped, which leaves the one new quotation.
  EXPECT_EQ(r.out, "Added 1 quotation, skipped 5 already there.\n");
  EXPECT_EQ(r.err, "aphora: " + (scratch / "latin1.txt") + " is not UTF-8; it was read as Latin-1.\n");
  // The Latin-1 byte E9 has become the UTF-8 pair C3 A9 in the file's name.
  EXPECT_TRUE(home.Exists("Aphora/Categories/Philosophers/Greek/Fr\xC3\xA9" "d\xC3\xA9ric.aphdb"));

  scratch.MakeFile("bands.txt", "Rock on\n-- AC/DC\n%\nRoll on\n-- Unknown\n%\n");
  r = Aphora({"import-fortune", scratch / "bands.txt", "--category", "Philosophers/Greek", "--json"});
  EXPECT_EQ(r.exit, 0) << r.err;  // a "/" in a name is filed as U+2215, never refused
  // Two quotations are added but only one author is new, because Fill has already made Unknown in
  // this category.
  EXPECT_EQ(Json::parse(r.out), (Json{{"added", 2}, {"skipped", 0}, {"refused", 0}, {"new_authors", Json::array({"AC\u2215DC"})}}));
  EXPECT_TRUE(home.Exists("Aphora/Categories/Philosophers/Greek/AC\u2215DC.aphdb"));
  // The terminal says where the quotations of a name that cannot be a file name went, whichever
  // command imported them.
  const std::string renamed = "aphora: \"AC/DC\" is filed as \"AC\u2215DC\"\n";
  EXPECT_EQ(r.err, renamed);
  r = Aphora({"import", scratch / "bands.txt", "--format", "fortune", "--category", "Bands"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Added 2 quotations, skipped 0 already there.\n");
  EXPECT_EQ(r.err, renamed);
  EXPECT_TRUE(home.Exists("Aphora/Categories/Bands/AC\u2215DC.aphdb"));
  scratch.MakeFile("bands.csv", "author,text\nAC/DC,Highway\nAC/DC,Thunder\n");
  r = Aphora({"import", scratch / "bands.csv", "--category", "Bands"});
  EXPECT_EQ(r.exit, 0) << r.err;
  // Two rows carry the name, and the notice appears once.
  EXPECT_EQ(r.err, renamed);
}

// Standard input, a FIFO a program writes to (as a shell's process substitution is), and a FIFO
// nobody writes to, which reads as empty instead of stopping the command at its opening.
TEST_F(AphoraCommand, ImportsFromStandardInputAndPipes) {
  // The same input is named twice, first as "-" and then as a path. The second reading finds the
  // quotation the first one added, hence 1 added and 1 skipped.
  Result r = Aphora({"import-fortune", "-", "/dev/stdin", "--category", "Romans"}, "Carpe diem.\n-- Horace\n%\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  // Standard input here is a file, which /dev/stdin opens again from its start.
  EXPECT_EQ(r.out, "Added 1 quotation, skipped 1 already there.\n");

  const std::string fifo = scratch / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nothing has the other end open. If opening the FIFO waited for a writer, as a plain blocking
  // open does, this call would not return.
  r = Aphora({"import-fortune", fifo, "--category", "Romans"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Added 0 quotations, skipped 0 already there.\n");

  // Started without waiting, because this process has to act as the writer while the command runs.
  // The tag keeps its files apart from those of the ordinary runs.
  const pid_t pid = StartProgram(scratch, home.Path(), APHORA_PATH, {"import-fortune", fifo, "--category", "Romans"}, "", "fifo");
  ASSERT_NE(pid, 0);
  const int writer = open(fifo.c_str(), O_WRONLY);  // waits for the command to open its end
  ASSERT_GE(writer, 0);
  const std::string text = "Veni, vidi, vici.\n-- Julius Caesar, 47 BC\n%\nAlea iacta est.\n-- Julius Caesar\n%\n";
  ASSERT_EQ(write(writer, text.data(), text.size()), ssize_t(text.size()));
  // The reader sees the end of the input only when the last writer closes, so FinishProgram could
  // wait forever without this.
  close(writer);
  r = FinishProgram(scratch, pid, "fifo");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Added 2 quotations, skipped 0 already there.\n");
  // The year after the comma is not part of the name, so both quotations belong to one Julius
  // Caesar.
  EXPECT_EQ(Aphora({"list", "authors"}).out, "Horace (Romans)\nJulius Caesar (Romans)\n");
}

// One command for every format: guessed from the content, written atomically to a file or to
// standard output, and read back into another category as the same quotations.
TEST_F(AphoraCommand, ImportAndExportInEveryFormat) {
  // A byte order mark, semicolons as separators, and a quoted field holding both a separator and a
  // line break. The last row has a text but no author.
  scratch.MakeFile("quotes.csv", "\xEF\xBB\xBF" "Author;Quote;Year\r\nCato;\"Carthage;\r\nmust be destroyed\";-149\r\n;No author;\r\n");
  scratch.MakeFile("quotes.txt", kFortunes);
  Result r = Aphora({"import", scratch / "quotes.csv", scratch / "quotes.txt", "--category", "Ancients"});
  EXPECT_EQ(r.exit, 1);  // one row was refused
  EXPECT_EQ(r.out, "Added 5 quotations, skipped 0 already there, refused 1.\n");
  EXPECT_EQ(r.err, "aphora: not imported: " + (scratch / "quotes.csv") + ", line 4: no author\n");
  for (const char* format : {"csv", "json", "fortune"}) {
    const std::string file = scratch / (std::string("out.") + format);
    r = Aphora({"export", "--format", format, "--category", "Ancients", "--output", file});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "Wrote 5 quotations to " + file + ".\n");
    // No --format is given, so the import has to recognise its own export from the content.
    r = Aphora({"import", file, "--category", std::string("Copy/") + format});
    EXPECT_EQ(r.out, "Added 5 quotations, skipped 0 already there.\n") << format;
    // Exporting the copy has to give the first export byte for byte. The two lie in different
    // categories, so this also holds only if the category is not written out.
    EXPECT_EQ(Aphora({"export", "--format", format, "--category", std::string("Copy/") + format}).out, scratch.Read(std::string("out.") + format))
        << format;
  }
  r = Aphora({"export", "--format", "html", "--author", "cato"});
  EXPECT_NE(r.out.find("<h3>Cato</h3>\n<blockquote>\n<p>Carthage;<br/>\nmust be destroyed</p>"), std::string::npos) << r.out;
  EXPECT_EQ(Aphora({"export", "--format", "yaml"}).exit, 2);
  // A full disk is a failure, not a silent loss.
  if (std::filesystem::exists("/dev/full")) {
    // The shell's redirection applies to the command alone, and the shell ends with the command's
    // exit code, which is the one FinishProgram reports.
    const pid_t pid = StartProgram(scratch, home.Path(), "/bin/sh", {"-c", std::string(APHORA_PATH) + " export >/dev/full"}, "", "full");
    r = FinishProgram(scratch, pid, "full");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "aphora: write error: No space left on device\n");
  }
}

TEST_F(AphoraCommand, ExportIsReadByStrfileAndFortune) {
  Fill();
  const std::string strfile = SystemProgram("strfile"), fortune = SystemProgram("fortune");
  // Missing tools fail this test instead of skipping it, so fortune-mod is a requirement for
  // running the tests.
  ASSERT_FALSE(strfile.empty()) << "strfile (fortune-mod) is not installed";
  ASSERT_FALSE(fortune.empty()) << "fortune (fortune-mod) is not installed";
  const std::string file = scratch / "aphora-quotes";
  Result r = Aphora({"export-fortune", "--category", "Philosophers", "--output", file});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote 4 quotations to " + file + ".\n");

  // strfile writes the index file beside the quotations that fortune needs in order to pick one,
  // so it has to run first.
  r = RunProgram(scratch, home.Path(), strfile, {file});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("There were 4 strings"), std::string::npos) << r.out;
  // The attributions as the file wrote them; the entry that named nobody still names nobody.
  const std::set<std::string> entries = {"Know thyself.\n\t-- Socrates\n",
                                         "The unexamined life\nis not worth living.\n\t-- Socrates, Apology\n",
                                         "Luck is what happens when preparation meets opportunity.\n-- Seneca\n",
                                         "Nobody signed this.\n"};
  r = RunProgram(scratch, home.Path(), fortune, {file});
  ASSERT_EQ(r.exit, 0) << r.err;
  // fortune prints one entry at random, so the test asks only that it is one of the four, complete
  // and with its signature unchanged.
  EXPECT_TRUE(entries.count(r.out)) << r.out;

  // Back into the library through the same import: nothing new.
  r = Aphora({"import-fortune", file, "--category", "Philosophers/Greek"});
  EXPECT_EQ(r.out, "Added 0 quotations, skipped 4 already there.\n");
}

TEST_F(AphoraCommand, ConflictCopiesMergeIntoTheirAuthorOnce) {
  Fill();
  const std::string folder = home / "Aphora/Categories/Philosophers/Greek/";
  // Four ways in which a copy's name can mark it as a conflict. Each has to lead back to the
  // author Socrates.
  const char* const copies[] = {
      "Socrates.sync-conflict-20240131-101500-ABCDEFG",
      "Socrates (conflicted copy 2024-01-31 101500)",
      "Socrates_conflict-20240131-101500",
      "Socrates (Laptop's conflicted copy 2024-01-31)",
  };
  // Socrates' quotations so far. It grows by one each round, so the rounds expect 2, 3, 4 and 5
  // skipped.
  int texts = 2;
  for (const char* name : copies) {
    SCOPED_TRACE(name);
    const std::string copy = folder + name + ".aphdb";
    // The copy is taken from the author's file as it stands in this round, with what earlier
    // rounds merged into it, and then gets one text that the original lacks.
    std::filesystem::copy_file(folder + "Socrates.aphdb", copy, std::filesystem::copy_options::overwrite_existing);
    aphora::TQuote added;
    added.Text = std::string("Written on the other machine as ") + name;
    aphora::AppendQuotes(copy, {added});
    // The copy is no author of its own.
    EXPECT_EQ(Aphora({"list", "authors", "--category", "Philosophers/Greek"}).out,
              "Seneca (Philosophers/Greek)\nSocrates (Philosophers/Greek)\nUnknown (Philosophers/Greek)\n");
    // Guessed from the content, filed under the author its name gives, unless --author says otherwise.
    Result r = Aphora({"import", copy, "--category", "Philosophers/Greek"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "Added 1 quotation, skipped " + std::to_string(texts) + " already there.\n");
    ++texts;
    // Importing the same copy again with the format and author spelled out adds nothing. In the
    // first round it skips 3: the two old texts and the one just merged.
    r = Aphora({"import", copy, "--format", "aphdb", "--author", "Socrates", "--category", "Philosophers/Greek"});
    EXPECT_EQ(r.out, "Added 0 quotations, skipped " + std::to_string(texts) + " already there.\n");
    // Removed so that the next round's listing and import deal with a single copy.
    std::filesystem::remove(copy);
  }
  // The two from Fill and one from each of the four copies.
  EXPECT_EQ(aphora::ReadQuotes(folder + "Socrates.aphdb").size(), 6u);
  // A database file cannot be taken from standard input.
  EXPECT_EQ(Aphora({"import", "-", "--format", "aphdb", "--category", "Philosophers/Greek"}).exit, 1);
  // An import that fails on a later file takes away the author a merge made empty, and its category.
  aphora::OpenOrCreateAuthor(scratch.Path(), "Empty", nullptr);
  scratch.MakeFile("broken.json", "{");
  // The first file holds an author without quotations and the second is not valid JSON, so the
  // import has made the category by the time it fails.
  EXPECT_EQ(Aphora({"import", scratch / "Empty.aphdb", scratch / "broken.json", "--category", "Merged"}).exit, 1);
  EXPECT_FALSE(home.Exists("Aphora/Categories/Merged"));
}

TEST_F(AphoraCommand, BackupAndRestore) {
  Fill();
  const std::string archive = scratch / "library.tar";
  Result r = Aphora({"backup", archive});
  ASSERT_EQ(r.exit, 0) << r.err;
  // The files are the three authors. The folders are Aphora, Categories, Philosophers, Greek and
  // Deleted, as the listing below shows.
  EXPECT_EQ(r.out, "Backed up 3 files in 5 folders to " + archive + ".\n");
  // The archive is one that the system's tar reads.
  r = RunProgram(scratch, home.Path(), "tar", {"tf", archive});
  EXPECT_EQ(r.out, "Aphora/\nAphora/Categories/\nAphora/Categories/Philosophers/\nAphora/Categories/Philosophers/Greek/\n"
                   "Aphora/Categories/Philosophers/Greek/Seneca.aphdb\nAphora/Categories/Philosophers/Greek/Socrates.aphdb\n"
                   "Aphora/Categories/Philosophers/Greek/Unknown.aphdb\nAphora/Deleted/\n");
  TTestFolder empty;
  // The environment's library is the empty folder here, so the restore does not touch the one that
  // was backed up.
  r = RunProgram(scratch, empty.Path(), APHORA_PATH, {"restore", archive});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Restored 3 files and 5 folders.\n");
  // The restored database is the same byte for byte, not just equal in its quotations.
  EXPECT_EQ(empty.Read("Aphora/Categories/Philosophers/Greek/Socrates.aphdb"),
            home.Read("Aphora/Categories/Philosophers/Greek/Socrates.aphdb"));
  r = Aphora({"restore", archive});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "aphora: The library in \"" + home.Path() + "\" is not empty; restore into a category with --into.\n");
  // With --into the categories of the archive go below the named one, so the filled library can
  // take them in without mixing them with its own.
  r = Aphora({"restore", archive, "--into", "Old"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Aphora({"list", "authors", "--category", "Old/Philosophers/Greek"}).out,
            "Seneca (Old/Philosophers/Greek)\nSocrates (Old/Philosophers/Greek)\nUnknown (Old/Philosophers/Greek)\n");
}

TEST_F(AphoraCommand, ABackupTakenWhileAnotherProgramWritesHoldsWholeFiles) {
  std::string script;
  // Each round imports 1500 more quotations into the same author file, so the backups have a
  // growing file to catch in the middle of a write. The script stops at the first import that
  // fails, and its exit code shows it.
  for (int round = 0; round < 8; ++round) {
    std::string fortunes;
    for (int i = 0; i < 1500; ++i) fortunes += "Entry " + std::to_string(i) + " of round " + std::to_string(round) + ".\n\t-- Busy Author\n%\n";
    const std::string file = scratch / ("round" + std::to_string(round) + ".txt");
    scratch.MakeFile("round" + std::to_string(round) + ".txt", fortunes);
    script += std::string(APHORA_PATH) + " import '" + file + "' --category Busy >/dev/null || exit 1\n";
  }
  // Runs beside the loop below. Its own tag is needed because the backups use the files of the
  // empty tag all the while.
  const pid_t writer = StartProgram(scratch, home.Path(), "/bin/sh", {"-c", script}, "", "w");
  std::vector<std::string> archives;
  int status = -1;
  // Goes on until there is at least one archive and the writer has ended. waitpid with WNOHANG
  // returns 0 while the writer runs. Once it returns anything else the loop stops, so a finished
  // writer is not waited for a second time and status keeps its result.
  while (archives.empty() || waitpid(writer, &status, WNOHANG) == 0) {
    const std::string archive = scratch / ("backup" + std::to_string(archives.size()) + ".tar");
    const Result r = Aphora({"backup", archive});
    if (r.exit != 0) {
      // Before the import has made the library's first folder there is nothing to back up.
      EXPECT_NE(r.err.find("to back up"), std::string::npos) << r.err;
      // Nothing is recorded for a failed attempt, so the next one uses the same archive name
      // again.
      continue;
    }
    archives.push_back(archive);
  }
  // The backups were taken beside imports that went through.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer: " << status;
  for (const std::string& archive : archives) {
    SCOPED_TRACE(archive);
    // A new folder for each archive, so that a file missing from one cannot be covered by the file
    // of another.
    TTestFolder unpacked;
    ASSERT_EQ(RunProgram(scratch, unpacked.Path(), "tar", {"xf", archive, "-C", unpacked.Path()}).exit, 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(unpacked.Path())) {
      if (entry.path().extension() != ".aphdb") continue;
      // Each database must pass kivodb's check as unpacked. A copy taken halfway through a write
      // would be expected to fail it.
      const Result check = RunProgram(scratch, unpacked.Path(), KIVODB_PATH, {"check", entry.path().string()});
      EXPECT_EQ(check.exit, 0) << entry.path() << check.out << check.err;
    }
  }
}

}  // namespace
