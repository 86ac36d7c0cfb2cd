// SPDX-License-Identifier: GPL-3.0-or-later
// The quote grid's side of the main window (opening and closing an author, sorting, lines per
// row, columns, colours, fonts) and the commands that act on quotations and on the library.
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolButton>
#include <QVBoxLayout>
#include <unistd.h>

#include <filesystem>

#include "library/authordb.h"
#include "library/quotes.h"
#include "library/updatescope.h"
#include "engine/errors.h"
#include "manager/mainwindow/mainform.h"
#include "ui/messages.h"
#include "manager/panes/panes.h"
#include "platform/atomicfile.h"
#include "platform/program.h"
#include "manager/dialogs/about.h"
#include "manager/dialogs/cfg.h"
#include "manager/dialogs/quoteform.h"
#include "manager/organizer/organizer.h"
#include "manager/panes/quotegrid.h"
#include "ui/fontcolordialog.h"

namespace aphora {

namespace {

namespace fs = std::filesystem;


const char* const kHyphenLine = "----------------------------------------------------------------------";

// Moves to `record`, picked at `row`: by the row while the rows have not moved since, else by its
// number, since an update reads the file again and another program may have added to it or renamed
// a newer one over it. False when the record is gone.
bool GotoRecord(kivo::TKivoTable& table, int row, int32_t record) {
  if (record < 0) return false;
  if (table.BookmarkAtRecNo(row + 1) == record) {
    table.SetRecNo(row + 1);
    return true;
  }
  if (!table.BookmarkValid(record)) return false;
  table.GotoBookmark(record);
  return true;
}

}  // namespace

void TMainForm::CloseAuthor(bool clearGrid) {
  CurrentAuthorName.clear();
  if (tt.Active()) tt.Close();
  if (clearGrid) vstQuotes->Model()->ResetRows();
  FollowOpenAuthor();
}

void TMainForm::OpenAuthorFile(const std::string& folder, const std::string& fileName) {
  CloseAuthor(false);
  authorOpenError_.clear();
  const std::string path = ChildPath(folder, fileName);
  const bool blank = QString::fromStdString(fileName).trimmed().isEmpty();
  if (!FolderExists(folder) || blank || path.empty() || !FileExists(path)) {
    QuoteCount = 0;
    ReloadGrid();
    return;
  }
  try {
    tt.SetDatabaseName(path);
    tt.SetTableName(kQuoteTable);
    // A file the user may not write is still shown; the editing commands then say why they refuse.
    tt.SetReadOnly(::access(path.c_str(), W_OK) != 0);
    tt.Open();
    tt.SetIndexName(IndexForSort(vstQuotes->SortColumn(), vstQuotes->SortAscending()));
  } catch (const std::exception& error) {
    // A file that is no author file leaves the grid empty, without a word; a quotation added to
    // the author is then refused with this reason.
    authorOpenError_ = error.what();
    if (tt.Active()) tt.Close();
  }
  QuoteCount = tt.Active() ? static_cast<int>(tt.RecordCount()) : 0;
  ReloadGrid();
  FollowOpenAuthor();
}

void TMainForm::ReloadGrid(const std::vector<int32_t>& keepSelected) {
  vstQuotes->Model()->ResetRows();
  vstQuotes->SetSortIndicator(vstQuotes->SortColumn(), vstQuotes->SortAscending());
  if (keepSelected.empty() || !tt.Active()) return;
  std::vector<int32_t> records = keepSelected;
  std::sort(records.begin(), records.end());
  QItemSelection selection;
  const int rows = vstQuotes->Model()->rowCount();
  for (int row = 0; row < rows; ++row)
    if (std::binary_search(records.begin(), records.end(), int32_t(tt.BookmarkAtRecNo(row + 1))))
      selection.select(vstQuotes->Model()->index(row, 0), vstQuotes->Model()->index(row, 0));
  vstQuotes->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int32_t> TMainForm::SelectedRecords() const {
  std::vector<int32_t> records;
  if (!tt.Active()) return records;
  for (int row : vstQuotes->SelectedRows()) records.push_back(int32_t(tt.BookmarkAtRecNo(row + 1)));
  return records;
}

bool TMainForm::RefuseReadOnlyAuthor() {
  if (!tt.Active() || !tt.ReadOnly()) return false;
  ShowAppMessage(mkWarning, tr("The author file \"%1\" is read-only: its quotes cannot be changed.")
                                .arg(QString::fromStdString(tt.DatabaseName()))
                                .toStdString(),
                 HelpFile, "Application Dialog Messages\\Author file is read-only.htm", this);
  return true;
}

bool TMainForm::ChangeQuotes(const std::function<void()>& change, const std::string& typedText,
                             const std::string& failure) {
  std::string reason;
  try {
    change();
    return true;
  } catch (const std::exception& error) {
    reason = error.what();
  }
  // A record left in edit state would keep every later command and painting from working.
  if (tt.Active() && (tt.State() == kivo::dsEdit || tt.State() == kivo::dsInsert)) {
    try {
      tt.Cancel();
    } catch (const std::exception&) {
      tt.Close();
    }
  }
  // Another program may have changed the file: show what it holds now.
  QuoteCount = 0;
  try {
    if (tt.Active()) {
      tt.Refresh();
      QuoteCount = static_cast<int>(tt.RecordCount());
    }
  } catch (const std::exception&) {
    tt.Close();
  }
  ReloadGrid();
  UpdateCommandState();
  ReportQuotesUnchanged(reason, typedText, failure);
  return false;
}

void TMainForm::ReportQuotesUnchanged(const std::string& reason, const std::string& typedText, const std::string& failure) {
  std::string text = (failure.empty() ? tr("The quote could not be saved.").toStdString() : failure) + "\r" + reason;
  if (!typedText.empty()) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(typedText));
    text += "\r" + tr("The text you typed has been put on the clipboard.").toStdString();
  }
  ShowAppMessage(mkError, text, HelpFile, "Application Dialog Messages\\Quote not saved.htm", this);
}

