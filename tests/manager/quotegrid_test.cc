// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the quote grid: its texts and font, text layout, the rows it shows and their heights.
#include "manager/panes/quotegrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>

#include "library/authordb.h"
#include "ui/colors.h"
#include "library/settings.h"
#include "engine/kivotable.h"
#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using namespace kivo;

// The constructor is not explicit, so tests can write a record as {"Beta", 1999, 50} or just
// {"Alpha"}. Year and rating default to 0, which the grid shows as empty cells.
struct TQuote {
  TQuote(std::string text, int64_t year = 0, int64_t rating = 0, TStoredFont font = {})
      : Text(std::move(text)), Year(year), Rating(rating), Font(std::move(font)) {}
  std::string Text;
  int64_t Year;
  int64_t Rating;
  TStoredFont Font;
};

// The sign of `size` matters: a negative one gives the height of the characters in pixels, a
// positive one the height of the whole cell, and 0 falls back to the default size. Colour and
// styles keep the defaults of TStoredFont.
TStoredFont Font(const std::string& name, int64_t size) {
  TStoredFont font;
  font.Name = name;
  font.Size = size;
  return font;
}

TEST(QuoteGridTexts, ShowYearsAndRatings) {
  const struct {
    int64_t value;
    const char* year;
    const char* rating;
  } cases[] = {
      {-44, "44 BC", "-44 %"}, {1999, "1999 AD", "1999 %"}, {0, "", ""}, {75, "75 AD", "75 %"}, {-1, "1 BC", "-1 %"},
  };
  // Zero stands for "not set" in both texts and gives an empty string. A negative year loses its
  // sign and becomes BC, so -44 reads "44 BC", while a rating keeps its sign.
  for (const auto& c : cases) {
    EXPECT_EQ(YearText(c.value), c.year) << c.value;
    EXPECT_EQ(RatingText(c.value), c.rating) << c.value;
  }
}

TEST(QuoteGridTexts, ChoosesTheIndexOfASortState) {
  const struct {
    int column;
    bool ascending;
    const char* index;
  } cases[] = {
      {qcText, true, "ByQTextName"}, {qcText, false, "ByQTextNameDesc"}, {qcYear, true, "ByYear"},
      {qcYear, false, "ByYearDesc"}, {qcRating, true, "ByRating"},      {qcRating, false, "ByRatingDesc"},
      {qcAuthor, true, ""},          {qcAuthor, false, ""},              {4, true, ""},
      {-1, true, ""},
  };
  // The author column has no index of its own, and 4 and -1 are not columns at all: each of them
  // must give an empty name rather than some default order.
  for (const auto& c : cases) EXPECT_EQ(IndexForSort(c.column, c.ascending), c.index) << c.column << c.ascending;
}

TEST(QuoteGridFont, MapsTheStoredFontToAScreenFont) {
  const struct {
    TStoredFont stored;
    const char* family;
    int pixels;
  } cases[] = {
      {TStoredFont{}, "Verdana", 11},
      {Font("", -11), "Verdana", 11},
      {Font("DejaVu Serif", -20), "DejaVu Serif", 20},
      {Font("Liberation Sans", 0), "Liberation Sans", 11},
  };
  // Name and size fall back separately: a missing name gives Verdana, a size of 0 gives 11 pixels.
  // "Liberation Sans" with size 0 therefore keeps its family and takes only the default size.
  for (const auto& c : cases) {
    const QFont font = ScreenFont(c.stored);
    EXPECT_EQ(font.family(), c.family);
    EXPECT_EQ(font.pixelSize(), c.pixels) << c.family;
  }

  TStoredFont all = Font("Verdana", -12);
  all.Bold = all.Under = all.Strike = all.Italic = true;
  const QFont styled = ScreenFont(all);
  EXPECT_TRUE(styled.bold() && styled.underline() && styled.strikeOut() && styled.italic());
  EXPECT_FALSE(ScreenFont({}).bold() || ScreenFont({}).underline() || ScreenFont({}).strikeOut() || ScreenFont({}).italic());

  // A positive size is the whole cell: the characters come out smaller, the cell as asked.
  const QFont cell = ScreenFont(Font("DejaVu Sans", 30));
  // The cell holds ascent and descent, so a cell of 30 pixels needs a smaller pixel size. Font
  // metrics are rounded to whole pixels, hence the tolerance of 2.
  EXPECT_LT(cell.pixelSize(), 30);
  EXPECT_NEAR(QFontMetrics(cell).height(), 30, 2);
}

