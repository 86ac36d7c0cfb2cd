// SPDX-License-Identifier: GPL-3.0-or-later
// The quotations report, rendered offscreen into PDF and read back with pdftotext (title, every
// quotation in order, page numbers, page counts), and the preview window: its buttons' rules, zoom,
// settings, and the main window's Print Preview and Print commands around it.
#include "manager/dialogs/preview.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "tests/manager/dialog_test_util.h"
#include "tests/manager/manager_fixture.h"

namespace aphora::test {
namespace {

// The text of a PDF, page by page.
std::vector<std::string> PdfPages(const std::string& file) {
  // Passing "-" makes pdftotext write to standard output instead of a file beside the PDF. A
  // missing tool or a run of over 30 seconds fails the expectation, but the function still returns
  // whatever was read.
  QProcess tool;
  tool.start("pdftotext", {QString::fromStdString(file), "-"});
  EXPECT_TRUE(tool.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
  const QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split('\f');
  std::vector<std::string> out;
  // pdftotext ends a page with a form feed, so the split leaves an empty piece after the last one.
  // Dropping blank pieces makes the vector's size the page count, with page 1 at index 0.
  for (const QString& page : pages)
    if (!page.trimmed().isEmpty()) out.push_back(page.toStdString());
  return out;
}

// Zero padding gives numbers up to 999 the same width, so a search for one cannot stop at another:
// 7 gives "Quote007", where plain "Quote1" would also be found inside "Quote10".
std::string Numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Quote%03d", n);
  return name;
}

// Fixture that renders reports for the author Aristotle in a test folder, with the registry
// redirected to a file in that same folder.
class ReportTest : public ::testing::Test {
 protected:
  ReportTest() : registry_("APHORA_REGISTRY", folder / "registry.reg") {}
  // Exports through the preview's own report and reads the file back. The PDF has a fixed name and
  // stays in the folder, so a test can run another tool on it afterwards, and a second call
  // replaces it.
  std::vector<std::string> Render(const std::vector<std::string>& quotes) {
    TfPreview preview(HelpFolder(), "Aristotle");
    preview.Report().PrintList = quotes;
    EXPECT_TRUE(preview.ExportPdf(QString::fromStdString(folder / "report.pdf")));
    return PdfPages(folder / "report.pdf");
  }
  // Must stay declared before registry_, whose initialiser uses its path: members are built in
  // declaration order and destroyed in reverse.
  TTestFolder folder;
  TScopedEnv registry_;
};

TEST_F(ReportTest, ShowsTheTitleEveryQuotationInOrderAndPageNumbers) {
  const std::vector<std::string> pages =
      Render({"We are what we repeatedly do.", "Man is by nature\r\na political animal.", "The roots of education"});
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  for (const char* text : {"Date", "Quotations from Aristotle", "Aphora", "Page", "1"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
  const size_t first = page.find("We are what we repeatedly do.");
  // The quotation went in with "\r\n"; pdftotext gives the break back as a single "\n".
  const size_t second = page.find("Man is by nature\na political animal.");
  const size_t third = page.find("The roots of education");
  // npos is the largest size_t, so a missing first or second text fails its comparison. Only the
  // third needs a check of its own, and together the three lines prove presence and order.
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(third, std::string::npos);
}

TEST_F(ReportTest, TwoHundredQuotationsTakeSixPagesInGridOrder) {
  // A short band is 6.1 mm and its rule 1.3 mm; 252.8 mm of page body hold 34 of them.
  std::vector<std::string> quotes;
  // 34 bands to a page put 170 quotations on five pages and leave 30 for the sixth.
  for (int n = 1; n <= 200; ++n) quotes.push_back(Numbered(n) + " is short");
  const std::vector<std::string> pages = Render(quotes);
  ASSERT_EQ(pages.size(), 6u);
  int n = 1;
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_NE(pages[p].find("Quotations from Aristotle"), std::string::npos) << p;
    EXPECT_NE(pages[p].find("Page"), std::string::npos) << p;
    EXPECT_NE(pages[p].find(std::to_string(p + 1)), std::string::npos) << p;
    // The search on a page starts at the previous hit, so a quotation out of order is not found. n
    // runs on across pages, which also fixes the page a quotation must be on: page 2 starts with
    // Quote035.
    size_t at = 0;
    for (int onPage = 0; onPage < (p < 5 ? 34 : 30); ++onPage, ++n) {
      const size_t found = pages[p].find(Numbered(n), at);
      ASSERT_NE(found, std::string::npos) << Numbered(n) << " on page " << p + 1;
      at = found;
    }
  }
}

TEST_F(ReportTest, ALongQuotationGoesOnOverTheNextPagesWithNothingCutOff) {
  std::string text;
  // 600 words, six to a line, make 100 lines in a single quotation, too many for one page.
  for (int n = 1; n <= 600; ++n) text += "w" + std::to_string(n) + (n % 6 == 0 ? "\r\n" : " ");
  const std::vector<std::string> pages = Render({"Before it", text, "After it"});
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  for (const std::string& page : pages) all += page;
  size_t at = all.find("Before it");
  ASSERT_NE(at, std::string::npos);
  for (int n = 1; n <= 600; ++n) {
    // The separator is part of the search, so "w1 " does not match inside "w10 ". It also checks
    // the line breaks: a line wrapped anywhere but after a sixth word would show a "\n" where a
    // space is expected.
    const size_t found = all.find("w" + std::to_string(n) + (n % 6 == 0 ? "\n" : " "), at);
    ASSERT_NE(found, std::string::npos) << "w" << n;
    at = found;
  }
  EXPECT_NE(all.find("After it", at), std::string::npos);
  EXPECT_NE(pages.back().find(std::to_string(pages.size())), std::string::npos);
}

TEST_F(ReportTest, TheDocumentCarriesTheReportsTitle) {
  // Only the file left in the folder matters here, so the returned pages are ignored.
  Render({"We are what we repeatedly do."});
  QProcess tool;
  tool.start("pdfinfo", {QString::fromStdString(folder / "report.pdf")});
  ASSERT_TRUE(tool.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
  const QString info = QString::fromUtf8(tool.readAllStandardOutput());
  // pdfinfo prints one field per line and pads after the colon; the multiline option lets ^ and $
  // match at the ends of that one line.
  EXPECT_TRUE(info.contains(QRegularExpression("^Title: +Quotations from Aristotle$", QRegularExpression::MultilineOption)))
      << info.toStdString();
}

TEST_F(ReportTest, AQuotationBrokenAcrossPagesEndsEachPageAGapAboveTheFooter) {
  std::string text;
  // 1200 words, eight to a line, make 150 lines, enough for two or more page breaks at each height
  // tried.
  for (int n = 1; n <= 1200; ++n) text += "w" + std::to_string(n) + (n % 8 == 0 ? "\n" : " ");
  TQuoteReport report;
  report.PrintList = {text};
  // Pages a little longer than A4, a millimetre at a time, move where the lines fall against the
  // page's end through a whole line's height.
  for (int longer = 0; longer <= 5; ++longer) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    TQuoteReport::SetUpPage(printer);
    // Set after SetUpPage, so that the taller page is the one the geometry is computed for.
    printer.setPageSize(QPageSize(QSizeF(210, 297 + longer), QPageSize::Millimeter));
    const TReportGeometry geometry = report.Geometry(printer);
    ASSERT_GE(geometry.Pages.size(), 3u);
    // The last page is left out because it ends where the text ends, not at a page break.
    for (size_t p = 0; p + 1 < geometry.Pages.size(); ++p) {
      const std::vector<TReportLine>& lines = geometry.Pages[p];
      ASSERT_FALSE(lines.empty());
      // Boxes and BodyBottom are in the printer's units; dividing by Millimetre turns the distance
      // into millimetres.
      const double gap = (geometry.BodyBottom - lines.back().Box.bottom()) / geometry.Millimetre;
      EXPECT_GE(gap, 1.0) << longer << " mm longer, page " << p + 1;
      // and no more than the gap and a line, so that the page is used
      EXPECT_LT(gap, 1.3 + lines.back().Box.height() / geometry.Millimetre) << longer << " mm longer, page " << p + 1;
    }
  }
}

TEST_F(ReportTest, AnEmptyListStillPrintsHeaderAndFooter) {
  const std::vector<std::string> pages = Render({});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Quotations from Aristotle"), std::string::npos);
  EXPECT_NE(pages[0].find("Page"), std::string::npos);
}

// The inner block destroys the first window before the registry is read, so the values found are
// those it left behind, and a second window must then open at the same size.
TEST_F(ReportTest, TheWindowTurnsPagesZoomsAndKeepsItsSize) {
  {
    TfPreview w(HelpFolder(), "Aristotle");
    // 80 one-line quotations at 34 to a page fill two pages and leave 12 for a third, which gives
    // a middle page where all four page buttons are enabled.
    std::vector<std::string> quotes(80, "A quotation");
    w.Report().PrintList = quotes;
    w.Refresh();
    ShowActive(w);
    EXPECT_EQ(w.windowTitle(), "Kivo - Aphora / Print Preview");
    // Above the main window only (its owner makes it so), never above its own messages and help.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowIcon().isNull());
    // QIcon has no equality operator, so the two pictures are compared as rendered at toolbar
    // size.
    EXPECT_NE(w.tbSett->icon().pixmap(22).toImage(), w.tbPrint->icon().pixmap(22).toImage());
    EXPECT_EQ(w.minimumSize(), QSize(230, 230));
    QStringList hints;
    for (QAction* a : w.ToolBar->actions()) hints << (a->isSeparator() ? "-" : a->toolTip());
    EXPECT_EQ(hints, QStringList({"First page", "Previous page", "Next page", "Last page", "-", "Zoom to width",
                                  "Zoom to fit", "Zoom to 100%", "-", "Printer settings", "Print"}));
    ASSERT_EQ(w.LastPageAvailable(), 3);
    // Reads the buttons afresh at each call, in the order first, previous, next, last.
    const auto buttons = [&] {
      return std::vector<bool>{w.tbFirst->isEnabled(), w.tbPrev->isEnabled(), w.tbNext->isEnabled(),
                               w.tbLast->isEnabled()};
    };
    EXPECT_EQ(w.CurrentPage(), 1);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, true, true}));
    w.tbNext->trigger();
    EXPECT_EQ(w.CurrentPage(), 2);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));
    w.tbLast->trigger();
    EXPECT_EQ(w.CurrentPage(), 3);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false, false}));
    w.tbPrev->trigger();
    EXPECT_EQ(w.CurrentPage(), 2);
    w.tbFirst->trigger();
    EXPECT_EQ(w.CurrentPage(), 1);

    // "Zoom to width" adds 5 points, "Zoom to 100%" takes 5 away while above 10.
    EXPECT_EQ(w.Zoom(), 100);
    w.tbWidth->trigger();
    EXPECT_EQ(w.Zoom(), 105);
    // From 105, 19 steps of 5 reach 10; the other 11 clicks must change nothing.
    for (int i = 0; i < 30; ++i) w.tb100->trigger();
    EXPECT_EQ(w.Zoom(), 10);
    EXPECT_NEAR(w.QRPreview->zoomFactor(), 0.10, 1e-9);
    w.tbFit->trigger();
    EXPECT_EQ(w.QRPreview->zoomMode(), QPrintPreviewWidget::FitInView);

    // Both expectations follow the machine's own state, so the test passes with or without a
    // printer installed.
    EXPECT_EQ(w.tbPrint->isEnabled(), w.PrinterInstalled());
    EXPECT_EQ(w.tbSett->isEnabled(), w.PrinterInstalled());
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    if (!w.PrinterInstalled()) {
      EXPECT_EQ(w.StatusPanel->text(), "No printer installed ... printing disabled !");
    }
    ExpectHelpPage([&] { QTest::mouseClick(w.MMButton4, Qt::LeftButton); }, "Using Aphora\\Getting Started.htm");
    // A size of the test's own choosing, set just before closing, so that the numbers read back
    // below can only come from this window.
    w.resize(500, 420);
    QTest::mouseClick(w.BitBtn3, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  }
  TRegistry registry(folder / "registry.reg");
  ASSERT_TRUE(registry.OpenKey("Software\\Aphora v1.0\\PreviewForm", false));
  EXPECT_EQ(registry.ReadInteger("Width"), 500);
  EXPECT_EQ(registry.ReadInteger("Height"), 420);
  // Only the presence of the position is checked, since the test never sets where the window
  // stands.
  EXPECT_TRUE(registry.ReadInteger("Top").has_value());
  EXPECT_TRUE(registry.ReadInteger("Left").has_value());
  registry.CloseKey();
  TfPreview again(HelpFolder(), "Aristotle");
  EXPECT_EQ(again.size(), QSize(500, 420));
}

