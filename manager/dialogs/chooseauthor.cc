// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/dialogs/chooseauthor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialoglook.h"
#include "library/layout.h"
#include "ui/messages.h"
#include "ui/pictures.h"

namespace aphora {

namespace {

// Lists the authors of one category folder and hands back the name of the row the user selected.
// The constructor fills the list through FormCreate. OK, Enter and a double click all meet in
// bSaveQClick, which stores the name and accepts; Cancel and Esc end in bCancelQClick with mrNo.
// CompareAuthorNames and SortedAuthors work without the dialog and set the order its rows appear
// in.
const char* const kAuthorsTopic = "Using Aphora\\Working with authors.htm";

}  // namespace

// Case counts only as a tie-break. "adams" comes before "Baker", although a plain comparison of
// codes would put the capital B (66) before the small a (97). "Adams" and "adams" are equal when
// folded, so the second comparison decides and puts "Adams" first. Zero is returned only when that
// comparison finds no difference either.
int CompareAuthorNames(const std::string& a, const std::string& b) {
  const QString left = QString::fromStdString(a), right = QString::fromStdString(b);
  const int folded = left.compare(right, Qt::CaseInsensitive);
  return folded != 0 ? folded : left.compare(right, Qt::CaseSensitive);
}

std::vector<std::string> SortedAuthors(const std::string& folder) {
  std::vector<std::string> names = ListAuthorFiles(folder);
  // std::sort does not keep equal elements in their former order; the tie-break in
  // CompareAuthorNames is what gives names differing only in case a fixed place.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareAuthorNames(a, b) < 0; });
  return names;
}

TfChooseAuthor::TfChooseAuthor(QWidget* parent, std::string helpFile, std::string currentCategPath)
    : TAuthorDialog(parent, Qt::Dialog, std::move(helpFile), std::move(currentCategPath)) {
  setWindowTitle(tr("Choose an Author"));
  setFont(DialogFont());
  resize(340, 420);
  setMinimumSize(240, 260);

  vstAuthors = new QTreeWidget(this);
  vstAuthors->setColumnCount(1);
  vstAuthors->setHeaderLabels({tr("Name")});
  vstAuthors->setAccessibleName(tr("Authors"));
  vstAuthors->setAccessibleDescription(tr("The authors of the current category"));
  vstAuthors->setRootIsDecorated(false);
  vstAuthors->setUniformRowHeights(true);
  vstAuthors->setAlternatingRowColors(true);
  vstAuthors->header()->setStretchLastSection(true);
  // From here on the list's key presses pass through vstAuthorsKeyPress before the tree sees them.
  SetMainControl(vstAuthors);

  lStatus = new QLabel(tr("No authors listed"), this);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 12, 12, 8);
  body->setSpacing(6);
  body->addWidget(vstAuthors, 1);
  body->addWidget(lStatus);

  const TFooterButtons buttons = LayOutWithFooter(this, body, tr("OK"), tr("Cancel"));
  MMButton4 = buttons.Help;
  bSaveQ = buttons.Accept;
  bCancelQ = buttons.Reject;

  connect(bSaveQ, &QPushButton::clicked, this, [this] { bSaveQClick(); });
  connect(bCancelQ, &QPushButton::clicked, this, [this] { bCancelQClick(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
  // A double click picks the author as OK does.
  connect(vstAuthors, &QTreeWidget::itemDoubleClicked, this, [this] { bSaveQClick(); });

  FormCreate();
}

void TfChooseAuthor::FormCreate() {
  vstAuthors->clear();
  // When the folder is missing, the constructor's "No authors listed" stays in place; a folder
  // that exists but holds no authors gives "0 Authors listed".
  if (!FolderExists(categPath_)) return;
  const QIcon icon = Picture(TPicture::Author);
  const std::vector<std::string> names = SortedAuthors(categPath_);
  for (const std::string& name : names) {
    // Passing the tree as parent appends the row and gives the tree ownership. The widget is not
    // told to sort, so the rows keep the order of SortedAuthors.
    auto* item = new QTreeWidgetItem(vstAuthors, {QString::fromStdString(name)});
    item->setIcon(0, icon);
  }
  lStatus->setText(tr("%1 Authors listed").arg(names.size()));
}

void TfChooseAuthor::FormShow() { CentreOnScreen(this); }

// The old name is cleared first, so ChosenName() is empty unless this very call picks a row. With
// no row selected the dialog simply stays open.
void TfChooseAuthor::bSaveQClick() {
  chosenName_.clear();
  // The list makes its first row current when it takes the keyboard focus, without the user
  // choosing it: only a row the user clicked, typed or stepped to (and so selected) counts.
  const QTreeWidgetItem* focused = vstAuthors->currentItem();
  if (!focused || !focused->isSelected()) return;
  chosenName_ = focused->text(0).toStdString();
  accept();
}

void TfChooseAuthor::bCancelQClick() { done(mrNo); }

// True means the key is used up, even when Enter found no selected row and nothing closed. The
// event filter then stops it, so neither the tree nor the dialog's default button acts on it
// again.
bool TfChooseAuthor::vstAuthorsKeyPress(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: bSaveQClick(); return true;
    case Qt::Key_Escape: bCancelQClick(); return true;
    default: return false;
  }
}

// The help button.
void TfChooseAuthor::MMButton4Click() { ShowHelpTopic(helpFile_, kAuthorsTopic); }

void TfChooseAuthor::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

}  // namespace aphora