TEST(QuoteGridFont, StoresTheFontChosenInTheDialog) {
  QFont chosen("DejaVu Serif");
  chosen.setPixelSize(15);
  chosen.setItalic(true);
  chosen.setStrikeOut(true);
  const TStoredFont stored = StoredFontOf(chosen, QColor(0x12, 0x34, 0x56));
  TStoredFont expected = Font("DejaVu Serif", -15);
  // A TColor keeps red in its lowest byte and blue in its highest, the reverse of the usual RGB
  // notation: red 0x12, green 0x34 and blue 0x56 become 0x563412.
  expected.Color = 0x563412;
  expected.Strike = expected.Italic = true;
  EXPECT_EQ(stored, expected);
  // The way back must give an equal QFont, so a property that either conversion drops or adds
  // fails here. The colour takes no part, as a QFont has none.
  EXPECT_EQ(ScreenFont(stored), chosen);

  QFont points("Verdana");
  points.setPointSize(9);  // 12 pixels at 96 dots per inch
  EXPECT_EQ(StoredFontOf(points, Qt::black).Size, -12);

  // The font list may name a face with its foundry; the record keeps the plain face name.
  EXPECT_EQ(StoredFontOf(QFont("P052 [urw]"), Qt::black).Name, "P052");
  // The foundry is cut together with the space before it, and its case does not matter.
  EXPECT_EQ(StoredFontOf(QFont("Nimbus Sans [URW]"), Qt::black).Name, "Nimbus Sans");

  // The dialog is opened in points at the stored font, and OK without a change stores it again.
  for (const TStoredFont& font : {Font("Verdana", -11), Font("DejaVu Serif", -15), Font("DejaVu Sans", -40)}) {
    const QFont dialog = FontDialogFont(font);
    // 11 pixels are 11 * 72 / 96 = 8.25 points, so the dialog font has to carry a fractional point
    // size.
    EXPECT_DOUBLE_EQ(dialog.pointSizeF(), -font.Size * 72.0 / 96) << font.Name;
    // The comparison covers the whole record, so it also relies on black being the default colour
    // of a TStoredFont.
    EXPECT_EQ(StoredFontOf(dialog, Qt::black), font) << font.Name;
  }
}

TEST(QuoteGridLayout, FitsOrCutsTheText) {
  const QFont font = ScreenFont({});
  const int line = TextLineHeight(font);
  const QRect cell(10, 100, 300, 31);
  const QString longText = QString("Of all the words of tongue and pen ").repeated(12);

  // The last argument is the number of lines to show; 0 means as many as the text needs.
  const TQuoteTextLayout oneLine = LayoutQuoteText(font, "Short", cell, 0);
  // One line of the default font does not need more than the least row height of 22, so the
  // minimum decides here.
  EXPECT_EQ(oneLine.RowHeight, 22);
  // The text starts 4 pixels right of and 2 below the corner of the cell: (10 + 4, 100 + 2). Its
  // width is 300 - 4 - 18 = 278, which is the width the text wraps at.
  EXPECT_EQ(oneLine.TextRect.topLeft(), QPoint(14, 102));
  EXPECT_EQ(oneLine.TextRect.width(), 300 - 4 - 18);

  const TQuoteTextLayout fitted = LayoutQuoteText(font, longText, cell, 0);
  EXPECT_GT(fitted.TextRect.height(), 3 * line);
  EXPECT_EQ(fitted.RowHeight, fitted.TextRect.height() + 8);

  const TQuoteTextLayout cut = LayoutQuoteText(font, longText, cell, 3);
  // The same text took more than three lines above, so this height comes from the cut and not from
  // the text.
  EXPECT_EQ(cut.TextRect.height(), 3 * line);
  EXPECT_EQ(cut.RowHeight, 3 * line + 8);
  // A bigger font makes the lines of its own quotation higher.
  EXPECT_GT(LayoutQuoteText(ScreenFont(Font("", -22)), longText, cell, 3).RowHeight, cut.RowHeight);
}

// Each test gets its own folder with an empty author file. The usual order is Add, Open, Settle
// and then the checks: Add fills the file through a table of its own, Open shows it through
// `table`, and row heights and pixels mean something only after Settle has painted.
class QuoteGridTest : public ::testing::Test {
 protected:
  // Both row colours are written with blue in the high byte, so 0x00FFFF is full red and green.
  // They have to differ from the palette's colours, or a background check could not tell a painted
  // row from an unpainted one.
  static constexpr TColor kLight = 0x00FFFF;  // yellow
  static constexpr TColor kDark = 0xFF8000;   // a blue no style uses

  void SetUp() override {
    f.MakeFolder("Poets");
    // A failed assertion in SetUp keeps the test body from running, so no test works on a file
    // that was not created.
    ASSERT_TRUE(CreateAuthorFile(db, f / "Poets/", "Byron.aphdb"));
  }

