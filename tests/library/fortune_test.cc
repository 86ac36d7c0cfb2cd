// Fortune files in and out of the library: the quotations each form of file gives, the attribution
// lines in their forms, importing into real author files (twice, and back from an export), and
// the random pick over several authors.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "library/authordb.h"
#include "library/fortune.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;
using Entries = std::vector<TFortuneEntry>;

// Stored texts break lines with CR LF; texts for files and terminals with LF. A lone CR is a break
// too, and a text's key leaves out the blanks around it.
TEST(Fortune, LineBreaksBetweenStoredAndPlainText) {
  const struct {
    std::string stored, plain, key;
  } cases[] = {
      {"", "", ""},
      {"one line", "one line", "one line"},
      {"a\r\nb\r\n", "a\nb\n", "a\nb"},
      {"a\rb\r\r\nc", "a\nb\n\nc", "a\nb\n\nc"},
      {"\r\n  a \t\r\n", "\n  a \t\n", "a"},
      {"a\r", "a\n", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainLineBreaks(c.stored), c.plain) << c.stored;
    EXPECT_EQ(QuoteTextKey(c.stored), c.key) << c.stored;
  }
  EXPECT_EQ(StoredLineBreaks("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
}

TEST(Fortune, FilesGiveTheirQuotations) {
  const struct {
    const char* name;
    std::string bytes;
    Entries entries;
    bool latin1 = false;
  } cases[] = {
      {"attributions in their forms",
       "Know thyself.\n-- Socrates\n%\nOne\ntwo\n\t\t-- Seneca, Letters\n%\nThree\n   \xE2\x80\x94 Marcus Aurelius\n%\n"
       "Four\n\xE2\x80\x94Hypatia\n%\n",
       {{"Know thyself.", "Socrates"}, {"One\ntwo", "Seneca"}, {"Three", "Marcus Aurelius"}, {"Four", "Hypatia"}}},
      {"no attribution, dashes inside the text and a rule",
       "First -- not an author\n%\n-- An opening dash\nthen text\n%\nRule below\n-----\n%\n",
       {{"First -- not an author", ""}, {"-- An opening dash\nthen text", ""}, {"Rule below\n-----", ""}}},
      {"empty entries and blank lines around texts",
       "%\n%\n\n  \n%\n\nText\n\n-- Plato\n\n%\n-- Nobody said\n%\n",
       {{"Text", "Plato"}}},
      {"CR LF lines", "Line one\r\nLine two\r\n-- Ovid\r\n%\r\nNext\r\n%\r\n", {{"Line one\nLine two", "Ovid"}, {"Next", ""}}},
      {"no final %", "First\n%\nLast\n-- Cato", {{"First", ""}, {"Last", "Cato"}}},
      {"invalid UTF-8 read as Latin-1", "Caf\xE9 cr\xE8me\n-- Fr\xE9" "d\xE9ric\n%\n",
       {{"Caf\xC3\xA9 cr\xC3\xA8me", "Fr\xC3\xA9" "d\xC3\xA9ric"}}, true},
      {"a byte-order mark", "\xEF\xBB\xBFHello\n%\n", {{"Hello", ""}}},
  };
  for (const auto& c : cases) {
    const TFortuneFile file = ParseFortune(c.bytes);
    EXPECT_EQ(file.Entries, c.entries) << c.name;
    EXPECT_EQ(file.ReadAsLatin1, c.latin1) << c.name;
  }
}

TEST(Fortune, AttributionLines) {
  const struct {
    std::string line, author;
    int32_t year;
  } cases[] = {
      {"-- Seneca", "Seneca", 0},           {"\t-- Lao Tzu, Tao Te Ching", "Lao Tzu", 0},
      {"  --Cicero  ", "Cicero", 0},        {"\xE2\x80\x94 Sappho", "Sappho", 0},
      {"-- Darwin, 1859", "Darwin", 1859},  {"-- Caesar, 49 BC", "Caesar", -49},
      {"-- Bede, 731 AD", "Bede", 731},     {"-- Pliny, Letters, 79", "Pliny", 0},
      {"-- Ovid, 12345", "Ovid", 0},        {"--", "", 0},
      {"-- ", "", 0},                       {"---", "", 0},
      {"--- Not one", "", 0},               {"Socrates -- said", "", 0},
      {"-- , Work only", "", 0},
  };
  for (const auto& c : cases) {
    const TAttribution attribution = ParseAttribution(c.line);
    EXPECT_EQ(attribution.Author, c.author) << c.line;
    EXPECT_EQ(attribution.Year, c.author.empty() ? 0 : c.year) << c.line;
  }
}

TEST(Fortune, WrittenFilesReadBack) {
  const Entries entries = {{"One line", "Seneca", 65}, {"Two\nlines", "Ovid", -8}, {"A line\n%\nof its own", "Pliny"}};
  const std::string text = WriteFortune(entries);
  EXPECT_EQ(text.substr(0, 50), "One line\n\t-- Seneca, 65\n%\nTwo\nlines\n\t-- Ovid, 8 BC");
  Entries expected = entries;
  expected[2].Text = "A line\n %\nof its own";  // the only way to keep a "%" line inside an entry
  EXPECT_EQ(ParseFortune(text).Entries, expected);
}

class FortuneLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateLibraryFolders(home.Path())); }
  std::string Category(const std::string& path) {
    const std::string folder = CategoryFolderOf(home.Path(), path);
    std::filesystem::create_directories(folder);
    return folder;
  }
  std::vector<std::string> Texts(const std::string& file) {
    std::vector<std::string> texts;
    for (const TQuote& quote : ReadQuotes(file)) texts.push_back(quote.Text);
    return texts;
  }
  TTestFolder home;
};

