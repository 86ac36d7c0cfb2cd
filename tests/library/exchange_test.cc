// SPDX-License-Identifier: GPL-3.0-or-later
// Quotations in and out through CSV, JSON, Markdown and HTML: the rows spreadsheets write, a whole
// library through JSON into an empty one, and documents that parse with their texts escaped.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <filesystem>

#include "library/clippings.h"
#include "library/exchange.h"
#include "library/layout.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TTestFolder;

// Passes quotations through the readers, writers and importers and compares what comes out.
// Readers give TExchangeQuote lists, ImportQuotations files them below a category folder, and
// QuotationsOf over AuthorsBelow reads them back to close the round trip. Summary turns a list
// into one text with a line break after each quotation, where "-" marks a missing source and so
// differs from an empty one; it leaves fonts out, so the JSON test compares whole quotations
// instead. Tests that import into a library call CreateLibraryFolders first.
std::string Summary(const std::vector<TExchangeQuote>& quotes) {
  std::string out;
  for (const TExchangeQuote& q : quotes)
    out += q.Category + "|" + q.Author + "|" + q.Quote.Text + "|" + std::to_string(q.Quote.Year) + "|" +
           std::to_string(q.Quote.Rating) + "|" + q.Quote.Source.value_or("-") + "\n";
  return out;
}

// Columns are found by their header names, in whatever order and letter case. A column that is not
// there leaves its default: an empty category, year and rating 0, no source. Years may be plain
// numbers or words, so both "-8" and "149 BC" give negative years.
TEST(Exchange, CsvRowsAsSpreadsheetsWriteThem) {
  const struct {
    const char* name;
    std::string bytes;
    std::string quotes;
    std::vector<std::string> refused;
  } cases[] = {
      {"LibreOffice Calc, commas, a quoted line break and quotes",
       "Author,Text,Category,Year,Rating,Source\nSeneca,\"Luck is what happens\nwhen preparation meets opportunity.\",Romans,65,80,"
       "Letters\nOvid,\"He said \"\"no\"\", twice\",,-8,,\n",
       "Romans|Seneca|Luck is what happens\nwhen preparation meets opportunity.|65|80|Letters\n|Ovid|He said \"no\", twice|-8|0|-\n",
       {}},
      {"a byte-order mark, semicolons, CR LF and the quote column's other names",
       "\xEF\xBB\xBF" "AUTHOR;Quotation;year\r\nCato;\"Carthage;\r\nmust be destroyed\";149 BC\r\n\r\nPlato;Know thyself.;\r\n",
       "|Cato|Carthage;\nmust be destroyed|-149|0|-\n|Plato|Know thyself.|0|0|-\n", {}},
      {"rows without text or author are refused with their line",
       "quote,author\n\"two\nlines\",Ovid\n,Seneca\nNobody wrote this,\nLast,Cato", "|Ovid|two\nlines|0|0|-\n|Cato|Last|0|0|-\n",
       {"line 4: no text", "line 5: no author"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> refused;
    EXPECT_EQ(Summary(ReadCsv(c.bytes, &refused)), c.quotes) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
  }
  // A header with no known author or text column fails the whole file, unlike a single bad row,
  // which is only listed.
  EXPECT_THROW(ReadCsv("name,words\nOvid,x\n", nullptr), TLibraryError);
  // What is written reads back the same.
  std::vector<std::string> refused;
  // The first case has a comma, a line break and doubled quotes inside its fields, so the writer
  // has to quote all three correctly for the summaries to agree.
  const std::vector<TExchangeQuote> quotes = ReadCsv(cases[0].bytes, &refused);
  EXPECT_EQ(Summary(ReadCsv(WriteCsv(quotes), &refused)), Summary(quotes));
}

TEST(Exchange, FormatsAreGuessedFromTheContent) {
  EXPECT_EQ(GuessExchangeFormat("  {\"quotations\": []}"), TExchangeFormat::Json);
  EXPECT_EQ(GuessExchangeFormat("\xEF\xBB\xBF" "Author;Quote\r\n"), TExchangeFormat::Csv);
  EXPECT_EQ(GuessExchangeFormat("text,author\n"), TExchangeFormat::Csv);
  // The first line has a comma and the word "author", yet it is a sentence and not a header row,
  // so it must not be taken for CSV.
  EXPECT_EQ(GuessExchangeFormat("Know thyself, said the author.\n-- Socrates\n%\n"), TExchangeFormat::Fortune);
}

TEST(Exchange, JsonCarriesAWholeLibraryIntoAnEmptyOne) {
  TTestFolder from, to;
  ASSERT_TRUE(CreateLibraryFolders(from.Path()));
  ASSERT_TRUE(CreateLibraryFolders(to.Path()));
  // All the font flags are set and the year is negative, so a field that JSON lost would come back
  // as its default and break the comparison.
  TQuote styled;
  styled.Text = "Styled\nin two lines";
  styled.Year = -44;
  styled.Rating = 95;
  styled.OnScrSaver = true;
  styled.Font.Name = "DejaVu Serif";
  styled.Font.Color = 0x0000FF;
  styled.Font.Size = -20;
  styled.Font.Bold = styled.Font.Italic = styled.Font.Under = styled.Font.Strike = true;
  styled.Source = "De Officiis";
  // The slash in "AC/DC" cannot stand in a file name. Only the two libraries are compared with
  // each other, so the name has to come out alike from both, not as it was typed here.
  ImportQuotations(from.Path(), CategoriesFolder(from.Path()),
                   {{"Romans/Orators", "Cicero", styled}, {"Romans/Orators", "Cicero", {"Plain", 0, 0}}, {"Greeks", "AC/DC", {"Rock", 0, 0}}});
  // Both libraries are read by the same call, in the same order, which lets the loop below compare
  // them index by index.
  const auto all = [](const TTestFolder& home) {
    return QuotationsOf(AuthorsBelow(home.Path(), CategoriesFolder(home.Path())), "");
  };
  const std::vector<TExchangeQuote> before = all(from);
  ASSERT_EQ(before.size(), 3u);
  const TImportResult result = ImportQuotations(to.Path(), CategoriesFolder(to.Path()), ReadJson(WriteJson(before)));
  EXPECT_EQ(result.Added, 3);
  const std::vector<TExchangeQuote> after = all(to);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].Category, before[i].Category);
    EXPECT_EQ(after[i].Author, before[i].Author);
    EXPECT_EQ(after[i].Quote, before[i].Quote) << before[i].Quote.Text;
  }
  // `before` was itself read from a library, so a font lost on the way into both would pass the
  // loop. Greeks sorts first, which puts Cicero's styled quotation at index 1.
  EXPECT_EQ(after[1].Quote.Font.Name, "DejaVu Serif");
  // Importing the same quotations again adds none, since their texts are already with their
  // authors.
  EXPECT_EQ(ImportQuotations(to.Path(), CategoriesFolder(to.Path()), ReadJson(WriteJson(before))).Added, 0);
  EXPECT_THROW(ReadJson("{\"quotations\": ["), TLibraryError);
  // A category path that climbs out of the library is refused, even when it comes from a file's
  // contents.
  EXPECT_THROW(ImportQuotations(to.Path(), CategoriesFolder(to.Path()), {{"../..", "Ovid", {"x", 0, 0}}}), TLibraryError);
}