// Lines per row (0: best fit).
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
  RowCombo->setText(n == 0 ? tr(" Best fit") : n == 1 ? tr(" 1 line") : tr(" %1 lines").arg(n));
}

void TMainForm::SetSortState(int column, bool ascending) {
  Actions.SortByText->setChecked(column == qcText);
  Actions.SortByYear->setChecked(column == qcYear);
  Actions.SortByRating->setChecked(column == qcRating);
  Actions.SortAscending->setChecked(ascending);
  Actions.SortDescending->setChecked(!ascending);
  vstQuotes->SetSortIndicator(column, ascending);
}

void TMainForm::vstQuotesHeaderClick(int column) {
  const int sorted = vstQuotes->SortColumn();
  const bool ascending = vstQuotes->SortAscending();
  if (!tt.Active() || column < qcText || column > qcRating) {
    // The header keeps showing the order the rows are in.
    SetSortState(sorted, ascending);
    return;
  }
  SortQuotes(column, column == sorted ? !ascending : ascending);
}

void TMainForm::SortQuotes(int column, bool ascending) {
  SetSortState(column, ascending);
  if (!tt.Active()) return;
  tt.SetIndexName(IndexForSort(column, ascending));
  vstQuotes->viewport()->update();
}

void TMainForm::Sortbyascending1Click() { SortQuotes(vstQuotes->SortColumn(), true); }

void TMainForm::Sortbydescending1Click() { SortQuotes(vstQuotes->SortColumn(), false); }

// Show the Year column.
void TMainForm::TBItem18Click() { vstQuotes->SetColumnShown(qcYear, Actions.ShowYear->isChecked()); }

// Show the Rating column.
void TMainForm::TBItem19Click() { vstQuotes->SetColumnShown(qcRating, Actions.ShowRating->isChecked()); }

// Show the screen saver mark.
void TMainForm::TBItem78Click() { vstQuotes->SetShowScrSaverMark(Actions.ShowScrSaverMark->isChecked()); }