TEST_F(FortuneLibrary, ImportFilesAuthorsAndSkipsWhatIsThere) {
  const std::string folder = Category("Philosophers");
  ASSERT_TRUE(std::filesystem::exists(folder));
  kivo::TKivoDB database;
  ASSERT_TRUE(CreateAuthorFile(database, folder, "Seneca.aphdb"));
  AppendQuotes(folder + "Seneca.aphdb", {{"Already\r\nthere", 62, 80}});

  // An author whose name cannot name a file is refused with the name dialogs' message, and the
  // import goes on with the others.
  const Entries entries = ParseFortune("Already\nthere  \n-- seneca\n%\nNew one\n-- Seneca\n%\nNameless\n%\n"
                                       "Nameless\n%\nBad\n-- a/b\n%\nLong\n-- " + std::string(300, 'x') + "\n%\n")
                              .Entries;
  const TImportResult first = ImportFortune(folder, entries, "Unknown");
  EXPECT_EQ(first.Added, 2);
  EXPECT_EQ(first.Skipped, 2);  // the text already in Seneca's file, and the second "Nameless"
  ASSERT_EQ(first.Refused.size(), 2u);
  EXPECT_NE(first.Refused[0].find(kInvalidAuthorNameText), std::string::npos);
  EXPECT_NE(first.Refused[1].find(kLongAuthorNameText), std::string::npos);
  EXPECT_EQ(first.CreatedAuthors, std::vector<std::string>{"Unknown"});
  // The author of another letter case is the one already there; line breaks are stored as CR LF.
  EXPECT_EQ(ListAuthorFiles(folder).size(), 2u);
  EXPECT_EQ(Texts(folder + "Seneca.aphdb"), (std::vector<std::string>{"Already\r\nthere", "New one"}));

  const std::vector<TQuote> added = ReadQuotes(folder + "Unknown.aphdb");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].Year, 0);
  EXPECT_EQ(added[0].Rating, 0);

  const TImportResult second = ImportFortune(folder, entries, "Unknown");
  EXPECT_EQ(second.Added, 0);
  EXPECT_EQ(second.Skipped, 4);
}

