// SPDX-License-Identifier: GPL-3.0-or-later
// The quotations report and the print preview window: page layout in millimetres, pagination of
// word-wrapped quotations, the preview's page and zoom buttons, printing and the PDF export.
#include "manager/dialogs/preview.h"

#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPageSetupDialog>
#include <algorithm>
#include <cmath>

#include "ui/messages.h"
#include "library/windowsettings.h"
#include "platform/registry.h"
#include "ui/dialoglook.h"
#include "ui/pictures.h"
#include "ui/quotelook.h"

namespace aphora {

namespace {


// The report's measures, in millimetres.
constexpr double kMargin = 12.7;
// The heights and lefts here count from the corner of the printable area, inside kMargin. LayOut
// and Print turn them into pixels.
constexpr double kHeaderHeight = 14.0;
constexpr double kHeaderTextTop = 1.3;
constexpr double kDateLabelLeft = 1.3;
constexpr double kDateLeft = 11.9;
constexpr double kTitleTop = 5.3;
constexpr double kProductLeft = 168.0;
constexpr double kDetailHeight = 6.1;
constexpr double kDetailTextTop = 0.8;
// The rule fills 0.3 to 0.8 mm of this band, which leaves 0.5 mm clear before the next quotation.
constexpr double kRuleBandHeight = 1.3;
constexpr double kRuleTop = 0.3;
constexpr double kRuleThickness = 0.5;
constexpr double kFooterHeight = 4.8;
constexpr double kPageLabelLeft = 1.3;
constexpr double kPageNumberLeft = 11.9;
// The frame rules of the header and footer bands.
constexpr double kBandRuleThickness = 0.2;
// The least room between the last line of a quotation that goes on over the next page and the
// footer's rule, so that the text never sits on the rule.
constexpr double kBreakGap = 1.3;

// Sized in points, so the text comes out equally large at any printer resolution.
QFont ReportFont(double points, bool bold = false, bool underline = false) {
  QFont font(QStringLiteral("Verdana"));
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

// One stretch of a quotation's lines on a page: lines [first, first + count) with the band's top
// at `top` (pixels from the top of the page's printable area).
struct TPiece {
  int quote = 0;
  int first = 0;
  int count = 0;
  double top = 0;
};
// `top` is the top of the rule's band in pixels; Print adds the distance down to the line itself.
struct TRule {
  double top = 0;
};
// Rules are kept apart from pieces because the rule that closes a quotation may fall on the page
// after its last line.
struct TPage {
  std::vector<TPiece> pieces;
  std::vector<TRule> rules;
};

}  // namespace

// Used for the window's printer and for the PDF printer, so both start from the same page. With
// full page off the painter's origin is the corner inside the margins, which is why the drawing
// code can begin at 0 and never adds the margin.
void TQuoteReport::SetUpPage(QPrinter& printer) {
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter));
  printer.setFullPage(false);
  printer.setCopyCount(1);
  printer.setPrintRange(QPrinter::AllPages);
  printer.setDuplex(QPrinter::DuplexNone);
  printer.setPaperSource(QPrinter::Auto);
}

