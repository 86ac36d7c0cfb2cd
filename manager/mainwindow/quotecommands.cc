// The quote grid's side of the main window (opening and closing an author, sorting, lines per
// row, columns, colours, fonts) and the commands that act on quotations and on the library.
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "library/authordb.h"
#include "engine/errors.h"
#include "manager/mainwindow/mainform.h"
#include "library/messages.h"
#include "manager/panes/panes.h"
#include "platform/program.h"
#include "manager/dialogs/cfg.h"
#include "manager/dialogs/quoteform.h"
#include "manager/organizer/organizer.h"
#include "manager/mainwindow/quotegrid.h"
#include "ui/fontcolordialog.h"

namespace aphora {

namespace {

namespace fs = std::filesystem;

const char* const kHyphenLine = "----------------------------------------------------------------------";

}  // namespace

void TMainForm::CloseAuthor(bool clearGrid) {
  CurrentAuthorName.clear();
  if (tt.Active()) tt.Close();
  if (clearGrid) vstQuotes->Model()->ResetRows();
}

void TMainForm::OpenAuthorFile(const std::string& folder, const std::string& fileName) {
  CloseAuthor(false);
  std::error_code ec;
  const std::string path = ChildPath(folder, fileName);
  const bool blank = QString::fromStdString(fileName).trimmed().isEmpty();
  if (!fs::is_directory(folder, ec) || blank || path.empty() || !fs::is_regular_file(path, ec)) {
    QuoteCount = 0;
    ReloadGrid();
    return;
  }
  try {
    tt.SetDatabaseName(path);
    tt.SetTableName(kQuoteTable);
    tt.Open();
    tt.SetIndexName(IndexForSort(sortColumn_, sortAscending_));
  } catch (const std::exception&) {
    // A file that is no author file leaves the grid empty, without a word.
    if (tt.Active()) tt.Close();
  }
  QuoteCount = tt.Active() ? static_cast<int>(tt.RecordCount()) : 0;
  ReloadGrid();
}

void TMainForm::ReloadGrid() {
  vstQuotes->Model()->ResetRows();
  vstQuotes->SetSortIndicator(sortColumn_, sortAscending_);
}

void TMainForm::N11Click(int lines) {
  if (lines < 0 || lines > 10) return;
  Settings.VisibleQuoteLines = lines;
  vstQuotes->SetVisibleQuoteLines(lines);
  UpdateRowComboText();
  Actions.LinesPerRow[lines]->setChecked(true);
  vstQuotes->viewport()->update();
}

void TMainForm::UpdateRowComboText() {
  const int n = Settings.VisibleQuoteLines;
  RowCombo->setText(n == 0 ? QString(" Best fit") : n == 1 ? QString(" 1 line") : " " + QString::number(n) + " lines");
}

void TMainForm::SetSortState(int column, bool ascending) {
  sortColumn_ = column;
  sortAscending_ = ascending;
  Actions.SortByText->setChecked(column == qcText);
  Actions.SortByYear->setChecked(column == qcYear);
  Actions.SortByRating->setChecked(column == qcRating);
  Actions.SortAscending->setChecked(ascending);
  Actions.SortDescending->setChecked(!ascending);
  vstQuotes->SetSortIndicator(column, ascending);
}

void TMainForm::vstQuotesHeaderClick(int column) {
  if (!tt.Active() || column < qcText || column > qcRating) {
    // The header keeps showing the order the rows are in.
    SetSortState(sortColumn_, sortAscending_);
    return;
  }
  const bool ascending = column == sortColumn_ ? !sortAscending_ : sortAscending_;
  SetSortState(column, ascending);
  tt.SetIndexName(IndexForSort(column, ascending));
  vstQuotes->viewport()->update();
}

void TMainForm::Sortbyascending1Click() {
  if (!tt.Active()) {
    SetSortState(sortColumn_, true);
    return;
  }
  sortAscending_ = false;
  vstQuotesHeaderClick(sortColumn_);
}

void TMainForm::Sortbydescending1Click() {
  if (!tt.Active()) {
    SetSortState(sortColumn_, false);
    return;
  }
  sortAscending_ = true;
  vstQuotesHeaderClick(sortColumn_);
}

void TMainForm::TBItem18Click() { vstQuotes->SetColumnShown(qcYear, Actions.ShowYear->isChecked()); }

void TMainForm::TBItem19Click() { vstQuotes->SetColumnShown(qcRating, Actions.ShowRating->isChecked()); }

void TMainForm::TBItem78Click() { vstQuotes->SetShowScrSaverMark(Actions.ShowScrSaverMark->isChecked()); }

void TMainForm::TBItem37Click() {
  const QColor color = QColorDialog::getColor(ToQColor(Settings.SGBkgColor), this, "Background colour of light rows");
  if (!color.isValid()) return;
  Settings.SGBkgColor = FromQColor(color);
  vstQuotes->SetRowColors(Settings.SGBkgColor, Settings.SGBkgColor1);
}

void TMainForm::TBItem39Click() {
  const QColor color = QColorDialog::getColor(ToQColor(Settings.SGBkgColor1), this, "Background colour of dark rows");
  if (!color.isValid()) return;
  Settings.SGBkgColor1 = FromQColor(color);
  vstQuotes->SetRowColors(Settings.SGBkgColor, Settings.SGBkgColor1);
}

void TMainForm::TBItem38Click() {
  if (!tt.Active() || vstQuotes->SelectedRows().empty() || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  TFontColorDialog dialog(this, lastFont_, lastFontColor_);
  if (dialog.exec() != QDialog::Accepted) return;
  lastFont_ = dialog.SelectedFont();
  lastFontColor_ = dialog.SelectedColor();
  SetQuoteFont(vstQuotes->SelectedRows(), lastFont_, lastFontColor_);
}

void TMainForm::SetQuoteFont(const std::vector<int>& rows, const QFont& font, const QColor& color) {
  for (int row : rows) {
    if (!vstQuotes->Model()->GotoRow(row)) continue;
    tt.Edit();
    WriteGridFont(tt, GridFontOf(font, color));
    tt.Post();
  }
  vstQuotes->viewport()->update();
}

void TMainForm::SelectAll1Click() {
  vstQuotes->selectAll();
  UpdateCommandState();
}

void TMainForm::TBItem59Click() {
  const std::vector<int> rows = vstQuotes->SelectedRows();
  if (!tt.Active() || rows.empty() || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (AskAppQuestion(mkConfirmation, "Are you sure you want to delete the selected quote(s).", HelpFile,
                     "Application Dialog Messages\\Deleting quote.htm") != mrYes)
    return;
  std::vector<int64_t> records;
  const int64_t count = tt.RecordCount();
  for (int row : rows)
    if (row + 1 <= count) records.push_back(row + 1);
  // Highest first, so that deleting one record does not move the others.
  std::sort(records.rbegin(), records.rend());
  tt.BeginUpdate();
  try {
    for (int64_t record : records) {
      tt.SetRecNo(record);
      tt.Delete();
    }
  } catch (...) {
    tt.EndUpdate();
    QuoteCount = static_cast<int>(tt.RecordCount());
    ReloadGrid();
    throw;
  }
  tt.EndUpdate();
  QuoteCount = static_cast<int>(tt.RecordCount());
  ReloadGrid();
  UpdateCommandState();
}

void TMainForm::Copy1Click() {
  const int row = vstQuotes->FocusedRow();
  if (!tt.Active() || row < 0 || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (!vstQuotes->Model()->GotoRow(row)) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(tt.FieldByName("QText").AsString()));
}

void TMainForm::Export1Click() {
  if (!tt.Active() || vstQuotes->SelectedRows().empty()) return;
  QFileDialog dialog(this, "Export selected author");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("Text files (*.txt)");
  dialog.setDefaultSuffix("txt");
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(QString::fromStdString(CurrentAuthorName) + ".txt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportQuotes(dialog.selectedFiles().first().toStdString());
}

bool TMainForm::ExportQuotes(const std::string& path) {
  if (!tt.Active()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const int rows = vstQuotes->Model()->rowCount();
  for (int row = 0; out && row < rows; ++row) {
    if (!vstQuotes->Model()->GotoRow(row)) continue;
    out << tt.FieldByName("QText").AsString() << "\r\n" << kHyphenLine << "\r\n";
  }
  out.close();
  if (out) return true;
  // A half-written export is not a finished one: say so rather than leave the user believing it.
  ShowAppMessage(mkError, "The quotes could not be written to \"" + path + "\".\rThe file may be incomplete.", HelpFile,
                 "Application Dialog Messages\\Export failed.htm");
  return false;
}

void TMainForm::Em2Click() {
  if (binNode_ == nullptr) return;
  if (AskAppQuestion(mkConfirmation, "Are you sure you want to empty the deleted items bin?", HelpFile,
                     "Application Dialog Messages\\Empty deleted items bin.htm") != mrYes)
    return;
  TBusyCursor busy;
  CloseAuthor(true);
  EmptyBin(ProgramFolder);
  binNode_->setData(0, crAuthorCount);
  ++categUpdating_;
  binNode_->removeRows(0, binNode_->rowCount());
  --categUpdating_;
  RecountCategories();
  vstCateg->viewport()->update();
  UpdateCommandState();
}

void TMainForm::LaunchQAscreensaver1Click() {
  if (StartProgram(ProgramDirectory() + "AphoraSS.scr", {"/s"})) return;
  ShowAppMessage(mkWarning,
                 "The Aphora Screen Saver has been deleted or moved by user\rPlease re-install Aphora. Reinstalling "
                 "Aphora will only install the ScreenSaver and not overwrite Aphora.",
                 HelpFile, "Application Dialog Messages\\Screen saver missing.htm");
}

void TMainForm::TBItem60Click() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPageSetupDialog(printer_.get(), this).exec();
}

void TMainForm::Screensavermanager1Click() { StartProgram(ProgramDirectory() + "AphoraSS.scr", {"/c"}); }

void TMainForm::TBItem90Click() {
  TfCFG dialog(this, ProgramFolder, HelpFile, registry_);
  dialog.exec();
}

void TMainForm::Screensaversettings1Click() {
  {
    TfAphoraScreenSaverManager organizer(this, ProgramFolder, HelpFile, Settings.SGBkgColor, Settings.SGBkgColor1, registry_);
    organizer.exec();
  }
  // The organizer sets and clears the screen saver marks of quotations, perhaps of the author open
  // here: the grid reads them again.
  if (tt.Active()) {
    try {
      tt.Refresh();
    } catch (const kivo::EDatabaseError&) {
    }
  }
  vstQuotes->viewport()->update();
}

void TMainForm::TBItem52Click() { OpenDocument(kMakerWebSite); }

void TMainForm::TBItem46Click() { OpenDocument(kSupportMail); }

namespace {

// The fields the quote editor gives, the same when adding and when editing.
void StoreEditorFields(kivo::TKivoTable& table, const TQuoteForm& form) {
  const std::string text = form.QuoteText();
  table.FieldByName("QTextName").SetAsString(QTextNameOf(text));
  table.FieldByName("QText").SetAsString(text);
  table.FieldByName("Year").SetAsInteger(StoredYear(form.edQDate->text().toStdString(), form.cbBI->isChecked()));
  table.FieldByName("Rating").SetAsInteger(DecimalOrZero(form.seRate->text().toStdString()));
}

}  // namespace

void TMainForm::TBItem57Click() {
  std::error_code ec;
  if (CurrentCateg.empty() || !fs::is_directory(CurrentCategPath, ec)) return;
  TQuoteForm dialog(this, HelpFile, CurrentCategPath);
  dialog.edQName->setText(QString::fromStdString(CurrentAuthorName));
  dialog.udRate->SetPosition(0);
  dialog.ScrSaver = false;
  dialog.Edit1->setText(QString::fromStdString(CurrentCateg));
  dialog.Changed = false;
  if (dialog.exec() != mrYes) return;

  std::string name = dialog.edQName->text().toStdString();
  if (name.empty()) name = "Unknown";
  Settings.LastUserSelectedAuthorName = name;
  if (name != CurrentAuthorName) {
    if (!AuthorFileExists(CurrentCategPath, name)) {
      CloseAuthor(false);
      CreateAuthorFile(ttDB, CurrentCategPath, AuthorFileName(name));
      ListAuthors(CurrentCategPath);
      UpdateCommandState();
    }
    SelectAuthor(name, false);
  }
  // The quotation goes only into the file of the name in the dialog, once that file is open.
  if (tt.Active() && QString::fromStdString(CurrentAuthorName).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
    tt.Append();
    StoreEditorFields(tt, dialog);
    tt.FieldByName("OnScrSaver").SetAsBoolean(false);
    TGridFont font;
    font.Name = "Verdana";
    WriteGridFont(tt, font);
    tt.Post();
  }
  QuoteCount = tt.Active() ? static_cast<int>(tt.RecordCount()) : 0;
  ReloadGrid();
  UpdateCommandState();
}

void TMainForm::TBItem58Click() {
  const int row = vstQuotes->FocusedRow();
  if (!tt.Active() || row < 0 || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (!vstQuotes->Model()->GotoRow(row)) return;
  const int64_t record = row + 1;
  TQuoteForm dialog(this, HelpFile, CurrentCategPath);
  dialog.edQName->setText(QString::fromStdString(CurrentAuthorName));
  dialog.edQName->setEnabled(false);
  dialog.Button1->setEnabled(false);
  dialog.SetQuoteText(tt.FieldByName("QText").AsString());
  const int64_t year = tt.FieldByName("Year").AsInteger();
  dialog.edQDate->setText(QString::number(year < 0 ? -year : year));
  dialog.cbBI->setChecked(year < 0);
  dialog.udRate->SetPosition(static_cast<int>(tt.FieldByName("Rating").AsInteger()));
  dialog.ScrSaver = tt.FieldByName("OnScrSaver").AsBoolean();
  dialog.Edit1->setText(QString::fromStdString(CurrentCateg));
  dialog.Changed = false;
  if (dialog.exec() != mrYes || !tt.Active()) return;
  if (record > tt.RecordCount()) return;
  tt.SetRecNo(record);
  tt.Edit();
  StoreEditorFields(tt, dialog);
  tt.FieldByName("OnScrSaver").SetAsBoolean(dialog.ScrSaver);
  tt.Post();
  // A changed text or year can move the quotation in the current order.
  ReloadGrid();
  UpdateCommandState();
}

}  // namespace aphora