TEST_F(FortuneLibrary, ExportThenImportAddsNothing) {
  const std::string poets = Category("Poets/Romantic"), greeks = Category("Philosophers");
  ImportFortune(poets, ParseFortune("She walks in beauty\n\tlike the night\n-- Lord Byron\n%\nA thing of beauty\n-- Keats\n%\n").Entries, "Unknown");
  ImportFortune(greeks, ParseFortune("Know thyself.\n-- Socrates\n%\n").Entries, "Unknown");

  const std::vector<TAuthorRef> authors = AuthorsBelow(home.Path(), CategoriesFolder(home.Path()));
  ASSERT_EQ(authors.size(), 3u);
  EXPECT_EQ(authors[0].Category, "Philosophers");
  EXPECT_EQ(authors[1].Category + "/" + authors[1].Name, "Poets/Romantic/Keats");
  const std::string exported = WriteFortune(FortuneEntriesOf(authors));
  EXPECT_NE(exported.find("She walks in beauty\n\tlike the night\n\t-- Lord Byron\n%\n"), std::string::npos);

  const TImportResult again = ImportFortune(poets, ParseFortune(exported).Entries, "Unknown");
  // Socrates is new to the poets' category; the poets' own quotations are there already.
  EXPECT_EQ(again.Added, 1);
  EXPECT_EQ(again.Skipped, 2);
  const TImportResult twice = ImportFortune(greeks, ParseFortune(exported).Entries, "Unknown");
  EXPECT_EQ(twice.Added, 2);
  EXPECT_EQ(ImportFortune(greeks, ParseFortune(exported).Entries, "Unknown").Added, 0);
}

TEST_F(FortuneLibrary, CategoryPathsAreCheckedNameByName) {
  const std::string root = CategoriesFolder(home.Path());
  EXPECT_EQ(CategoryFolderOf(home.Path(), ""), root);
  EXPECT_EQ(CategoryFolderOf(home.Path(), "/Poets/Romantic/"), root + "Poets/Romantic/");
  for (const char* bad : {"..", "Poets/../..", "Poets//Romantic", "./Poets"})
    EXPECT_THROW(CategoryFolderOf(home.Path(), bad), TLibraryError) << bad;
  EXPECT_EQ(CategoryPathOf(home.Path(), root + "Poets/Romantic/"), "Poets/Romantic");
}

TEST_F(FortuneLibrary, RandomDrawIsUniformOverQuotationsNotAuthors) {
  const std::string folder = Category("Mixed");
  ImportFortune(folder, ParseFortune("Alone\n-- Solo\n%\nOne\n-- Trio\n%\nTwo\n-- Trio\n%\nThree\n-- Trio\n%\n").Entries, "");
  home.MakeFile("Aphora/Categories/Mixed/Damaged.aphdb", "not a database");
  const std::vector<TAuthorRef> authors = AuthorsBelow(home.Path(), folder);
  ASSERT_EQ(authors.size(), 3u);

  std::mt19937_64 generator(7);
  std::map<std::string, int> drawn;
  for (int i = 0; i < 4000; ++i) {
    const std::optional<TRandomQuote> pick = DrawRandomQuote(authors, generator);
    ASSERT_TRUE(pick);
    ++drawn[pick->Author.Name + ": " + pick->Quote.Text];
  }
  ASSERT_EQ(drawn.size(), 4u);
  for (const auto& [quote, times] : drawn) {
    EXPECT_GT(times, 850) << quote;
    EXPECT_LT(times, 1150) << quote;
  }
  EXPECT_FALSE(DrawRandomQuote(AuthorsBelow(home.Path(), folder, "Damaged"), generator));
  EXPECT_FALSE(DrawRandomQuote({}, generator));
}

}  // namespace
}  // namespace aphora
