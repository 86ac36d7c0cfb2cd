// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion of aphora and kivodb, run in bash as bash-completion runs it: COMP_WORDS and
// COMP_CWORD set to a command line, the completion function called, its offers read from
// COMPREPLY; and the zsh completion, on the same command lines. The library is a small one made
// with the built aphora in a folder of the test's own.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/dist/shell.h"
#include "tests/platform/test_folder.h"

namespace {

using aphora::test::Shell;
using aphora::test::ShellWord;
using aphora::test::TTestFolder;

struct TCompletionCase {
  std::vector<std::string> Words;  // the command line; the last word is the one being completed
  std::string Offers;              // one offer a line, sorted
};

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [file, category] : {std::pair{"Poets", "Poets/Old Ones"}, {"Writers", "Writers"}}) {
      const std::string command = "APHORA_HOME=" + ShellWord(folder / "home") + " '" BUILD_DIR "/bin/aphora' import-fortune '" +
                                  SOURCE_DIR "/dist/starter/" + file + "' --category " + ShellWord(category);
      ASSERT_EQ(Shell(command, folder / "log"), 0) << folder.Read("log");
    }
    folder.MakeFile("files/quotes.txt");
    folder.MakeFile("files/quotes 2.txt");
    const std::string kivodb = "'" BUILD_DIR "/bin/kivodb' ";
    const std::string database = ShellWord(folder / "files/library.kdb");
    ASSERT_EQ(Shell(kivodb + "create " + database + " && " + kivodb + "create-table " + database + " Quote ID:AutoInc && " +
                        kivodb + "create-table " + database + " 'Two Words' ID:AutoInc",
                    folder / "log"),
              0)
        << folder.Read("log");
    folder.MakeFolder("files/sub");
  }

  // The sorted offers for the command line, with `script` loaded and the library's programs on the PATH.
  std::string Offers(const std::string& script, const std::vector<std::string>& words) {
    std::string command = "cd " + ShellWord(folder / "files") + " && APHORA_HOME=" + ShellWord(folder / "home") +
                          " PATH='" BUILD_DIR "/bin':\"$PATH\" bash --norc --noprofile -c " +
                          ShellWord("source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                                    "_" + words[0] + "; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort") +
                          " '" SOURCE_DIR "/dist/completion/" + script + "'";
    for (const std::string& word : words) command += " " + ShellWord(word);
    EXPECT_EQ(Shell(command, folder / "offers"), 0) << folder.Read("offers");
    return folder.Read("offers");
  }

  // The same in zsh: the completion function of dist/completion/zsh/ called with `words`, CURRENT
  // and PREFIX set as the completion system sets them (an opening quote is not part of PREFIX);
  // compadd and _files stand in for the
  // system's, offering what begins with the word typed (its quoting taken away), one a line.
  std::string ZshOffers(const std::string& function, const std::vector<std::string>& words) {
    const std::string stubs =
        "compadd() { local w; while [[ $1 == -* && $1 != -- ]]; do shift; done; [[ $1 == -- ]] && shift; "
        "for w in \"$@\"; do [[ ${(Q)w} == ${(Q)PREFIX}* ]] && print -r -- ${(Q)w}; done; }; "
        "_files() { local f; for f in ${(Q)PREFIX}*(N); do print -r -- $f; done; }; ";
    std::string command = "cd " + ShellWord(folder / "files") + " && APHORA_HOME=" + ShellWord(folder / "home") +
                          " PATH='" BUILD_DIR "/bin':\"$PATH\" zsh -f -c " +
                          ShellWord(stubs + "words=(\"$@\"); CURRENT=$#; PREFIX=${words[CURRENT]#[\\\"\\']}; "
                                    "source \"$0\" | LC_ALL=C sort") +
                          " '" SOURCE_DIR "/dist/completion/zsh/" + function + "'";
    for (const std::string& word : words) command += " " + ShellWord(word);
    Shell(command, folder / "offers");
    return folder.Read("offers");
  }

  // Each case's offers, from bash's completion `script` and from zsh's completion `function`.
  template <size_t N>
  void ExpectOffers(const std::string& script, const std::string& function, const TCompletionCase (&cases)[N]) {
    for (const TCompletionCase& c : cases) {
      std::string line;
      for (const std::string& word : c.Words) line += "[" + word + "]";
      EXPECT_EQ(Offers(script, c.Words), c.Offers) << line;
      // An empty offer is no line at all in zsh's list.
      EXPECT_EQ(ZshOffers(function, c.Words), c.Offers == "\n" ? std::string() : c.Offers) << line;
    }
  }

  TTestFolder folder;
};