namespace {

// The report laid out on a printer's pages: the wrapped quotations and where their pieces go.
struct TLaidOut {
  // `mm` is the number of pixels in a millimetre; the other three are in pixels.
  double mm = 0, width = 0, bodyTop = 0, bodyBottom = 0;
  // A QTextLayout cannot be copied, so each is held by pointer, and a piece names its quotation by
  // the index in this list.
  std::vector<std::unique_ptr<QTextLayout>> layouts;
  std::vector<TPage> pages;
};

// Works everything out anew from the list and the printer's present resolution and page. Geometry
// and Print both go through here, so they agree on where each line falls.
TLaidOut LayOut(const std::vector<std::string>& printList, QPrinter& printer) {
  TLaidOut out;
  // At 1200 dots per inch this is about 47.24 pixels, which puts bodyTop near 661.
  const double mm = out.mm = printer.resolution() / 25.4;
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  const double width = out.width = area.width();
  const double bodyTop = out.bodyTop = kHeaderHeight * mm;
  const double bodyBottom = out.bodyBottom = area.height() - kFooterHeight * mm;

  // Every quotation wrapped to the page's width; its line breaks, however stored, stay breaks.
  const QFont detailFont = ReportFont(10);
  std::vector<std::unique_ptr<QTextLayout>>& layouts = out.layouts;
  for (const std::string& stored : printList) {
    QString text = TextWithLineBreaks(stored);
    // QTextLayout breaks a line at the line separator character, not at a newline.
    text.replace(QChar('\n'), QChar::LineSeparator);
    // The printer is passed so that the font is measured at its resolution and not at the
    // screen's.
    auto layout = std::make_unique<QTextLayout>(text, detailFont, &printer);
    QTextOption option;
    // Breaks between words, and inside a word only when it is wider than the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      // The width has to be set before the height is asked for, as it is what decides which text
      // the line holds. An invalid line ends the loop once the text is used up.
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    layouts.push_back(std::move(layout));
  }

  // Bands go down the page; one that does not fit starts the next page, and one taller than what
  // is left is split between its lines, the piece on this page ending a gap above the footer.
  std::vector<TPage>& pages = out.pages;
  // There is always one page, so an empty list still prints a header and a footer, and
  // pages.back() is always valid.
  pages.resize(1);
  double y = bodyTop;
  const auto newPage = [&] {
    pages.emplace_back();
    y = bodyTop;
  };
  const double bandTop = kDetailTextTop * mm;
  const double bandMin = kDetailHeight * mm;
  const double breakBottom = bodyBottom - kBreakGap * mm;
  for (int q = 0; q < int(layouts.size()); ++q) {
    const QTextLayout& layout = *layouts[size_t(q)];
    const int lines = layout.lineCount();
    double whole = 0;
    for (int i = 0; i < lines; ++i) whole += layout.lineAt(i).height();
    // On A4 the body runs from 14.0 to 266.8 mm. At 250 mm a quotation 20 mm high would end at
    // 270.8, so it moves to a new page. One that already stands at the top stays there, since
    // moving it would leave an empty page and gain no room.
    if (y > bodyTop && y + std::max(bandMin, bandTop + whole) > bodyBottom) newPage();
    int first = 0;
    while (true) {
      // The rest fits whole, or as many lines as leave the gap; at least one line on a fresh page.
      double rest = 0;
      for (int i = first; i < lines; ++i) rest += layout.lineAt(i).height();
      int count = 0;
      double height = 0;
      // The last stretch may go down to the footer's rule itself; the gap is kept only where the
      // text goes on over the page.
      if (y + bandTop + rest <= bodyBottom) {
        count = lines - first;
        height = rest;
      } else {
        while (first + count < lines && y + bandTop + height + layout.lineAt(first + count).height() <= breakBottom)
          height += layout.lineAt(first + count++).height();
      }
      // Taking one line whatever its height makes sure that `first` moves on; otherwise the loop
      // would add pages for ever.
      if (count == 0 && first < lines) height = layout.lineAt(first + count++).height();  // taller than a page
      pages.back().pieces.push_back({q, first, count, y});
      first += count;
      if (first >= lines) {
        // Only the last piece moves `y` on, as every earlier one was followed by a new page.
        y += std::max(bandMin, bandTop + height);
        break;
      }
      newPage();
    }
    // A rule that no longer fits goes to the top of the next page: at 266 mm its band would end at
    // 267.3, past 266.8.
    if (y + kRuleBandHeight * mm > bodyBottom) newPage();
    pages.back().rules.push_back({y});
    y += kRuleBandHeight * mm;
  }
  return out;
}

}  // namespace

// Gives the place of every printed line without drawing anything. Each page has its entry, even
// one that holds no line.
TReportGeometry TQuoteReport::Geometry(QPrinter& printer) const {
  const TLaidOut laid = LayOut(PrintList, printer);
  TReportGeometry geometry{laid.mm, laid.bodyTop, laid.bodyBottom, {}};
  for (const TPage& page : laid.pages) {
    std::vector<TReportLine>& lines = geometry.Pages.emplace_back();
    for (const TPiece& piece : page.pieces) {
      const QTextLayout& layout = *laid.layouts[size_t(piece.quote)];
      const double shift = piece.top + kDetailTextTop * laid.mm - (piece.count > 0 ? layout.lineAt(piece.first).y() : 0);
      for (int i = piece.first; i < piece.first + piece.count; ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.push_back({piece.quote, QRectF(0, line.y() + shift, laid.width, line.height())});
      }
    }
  }
  return geometry;
}