  void Add(const std::vector<TQuote>& quotes) {
    TKivoTable writer;
    writer.SetDatabaseName(f / "Poets/Byron.aphdb");
    writer.SetTableName(kQuoteTable);
    writer.Open();
    for (const TQuote& q : quotes) {
      writer.Append();
      // QTextName gets the first 30 bytes of the text, and the order by name follows it. Texts
      // that must come in a known order therefore have to differ early.
      writer.FieldByName("QTextName").SetAsString(q.Text.substr(0, 30));
      writer.FieldByName("QText").SetAsString(q.Text);
      writer.FieldByName("Year").SetAsInteger(q.Year);
      writer.FieldByName("Rating").SetAsInteger(q.Rating);
      // The font belongs to the record being appended, so it has to be written between Append and
      // Post.
      WriteGridFont(writer, q.Font);
      writer.Post();
    }
  }

  // Opens the author into the grid as the main window does, sorted by `index`.
  void Open(const std::string& index = "ByQTextName") {
    table.SetDatabaseName(f / "Poets/Byron.aphdb");
    table.SetTableName(kQuoteTable);
    table.Open();
    table.SetIndexName(index);
    grid.Model()->SetTable(&table);
    // The model keeps its own row count, which does not follow the table by itself. It has to be
    // reset after the table is open.
    grid.Model()->ResetRows();
    grid.SetRowColors(kLight, kDark);
    grid.resize(520, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // Paints until the rows have the heights their painting gives them, and returns the last paint.
  QImage Settle() {
    QImage image;
    // One paint is not enough: painting measures the visible rows, their new heights move other
    // rows into view, and those need a paint of their own. Processing events in between lets the
    // height changes take effect. The count is fixed, so the last image shows the final layout
    // only if the heights came to rest in an earlier pass.
    for (int pass = 0; pass < 6; ++pass) {
      image = grid.viewport()->grab().toImage();
      QCoreApplication::processEvents();
    }
    return image;
  }

  QString Cell(int row, int column) const { return grid.Model()->index(row, column).data().toString(); }
  // Three pixels below the top edge lies inside a row of whatever height it has got. The point is
  // in viewport coordinates, as mouse events and grabbed images use them.
  QPoint CellPoint(int row, int column) const {
    return {grid.columnViewportPosition(column) + grid.columnWidth(column) / 2, grid.rowViewportPosition(row) + 3};
  }
  // A point of the row's Year cell that no text reaches: its lower right corner.
  QPoint Background(int row) const {
    // Row positions shift while heights are being measured, so take this point after Settle, and
    // only for a row that is in view.
    return {grid.columnViewportPosition(qcYear) + grid.columnWidth(qcYear) - 4,
            grid.rowViewportPosition(row) + grid.rowHeight(row) - 4};
  }

  test::TTestFolder f;
  TKivoDB db;
  TKivoTable table;
  TQuoteGrid grid;
};

TEST_F(QuoteGridTest, RowsShowTheRecordsOfTheCurrentIndexOrder) {
  Add({{"Beta", 1999, 50}, {"Alpha", -44, 0}, {"Gamma", 0, 75}});
  Open();
  ASSERT_EQ(grid.Model()->rowCount(), 3);
  const struct {
    const char* index;
    std::vector<QString> texts;
  } orders[] = {
      {"ByQTextName", {"Alpha", "Beta", "Gamma"}},
      {"ByQTextNameDesc", {"Gamma", "Beta", "Alpha"}},
      {"ByYear", {"Alpha", "Gamma", "Beta"}},
      {"ByRatingDesc", {"Gamma", "Beta", "Alpha"}},
  };
  for (const auto& order : orders) {
    // The index changes without ResetRows: the model reads the records through the table when
    // asked, so the same row number gives another record.
    table.SetIndexName(order.index);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, qcText), order.texts[size_t(row)]) << order.index << row;
  }
  // The years in this order are -44, 0 and 1999. Year 0 thus sorts between BC and AD although its
  // cell is empty.
  table.SetIndexName("ByYear");
  EXPECT_EQ(Cell(0, qcYear), "44 BC");
  EXPECT_EQ(Cell(1, qcYear), "");
  EXPECT_EQ(Cell(2, qcRating), "50 %");
  EXPECT_EQ(grid.Model()->headerData(qcText, Qt::Horizontal, Qt::DisplayRole), "Quote text");
  EXPECT_TRUE(grid.isColumnHidden(qcAuthor));

  ASSERT_TRUE(grid.Model()->GotoRow(2));
  // Rows count from 0 and record numbers from 1, so row 2 is record 3.
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(table.FieldByName("QText").AsString(), "Beta");
  EXPECT_FALSE(grid.Model()->GotoRow(3));
  EXPECT_FALSE(grid.Model()->GotoRow(-1));
}