// The folder comes from the base class, which is constructed first, so its path is ready for this
// initialiser.
class PreviewFromMainWindowTest : public TManagerTest {
 protected:
  TScopedEnv registry_{"APHORA_REGISTRY", folder / "dialogs.reg"};
};

TEST_F(PreviewFromMainWindowTest, PrintAndPrintPreviewShowEveryQuotationOfTheAuthorInGridOrder) {
  // The expected order Aa, Bb, Cc differs from the order of entry and from the ascending order of
  // either number, so only sorting by text gives it.
  MakeAuthor("Poets", "Byron", {{"Cc third", 1812, 10}, {"Aa first", -44, 50}, {"Bb second", 1999, 90}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  EXPECT_EQ(f.Actions.PrintPreview->shortcut(), QKeySequence("Ctrl+P"));
  for (QAction* command : {f.Actions.PrintPreview, f.Actions.Print, f.Actions.ToolbarPrintPreview, f.Actions.ToolbarPrint}) {
    bool seen = false;
    // Queued before the command because trigger() does not return until the preview is closed; the
    // timer fires in the event loop that runs meanwhile. A failed ASSERT leaves only the lambda,
    // and seen then stays false for the check after trigger().
    QTimer::singleShot(0, [&] {
      ASSERT_NE(f.PreviewForm, nullptr);
      seen = true;
      EXPECT_FALSE(f.isEnabled());
      EXPECT_EQ(f.PreviewForm->Report().Title, "Quotations from Byron");
      EXPECT_EQ(f.PreviewForm->Report().PrintList, (std::vector<std::string>{"Aa first", "Bb second", "Cc third"}));
      // Without this close, trigger() would never return.
      f.PreviewForm->close();
    });
    command->trigger();
    EXPECT_TRUE(seen) << command->text().toStdString();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.PreviewForm, nullptr);  // closing destroyed it
  }
}

// A PDF that cannot be written says where it was to go, with its own help page, over the preview.
TEST_F(PreviewFromMainWindowTest, AFailedExportSaysWhichFileCouldNotBeWritten) {
  TfPreview preview(HelpFolder(), "Byron");
  // The parent folder does not exist, so the file cannot be created.
  const std::string pdf = folder / "no such folder/report.pdf";
  EXPECT_FALSE(preview.ExportPdfTo(QString::fromStdString(pdf)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, mkError);
  EXPECT_EQ(messages[0].Text, "The report could not be written to \"" + pdf + "\".");
  EXPECT_EQ(messages[0].Topic, "Application Dialog Messages\\Export failed.htm");
  EXPECT_EQ(messages[0].Parent, &preview);
}

TEST_F(PreviewFromMainWindowTest, ClosingTheMainWindowDestroysThePreview) {
  MakeAuthor("Poets", "Byron", {{"Aa first"}});
  TMainForm& f = Start();
  ClickNode("Aphora/Categories/Poets/");
  ClickAuthor(0);
  // A QPointer turns null when its object is destroyed, so the window can still be checked after
  // it is gone.
  QPointer<TfPreview> seen;
  QTimer::singleShot(0, [&] {
    seen = f.PreviewForm;
    ASSERT_NE(seen, nullptr);
    // Closes the main window while its own command is still waiting on the preview; trigger() has
    // to return from that.
    f.close();
  });
  f.Actions.PrintPreview->trigger();
  EXPECT_EQ(seen, nullptr);
  // Destroys the main window inside the test body, after the command has fully returned.
  form.reset();
}

}  // namespace
}  // namespace aphora::test
