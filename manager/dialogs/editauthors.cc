#include "manager/dialogs/editauthors.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "manager/dialogs/chooseauthor.h"
#include "ui/dialoglook.h"
#include "library/layout.h"
#include "library/messages.h"
#include "ui/pictures.h"

namespace aphora {

TfEditAuthors::TfEditAuthors(QWidget* parent, std::string helpFile, std::string currentCategPath)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      helpFile_(std::move(helpFile)),
      categPath_(std::move(currentCategPath)) {
  setWindowTitle(QStringLiteral("Kivo - Aphora / Edit Author"));
  setFont(DialogFont());
  setFixedSize(440, 172);

  auto* strip = new TPictureStrip(this, 84, Picture(TPicture::Author));

  auto* label = new QLabel(QStringLiteral("Authors name"), this);
  edAuthor = new QLineEdit(this);
  edAuthor->setTextMargins(3, 0, 3, 0);
  edAuthor->installEventFilter(this);
  label->setBuddy(edAuthor);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(18, 22, 18, 16);
  body->setSpacing(6);
  body->addWidget(label);
  body->addWidget(edAuthor);
  body->addStretch(1);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(strip);
  top->addLayout(body, 1);

  const TFooterButtons buttons = LayOutWithFooter(this, top, QStringLiteral("Save"), QStringLiteral("Cancel"));
  MMButton4 = buttons.Help;
  BitBtn1 = buttons.Accept;
  MMButton3 = buttons.Reject;

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(MMButton3, &QPushButton::clicked, this, [this] { MMButton3Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });

  FormCreate();
}

void TfEditAuthors::FormCreate() { edAuthor->setFocus(); }

void TfEditAuthors::BitBtn1Click() {
  const std::string name = edAuthor->text().toStdString();
  if (IsBlankText(name)) {
    ShowAppMessage(mkError, kBlankAuthorNameText, helpFile_,
                   "Application Dialog Messages\\Author name is missing.htm", this);
    return;
  }
  // The name becomes a file name in the category's folder, so it must be one name, not a path.
  if (!IsValidName(name)) {
    ShowAppMessage(mkError, kInvalidAuthorNameText, helpFile_, kInvalidAuthorNameTopic, this);
    return;
  }
  // The file system takes no longer file name; the file could not be made.
  if (!AuthorNameFits(name)) {
    ShowAppMessage(mkError, kLongAuthorNameText, helpFile_, kInvalidAuthorNameTopic, this);
    return;
  }
  if (AuthorFileExists(categPath_, name)) {
    ShowAppMessage(mkError, "This author already exists, please enter a different name.", helpFile_,
                   "Application Dialog Messages\\Author exists.htm", this);
    return;
  }
  done(mrYes);
}

void TfEditAuthors::MMButton3Click() { done(mrNo); }

bool TfEditAuthors::edAuthorKeyPress(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: BitBtn1Click(); return true;
    case Qt::Key_Escape: MMButton3Click(); return true;
    default: return false;
  }
}

void TfEditAuthors::MMButton4Click() { ShowHelpTopic(helpFile_, "Using Aphora\\Working with authors.htm"); }

void TfEditAuthors::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

void TfEditAuthors::keyPressEvent(QKeyEvent* event) {
  // Esc from the buttons cancels as it does from the name box, rather than closing with no result.
  if (event->key() == Qt::Key_Escape) MMButton3Click();
  else QDialog::keyPressEvent(event);
}

bool TfEditAuthors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edAuthor && event->type() == QEvent::KeyPress &&
      edAuthorKeyPress(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace aphora