TEST_F(QuoteGridTest, PaintingReadsOnlyVisibleRowsAndKeepsTheCursor) {
  std::vector<TQuote> quotes;
  // Numbers from 1000 to 1199 have the same number of digits, so the order by name is also the
  // numeric order.
  for (int i = 0; i < 200; ++i) quotes.push_back({"Quotation " + std::to_string(1000 + i)});
  Add(quotes);
  Open();
  // The cursor stands far below the visible rows. Painting has to move it to read them, and must
  // put it back.
  table.SetRecNo(150);
  Settle();
  EXPECT_EQ(table.RecNo(), 150);
  EXPECT_EQ(grid.rowHeight(0), 22);
  // Rows never painted keep the height they start with.
  EXPECT_EQ(grid.rowHeight(199), TQuoteGrid::kUnpaintedRowHeight);
  EXPECT_EQ(grid.rowHeight(100), TQuoteGrid::kUnpaintedRowHeight);

  // A record being edited is left alone: moving the cursor would post it.
  table.Edit();
  table.FieldByName("Rating").SetAsInteger(7);
  const QImage editing = Settle();
  EXPECT_EQ(table.State(), dsEdit);
  // While the edit is pending no record is read, so row 0 shows the plain Base colour of the
  // palette instead of its row colour.
  EXPECT_EQ(editing.pixelColor(Background(0)), grid.palette().color(QPalette::Base));
  table.Cancel();
  // Rating 7 was never posted: Cancel brings back the stored 0, which it could not do if painting
  // had moved the cursor.
  EXPECT_EQ(table.FieldByName("Rating").AsInteger(), 0);
}

TEST_F(QuoteGridTest, RowsFitTheirTextOrTheChosenLines) {
  const std::string longText = "She walks in beauty, like the night\r\nOf cloudless climes and starry skies;\r\n"
                               "And all that's best of dark and bright\r\nMeet in her aspect and her eyes";
  // The texts begin with "A", "S" and "T", so in the order by name they are rows 0, 1 and 2 as
  // written here.
  Add({{"A short one"}, {longText}, {"Tall", 0, 0, Font("", -30)}});
  Open();
  Settle();
  const int line = TextLineHeight(ScreenFont({}));
  EXPECT_EQ(grid.rowHeight(0), 22);
  // Four stored lines give four shown lines, so at the default width none of them wraps.
  EXPECT_EQ(grid.rowHeight(1), 4 * line + 8);
  EXPECT_EQ(grid.rowHeight(2), std::max(22, TextLineHeight(ScreenFont(Font("", -30))) + 8));

  grid.SetVisibleQuoteLines(3);
  // Changing the lines per row gives the rows a provisional height at once, 4 pixels less than the
  // one painting settles on.
  EXPECT_EQ(grid.rowHeight(0), 3 * line + 4);  // until painted
  const QImage image = Settle();
  EXPECT_EQ(grid.VisibleQuoteLines(), 3);
  // With a set number of lines the height no longer depends on the text: the one-line quotation
  // gets three lines too.
  EXPECT_EQ(grid.rowHeight(0), 3 * line + 8);
  EXPECT_EQ(grid.rowHeight(1), 3 * line + 8);
  // The fourth line is cut: below the third, the text cell holds nothing but its background.
  const int top = grid.rowViewportPosition(1);
  // Row 1 is odd, so its background is kDark. The scan starts where a fourth line would, 2 pixels
  // of margin and three lines below the top, and leaves out the last pixel row and column of the
  // cell.
  const int left = grid.columnViewportPosition(qcText);
  bool inked = false;
  for (int y = top + 2 + 3 * line; y < top + grid.rowHeight(1) - 1; ++y)
    for (int x = left; x < left + grid.columnWidth(qcText) - 1; ++x) inked |= image.pixelColor(x, y) != ToQColor(kDark);
  EXPECT_FALSE(inked);
  // Ink above it: the three lines are drawn.
  bool drawn = false;
  // The scanned pixel row runs through the middle of the third line, the last one that must be
  // there.
  for (int x = left; x < left + 100; ++x) drawn |= image.pixelColor(x, top + 2 + 2 * line + line / 2) != ToQColor(kDark);
  EXPECT_TRUE(drawn);

  // Eleven lines are not accepted, and the earlier setting stays in force.
  grid.SetVisibleQuoteLines(11);
  EXPECT_EQ(grid.VisibleQuoteLines(), 3);
}

