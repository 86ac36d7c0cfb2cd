// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/dialogs/firststart.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "library/fortune.h"
#include "library/layout.h"
#include "ui/messages.h"
#include "library/quotes.h"
#include "library/windowsettings.h"
#include "platform/atomicfile.h"
#include "platform/registry.h"
#include "ui/dialoglook.h"

namespace aphora {

namespace fs = std::filesystem;

namespace {

// Sixty-four times 2^20 is 67,108,864 bytes. The same limit goes to the counting in CountEntries
// and to the import in bFillClick, so change it for both or for neither.
constexpr size_t kFortuneFileLimit = size_t(64) << 20;
const char* const kTopic = "Using Aphora\\Filling an empty library.htm";

// Reads and parses the whole file just for the number in its label. A file that cannot be read
// counts as 0 instead of failing, so the dialog can still be built around it.
int CountEntries(const std::string& file) {
  std::string bytes;
  return ReadWholeFile(file, bytes, kFortuneFileLimit) ? int(ParseFortune(bytes).Entries.size()) : 0;
}

// `one` or `many` (each with "%1" for the number) as `count` asks.
std::string Counted(size_t count, const QString& one, const QString& many) {
  // Only exactly 1 takes the singular; 0 takes `many`, as in "0 files".
  return (count == 1 ? one : many).arg(count).toStdString();
}

// A list in the summary: its heading, then one indented line each, the first `shown` of them.
void AddList(std::string& text, const QString& heading, const std::vector<std::string>& lines) {
  // With 250 lines the first 200 are listed and a last line says "… and 50 more".
  constexpr size_t shown = 200;
  // An empty list adds neither heading nor blank line, so FillDetails can pass every list without
  // testing it first.
  if (lines.empty()) return;
  if (!text.empty()) text += "\n";
  text += heading.toStdString() + "\n";
  for (size_t i = 0; i < lines.size() && i < shown; ++i) text += "    " + lines[i] + "\n";
  if (lines.size() > shown) text += "    " + TfFirstStart::tr("… and %1 more").arg(lines.size() - shown).toStdString() + "\n";
}

}  // namespace

// With 12 quotations added from 3 files and 2 refused this gives "12 quotations came into the
// library from 3 files, 2 refused." The full stop goes on last, because the clause about files not
// read may still have to come before it.
std::string FillHeadline(const TFillOutcome& outcome) {
  const TImportResult& import = outcome.Import;
  const QString files = QString::fromStdString(Counted(size_t(outcome.Files), TfFirstStart::tr("%1 file"), TfFirstStart::tr("%1 files")));
  const QString added = QString::number(import.Added);
  const QString refused = QString::number(import.Refused.size());
  // Whole sentences for one quotation and for many, so that a language can bend its verb too.
  const bool one = import.Added == 1;
  // The values go in with a single arg() call each time, so one value is never searched for the
  // place marks of the next.
  QString text =
      outcome.Cancelled
          ? (one ? TfFirstStart::tr("The filling was cancelled after %1 of %2; what came in is kept. %3 quotation came into the library, %4 refused")
                 : TfFirstStart::tr("The filling was cancelled after %1 of %2; what came in is kept. %3 quotations came into the library, %4 refused"))
                .arg(QString::number(outcome.FilesDone), files, added, refused)
          : (one ? TfFirstStart::tr("%1 quotation came into the library from %2, %3 refused")
                 : TfFirstStart::tr("%1 quotations came into the library from %2, %3 refused"))
                .arg(added, files, refused);
  if (!outcome.Unreadable.empty())
    text += TfFirstStart::tr(", %1 not read")
                .arg(QString::fromStdString(Counted(outcome.Unreadable.size(), TfFirstStart::tr("%1 file"), TfFirstStart::tr("%1 files"))));
  return (text + QChar('.')).toStdString();
}

// Gives back an empty string when there is nothing to tell; ShowSummary relies on that to hide the
// details box.
std::string FillDetails(const TFillOutcome& outcome) {
  const TImportResult& import = outcome.Import;
  std::string text;
  AddList(text, TfFirstStart::tr("Refused, and why:"), import.Refused);
  AddList(text, TfFirstStart::tr("Files not read, and why:"), outcome.Unreadable);
  std::vector<std::string> renamed;
  // Both names go into one arg() call, so an author name that itself holds "%2" is kept as it is
  // written.
  for (const auto& [written, filed] : import.RenamedAuthors)
    renamed.push_back(TfFirstStart::tr("\"%1\" is filed as \"%2\"").arg(QString::fromStdString(written), QString::fromStdString(filed)).toStdString());
  AddList(text, TfFirstStart::tr("Author names changed so that they can be file names (a \"/\" becomes \"\u2215\", U+2215):"), renamed);
  AddList(text, TfFirstStart::tr("Not UTF-8, read as Latin-1:"), outcome.ReadAsLatin1);
  // This is a sentence and not a list, so it has to add its own blank line after whatever stands
  // before it.
  if (import.Skipped > 0) {
    if (!text.empty()) text += "\n";
    text += Counted(size_t(import.Skipped), TfFirstStart::tr("%1 quotation was already in the library and left out."),
                    TfFirstStart::tr("%1 quotations were already in the library and left out.")) +
            "\n";
  }
  return text;
}

// The stored answer is looked at first, so once the offer has been answered the library folders
// are not searched again. After that a single category or a single author is enough to withhold
// the offer.
bool ShouldOfferToFillLibrary(const std::string& programFolder) {
  TRegistry registry;
  TFirstStartSettings settings;
  LoadFirstStartSettings(settings, registry);
  if (settings.Answered) return false;
  const std::string categories = CategoriesFolder(programFolder);
  return CategoriesBelow(programFolder, categories).empty() && AuthorsBelow(programFolder, categories).empty();
}

// Uses the error_code forms throughout, so a folder that is missing or cannot be read gives an
// empty list, not an exception.
std::vector<std::string> FortuneFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, so that an entry whose type cannot be read is skipped without ending
    // the loop.
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    // "art" passes and "art.dat" does not. The test for a leading dot is needed as well, since a
    // name such as ".hidden" has no extension as far as std::filesystem is concerned.
    if (!it->is_regular_file(typeError) || name.empty() || name[0] == '.' || it->path().has_extension()) continue;
    names.push_back(name);
  }
  // A directory is listed in no fixed order. The comparison is by bytes, so capitals come before
  // small letters.
  std::sort(names.begin(), names.end());
  return names;
}

