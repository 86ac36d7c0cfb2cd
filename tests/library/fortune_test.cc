// SPDX-License-Identifier: GPL-3.0-or-later
// Fortune files in and out of the library: the quotations each form of file gives, the attribution
// lines in their forms, importing into real author files (twice, and back from an export), and
// the random pick over several authors.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include <QString>

#include "engine/kivotable.h"
#include "engine/medium.h"
#include "library/authordb.h"
#include "library/fortune.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "platform/atomicfile.h"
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
       {{"Know thyself.", "Socrates", 0, "-- Socrates"},
        {"One\ntwo", "Seneca", 0, "\t\t-- Seneca, Letters"},
        {"Three", "Marcus Aurelius", 0, "   \xE2\x80\x94 Marcus Aurelius"},
        {"Four", "Hypatia", 0, "\xE2\x80\x94Hypatia"}}},
      {"no attribution, dashes inside the text and a rule",
       "First -- not an author\n%\n-- An opening dash\nthen text\n%\nRule below\n-----\n%\n",
       {{"First -- not an author", ""}, {"-- An opening dash\nthen text", ""}, {"Rule below\n-----", ""}}},
      {"empty entries and blank lines around texts",
       "%\n%\n\n  \n%\n\nText\n\n-- Plato\n\n%\n-- Nobody said\n%\n",
       // An attribution with no text before it is the text.
       {{"Text", "Plato", 0, "-- Plato"}, {"-- Nobody said", ""}}},
      {"CR LF lines", "Line one\r\nLine two\r\n-- Ovid\r\n%\r\nNext\r\n%\r\n", {{"Line one\nLine two", "Ovid", 0, "-- Ovid"}, {"Next", ""}}},
      {"no final %", "First\n%\nLast\n-- Cato", {{"First", ""}, {"Last", "Cato", 0, "-- Cato"}}},
      {"invalid UTF-8 read as Latin-1", "Caf\xE9 cr\xE8me\n-- Fr\xE9" "d\xE9ric\n%\n",
       {{"Caf\xC3\xA9 cr\xC3\xA8me", "Fr\xC3\xA9" "d\xC3\xA9ric", 0, "-- Fr\xC3\xA9" "d\xC3\xA9ric"}}, true},
      {"a byte-order mark", "\xEF\xBB\xBFHello\n%\n", {{"Hello", ""}}},
      {"an attribution over indented lines",
       "Text\n\t\t-- Douglas Coupland, \"Generation X: Tales for an Accelerated\n\t\t   Culture\"\n%\n",
       {{"Text", "Douglas Coupland", 0, "\t\t-- Douglas Coupland, \"Generation X: Tales for an Accelerated\n\t\t   Culture\""}}},
      {"a note after the attribution keeps it in the text", "Text\n-- Fred Allen\n\n[Also attributed.]\n%\n",
       {{"Text\n-- Fred Allen\n\n[Also attributed.]", ""}}},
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
      {"-- , Work only", "", 0},            {"-- Unknown", "Unknown", 0},
      // The person, and not the work, the title, the address or the date around the name.
      {"\t\t-- Geoffrey James, \"The Tao of Programming\"", "Geoffrey James", 0},
      {"-- \"Mark Twain, Pudd'nhead Wilson's Calendar\"", "Mark Twain", 0},
      {"-- Mark Twain \"A Connecticut Yankee in King Arthur's Court\"", "Mark Twain", 0},
      {"-- \"Office Worker's Guide\", New England Carriage", "Office Worker's Guide", 0},
      {"-- Vincent Sardi, Jr.", "Vincent Sardi, Jr.", 0},
      {"-- Martin Luther King, Jr., 1963", "Martin Luther King, Jr.", 1963},
      {"-- Eduard Bloch <blade@debian.org> Sun, 31 Aug 2003", "Eduard Bloch", 0},
      {"-- Larry Wall in <199710211624.JAA17833@wall.org>", "Larry Wall", 0},
      {"-- Dennis Ritchie (1941-2011), creator of the C programming language", "Dennis Ritchie", 0},
      {"-- Fred Allen [Also attributed to S. Clay Wilson.]", "Fred Allen", 0},
      {"-- Bill Joy 6/21/85", "Bill Joy", 0},
      {"-- Lennon/McCartney", "Lennon/McCartney", 0},
      {"-- Frederick Brooks Jr., \"The Mythical Man Month\"", "Frederick Brooks Jr.", 0},
      {"-- R2D2", "R2D2", 0},
  };
  for (const auto& c : cases) {
    const TAttribution attribution = ParseAttribution(c.line);
    EXPECT_EQ(attribution.Author, c.author) << c.line;
    EXPECT_EQ(attribution.Year, c.author.empty() ? 0 : c.year) << c.line;
    if (!c.author.empty()) {
      EXPECT_EQ(c.line.substr(attribution.NameStart, attribution.NameLength), c.author) << c.line;
    }
  }
}