TEST(Exchange, DocumentsGroupAndEscape) {
  TQuote tricky{"1 < 2 & \"3\" > <b>0</b>\nnext line", -44, 0};
  tricky.Source = "<script>alert(1)</script>";
  const std::vector<TExchangeQuote> quotes = {
      {"Poets", "Ovid", tricky}, {"Poets", "Ovid", {"Second", 0, 0}}, {"Poets & Co", "Sappho", {"Third", 0, 0}}};
  const std::string html = WriteHtml(quotes);
  // The XML reader is strict: an unclosed tag or a bare "&" is an error, so this also proves the
  // page well formed. Reading starts at the html element, past whatever precedes it.
  QXmlStreamReader reader(QByteArray::fromStdString(html.substr(html.find("<html>"))));
  QString texts;
  int blockquotes = 0, headings = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == u"blockquote") ++blockquotes;
    if (reader.isStartElement() && (reader.name() == u"h2" || reader.name() == u"h3")) ++headings;
    // The source holds a script tag; it can show up as an element only if it was written
    // unescaped.
    if (reader.isStartElement() && reader.name() == u"script") ADD_FAILURE() << "a text became markup";
    // The reader turns entities back into characters, so `texts` holds the quotations as they were
    // before escaping.
    if (reader.isCharacters()) texts += reader.text();
  }
  // atEnd() is also true after an error, so the loop may have stopped early; without this check a
  // broken page could pass for a short one.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  EXPECT_EQ(blockquotes, 3);
  EXPECT_EQ(headings, 4);  // two categories, each with its author
  EXPECT_TRUE(texts.contains(u"1 < 2 & \"3\" > <b>0</b>"));
  EXPECT_TRUE(texts.contains(u"<script>alert(1)</script>, 44 BC"));

  const std::string markdown = WriteMarkdown(quotes);
  // Markup in a text is shown, not passed on to the page.
  EXPECT_NE(markdown.find("## Poets\n\n### Ovid\n\n> 1 &lt; 2 &amp; \"3\" > &lt;b>0&lt;/b>\n"), std::string::npos) << markdown;
  // Every line of a quotation carries the quote mark, with an empty quoted line before the
  // attribution, where -44 reads "44 BC". Ovid's second quotation follows without repeating his
  // heading.
  EXPECT_NE(markdown.find("> next line\n>\n> \xE2\x80\x94 &lt;script>alert(1)&lt;/script>, 44 BC\n\n> Second\n"),
            std::string::npos)
      << markdown;
  // Category names are escaped just as the texts are.
  EXPECT_NE(markdown.find("## Poets &amp; Co\n"), std::string::npos) << markdown;
}