TEST_F(Completion, AphoraOffersCommandsOptionsFilesCategoriesAndAuthors) {
  const TCompletionCase cases[] = {
      {{"aphora", ""}, "--help\nadd\nbackup\nexport\nexport-fortune\nimport\nimport-fortune\nlist\nrandom\nrestore\nsearch\n"},
      {{"aphora", "ex"}, "export\nexport-fortune\n"},
      {{"aphora", "import", "x", "--format", ""}, "aphdb\nclippings\ncsv\nfortune\njson\n"},
      {{"aphora", "export", "--format", "m"}, "markdown\n"},
      {{"aphora", "restore", "x", "--"}, "--into\n--json\n"},
      {{"aphora", "restore", "x", "--into", "Poets/"}, "Poets/Old Ones\n"},
      {{"aphora", "random", "--"}, "--author\n--category\n--json\n"},
      {{"aphora", "search", "word", "--c"}, "--case-sensitive\n--category\n"},
      {{"aphora", "search", ""}, "\n"},  // the text searched for is the user's
      {{"aphora", "list", ""}, "authors\ncategories\n"},
      {{"aphora", "list", "authors", "--"}, "--category\n--json\n"},
      // Category paths, nested ones and ones with spaces included, typed with a backslash or quoted.
      {{"aphora", "random", "--category", ""}, "Poets\nPoets/Old Ones\nWriters\n"},
      {{"aphora", "random", "--category", "Poets/Old\\ O"}, "Poets/Old Ones\n"},
      {{"aphora", "add", "--category", "'Poets/O"}, "Poets/Old Ones\n"},
      // Author names, of the whole library or of the category given before.
      {{"aphora", "random", "--author", "Ho"}, "Horace\n"},
      {{"aphora", "random", "--category", "Writers", "--author", "Ch"}, "Charles Dickens\nCharlotte Brontë\n"},
      {{"aphora", "random", "--category", "Poets/Old\\ Ones", "--author", "Ch"}, "\n"},
      {{"aphora", "export-fortune", "--author", "Charlotte\\ B"}, "Charlotte Brontë\n"},
      // Files, where a command takes them.
      {{"aphora", "import-fortune", "quo"}, "quotes 2.txt\nquotes.txt\n"},
      {{"aphora", "backup", "quo"}, "quotes 2.txt\nquotes.txt\n"},
      {{"aphora", "export-fortune", "--output", "s"}, "sub\n"},
      {{"aphora", "add", "--year", ""}, "\n"},
  };
  ExpectOffers("aphora", "_aphora", cases);
}

TEST_F(Completion, KivodbOffersCommandsOptionsTheirValuesTheDatabaseFileAndItsTables) {
  const TCompletionCase cases[] = {
      {{"kivodb", "create-"}, "create-index\ncreate-table\n"},
      {{"kivodb", "d"}, "delete\ndelete-table\ndump\n"},
      {{"kivodb", "dump", "lib"}, "library.kdb\n"},
      {{"kivodb", "schema", ""}, "library.kdb\nquotes 2.txt\nquotes.txt\nsub\n"},
      {{"kivodb", "create", "library.kdb", "--"}, "--compress\n--encrypt\n--password\n--verify-blob-writes\n"},
      {{"kivodb", "create", "library.kdb", "--encrypt", ""}, "Blowfish\nGost\nTwofish\n"},
      {{"kivodb", "create", "library.kdb", "--compress", ""}, "ZIP\n"},
      {{"kivodb", "dump", "library.kdb", "Quote", "--filter-options", "case"}, "caseinsensitive\ncaseinsensitive,nopartialcompare\n"},
      {{"kivodb", "dump", "library.kdb", "Quote", "--i"}, "--index\n"},
      {{"kivodb", "create-index", "library.kdb", "Quote", "ByName", "--p"}, "--password\n--primary\n"},
      {{"kivodb", "insert", "library.kdb", "Quote", "--"}, "--bulk\n--password\n"},
      {{"kivodb", "locate", "library.kdb", "Quote", "--password", ""}, "\n"},
      // The tables of the file named before.
      {{"kivodb", "dump", "library.kdb", ""}, "Quote\nTwo Words\n"},
      {{"kivodb", "insert", "--bulk", "library.kdb", "T"}, "Two Words\n"},
      {{"kivodb", "delete", "missing.kdb", ""}, "\n"},
      {{"kivodb", "create-table", "library.kdb", "--"}, "--password\n"},
  };
  ExpectOffers("kivodb", "_kivodb", cases);
}

}  // namespace