TEST(Fortune, ReadableSourcesLeaveTheNameOut) {
  const struct {
    std::optional<std::string> source;
    std::string readable;
  } cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"\t-- Socrates", ""},
      {"\t-- Socrates, Apology", "Apology"},
      {"-- \"Mark Twain, Pudd'nhead Wilson's Calendar\"", "Pudd'nhead Wilson's Calendar"},
      {"\t\t-- Douglas Coupland, \"Generation X: Tales for an Accelerated\n\t\t   Culture\"",
       "\"Generation X: Tales for an Accelerated Culture\""},
      {"The Tao of Programming", "The Tao of Programming"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableSource(c.source), c.readable) << c.source.value_or("(none)");
}

TEST(Fortune, WrittenFilesReadBack) {
  const Entries entries = {{"One line", "Seneca", 65}, {"Two\nlines", "Ovid", -8}, {"A line\n%\nof its own", "Pliny"}};
  const std::string text = WriteFortune(entries);
  EXPECT_EQ(text.substr(0, 50), "One line\n\t-- Seneca, 65\n%\nTwo\nlines\n\t-- Ovid, 8 BC");
  Entries expected = entries;
  expected[0].Attribution = "\t-- Seneca, 65";
  expected[1].Attribution = "\t-- Ovid, 8 BC";
  expected[2].Attribution = "\t-- Pliny";
  expected[2].Text = "A line\n %\nof its own";  // the only way to keep a "%" line inside an entry
  EXPECT_EQ(ParseFortune(text).Entries, expected);
}

// Each test gets a temporary home of its own with the library folders made, so imports in one test
// cannot turn up as duplicates in another.
class FortuneLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateLibraryFolders(home.Path())); }
  // Makes the category with any missing parents. The returned path ends in a slash, which is why
  // the tests append file names to it directly.
  std::string Category(const std::string& path) {
    const std::string folder = CategoryFolderOf(home.Path(), path);
    std::filesystem::create_directories(folder);
    return folder;
  }
  // Keeps the order ReadQuotes gives, so a comparison with a vector also checks that new
  // quotations come after the old ones.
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
  EXPECT_EQ(first.Added, 4);
  EXPECT_EQ(first.Skipped, 2);  // the text already in Seneca's file, and the second "Nameless"
  // Names that cannot name a file are filed under names that can, and they take quotations.
  EXPECT_EQ(first.Refused, std::vector<std::string>());
  EXPECT_EQ(first.CreatedAuthors,
            (std::vector<std::string>{"Unknown", "a\u2215b", std::string(MaxAuthorNameBytes(), 'x')}));
  EXPECT_EQ(Texts(folder + AuthorFileName(std::string(MaxAuthorNameBytes(), 'x'))), std::vector<std::string>{"Long"});
  // The author of another letter case is the one already there; line breaks are stored as CR LF.
  EXPECT_EQ(ListAuthorFiles(folder).size(), 4u);
  EXPECT_EQ(Texts(folder + "Seneca.aphdb"), (std::vector<std::string>{"Already\r\nthere", "New one"}));

  const std::vector<TQuote> added = ReadQuotes(folder + "Unknown.aphdb");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].Year, 0);
  EXPECT_EQ(added[0].Rating, 0);

  const TImportResult second = ImportFortune(folder, entries, "Unknown");
  EXPECT_EQ(second.Added, 0);
  EXPECT_EQ(second.Skipped, 6);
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
  EXPECT_NE(exported.find("She walks in beauty\n\tlike the night\n-- Lord Byron\n%\n"), std::string::npos);

  const TImportResult again = ImportFortune(poets, ParseFortune(exported).Entries, "Unknown");
  // Socrates is new to the poets' category; the poets' own quotations are there already.
  EXPECT_EQ(again.Added, 1);
  EXPECT_EQ(again.Skipped, 2);
  const TImportResult twice = ImportFortune(greeks, ParseFortune(exported).Entries, "Unknown");
  EXPECT_EQ(twice.Added, 2);
  EXPECT_EQ(ImportFortune(greeks, ParseFortune(exported).Entries, "Unknown").Added, 0);
}

