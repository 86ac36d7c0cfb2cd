// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands that open the other windows: search, random quote, print preview and
// printing, settings and the about box.
#include <QEventLoop>
#include <QWindow>
#include <QRandomGenerator>

#include "engine/kivotable.h"
#include "manager/dialogs/about.h"
#include "manager/dialogs/firststart.h"
#include "library/authordb.h"
#include "library/layout.h"
#include "library/quotes.h"
#include "manager/dialogs/preview.h"
#include "manager/dialogs/randomquote.h"
#include "manager/dialogs/search.h"
#include "manager/dialogs/settings.h"
#include "manager/mainwindow/mainform.h"
#include "manager/panes/quotegrid.h"

namespace aphora {

// Search.
void TMainForm::TBItem45Click() {
  TfSearch dialog(this, ProgramFolder, HelpFile, [this](const std::string& path) { GoToAuthorFile(path); });
  dialog.exec();
}

bool TMainForm::PickRandomQuote(std::string& text) {
  if (!tt.Active()) return false;
  const kivo::TKivoReadScope reading(tt);  // the count and the record drawn from one state of the file
  const int64_t count = tt.RecordCount();
  if (count <= 1) return false;
  // The system's generator, seeded once from the system's entropy when the program first draws:
  // no two runs show the same quotations first.
  const int row = int(QRandomGenerator::global()->bounded(qint64(count)));
  if (row >= vstQuotes->Model()->rowCount() || !vstQuotes->Model()->GotoRow(row)) return false;
  text = tt.FieldByName(kFieldQText).AsString();
  vstQuotes->setUpdatesEnabled(false);
  vstQuotes->selectionModel()->setCurrentIndex(vstQuotes->Model()->index(row, qcText),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  vstQuotes->scrollTo(vstQuotes->Model()->index(row, qcText));
  vstQuotes->setUpdatesEnabled(true);
  return true;
}

// Random quotation.
void TMainForm::TBItem16Click() {
  if (!tt.Active() || tt.RecordCount() <= 1) return;
  std::string text;
  if (!PickRandomQuote(text)) return;
  TfRandomQuote dialog(this, HelpFile, CurrentAuthorName, [this](std::string& picked) { return PickRandomQuote(picked); });
  dialog.ShowQuote(text);
  dialog.exec();
}

void TMainForm::Settings1Click() {
  TfSettings dialog(this, HelpFile, Settings);
  dialog.exec();
}

void TMainForm::About1Click() {
  TfAbout dialog(this, HelpFile);
  dialog.exec();
}

void TMainForm::FillPrintList() {
  if (!tt.Active() || !PreviewForm) return;
  std::vector<std::string>& list = PreviewForm->Report().PrintList;
  list.clear();
  const kivo::TKivoReadScope reading(tt);
  const int rows = vstQuotes->Model()->rowCount();
  for (int row = 0; row < rows; ++row)
    if (vstQuotes->Model()->GotoRow(row)) list.push_back(tt.FieldByName(kFieldQText).AsString());
}

void TMainForm::PrintPrev1Click() {
  setEnabled(false);
  delete PreviewForm;
  PreviewForm = new TfPreview(HelpFile, CurrentAuthorName);
  // Closing the window destroys it, which also ends the wait below.
  PreviewForm->setAttribute(Qt::WA_DeleteOnClose);
  FillPrintList();
  PreviewForm->Refresh();
  QEventLoop preview;
  connect(PreviewForm, &QObject::destroyed, &preview, &QEventLoop::quit);
  // Above the main window, as its own window, but not above everything: the messages and the help
  // it opens must show over it.
  PreviewForm->winId();
  if (windowHandle()) PreviewForm->windowHandle()->setTransientParent(windowHandle());
  PreviewForm->show();
  preview.exec();
  setEnabled(true);
}

void TMainForm::Print1Click() { PrintPrev1Click(); }

bool OfferToFillLibrary(TMainForm& form, const std::string& starterFolder, const std::string& fortunesFolder) {
  if (!ShouldOfferToFillLibrary(form.ProgramFolder)) return false;
  TfFirstStart dialog(&form, form.ProgramFolder, form.HelpFile, starterFolder, fortunesFolder);
  // What came in shows behind the summary: every category open, the first author's quotations in the grid.
  dialog.OnFilled = [&form] {
    form.TBItem84Click();
    form.TBItem6Click();
    const std::vector<TAuthorRef> authors = AuthorsBelow(form.ProgramFolder, CategoriesFolder(form.ProgramFolder));
    if (!authors.empty()) form.GoToAuthorFile(authors.front().Path);
  };
  dialog.exec();
  return dialog.Added() > 0;
}

}  // namespace aphora
