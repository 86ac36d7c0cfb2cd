// SPDX-License-Identifier: GPL-3.0-or-later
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

// Asks for an author's name and closes with mrYes only once the name has passed its checks. The
// Save button and Enter lead to BitBtn1Click, which tests the name itself and then looks for it
// among the authors in categPath_; Cancel and Esc end with mrNo. No author file is written here:
// the caller reads AuthorName() and acts on it. FormCreate runs last because it gives the focus to
// the finished name box.
TfEditAuthors::TfEditAuthors(QWidget* parent, std::string helpFile, std::string currentCategPath, const std::string& name)
    : TAuthorDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint, std::move(helpFile),
                    std::move(currentCategPath)) {
  setWindowTitle(tr("Kivo - Aphora / Edit Author"));
  setFont(DialogFont());
  setFixedSize(440, 172);

  auto* strip = new TPictureStrip(this, 84, Picture(TPicture::Author));

  auto* label = new QLabel(tr("Authors name"), this);
  edAuthor = new QLineEdit(QString::fromStdString(name), this);
  edAuthor->setObjectName(QStringLiteral("edAuthor"));
  edAuthor->setTextMargins(3, 0, 3, 0);
  // Sends the box's key presses through the shared event filter first, which is how Enter and Esc
  // become Save and Cancel.
  SetMainControl(edAuthor);
  label->setBuddy(edAuthor);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(18, 22, 18, 16);
  body->setSpacing(6);
  body->addWidget(label);
  body->addWidget(edAuthor);
  body->addStretch(1);

  QHBoxLayout* top = BesideStrip(strip, body);

  const TFooterButtons buttons = LayOutWithFooter(this, top, tr("Save"), tr("Cancel"));
  MMButton4 = buttons.Help;
  BitBtn1 = buttons.Accept;
  MMButton3 = buttons.Reject;

  // Tests and accessibility tools find the buttons by their design names.
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  MMButton3->setObjectName(QStringLiteral("MMButton3"));
  MMButton4->setObjectName(QStringLiteral("MMButton4"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(MMButton3, &QPushButton::clicked, this, [this] { MMButton3Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });

  FormCreate();
}

void TfEditAuthors::FormCreate() { edAuthor->setFocus(); }

// Reads the box at the moment of the call, so the dialog object must still exist, and the result
// code has to be checked first: after Cancel the typed text is still returned.
std::string TfEditAuthors::AuthorName() const { return edAuthor->text().toStdString(); }

// The Save button.
void TfEditAuthors::BitBtn1Click() {
  // The text is taken as typed, without trimming, so the name checked here is the same one
  // AuthorName() returns.
  const std::string name = edAuthor->text().toStdString();
  // The form of the name is tested before it is used to look for a file. A true result ends the
  // attempt with the dialog open and the text kept for correction.
  if (ReportedNameProblem(name, helpFile_, this)) return;
  // Only the folder in categPath_ is searched, so an author of the same name in another category
  // does not stand in the way.
  if (AuthorFileExists(categPath_, name)) {
    ShowAppMessage(mkError, tr("This author already exists, please enter a different name.").toStdString(), helpFile_,
                   "Application Dialog Messages\\Author exists.htm", this);
    return;
  }
  // This dialog reports success as mrYes, unlike the author chooser, which ends with accept().
  done(mrYes);
}

// The Cancel button.
void TfEditAuthors::MMButton3Click() { done(mrNo); }

// True also covers an Enter whose name was refused: the key has been dealt with although the
// dialog stays open. Every other key gives false and so remains available for typing.
bool TfEditAuthors::edAuthorKeyPress(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: BitBtn1Click(); return true;
    case Qt::Key_Escape: MMButton3Click(); return true;
    default: return false;
  }
}

// The help button.
void TfEditAuthors::MMButton4Click() { ShowHelpTopic(helpFile_, "Using Aphora\\Working with authors.htm"); }

void TfEditAuthors::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace aphora