// Serves the preview, the printer and the PDF alike; only the printer passed in differs. Gives the
// number of pages, or 0 when the painter could not start.
int TQuoteReport::Print(QPrinter& printer) const {
  // The document's title, which PDF readers and print queues show.
  printer.setDocName(Title);
  printer.setCreator(QStringLiteral("Aphora"));
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const TLaidOut laid = LayOut(PrintList, printer);
  const double mm = laid.mm, width = laid.width, bodyTop = laid.bodyTop, bodyBottom = laid.bodyBottom;
  const std::vector<std::unique_ptr<QTextLayout>>& layouts = laid.layouts;
  const std::vector<TPage>& pages = laid.pages;

  const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
  const QFont small = ReportFont(8);
  const QFont title = ReportFont(12, true, true);
  // drawText takes the baseline, so the ascent is added to let `top` mean the upper edge of the
  // text.
  const auto textAt = [&](const QFont& font, double left, double top, const QString& text) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    painter.drawText(QPointF(left, top + metrics.ascent()), text);
  };
  for (size_t p = 0; p < pages.size(); ++p) {
    // The printer already stands on its first page when painting begins, so a new one is asked for
    // only between pages.
    if (p > 0) printer.newPage();
    painter.setPen(QPen(Qt::black, kBandRuleThickness * mm));
    // Page header.
    textAt(small, kDateLabelLeft * mm, kHeaderTextTop * mm, QCoreApplication::translate("TfPreview", "Date"));
    textAt(small, kDateLeft * mm, kHeaderTextTop * mm, date);
    textAt(small, kProductLeft * mm, kHeaderTextTop * mm, QStringLiteral("Aphora"));
    painter.setFont(title);
    const QFontMetricsF titleMetrics(title, &printer);
    painter.drawText(QPointF((width - titleMetrics.horizontalAdvance(Title)) / 2, kTitleTop * mm + titleMetrics.ascent()),
                     Title);
    painter.drawLine(QPointF(0, bodyTop), QPointF(width, bodyTop));
    // Detail bands and their rules.
    painter.setPen(Qt::black);
    for (const TPiece& piece : pages[p].pieces) {
      if (piece.count == 0) continue;
      const QTextLayout& layout = *layouts[size_t(piece.quote)];
      // The same shift as in Geometry; the two have to change together, or the reported places no
      // longer match the print.
      const double shift = piece.top + kDetailTextTop * mm - layout.lineAt(piece.first).y();
      for (int i = piece.first; i < piece.first + piece.count; ++i) layout.lineAt(i).draw(&painter, QPointF(0, shift));
    }
    // The flat cap ends the thick rule exactly at 0 and at the width; a square one would stick out
    // by half its thickness.
    painter.setPen(QPen(Qt::black, kRuleThickness * mm, Qt::SolidLine, Qt::FlatCap));
    for (const TRule& rule : pages[p].rules) {
      // A pen draws to both sides of its line, so the line lies at 0.3 + 0.25 = 0.55 mm to fill
      // 0.3 to 0.8.
      const double at = rule.top + (kRuleTop + kRuleThickness / 2) * mm;
      painter.drawLine(QPointF(0, at), QPointF(width, at));
    }
    // Page footer.
    painter.setPen(QPen(Qt::black, kBandRuleThickness * mm));
    painter.drawLine(QPointF(0, bodyBottom), QPointF(width, bodyBottom));
    // Centres the small text in the height of the footer band.
    const double footerText = bodyBottom + (kFooterHeight * mm - QFontMetricsF(small, &printer).height()) / 2;
    textAt(small, kPageLabelLeft * mm, footerText, QCoreApplication::translate("TfPreview", "Page"));
    textAt(small, kPageNumberLeft * mm, footerText, QString::number(p + 1));
  }
  painter.end();
  return int(pages.size());
}