// A row's measured height is kept between paints, but never past a change of what it was measured
// for: the record's text or font, the column's width, the lines per row; a sort moves it with its
// record.
TEST_F(QuoteGridTest, KeptRowHeightsFollowTheTextTheFontTheWidthAndTheSort) {
  const std::string twoLines = "She walks in beauty, like the night\r\nOf cloudless climes and starry skies;";
  // The leading "B " keeps the long quotation behind "A short one" in the order by name.
  Add({{"A short one"}, {"B " + twoLines}});
  Open();
  Settle();
  const int line = TextLineHeight(ScreenFont({}));
  EXPECT_EQ(grid.rowHeight(0), 22);
  EXPECT_EQ(grid.rowHeight(1), 2 * line + 8);
  // One measurement is kept for each of the two records, however many passes Settle has painted.
  EXPECT_EQ(grid.MeasuredQuoteCount(), 2u);

  // Narrower: the long lines wrap.
  grid.setColumnWidth(qcText, 120);
  Settle();
  EXPECT_GT(grid.rowHeight(1), 2 * line + 8);
  // 377 is the default width of the column, so the height measured before must come back.
  grid.setColumnWidth(qcText, 377);
  Settle();
  EXPECT_EQ(grid.rowHeight(1), 2 * line + 8);

  // The record changed under the same ID, as an edit or a font command leaves it.
  ASSERT_TRUE(grid.Model()->GotoRow(0));
  table.Edit();
  WriteGridFont(table, Font("", -30));
  table.Post();
  // The test changes the record through the table and not through the grid, so it has to ask for
  // the repaint itself.
  grid.viewport()->update();
  Settle();
  EXPECT_EQ(grid.rowHeight(0), std::max(22, TextLineHeight(ScreenFont(Font("", -30))) + 8));
  ASSERT_TRUE(grid.Model()->GotoRow(1));
  table.Edit();
  // Only QText changes. QTextName stays, and with it the place of the record in the order, so row
  // 1 is still the row to check.
  table.FieldByName("QText").SetAsString("B " + twoLines + "\r\nAnd all that's best of dark and bright");
  table.Post();
  grid.viewport()->update();
  Settle();
  EXPECT_EQ(grid.rowHeight(1), 3 * line + 8);

  // Reversed: each row takes the height of the record it now shows.
  table.SetIndexName("ByQTextNameDesc");
  grid.viewport()->update();
  Settle();
  EXPECT_EQ(grid.rowHeight(0), 3 * line + 8);
  EXPECT_EQ(grid.rowHeight(1), std::max(22, TextLineHeight(ScreenFont(Font("", -30))) + 8));

  grid.SetVisibleQuoteLines(1);
  Settle();
  // Row 0 was measured at three lines a moment ago. That height must not be used again under the
  // new setting.
  EXPECT_EQ(grid.rowHeight(0), line + 8);
}

// A quotation far taller than the view is laid out once, as high as its wrapped text, and drawn
// line by line wherever the view shows it: at its top, in its middle and at its end.
TEST_F(QuoteGridTest, ALongQuotationIsDrawnWhereverTheViewShowsIt) {
  std::string text = "A";
  // The text grows until it is longer than five times kLongQuoteText. Every third piece starts on
  // a new line and the others run on, so both stored breaks and wrapping are covered.
  for (int paragraph = 0; text.size() <= size_t(kLongQuoteText) * 5; ++paragraph) {
    text += paragraph % 3 == 0 ? "\r\n" : " ";
    text += "Of cloudless climes and starry skies; and all that's best of dark and bright meet in her aspect";
  }
  Add({{text}, {"Z after"}});
  Open();
  Settle();
  const QFont font = ScreenFont({});
  const QRect cell(0, 0, grid.columnWidth(qcText), 32);
  const int wholeText = LayoutQuoteText(font, TextWithLineBreaks(text), cell, 0).RowHeight;
  // The grid may differ from the layout of the whole text by up to one line.
  EXPECT_NEAR(grid.rowHeight(0), wholeText, TextLineHeight(font));
  EXPECT_GT(grid.rowHeight(0), 3 * grid.viewport()->height());

  const int left = grid.columnViewportPosition(qcText);
  // Looks for ink in four strips, one at the top of each quarter of the view. A strip is two lines
  // high, so it holds at least one whole line wherever the scrolling has left the text. The
  // quotation is row 0, hence the comparison with kLight.
  const auto inkedBands = [&](const QImage& image) {
    int bands = 0;
    for (int band = 0; band < 4; ++band) {
      bool inked = false;
      const int top = band * image.height() / 4 + 2;
      for (int y = top; y < top + 2 * TextLineHeight(font) && !inked; ++y)
        for (int x = left + 4; x < left + 200 && !inked; ++x) inked = image.pixelColor(x, y) != ToQColor(kLight);
      bands += inked;
    }
    return bands;
  };
  EXPECT_EQ(inkedBands(Settle()), 4);
  // The extra 7 pixels move the view off the exact middle of the row, so the drawing cannot count
  // on a convenient starting point.
  grid.verticalScrollBar()->setValue(grid.rowHeight(0) / 2 + 7);
  EXPECT_EQ(inkedBands(Settle()), 4);
  // This value puts the lower edge of the row on the lower edge of the view, so the last strip
  // checks the end of the text.
  grid.verticalScrollBar()->setValue(grid.rowHeight(0) - grid.viewport()->height());
  EXPECT_EQ(inkedBands(Settle()), 4);

  grid.SetVisibleQuoteLines(3);
  Settle();
  EXPECT_EQ(grid.rowHeight(0), 3 * TextLineHeight(font) + 8);
}