// A file that is not UTF-8 is read as Latin-1 whatever its format, and the caller is told so, so
// that the command can say it.
TEST(Exchange, ImportSaysWhenAFileWasReadAsLatin1) {
  const struct {
    const char* name;
    // In these bytes \x65 is the letter e, spelled out because a plain "e" after \xE9 would be
    // read as a further digit of that escape.
    std::string bytes;
  } cases[] = {
      {"csv", "author,text\nCaf\xE9,Cr\xE8me br\xFBl\xE9\x65\n"},
      {"clippings", "Book (Caf\xE9)\n- Your Highlight on page 3\n\nCr\xE8me br\xFBl\xE9\x65\n==========\n"},
  };
  for (const auto& c : cases) {
    TTestFolder home;
    ASSERT_TRUE(CreateLibraryFolders(home.Path()));
    bool latin1 = false;
    const TImportResult result =
        ImportFileBytes(home.Path(), CategoriesFolder(home.Path()), c.name, c.bytes, std::nullopt, false, "", &latin1);
    EXPECT_EQ(result.Added, 1) << c.name;
    EXPECT_TRUE(latin1) << c.name;
    const std::vector<TExchangeQuote> quotes = QuotationsOf(AuthorsBelow(home.Path(), CategoriesFolder(home.Path())), "");
    ASSERT_EQ(quotes.size(), 1u) << c.name;
    // The Latin-1 byte E9 is stored as the two UTF-8 bytes C3 A9. In the clippings case the author
    // comes from the parentheses after the book's title.
    EXPECT_EQ(quotes[0].Author, "Caf\xC3\xA9") << c.name;
    EXPECT_EQ(quotes[0].Quote.Text, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65") << c.name;
  }
}

}  // namespace
}  // namespace aphora

namespace aphora {
namespace {

// An e-reader's "My Clippings.txt": highlights become quotations of the book's author, a
// highlight the reader extended later is kept once at its longest, bookmarks are left out and
// notes are taken only when asked for.
TEST(Exchange, ClippingsKeepEachHighlightOnceAtItsLongest) {
  // The first two highlights start at the same location, 180, and the second's text begins with
  // the first's, which marks it as the extended one. A byte-order mark may also stand before a
  // later entry, and the German entry shows that highlights are not known by English words alone.
  const std::string bytes =
      "\xEF\xBB\xBF" "Meditations (Aurelius, Marcus)\r\n"
      "- Your Highlight on Location 180-182 | Added on Monday, 3 June 2024 10:00:00\r\n\r\n"
      "The happiness of your life\r\n==========\r\n"
      "\xEF\xBB\xBF" "Meditations (Aurelius, Marcus)\r\n"
      "- Your Highlight on Location 180-184 | Added on Monday, 3 June 2024 10:01:00\r\n\r\n"
      "The happiness of your life depends upon the quality of your thoughts.\r\n==========\r\n"
      "Meditations (Aurelius, Marcus)\r\n- Your Bookmark on Location 200 | Added on Monday\r\n\r\n\r\n==========\r\n"
      "Meditations (Aurelius, Marcus)\r\n- Your Note on Location 182 | Added on Monday\r\n\r\nRead again\r\n==========\r\n"
      "Good Omens (Pratchett, Terry; Gaiman, Neil)\r\n- Ihre Markierung bei Position 12-13 | Hinzugefügt am Montag\r\n\r\n"
      "It's the end of the world.\r\n==========\r\n"
      "Untitled\r\n- Your Highlight on page 3 | Added on Monday\r\n\r\nNo author named.\r\n==========\r\n";
  ASSERT_TRUE(LooksLikeClippings(bytes));
  EXPECT_EQ(GuessExchangeFormat(bytes), TExchangeFormat::Clippings);
  // The row of equals signs counts as a separator only when it has the line to itself.
  EXPECT_FALSE(LooksLikeClippings("A fortune\n%\nnot ==========\n"));

  // "Surname, First" is turned round. Of several authors the first gets the quotation and the
  // others are named in the source, as in "Good Omens (with Neil Gaiman)"; a title without
  // parentheses goes to "Unknown".
  EXPECT_EQ(Summary(ReadClippings(bytes, false)),
            "|Marcus Aurelius|The happiness of your life depends upon the quality of your thoughts.|0|0|Meditations\n"
            "|Terry Pratchett|It's the end of the world.|0|0|Good Omens (with Neil Gaiman)\n"
            "|Unknown|No author named.|0|0|Untitled\n");
  const std::vector<TExchangeQuote> withNotes = ReadClippings(bytes, true);
  // The three highlights and the note make four; the bookmark stays out here too. The note keeps
  // its place in the file, right after the Meditations highlight.
  ASSERT_EQ(withNotes.size(), 4u);
  EXPECT_EQ(withNotes[1].Quote.Text, "Read again");
}

}  // namespace
}  // namespace aphora
