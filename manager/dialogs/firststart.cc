#include "manager/dialogs/firststart.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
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

constexpr size_t kFortuneFileLimit = size_t(64) << 20;
const char* const kTopic = "Using Aphora\\Filling an empty library.htm";

int CountEntries(const std::string& file) {
  std::string bytes;
  return ReadWholeFile(file, bytes, kFortuneFileLimit) ? int(ParseFortune(bytes).Entries.size()) : 0;
}

// Imports one fortune file into the category; the number of quotations added.
int ImportFile(const std::string& programFolder, const std::string& file, const std::string& category) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes, kFortuneFileLimit)) return 0;
  const std::string folder = CategoryFolderOf(programFolder, category);
  std::error_code ec;
  fs::create_directories(folder, ec);
  return ImportFortune(folder, ParseFortune(bytes).Entries, "Unknown").Added;
}

}  // namespace

bool ShouldOfferToFillLibrary(const std::string& programFolder) {
  TRegistry registry;
  TFirstStartSettings settings;
  LoadFirstStartSettings(settings, registry);
  if (settings.Answered) return false;
  const std::string categories = CategoriesFolder(programFolder);
  return CategoriesBelow(programFolder, categories).empty() && AuthorsBelow(programFolder, categories).empty();
}

std::vector<std::string> FortuneFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(typeError) || name.empty() || name[0] == '.' || it->path().has_extension()) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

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
  auto* intro = new QLabel(tr("Your library is empty. Aphora can fill it with quotations to start with; "
                              "you can change or delete them later like any other."),
                           this);
  intro->setWordWrap(true);

  int starterCount = 0;
  for (const std::string& name : FortuneFilesIn(starterFolder_)) starterCount += CountEntries(starterFolder_ + name);
  cbStarter = new QCheckBox(
      tr("The starter collection: %1 quotations by philosophers, poets, scientists, statesmen and writers")
          .arg(starterCount),
      this);
  cbStarter->setChecked(starterCount > 0);
  cbStarter->setEnabled(starterCount > 0);

  auto* fortunesLabel = new QLabel(this);
  lbFortunes = new QListWidget(this);
  const std::vector<std::string> fortunes = FortuneFilesIn(fortunesFolder_);
  for (const std::string& name : fortunes) {
    auto* item = new QListWidgetItem(
        tr("%1 (%2 quotations)").arg(QString::fromStdString(name)).arg(CountEntries(fortunesFolder_ + name)),
        lbFortunes);
    item->setData(Qt::UserRole, QString::fromStdString(name));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  fortunesLabel->setText(fortunes.empty() ? tr("No fortune files are installed on this computer.")
                                          : tr("Fortune files installed on this computer (each goes into a "
                                               "category of its own under \"Fortunes\"):"));
  fortunesLabel->setWordWrap(true);
  lbFortunes->setVisible(!fortunes.empty());
  lbFortunes->setAccessibleName(tr("Fortune files"));
  lbFortunes->setAccessibleDescription(fortunesLabel->text());
  resize(540, fortunes.empty() ? 230 : 400);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(18, 18, 18, 14);
  body->setSpacing(10);
  body->addWidget(intro);
  body->addWidget(cbStarter);
  body->addWidget(fortunesLabel);
  body->addWidget(lbFortunes, 1);
  if (fortunes.empty()) body->addStretch(1);

  QHBoxLayout* top = BesideStrip(strip, body);

  const TFooterButtons buttons = LayOutWithFooter(this, top, tr("Fill the library"), tr("No"));
  MMButton4 = buttons.Help;
  bFill = buttons.Accept;
  bNo = buttons.Reject;
  connect(bFill, &QPushButton::clicked, this, [this] { bFillClick(); });
  connect(bNo, &QPushButton::clicked, this, [this] { bNoClick(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
  // Closing the window by its close box or Esc is a "No" as well.
  connect(this, &QDialog::rejected, this, [this] { Remember(); });
}

void TfFirstStart::Remember() {
  TRegistry registry;
  SaveFirstStartSettings(TFirstStartSettings{.Answered = true}, registry);
}

void TfFirstStart::bFillClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    CreateLibraryFolders(programFolder_);
    if (cbStarter->isChecked())
      for (const std::string& name : FortuneFilesIn(starterFolder_)) added_ += ImportFile(programFolder_, starterFolder_ + name, name);
    for (int row = 0; row < lbFortunes->count(); ++row) {
      const QListWidgetItem* item = lbFortunes->item(row);
      if (item->checkState() != Qt::Checked) continue;
      const std::string name = item->data(Qt::UserRole).toString().toStdString();
      added_ += ImportFile(programFolder_, fortunesFolder_ + name, std::string("Fortunes/") + name);
    }
  } catch (const std::exception& error) {
    QApplication::restoreOverrideCursor();
    ShowAppMessage(mkError, error.what(), helpFile_, kTopic);
    return;
  }
  QApplication::restoreOverrideCursor();
  Remember();
  done(mrYes);
}

void TfFirstStart::bNoClick() {
  Remember();
  done(mrNo);
}

// The help button.
void TfFirstStart::MMButton4Click() { ShowHelpTopic(helpFile_, kTopic); }

bool OfferToFillLibrary(QWidget* parent, const std::string& programFolder, const std::string& helpFile,
                        const std::string& starterFolder) {
  if (!ShouldOfferToFillLibrary(programFolder)) return false;
  TfFirstStart dialog(parent, programFolder, helpFile, starterFolder);
  return dialog.exec() == mrYes && dialog.Added() > 0;
}

}  // namespace aphora