TEST_F(QuoteGridTest, PaintsRowColoursAfterParityAndSelection) {
  Add({{"Alpha", 1999}, {"Beta", 1999}, {"Gamma", 1999}, {"Delta", 1999}});
  Open();
  QImage image = Settle();
  EXPECT_EQ(image.pixelColor(Background(0)), ToQColor(kLight));
  EXPECT_EQ(image.pixelColor(Background(1)), ToQColor(kDark));
  EXPECT_EQ(image.pixelColor(Background(2)), ToQColor(kLight));
  EXPECT_EQ(image.pixelColor(Background(3)), ToQColor(kDark));
  // The year is drawn in the window text colour.
  bool yearDrawn = false;
  // The scan runs 8 pixels below the top of the row, at a height that crosses the digits of the
  // year.
  for (int x = grid.columnViewportPosition(qcYear); x < Background(0).x(); ++x)
    yearDrawn |= image.pixelColor(x, grid.rowViewportPosition(0) + 8) != ToQColor(kLight);
  EXPECT_TRUE(yearDrawn);

  grid.activateWindow();
  grid.setFocus();
  // The highlight is compared with the Active colours of the palette, which apply only while the
  // window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.selectRow(1);
  image = Settle();
  EXPECT_EQ(image.pixelColor(Background(1)), grid.palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(image.pixelColor(Background(0)), ToQColor(kLight));

  grid.clearFocus();
  image = Settle();
  // Without the focus the selected row stays marked, but in the button face colour instead of the
  // highlight.
  EXPECT_EQ(image.pixelColor(Background(1)), ToQColor(clBtnFace));
}

// A dark colour scheme as desktops give it (Fusion's dark palette): light text on dark grey, a
// blue highlight under white text.
QPalette DarkPalette() {
  QPalette p;
  const std::pair<QPalette::ColorRole, QColor> roles[] = {
      {QPalette::Window, QColor(53, 53, 53)},     {QPalette::WindowText, Qt::white}, {QPalette::Base, QColor(42, 42, 42)},
      {QPalette::AlternateBase, QColor(66, 66, 66)}, {QPalette::Text, Qt::white},    {QPalette::Button, QColor(53, 53, 53)},
      {QPalette::ButtonText, Qt::white},          {QPalette::Highlight, QColor(42, 130, 218)},
      {QPalette::HighlightedText, Qt::white},
  };
  // Without a colour group, setColor sets the role for the active, inactive and disabled groups
  // alike.
  for (const auto& [role, color] : roles) p.setColor(role, color);
  return p;
}

// The contrast of a cell's text against its background (taken at the cell's lower right corner,
// which no text reaches): that of the painted colour that stands out most.
double CellContrast(const QImage& image, const QRect& cell) {
  const QColor back = image.pixelColor(cell.right() - 3, cell.bottom() - 3);
  // 1 is the contrast of a colour with itself, so a cell without any text gives 1 and fails the
  // check. The greatest value counts because smoothed glyph edges blend into the background and
  // would make readable text look faint.
  double most = 1;
  for (int y = cell.top(); y < cell.bottom() - 4; ++y)
    for (int x = cell.left(); x < cell.right() - 4; ++x) most = std::max(most, ContrastRatio(image.pixelColor(x, y), back));
  return most;
}

TEST_F(QuoteGridTest, EveryCellReadsInALightAndADarkPalette) {
  TStoredFont black;
  TStoredFont navy;
  navy.Color = clNavy;
  // By name the rows are Alpha, Beta, Delta and Gamma, so black and navy each fall on one even and
  // one odd row. No year or rating is 0, since an empty cell would have no contrast to measure.
  Add({{"Alpha", 1999, 50, black}, {"Beta", 1820, 60, navy}, {"Gamma", -300, 70, black}, {"Delta", 2001, 80, navy}});
  Open();
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  const TMainSettings defaults;
  const struct {
    const char* name;
    QPalette palette;
  } palettes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}};
  const std::pair<TColor, TColor> rowColors[] = {{defaults.SGBkgColor, defaults.SGBkgColor1}, {kLight, kDark}};
  for (const auto& [name, palette] : palettes) {
    grid.setPalette(palette);
    for (const auto& [light, dark] : rowColors) {
      grid.SetRowColors(light, dark);
      // A selected row has a different background with and without the focus, so row 1 has to be
      // readable in both states.
      for (const bool focused : {true, false}) {
        if (focused) grid.setFocus();
        else grid.clearFocus();
        grid.selectRow(1);
        const QImage image = Settle();
        for (int row = 0; row < 4; ++row)
          for (int column : {qcText, qcYear, qcRating})
            EXPECT_GE(CellContrast(image, grid.visualRect(grid.Model()->index(row, column))), kReadableContrast)
                << name << " palette, rows " << std::hex << light << "/" << dark << std::dec << ", row " << row
                << ", column " << column << (focused ? ", focused" : ", unfocused");
      }
    }
  }
  // Default row colours follow a dark palette; colours the user chose stay as chosen.
  grid.setPalette(DarkPalette());
  // One default colour and one chosen colour are mixed to show that each is judged on its own: row
  // 0 turns to the palette's Base, row 1 stays kDark.
  grid.SetRowColors(defaults.SGBkgColor, kDark);
  // Row 1 is still selected from the loop above and would otherwise show the colour of the
  // selection.
  grid.clearSelection();
  const QImage image = Settle();
  EXPECT_EQ(image.pixelColor(Background(0)), DarkPalette().color(QPalette::Base));
  EXPECT_EQ(image.pixelColor(Background(1)), ToQColor(kDark));
}