// Texts and attributions as a reader compares them: runs of blanks and line breaks as one blank.
std::string BlanksAside(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::multiset<std::pair<std::string, std::string>> Compared(const Entries& entries) {
  std::multiset<std::pair<std::string, std::string>> compared;
  for (const TFortuneEntry& entry : entries) compared.emplace(BlanksAside(entry.Text), BlanksAside(entry.Attribution));
  return compared;
}

// An export as the command writes it, author by author.
std::string Streamed(const std::vector<TAuthorRef>& authors, size_t* count = nullptr) {
  std::string text;
  const size_t written = WriteFortuneOf(authors, [&text](std::string_view part) { text += part; });
  if (count) *count = written;
  return text;
}

TEST_F(FortuneLibrary, EveryInstalledFortuneFileComesBackEntryByEntry) {
  const std::string installed = "/usr/share/games/fortunes/";
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(installed))
    if (item.is_regular_file() && item.path().extension().empty()) names.push_back(item.path().filename().string());
  ASSERT_FALSE(names.empty()) << "the fortunes and fortunes-min packages are not installed";
  // Thousands of author files: what they hold is checked here, not that they survive a power cut.
  kivo::SetSyncToDisk(false);
  for (const std::string& name : names) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(installed + name, bytes, size_t(64) << 20)) << name;
    Entries entries = ParseFortune(bytes).Entries;
    // The same text twice under one author is one quotation.
    std::set<std::pair<std::string, std::string>> once;
    Entries distinct;
    for (const TFortuneEntry& entry : entries)
      if (once.emplace(QString::fromStdString(FileableAuthorName(entry.Author)).toCaseFolded().toStdString(),
                       QuoteTextKey(entry.Text))
              .second)
        distinct.push_back(entry);
    const std::string folder = Category("Fortunes/" + name);
    const TImportResult result = ImportFortune(folder, entries, "Unknown");
    EXPECT_EQ(result.Refused, std::vector<std::string>()) << name;
    EXPECT_EQ(size_t(result.Added), distinct.size()) << name;
    const std::vector<TAuthorRef> authors = AuthorsBelow(home.Path(), folder);
    const Entries entriesBack = FortuneEntriesOf(authors);
    const std::string exported = WriteFortune(entriesBack);
    const Entries back = ParseFortune(exported).Entries;
    EXPECT_EQ(Compared(back), Compared(distinct)) << name;
    // The command's export writes the same bytes from the records as they are read.
    size_t count = 0;
    EXPECT_EQ(Streamed(authors, &count), exported) << name;
    EXPECT_EQ(count, entriesBack.size()) << name;
  }
  kivo::SetSyncToDisk(true);
}

TEST_F(FortuneLibrary, AttributionsComeBackAsWrittenAndFollowARename) {
  const std::string folder = Category("Mixed");
  const std::string file =
      "Nobody said this.\n%\nSomebody unknown said this.\n\t-- Unknown\n%\n"
      "Rock on.\n\t\t-- Lennon/McCartney, \"Revolution\"\n%\nKnow thyself.\n-- Socrates, 399 BC\n%\n";
  ImportFortune(folder, ParseFortune(file).Entries, "Unknown");
  EXPECT_EQ(ListAuthorFiles(folder).size(), 3u);
  const auto exported = [&] { return WriteFortune(FortuneEntriesOf(AuthorsBelow(home.Path(), folder))); };
  EXPECT_EQ(exported(),
            "Rock on.\n\t\t-- Lennon/McCartney, \"Revolution\"\n%\nKnow thyself.\n-- Socrates, 399 BC\n%\n"
            "Nobody said this.\n%\nSomebody unknown said this.\n\t-- Unknown\n%\n");
  EXPECT_EQ(ReadQuotes(folder + "Socrates.aphdb")[0].Year, -399);
  // A quotation typed in has no source: it gets the author's name.
  AppendQuotes(folder + "Socrates.aphdb", {{"Typed in.", 0, 0}});
  std::filesystem::rename(folder + "Socrates.aphdb", folder + "Plato.aphdb");
  const std::string renamed = exported();
  EXPECT_NE(renamed.find("Know thyself.\n-- Plato, 399 BC\n%\nTyped in.\n\t-- Plato\n%\n"), std::string::npos) << renamed;
  EXPECT_EQ(Streamed(AuthorsBelow(home.Path(), folder)), renamed);
}

