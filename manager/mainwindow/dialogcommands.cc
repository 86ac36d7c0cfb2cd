// The main window's commands that open the other windows: search, random quote, print preview and
// printing, settings and the about box.
#include <QRandomGenerator>

#include "manager/dialogs/randomquote.h"
#include "manager/dialogs/search.h"
#include "manager/mainwindow/mainform.h"
#include "manager/mainwindow/quotegrid.h"

namespace aphora {

void TMainForm::TBItem45Click() {
  TfSearch dialog(this, ProgramFolder, HelpFile, [this](const std::string& path) { GoToAuthorFile(path); });
  dialog.exec();
}

bool TMainForm::PickRandomQuote(std::string& text) {
  if (!tt.Active()) return false;
  const int64_t count = tt.RecordCount();
  if (count <= 1) return false;
  // The system's generator, seeded once from the system's entropy when the program first draws:
  // no two runs show the same quotations first.
  const int row = int(QRandomGenerator::global()->bounded(qint64(count)));
  if (row >= vstQuotes->Model()->rowCount() || !vstQuotes->Model()->GotoRow(row)) return false;
  text = tt.FieldByName("QText").AsString();
  vstQuotes->setUpdatesEnabled(false);
  vstQuotes->selectionModel()->setCurrentIndex(vstQuotes->Model()->index(row, qcText),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  vstQuotes->scrollTo(vstQuotes->Model()->index(row, qcText));
  vstQuotes->setUpdatesEnabled(true);
  return true;
}

void TMainForm::TBItem16Click() {
  if (!tt.Active() || tt.RecordCount() <= 1) return;
  std::string text;
  if (!PickRandomQuote(text)) return;
  TfRandomQuote dialog(this, HelpFile, CurrentAuthorName, [this](std::string& picked) { return PickRandomQuote(picked); });
  dialog.ShowQuote(text);
  dialog.exec();
}

}  // namespace aphora