// Light row colour.
void TMainForm::TBItem37Click() {
  const QColor color = QColorDialog::getColor(ToQColor(Settings.SGBkgColor), this, tr("Background colour of light rows"));
  if (!color.isValid()) return;
  Settings.SGBkgColor = FromQColor(color);
  vstQuotes->SetRowColors(Settings.SGBkgColor, Settings.SGBkgColor1);
}

// Dark row colour.
void TMainForm::TBItem39Click() {
  const QColor color = QColorDialog::getColor(ToQColor(Settings.SGBkgColor1), this, tr("Background colour of dark rows"));
  if (!color.isValid()) return;
  Settings.SGBkgColor1 = FromQColor(color);
  vstQuotes->SetRowColors(Settings.SGBkgColor, Settings.SGBkgColor1);
}

// Quotation font.
void TMainForm::TBItem38Click() {
  if (!tt.Active() || vstQuotes->SelectedRows().empty() || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (RefuseReadOnlyAuthor()) return;
  // The dialog opens at the font of the focused quotation (else the first selected one), so that
  // OK without a change keeps it.
  const int focused = vstQuotes->FocusedRow();
  const std::vector<int> selected = vstQuotes->SelectedRows();
  TStoredFont current;
  if (vstQuotes->Model()->GotoRow(focused >= 0 ? focused : selected.front()) ||
      vstQuotes->Model()->GotoRow(selected.front()))
    current = ReadGridFont(tt);
  TFontColorDialog dialog(this, FontDialogFont(current), ToQColor(current.Color));
  if (dialog.exec() != QDialog::Accepted) return;
  SetQuoteFont(vstQuotes->SelectedRows(), dialog.SelectedFont(), dialog.SelectedColor());
}

void TMainForm::SetQuoteFont(const std::vector<int>& rows, const QFont& font, const QColor& color) {
  const TStoredFont stored = StoredFontOf(font, color);
  // One update for all rows: each post would otherwise read the whole table again. A long run
  // shows its progress and can be stopped; the rows done so far keep their new font.
  QProgressDialog progress(tr("Changing the font of the selected quotes..."), tr("Cancel"), 0, int(rows.size()), this);
  progress.setWindowTitle(tr("Kivo - Aphora"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(ProgressDelay);
  std::vector<int32_t> records;
  for (int row : rows) records.push_back(int32_t(tt.BookmarkAtRecNo(row + 1)));
  ChangeQuotes([&] {
    TUpdateScope update(tt);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i % 256 == 0) {
        progress.setValue(int(i));
        if (progress.wasCanceled()) break;
      }
      if (!GotoRecord(tt, rows[i], records[i])) continue;
      tt.Edit();
      WriteGridFont(tt, stored);
      tt.Post();
    }
    update.Finish();
  }, {}, tr("The font of the selected quote(s) could not be changed.").toStdString());
  progress.reset();
  vstQuotes->viewport()->update();
}

void TMainForm::SelectAll1Click() {
  vstQuotes->selectAll();
  UpdateCommandState();
}

// Delete quotations.
void TMainForm::TBItem59Click() {
  const std::vector<int> rows = vstQuotes->SelectedRows();
  if (!tt.Active() || rows.empty() || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (RefuseReadOnlyAuthor()) return;
  if (AskAppQuestion(mkConfirmation, tr("Are you sure you want to delete the selected quote(s).").toStdString(), HelpFile,
                     "Application Dialog Messages\\Deleting quote.htm", this) != mrYes)
    return;
  // Highest first, so that deleting one record does not move the others.
  std::vector<std::pair<int, int32_t>> records;
  for (int row : rows) records.emplace_back(row, int32_t(tt.BookmarkAtRecNo(row + 1)));
  std::sort(records.rbegin(), records.rend());
  if (!ChangeQuotes([&] {
        TUpdateScope update(tt);
        for (const auto& [row, record] : records)
          if (GotoRecord(tt, row, record)) tt.Delete();
        update.Finish();
      }, {}, tr("The selected quote(s) could not be deleted.").toStdString()))
    return;
  QuoteCount = static_cast<int>(tt.RecordCount());
  ReloadGrid();
  UpdateCommandState();
}

void TMainForm::Copy1Click() {
  const int row = vstQuotes->FocusedRow();
  if (!tt.Active() || row < 0 || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (!vstQuotes->Model()->GotoRow(row)) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(tt.FieldByName(kFieldQText).AsString()));
}

void TMainForm::Export1Click() {
  if (!tt.Active() || vstQuotes->SelectedRows().empty()) return;
  QFileDialog dialog(this, tr("Export selected author"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(tr("Text files (*.txt)"));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(QString::fromStdString(CurrentAuthorName) + QStringLiteral(".txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportQuotes(dialog.selectedFiles().first().toStdString());
}

bool TMainForm::ExportQuotes(const std::string& path) {
  if (!tt.Active()) return false;
  std::string text;
  const kivo::TKivoReadScope reading(tt);
  const int rows = vstQuotes->Model()->rowCount();
  for (int row = 0; row < rows; ++row) {
    if (!vstQuotes->Model()->GotoRow(row)) continue;
    text += tt.FieldByName(kFieldQText).AsString() + "\r\n" + kHyphenLine + "\r\n";
  }
  // Written whole beside the old file and put in its place, so an old export is never cut short
  // and a link, the file's mode and a device given as the file survive.
  if (WriteFileAtomically(path, text)) return true;
  // A half-written export is not a finished one: say so rather than leave the user believing it.
  ShowAppMessage(mkError, tr("The quotes could not be written to \"%1\".\rThe file may be incomplete.")
                                .arg(QString::fromStdString(path))
                                .toStdString(), HelpFile,
                 "Application Dialog Messages\\Export failed.htm", this);
  return false;
}

// Empty the bin.
void TMainForm::Em2Click() {
  if (vstCateg->BinNode() == nullptr) return;
  if (AskAppQuestion(mkConfirmation, tr("Are you sure you want to empty the deleted items bin?").toStdString(), HelpFile,
                     "Application Dialog Messages\\Empty deleted items bin.htm", this) != mrYes)
    return;
  TBusyCursor busy;
  CloseAuthor(true);
  Reported(EmptyBin(ProgramFolder), this);
  vstCateg->ClearBinNode();
  UpdateCommandState();
}

void TMainForm::LaunchQAscreensaver1Click() {
  if (StartProgram(ProgramDirectory() + "AphoraSS.scr", {"/s"})) return;
  ShowAppMessage(mkWarning,
                 tr("The Aphora Screen Saver has been deleted or moved by user\rPlease re-install Aphora. Reinstalling "
                    "Aphora will only install the ScreenSaver and not overwrite Aphora.")
                     .toStdString(),
                 HelpFile, "Application Dialog Messages\\Screen saver missing.htm", this);
}

// Printer set-up.
void TMainForm::TBItem60Click() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPageSetupDialog(printer_.get(), this).exec();
}

void TMainForm::Screensavermanager1Click() { StartProgram(ProgramDirectory() + "AphoraSS.scr", {"/c"}); }

// Screen saver display settings.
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
      // The grid keeps the records it has; the next command that reads the file says what is wrong.
    }
  }
  vstQuotes->viewport()->update();
}

// The maker's web site.
void TMainForm::TBItem52Click() { ShowHelpTopic(kSupportTopic); }

// Support e-mail.
void TMainForm::TBItem46Click() { ShowHelpTopic(kSupportTopic); }

// Add quotation.
void TMainForm::TBItem57Click() {
  if (CurrentCateg.empty() || !FolderExists(CurrentCategPath)) return;
  TQuoteForm dialog(this, HelpFile, CurrentCategPath);
  TQuoteEntry entry;
  entry.AuthorName = CurrentAuthorName;
  entry.CategoryName = CurrentCateg;
  dialog.SetEntry(entry);
  if (dialog.exec() != mrYes) return;
  entry = dialog.Entry();

  std::string name = entry.AuthorName;
  if (name.empty()) name = "Unknown";
  Settings.LastUserSelectedAuthorName = name;
  bool madeWithQuote = false;
  std::string createError;
  // The open author's file removed meanwhile by another program: the user has said to make it anew.
  if (name != CurrentAuthorName || !AuthorFileExists(CurrentCategPath, name)) {
    if (!AuthorFileExists(CurrentCategPath, name)) {
      CloseAuthor(false);
      // The new author's file takes its name with the quotation already in it, so that neither a
      // failed write nor a crash leaves an empty author behind.
      try {
        std::string made;
        madeWithQuote = CreateAuthorWithQuotes(CurrentCategPath, name, {entry.Quote}, made);
      } catch (const std::exception& error) {
        createError = error.what();
      }
    }
    // Listed again also when the author's file was there: another program may have made it since
    // the list was built, and an author missing from the list could not be selected to take the
    // quotation.
    ListAuthors(CurrentCategPath);
    UpdateCommandState();
    SelectAuthor(name, false);
  }
  // The quotation goes only into the file of the name in the dialog, once that file is open.
  std::vector<int32_t> selected;
  const bool nameOpen =
      tt.Active() && QString::fromStdString(CurrentAuthorName).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0;
  // A new author's file was made with the quotation in it: nothing more to write.
  if (!madeWithQuote && nameOpen) {
    selected = SelectedRecords();
    if (tt.ReadOnly()) {
      RefuseReadOnlyAuthor();
      QGuiApplication::clipboard()->setText(QString::fromStdString(entry.Quote.Text));
    } else if (!ChangeQuotes([&] { AddQuote(tt, entry.Quote); }, entry.Quote.Text)) {
      return;
    }
  } else if (!madeWithQuote) {
    // The author's file could not be made, or is there but cannot be opened (damaged, or no author
    // file): the quotation has nowhere to go, and the user must hear why and keep what was typed.
    std::string reason = !createError.empty() ? createError : authorOpenError_;
    if (reason.empty())
      reason = tr("The author file of \"%1\" cannot be opened.").arg(QString::fromStdString(name)).toStdString();
    ReportQuotesUnchanged(reason, entry.Quote.Text);
    return;
  }
  QuoteCount = tt.Active() ? static_cast<int>(tt.RecordCount()) : 0;
  ReloadGrid(selected);
  UpdateCommandState();
}

// Edit quotation.
void TMainForm::TBItem58Click() {
  const int row = vstQuotes->FocusedRow();
  if (!tt.Active() || row < 0 || tt.RecordCount() == 0 || CurrentAuthorName.empty()) return;
  if (!vstQuotes->Model()->GotoRow(row)) return;
  if (RefuseReadOnlyAuthor()) return;
  // The quotation is found again by its number when saving: another program may have added or
  // deleted records while the editor was open, which moves the rows.
  const auto id = int32_t(tt.FieldByName(kFieldID).AsInteger());
  TQuoteForm dialog(this, HelpFile, CurrentCategPath);
  TQuoteEntry entry;
  entry.AuthorName = CurrentAuthorName;
  entry.CategoryName = CurrentCateg;
  entry.Adding = false;
  entry.Quote.Text = tt.FieldByName(kFieldQText).AsString();
  entry.Quote.Year = int32_t(tt.FieldByName(kFieldYear).AsInteger());
  entry.Quote.Rating = int32_t(tt.FieldByName(kFieldRating).AsInteger());
  entry.Quote.OnScrSaver = tt.FieldByName(kFieldOnScrSaver).AsBoolean();
  dialog.SetEntry(entry);
  if (dialog.exec() != mrYes || !tt.Active()) return;
  const TQuote edited = dialog.Entry().Quote;
  const std::vector<int32_t> selected = SelectedRecords();
  if (!ChangeQuotes([&] { UpdateQuote(tt, id, edited); }, edited.Text)) return;
  // A changed text or year can move the quotation in the current order; the file may have been
  // replaced by a newer one, with more or fewer quotations.
  QuoteCount = static_cast<int>(tt.RecordCount());
  ReloadGrid(selected);
  UpdateCommandState();
}

}  // namespace aphora