// The printer is made before the body runs because the preview widget is given a pointer to it.
// FormCreate comes near the end, as it uses the buttons and the status panel.
TfPreview::TfPreview(std::string helpFile, const std::string& currentAuthorName)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      helpFile_(std::move(helpFile)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setWindowTitle(tr("Kivo - Aphora / Print Preview"));
  setWindowIcon(Picture(TPicture::Program));
  setFont(DialogFont());
  setMinimumSize(230, 230);
  resize(720, 640);
  TQuoteReport::SetUpPage(*printer_);

  ToolBar = new QToolBar(this);
  ToolBar->setIconSize(QSize(22, 22));
  ToolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0; }"));
  const auto button = [this](TPicture picture, const QString& hint) {
    QAction* action = ToolBar->addAction(Picture(picture), hint);
    action->setToolTip(hint);
    return action;
  };
  tbFirst = button(TPicture::FirstPage, tr("First page"));
  tbPrev = button(TPicture::PreviousPage, tr("Previous page"));
  tbNext = button(TPicture::NextPage, tr("Next page"));
  tbLast = button(TPicture::LastPage, tr("Last page"));
  ToolBar->addSeparator();
  tbWidth = button(TPicture::ZoomIn, tr("Zoom to width"));
  tbFit = button(TPicture::ZoomFit, tr("Zoom to fit"));
  tb100 = button(TPicture::ZoomOut, tr("Zoom to 100%"));
  ToolBar->addSeparator();
  tbSett = button(TPicture::SetupPrinter, tr("Printer settings"));
  tbPrint = button(TPicture::Print, tr("Print"));
  // Off until the preview reports its pages; from then on UpdatePageButtons decides.
  for (QAction* page : {tbFirst, tbPrev, tbNext, tbLast}) page->setEnabled(false);

  // Shares printer_ with the page setup and print dialogs, so all three work on one set of printer
  // settings.
  QRPreview = new QPrintPreviewWidget(printer_.get(), this);
  QRPreview->setAutoFillBackground(true);
  QRPreview->setAccessibleName(tr("Preview"));
  // The page view inside is what takes the focus.
  for (QWidget* inner : QRPreview->findChildren<QWidget*>()) {
    inner->setAccessibleName(QRPreview->accessibleName());
    inner->setAccessibleDescription(tr("The pages as they will be printed"));
  }
  QPalette workspace = QRPreview->palette();
  workspace.setColor(QPalette::Window, palette().color(QPalette::Dark));
  QRPreview->setPalette(workspace);
  // Custom mode makes the widget follow the factor set here; zoom_ holds the same value in percent
  // for the zoom buttons to count from.
  QRPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
  QRPreview->setZoomFactor(zoom_ / 100.0);

  StatusPanel = new QLabel(this);
  StatusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StatusPanel->setMinimumHeight(20);

  auto* footer = new TFooterBand(this);
  MMButton4 = NewHelpButton(footer);
  BitBtn2 = NewFooterButton(footer, tr("Export to PDF\u2026"));
  BitBtn1 = NewFooterButton(footer, tr("Print"));
  BitBtn3 = NewFooterButton(footer, tr("Close"));
  footer->Buttons->addWidget(MMButton4);
  footer->Buttons->addStretch(1);
  for (QPushButton* b : {BitBtn2, BitBtn1, BitBtn3}) footer->Buttons->addWidget(b);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(ToolBar);
  root->addWidget(QRPreview, 1);
  root->addWidget(StatusPanel);
  root->addWidget(footer);

  // The widget asks for its pages through this signal, so the preview is drawn by the same code as
  // the print.
  connect(QRPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { report_.Print(*printer); });
  connect(QRPreview, &QPrintPreviewWidget::previewChanged, this, [this] { QRPreviewPageAvailable(QRPreview->pageCount()); });
  connect(tbFirst, &QAction::triggered, this, [this] { tbFirstClick(); });
  connect(tbPrev, &QAction::triggered, this, [this] { tbPrevClick(); });
  connect(tbNext, &QAction::triggered, this, [this] { tbNextClick(); });
  connect(tbLast, &QAction::triggered, this, [this] { tbLastClick(); });
  connect(tbWidth, &QAction::triggered, this, [this] { tbWidthClick(); });
  connect(tbFit, &QAction::triggered, this, [this] { tbFitClick(); });
  connect(tb100, &QAction::triggered, this, [this] { tb100Click(); });
  connect(tbSett, &QAction::triggered, this, [this] { tbSettClick(); });
  connect(tbPrint, &QAction::triggered, this, [this] { tbPrintClick(); });
  // Goes to the same handler as the toolbar's button but is not disabled when there is no printer,
  // so the print dialog can still be reached from here.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { tbPrintClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { ExportPdfClick(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });

  FormCreate();
  report_.Title = tr("Quotations from %1").arg(QString::fromStdString(currentAuthorName));
  report_.PrintList.clear();
}

TfPreview::~TfPreview() = default;

void TfPreview::FormCreate() {
  TRegistry registry;
  // Top comes before left in this structure, hence y() before x(); FormClose saves in the same
  // order. It starts out with the window's present bounds, which are changed only if the load
  // succeeds.
  TPreviewSettings s{y(), x(), width(), height()};
  if (LoadPreviewSettings(s, registry)) {
    RestoreBounds(this, s.Left, s.Top, s.Width, s.Height);
  }
  printerInstalled_ = !QPrinterInfo::availablePrinterNames().isEmpty();
  if (!printerInstalled_) {
    tbSett->setEnabled(false);
    tbPrint->setEnabled(false);
    StatusPanel->setText(tr("No printer installed ... printing disabled !"));
  }
}

void TfPreview::FormClose() {
  TRegistry registry;
  SavePreviewSettings({y(), x(), width(), height()}, registry);
}