// The strings are moved into the members, so the body must use the names with the underscore. File
// names are joined straight on to both folders, which therefore have to end with a slash, as
// kSystemFortunesFolder does.
TfFirstStart::TfFirstStart(QWidget* parent, std::string programFolder, std::string helpFile, std::string starterFolder,
                           std::string fortunesFolder)
    : QDialog(parent, Qt::Dialog),
      programFolder_(std::move(programFolder)),
      helpFile_(std::move(helpFile)),
      starterFolder_(std::move(starterFolder)),
      fortunesFolder_(std::move(fortunesFolder)) {
  setWindowTitle(tr("Kivo - Aphora / Fill your library"));
  setFont(DialogFont());

  auto* strip = new TPictureStrip(this, 84, QIcon());
  lIntro = new QLabel(tr("Your library is empty. Aphora can fill it with quotations to start with; "
                         "you can change or delete them later like any other."),
                      this);
  lIntro->setWordWrap(true);

  int starterCount = 0;
  for (const std::string& name : FortuneFilesIn(starterFolder_)) starterCount += CountEntries(starterFolder_ + name);
  cbStarter = new QCheckBox(
      tr("The starter collection: %1 quotations by philosophers, poets, scientists, statesmen and writers")
          .arg(starterCount),
      this);
  // With nothing to import the box is both unticked and disabled, so bFillClick leaves the starter
  // files out.
  cbStarter->setChecked(starterCount > 0);
  cbStarter->setEnabled(starterCount > 0);

  lFortunes = new QLabel(this);
  lbFortunes = new QListWidget(this);
  const std::vector<std::string> fortunes = FortuneFilesIn(fortunesFolder_);
  for (const std::string& name : fortunes) {
    auto* item = new QListWidgetItem(
        tr("%1 (%2 quotations)").arg(QString::fromStdString(name)).arg(CountEntries(fortunesFolder_ + name)),
        lbFortunes);
    // The row's text is translated and carries a count, so the bare file name is stored beside it;
    // bFillClick builds the path and the category from this.
    item->setData(Qt::UserRole, QString::fromStdString(name));
    // Without the selectable flag a row can be ticked but not selected, so the tick is the one
    // state a row shows.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  lFortunes->setText(fortunes.empty() ? tr("No fortune files are installed on this computer.")
                                      : tr("Fortune files installed on this computer (each goes into a "
                                           "category of its own under \"Fortunes\"):"));
  lFortunes->setWordWrap(true);
  lbFortunes->setVisible(!fortunes.empty());
  lbFortunes->setAccessibleName(tr("Fortune files"));
  // Copies the label's text, so it has to come after lFortunes has been given its text above.
  lbFortunes->setAccessibleDescription(lFortunes->text());

  // The fill and its summary take the place of the choices.
  lProgress = new QLabel(this);
  lProgress->setWordWrap(true);
  lProgress->hide();
  pbFiles = new QProgressBar(this);
  // %v and %m are the progress bar's own marks for value and maximum; a translation has to keep
  // them.
  pbFiles->setFormat(tr("%v of %m files"));
  pbFiles->hide();
  mSummary = new QPlainTextEdit(this);
  mSummary->setReadOnly(true);
  mSummary->setAccessibleName(tr("Summary"));
  mSummary->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mSummary->hide();
  resize(540, fortunes.empty() ? 230 : 400);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(18, 18, 18, 14);
  body->setSpacing(10);
  body->addWidget(lIntro);
  body->addWidget(cbStarter);
  body->addWidget(lFortunes);
  body->addWidget(lbFortunes, 1);
  body->addWidget(lProgress);
  body->addWidget(pbFiles);
  body->addWidget(mSummary, 1);
  body->addStretch(0);

  QHBoxLayout* top = BesideStrip(strip, body);

  const TFooterButtons buttons = LayOutWithFooter(this, top, tr("Fill the library"), tr("No"));
  MMButton4 = buttons.Help;
  bFill = buttons.Accept;
  bNo = buttons.Reject;
  // Enter takes the offer (and later closes the summary), wherever the focus is.
  bFill->setDefault(true);
  connect(bFill, &QPushButton::clicked, this, [this] { bFillClick(); });
  connect(bNo, &QPushButton::clicked, this, [this] { bNoClick(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
}

// Called for "No" and at the end of a fill, a cancelled one included. From then on
// ShouldOfferToFillLibrary gives false even if the library is still empty.
void TfFirstStart::Remember() {
  TRegistry registry;
  SaveFirstStartSettings(TFirstStartSettings{.Answered = true}, registry);
}

void TfFirstStart::bFillClick() {
  if (stage_ == TStage::Summary) {
    done(mrYes);
    return;
  }
  // Events are handled while the fill runs, so this method could be entered again; the test keeps
  // a second fill from starting inside the first.
  if (stage_ != TStage::Offer) return;
  // What to read, in order: the starter collection a category per file, then each ticked fortune
  // file under "Fortunes".
  std::vector<std::pair<std::string, std::string>> files;  // path, category
  if (cbStarter->isChecked())
    for (const std::string& name : FortuneFilesIn(starterFolder_)) files.emplace_back(starterFolder_ + name, name);
  for (int row = 0; row < lbFortunes->count(); ++row) {
    const QListWidgetItem* item = lbFortunes->item(row);
    if (item->checkState() != Qt::Checked) continue;
    const std::string name = item->data(Qt::UserRole).toString().toStdString();
    files.emplace_back(fortunesFolder_ + name, std::string("Fortunes/") + name);
  }

  // Has to be set before the first goOn(), because bNoClick and reject read the stage to choose
  // between cancelling and closing.
  stage_ = TStage::Filling;
  outcome_ = TFillOutcome();
  outcome_.Files = int(files.size());
  for (QWidget* choice : std::initializer_list<QWidget*>{cbStarter, lFortunes, lbFortunes}) choice->hide();
  lIntro->setText(tr("Filling your library. Cancel stops after the author being written; what came in "
                     "until then is kept."));
  lProgress->show();
  // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1 even
  // when nothing is ticked.
  pbFiles->setRange(0, std::max(1, outcome_.Files));
  pbFiles->setValue(0);
  pbFiles->show();
  bFill->hide();
  bNo->setText(tr("Cancel"));
  bNo->setFocus();

  // The window keeps answering: pending events are handled between author files, which is where
  // the time goes (each new author is a database file of its own).
  const auto goOn = [this] {
    // It is in this call that a click on Cancel or Esc gets through and sets cancelRequested_.
    QApplication::processEvents();
    return !cancelRequested_;
  };
  try {
    CreateLibraryFolders(programFolder_);
  } catch (const std::exception& error) {
    // The fill goes on after this; the error ends up as a line in the summary.
    outcome_.Unreadable.push_back(error.what());
  }
  for (const auto& [path, category] : files) {
    lProgress->setText(tr("File %1 of %2: %3")
                           .arg(outcome_.FilesDone + 1)
                           .arg(outcome_.Files)
                           .arg(QString::fromStdString(fs::path(path).filename().string())));
    // Lets the new label be painted before the import starts. A cancel noticed here leaves the
    // file untouched and not counted as done.
    if (!goOn()) break;
    try {
      const std::string folder = CategoryFolderOf(programFolder_, category);
      // One file per call, so that the progress and any error belong to that file alone. The
      // import gets goOn as well, to be able to stop inside a long file.
      TImportResult result = ImportFortuneInputs(
          {path}, kFortuneFileLimit,
          [&] {
            std::error_code ec;
            fs::create_directories(folder, ec);
            return folder;
          },
          kUnknownAuthor, [&](const std::string& file) { outcome_.ReadAsLatin1.push_back(file); }, goOn);
      // Read before `result` is moved from on the next line.
      const bool stopped = result.Stopped;
      // Added even when the import was stopped, so that the summary counts the quotations already
      // written. The break then skips the count of files: a cancel within the second of three
      // files reads "after 1 of 3 files".
      AddImportResult(outcome_.Import, std::move(result));
      if (stopped) break;
    } catch (const std::exception& error) {
      // A file that cannot be read, or an author file that cannot be written: the rest goes on.
      outcome_.Unreadable.push_back(error.what());
    }
    // A file that failed with an exception counts here too, so the bar still reaches its end.
    ++outcome_.FilesDone;
    pbFiles->setValue(outcome_.FilesDone);
  }
  // A cancel that comes when the last file is already through has stopped nothing and is not
  // reported.
  outcome_.Cancelled = cancelRequested_ && outcome_.FilesDone < outcome_.Files;
  Remember();
  if (outcome_.Import.Added > 0 && OnFilled) OnFilled();
  ShowSummary();
}

// The fill button comes back as "Close", and with the stage at Summary bFillClick and reject both
// end the dialog with mrYes.
void TfFirstStart::ShowSummary() {
  stage_ = TStage::Summary;
  lIntro->setText(QString::fromStdString(FillHeadline(outcome_)));
  lProgress->hide();
  pbFiles->hide();
  const std::string details = FillDetails(outcome_);
  mSummary->setPlainText(QString::fromStdString(details));
  mSummary->setVisible(!details.empty());
  bNo->hide();
  bFill->setText(tr("Close"));
  bFill->show();
  bFill->setDefault(true);
  bFill->setFocus();
}

// While filling it only sets the flag. The loop in bFillClick is still running further up the call
// stack, so the dialog must stay open until that loop sees the flag and ends.
void TfFirstStart::bNoClick() {
  if (stage_ == TStage::Filling) {
    cancelRequested_ = true;
    return;
  }
  Remember();
  done(mrNo);
}

// QDialog::reject is not called: before the fill the answer has to be remembered first, and during
// it the window has to stay.
void TfFirstStart::reject() {
  if (stage_ == TStage::Filling) cancelRequested_ = true;
  else if (stage_ == TStage::Summary) done(mrYes);
  else bNoClick();
}

// The help button.
void TfFirstStart::MMButton4Click() { ShowHelpTopic(helpFile_, kTopic); }

}  // namespace aphora
