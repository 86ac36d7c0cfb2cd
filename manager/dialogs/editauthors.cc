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
#include "ui/messages.h"
#include "ui/pictures.h"

namespace aphora {

TfEditAuthors::TfEditAuthors(QWidget* parent, std::string helpFile, std::string currentCategPath)
    : TAuthorDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint, std::move(helpFile),
                    std::move(currentCategPath)) {
  setWindowTitle(tr("Kivo - Aphora / Edit Author"));
  setFont(DialogFont());
  setFixedSize(440, 172);

  auto* strip = new TPictureStrip(this, 84, Picture(TPicture::Author));

  auto* label = new QLabel(tr("Authors name"), this);
  edAuthor = new QLineEdit(this);
  edAuthor->setTextMargins(3, 0, 3, 0);
  SetMainControl(edAuthor);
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

  const TFooterButtons buttons = LayOutWithFooter(this, top, tr("Save"), tr("Cancel"));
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
  if (ReportedNameProblem(name, helpFile_, this)) return;
  if (AuthorFileExists(categPath_, name)) {
    ShowAppMessage(mkError, tr("This author already exists, please enter a different name.").toStdString(), helpFile_,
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

}  // namespace aphora