// The old page count is dropped first, so that it cannot be used for the new contents.
// updatePreview has the report painted again, and previewChanged then brings the new count.
void TfPreview::Refresh() {
  lastAvailable_ = 0;
  QRPreview->updatePreview();
  ShowPage(1);
}

int TfPreview::CurrentPage() const { return QRPreview->currentPage(); }

// A page outside the range goes to the nearest end: with 5 pages 0 becomes 1 and 6 becomes 5. The
// test for 0 pages is needed because std::clamp must not be given an upper bound below the lower
// one.
void TfPreview::ShowPage(int page) {
  if (lastAvailable_ > 0) QRPreview->setCurrentPage(std::clamp(page, 1, lastAvailable_));
  UpdatePageButtons();
}

// With a single page all four are off, since 1 is neither above 1 nor below the count.
void TfPreview::UpdatePageButtons() {
  const int page = CurrentPage();
  tbFirst->setEnabled(page > 1);
  tbPrev->setEnabled(page > 1);
  tbNext->setEnabled(page < lastAvailable_);
  tbLast->setEnabled(page < lastAvailable_);
}

// Called on every previewChanged, which makes it the one place where a new page count comes in.
void TfPreview::QRPreviewPageAvailable(int pageCount) {
  lastAvailable_ = pageCount;
  UpdatePageButtons();
}

void TfPreview::tbFirstClick() { ShowPage(1); }

void TfPreview::tbPrevClick() { ShowPage(CurrentPage() - 1); }

void TfPreview::tbNextClick() { ShowPage(CurrentPage() + 1); }

void TfPreview::tbLastClick() { ShowPage(lastAvailable_); }

// Goes up in steps of 5 percent. The mode is set again each time because fitInView may have left
// the widget in another one.
void TfPreview::tbWidthClick() {
  zoom_ += 5;
  QRPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
  QRPreview->setZoomFactor(zoom_ / 100.0);
}

void TfPreview::tbFitClick() {
  QRPreview->fitInView();
  // Reads back the factor the widget chose, so that the next step starts from what is on the
  // screen: 0.634 becomes 63, and one step up makes 68.
  zoom_ = int(std::lround(QRPreview->zoomFactor() * 100));
}

void TfPreview::tb100Click() {
  // Keeps the zoom above zero: the last step can start at 11 and end at 6, and from 10 down
  // nothing happens.
  if (zoom_ <= 10) return;
  zoom_ -= 5;
  QRPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
  QRPreview->setZoomFactor(zoom_ / 100.0);
}

void TfPreview::tbSettClick() { QPageSetupDialog(printer_.get(), this).exec(); }

void TfPreview::tbPrintClick() {
  // The system's print dialog: any printer, or a PDF file when there is none.
  QPrintDialog dialog(printer_.get(), this);
  dialog.setWindowTitle(tr("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  report_.Print(*printer_);
}

// Uses a printer of its own, so the PDF format and file name do not stay behind in printer_. The
// layout always has at least one page, so 0 pages can only mean that painting did not start.
bool TfPreview::ExportPdf(const QString& fileName) {
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(fileName);
  TQuoteReport::SetUpPage(pdf);
  return report_.Print(pdf) > 0;
}

void TfPreview::ExportPdfClick() {
  QFileDialog dialog(this, tr("Export to PDF"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(tr("PDF files (*.pdf)"));
  // Adds the ending when the user types none: "notes" is saved as "notes.pdf".
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.selectFile(report_.Title + ".pdf");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportPdfTo(dialog.selectedFiles().first());
}

// Shows the message itself, so a caller needs the result only to know whether the file was
// written.
bool TfPreview::ExportPdfTo(const QString& fileName) {
  if (ExportPdf(fileName)) return true;
  ShowAppMessage(mkError, tr("The report could not be written to \"%1\".").arg(fileName).toStdString(), helpFile_,
                 "Application Dialog Messages\\Export failed.htm", this);
  return false;
}

// The Close button.
void TfPreview::BitBtn3Click() { close(); }

// The help button.
void TfPreview::MMButton4Click() { ShowHelpTopic(helpFile_, "Using Aphora\\Getting Started.htm"); }

void TfPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes each time the window is shown again; only the first one places it, so later
  // the window stays where the user put it.
  if (!shown_) {
    shown_ = true;
    KeepOnScreen(this);
    CentreOnScreen(this);
  }
}

void TfPreview::closeEvent(QCloseEvent* event) {
  // The bounds are saved here, which covers the Close button and the window's own close box, as
  // both end in this event.
  FormClose();
  QWidget::closeEvent(event);
}

}  // namespace aphora