TEST(ReadableColors, ThePalettesTextReadsOnItsBackgrounds) {
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
      {QPalette::Text, QPalette::Base}, {QPalette::Text, QPalette::AlternateBase}, {QPalette::WindowText, QPalette::Window},
      {QPalette::ButtonText, QPalette::Button}, {QPalette::HighlightedText, QPalette::Highlight}};
  for (const QPalette& given : {QApplication::style()->standardPalette(), DarkPalette()}) {
    const QPalette readable = ReadablePalette(given);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      for (const auto& [text, back] : pairs) {
        EXPECT_GE(ContrastRatio(readable.color(group, text), readable.color(group, back)), kReadableContrast)
            << group << " " << text << " on " << back;
        // What already reads is left as the desktop gives it.
        if (ContrastRatio(given.color(group, text), given.color(group, back)) >= kReadableContrast) {
          EXPECT_EQ(readable.color(group, text), given.color(group, text));
        }
      }
  }
  // White has luminance 1 and black 0, and 0.05 is added to both: 1.05 / 0.05 = 21. The grey below
  // checks the curve between these two ends.
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(QColor(119, 119, 119), Qt::white), 4.48, 0.01);
}

TEST_F(QuoteGridTest, ARowPastTheRecordCountStaysUnpainted) {
  Add({{"Alpha"}, {"Beta"}, {"Gamma"}});
  Open();
  Settle();
  // Another cursor deletes a record; the grid still has its three rows.
  table.SetRecNo(3);
  table.Delete();
  // The model's count changes with ResetRows and not with the table, so row 2 exists in the grid
  // but has no record behind it.
  ASSERT_EQ(grid.Model()->rowCount(), 3);
  EXPECT_FALSE(grid.Model()->GotoRow(2));
  EXPECT_EQ(Cell(2, qcText), "");
  const QImage image = Settle();
  EXPECT_EQ(image.pixelColor(Background(1)), ToQColor(kDark));
  EXPECT_NE(image.pixelColor(Background(2)), ToQColor(kLight));
  EXPECT_EQ(image.pixelColor(Background(2)), grid.palette().color(QPalette::Base));

  table.Close();
  EXPECT_FALSE(grid.Model()->GotoRow(0));
  // With the table closed, a reset leaves the grid without rows.
  grid.Model()->ResetRows();
  EXPECT_EQ(grid.Model()->rowCount(), 0);
}

TEST_F(QuoteGridTest, SelectsWholeRowsByClicks) {
  std::vector<TQuote> quotes;
  for (int i = 0; i < 8; ++i) quotes.push_back({"Quotation " + std::to_string(i)});
  Add(quotes);
  Open();
  Settle();
  const auto click = [this](int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid.viewport(), button, modifiers, CellPoint(row, qcText));
  };
  click(1, Qt::LeftButton);
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{1});
  // Shift extends from the row clicked before, so 1 and 3 also take in row 2. Ctrl then adds row 6
  // and leaves the rest selected.
  click(3, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 2, 3}));
  click(6, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{1, 2, 3, 6}));
  EXPECT_EQ(grid.FocusedRow(), 6);
  EXPECT_TRUE(grid.selectionModel()->isRowSelected(6, {}));

  // A right or middle click on a row outside the selection replaces the selection, so a command
  // that follows works on the row under the mouse.
  click(5, Qt::RightButton);
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{5});
  click(0, Qt::MiddleButton);
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{0});

  // Dragging with the button down does not extend the selection.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellPoint(2, qcText));
  // The event is built by hand to say that the left button is held during the move. A move has no
  // button of its own that caused it, hence NoButton before LeftButton.
  QMouseEvent move(QEvent::MouseMove, CellPoint(5, qcText), grid.viewport()->mapToGlobal(CellPoint(5, qcText)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellPoint(5, qcText));
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{2});

  grid.selectAll();
  EXPECT_EQ(grid.SelectedRows().size(), 8u);
}