// The command's export, written from the records as they are read, gives WriteFortune's bytes
// for the entries of the quotations also where texts and sources are out of the ordinary.
TEST_F(FortuneLibrary, TheStreamedExportWritesTheEntriesBytes) {
  const std::string folder = Category("Odd");
  const std::string file = OpenOrCreateAuthor(folder, "Odd");
  AppendQuotes(file, {{"Lines\r\n%\r\nwith an end mark", 1999, 0, 0, std::string("-- Odd, first")},
                      {"\r\n  blanks around\t\r\n\r\n", -44, 0},
                      {"lone\rbreaks\r", 0, 0},
                      {" \r\n\t", 12, 0},  // nothing left: no entry
                      {"%", 0, 0, 0, std::string("-- Someone Else, Essays")},
                      {"no name in the source", 0, 0, 0, std::string("Letters, book 2")},
                      {"an empty source", 7, 0, 0, std::string()},
                      {"the same source", 0, 0, 0, std::string("-- Odd")},
                      {"the same source again", 0, 0, 0, std::string("-- Odd")},
                      {"a source over lines", 0, 0, 0, std::string("-- Odd, in\n\t a letter")}});
  {
    // A second source for the first quotation (the later one stands), and the second quotation
    // moved behind the others by a number of its own.
    kivo::TKivoTable table;
    table.SetDatabaseName(file);
    table.SetTableName(kSourceTable);
    table.Open();
    table.Append();
    table.FieldByName(kFieldQuoteID).SetAsInteger(1);
    table.FieldByName(kFieldSource).SetAsString("-- Odd, second");
    table.Post();
    table.Close();
    table.SetTableName(kQuoteTable);
    table.Open();
    table.SetRecNo(2);
    table.Edit();
    table.FieldByName(kFieldID).SetAsInteger(500);
    table.Post();
  }
  const std::vector<TAuthorRef> authors = AuthorsBelow(home.Path(), folder);
  const Entries entries = FortuneEntriesOf(authors);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries.back().Text, "blanks around");
  size_t count = 0;
  const std::string exported = Streamed(authors, &count);
  EXPECT_EQ(exported, WriteFortune(entries));
  EXPECT_EQ(count, 9u);
  EXPECT_NE(exported.find("Lines\n %\nwith an end mark\n-- Odd, second\n%\n"), std::string::npos) << exported;
}

TEST_F(FortuneLibrary, CategoryPathsAreCheckedNameByName) {
  const std::string root = CategoriesFolder(home.Path());
  // An empty path means the categories folder itself, and one slash at either end is accepted. An
  // empty name in the middle, as in "Poets//Romantic", is refused like "." and "..".
  EXPECT_EQ(CategoryFolderOf(home.Path(), ""), root);
  EXPECT_EQ(CategoryFolderOf(home.Path(), "/Poets/Romantic/"), root + "Poets/Romantic/");
  for (const char* bad : {"..", "Poets/../..", "Poets//Romantic", "./Poets"})
    EXPECT_THROW(CategoryFolderOf(home.Path(), bad), TLibraryError) << bad;
  // The way back from folder to path drops the closing slash.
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
  // 1000 draws give each of the four quotations 250 with a spread of 14; a draw by author would
  // give Solo's one about 500, far outside.
  for (int i = 0; i < 1000; ++i) {
    const std::optional<TRandomQuote> pick = DrawRandomQuote(authors, generator);
    ASSERT_TRUE(pick);
    ++drawn[pick->Author.Name + ": " + pick->Quote.Text];
  }
  ASSERT_EQ(drawn.size(), 4u);
  for (const auto& [quote, times] : drawn) {
    EXPECT_GT(times, 195) << quote;
    EXPECT_LT(times, 305) << quote;
  }
  EXPECT_FALSE(DrawRandomQuote(AuthorsBelow(home.Path(), folder, "Damaged"), generator));
  EXPECT_FALSE(DrawRandomQuote({}, generator));
}

}  // namespace
}  // namespace aphora
