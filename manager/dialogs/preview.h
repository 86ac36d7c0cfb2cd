// SPDX-License-Identifier: GPL-3.0-or-later
// Print preview and printing: the report of one author's quotations (TQuoteReport, laid out with
// QPainter in millimetres on an A4 page) and the window that shows it, TfPreview, with its page and
// zoom buttons, printing through the system's print dialog (which also saves PDF) and an export to
// a PDF file.
#pragma once

#include <QCoreApplication>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QToolBar;
class QToolButton;

namespace aphora {

// One line of quotation text on a page: which quotation, and where (printer pixels from the top
// left of the printable area).
struct TReportLine {
  int Quote = 0;
  QRectF Box;
};
// Where the report puts its text on a printer's pages.
struct TReportGeometry {
  double Millimetre = 0;  // in pixels
  double BodyTop = 0;     // the header's rule
  double BodyBottom = 0;  // the footer's rule
  std::vector<std::vector<TReportLine>> Pages;
};

// The report: a page header (date, title, "Aphora"), one word-wrapped band per quotation with a
// thin rule under it, and a page footer with the page number. A quotation longer than what is left
// of a page goes on over the next pages; nothing is cut off.
class TQuoteReport {
 public:
  QString Title;
  std::vector<std::string> PrintList;

  // A4 portrait, 12.7 mm margins, one copy, all pages.
  static void SetUpPage(QPrinter& printer);
  // Paints every page on the printer, the title being the document's name; returns the number of
  // pages.
  int Print(QPrinter& printer) const;
  TReportGeometry Geometry(QPrinter& printer) const;
};

class TfPreview : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(TfPreview)

 public:
  // The window belongs to no other window; the main window keeps it until it closes.
  TfPreview(std::string helpFile, const std::string& currentAuthorName);
  ~TfPreview() override;

  TQuoteReport& Report() { return report_; }
  int CurrentPage() const;
  int LastPageAvailable() const { return lastAvailable_; }
  int Zoom() const { return zoom_; }
  bool PrinterInstalled() const { return printerInstalled_; }
  // Lays the report out again from the print list and shows page 1.
  void Refresh();
  // Writes the report into a PDF file; false when it could not be written.
  bool ExportPdf(const QString& fileName);
  // The same, saying so in a message above this window when it fails.
  bool ExportPdfTo(const QString& fileName);

  void FormCreate();
  void FormClose();
  void UpdatePageButtons();
  void tbFirstClick();
  void tbPrevClick();
  void tbNextClick();
  void tbLastClick();
  void tbWidthClick();
  void tbFitClick();
  void tb100Click();
  void tbSettClick();
  void tbPrintClick();
  void BitBtn3Click();  // Close
  void ExportPdfClick();
  void QRPreviewPageAvailable(int pageCount);
  void MMButton4Click();

  QToolBar* ToolBar;
  QAction* tbFirst;
  QAction* tbPrev;
  QAction* tbNext;
  QAction* tbLast;
  QAction* tbWidth;
  QAction* tbFit;
  QAction* tb100;
  QAction* tbSett;
  QAction* tbPrint;
  QPrintPreviewWidget* QRPreview;
  QLabel* StatusPanel;
  QPushButton* BitBtn1;  // Print
  QPushButton* BitBtn2;  // Export to PDF…
  QPushButton* BitBtn3;  // Close
  QToolButton* MMButton4;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowPage(int page);

  std::string helpFile_;
  TQuoteReport report_;
  std::unique_ptr<QPrinter> printer_;
  int lastAvailable_ = 0;
  int zoom_ = 100;
  bool printerInstalled_ = false;
  bool shown_ = false;
};

}  // namespace aphora