TEST_F(QuoteGridTest, CtrlEndShowsTheLastRowWholeOnceItsHeightIsKnown) {
  // Rows are placed at their unpainted height first; painting makes these ones taller, which
  // must not push the last row out of view.
  std::vector<TQuote> quotes;
  for (int i = 0; i < 100; ++i)
    quotes.push_back({"Quotation " + std::to_string(1000 + i) + "\nsecond line\nthird line\nfourth line"});
  Add(quotes);
  Open();
  Settle();
  grid.setFocus();
  // The jump lands among rows that have not been painted yet. They grow from the unpainted height
  // only during the Settle that follows.
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(grid.currentIndex().row(), 99);
  // Makes sure that the last row did grow; otherwise the check below would prove nothing.
  EXPECT_GT(grid.rowHeight(99), TQuoteGrid::kUnpaintedRowHeight);
  const QRect last = grid.visualRect(grid.currentIndex());
  EXPECT_TRUE(grid.viewport()->rect().contains(last)) << last.top() << ".." << last.bottom() << " in "
                                                      << grid.viewport()->height();
}

TEST_F(QuoteGridTest, HeaderClicksLeaveTheSortArrowToTheWindow) {
  Add({{"Alpha"}});
  Open();
  QHeaderView* header = grid.horizontalHeader();
  EXPECT_EQ(header->height(), TQuoteGrid::kHeaderHeight);
  EXPECT_EQ(header->font().pixelSize(), 11);
  EXPECT_EQ(header->sortIndicatorSection(), qcText);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

  QSignalSpy clicks(header, &QHeaderView::sectionClicked);
  // Ten pixels into the section keep the click away from its edge, where it would count as
  // resizing.
  const QPoint year(header->sectionViewportPosition(qcYear) + 10, 8);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, year);
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), qcYear);
  // The click is reported, but the arrow stays where it was until SetSortIndicator is called.
  EXPECT_EQ(header->sortIndicatorSection(), qcText);

  grid.SetSortIndicator(qcYear, false);
  EXPECT_EQ(header->sortIndicatorSection(), qcYear);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(grid.SortColumn(), qcYear);
  EXPECT_FALSE(grid.SortAscending());
}

TEST_F(QuoteGridTest, ColumnsKeepTheirWidthsPositionsAndSwitches) {
  const std::array<int32_t, kQuoteColumns> defaults = {100, 377, 65, 50};
  EXPECT_EQ(grid.ColumnWidths(), defaults);
  EXPECT_EQ(grid.ColumnPositions(), (std::array<int32_t, kQuoteColumns>{0, 1, 2, 3}));

  grid.SetColumnWidths({120, 300, 70, 55});
  grid.SetColumnPositions({0, 3, 1, 2});
  EXPECT_EQ(grid.ColumnWidths(), (std::array<int32_t, kQuoteColumns>{120, 300, 70, 55}));
  EXPECT_EQ(grid.ColumnPositions(), (std::array<int32_t, kQuoteColumns>{0, 3, 1, 2}));
  // Position 0 appears twice and 3 is missing, so the call is ignored as a whole and the earlier
  // order stays.
  grid.SetColumnPositions({0, 0, 1, 2});  // not an order of the columns
  EXPECT_EQ(grid.ColumnPositions(), (std::array<int32_t, kQuoteColumns>{0, 3, 1, 2}));

  QHeaderView* header = grid.horizontalHeader();
  EXPECT_EQ(header->sectionResizeMode(qcYear), QHeaderView::Interactive);
  grid.SetColumnShown(qcYear, false);
  EXPECT_FALSE(grid.ColumnShown(qcYear));
  // Qt reports a hidden column as 0 wide. The grid must still give the width it will have when
  // shown again.
  EXPECT_EQ(grid.ColumnWidths()[qcYear], 70);
  grid.SetColumnShown(qcYear, true);
  EXPECT_TRUE(grid.ColumnShown(qcYear));
  EXPECT_EQ(grid.columnWidth(qcYear), 70);
  // Hiding and showing changes the resize mode of this column to Fixed, and the double click on
  // its edge below relies on that.
  EXPECT_EQ(header->sectionResizeMode(qcYear), QHeaderView::Fixed);
  EXPECT_EQ(header->sectionResizeMode(qcRating), QHeaderView::Interactive);

  // A double click on a resizable column's edge fits it to its texts; a fixed one stays.
  Add({{"Alpha", 1999, 100}, {"Beta", -44, 5}});
  Open();
  Settle();
  // The last pixel of a section belongs to its resize handle, where a double click asks for a fit.
  const auto edge = [header](int column) { return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, 8); };
  grid.setColumnWidth(qcRating, 200);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, edge(qcRating));
  const int fitted = grid.columnWidth(qcRating);
  EXPECT_LT(fitted, 200);
  // The widest rating text is "100 %", so the fitted column must hold it with 4 pixels to spare.
  EXPECT_GE(fitted, QFontMetrics(ScreenFont({})).horizontalAdvance("100 %") + 4);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, edge(qcYear));
  EXPECT_EQ(grid.columnWidth(qcYear), 70);

  // The author column never shows.
  grid.SetColumnShown(qcAuthor, true);
  EXPECT_FALSE(grid.ColumnShown(qcAuthor));
}

}  // namespace
}  // namespace aphora
