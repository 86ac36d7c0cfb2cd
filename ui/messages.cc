// SPDX-License-Identifier: GPL-3.0-or-later
// The message dialog TDynaMess in the programs' shared dialog look, and the routines that show it.
#include "ui/messages.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "library/quotes.h"
#include "ui/colors.h"
#include "ui/dialoglook.h"
#include "ui/helpwindow.h"

namespace aphora {

namespace {

// The one place the installed responder lives. The static is built on first use, and the reference
// lets SetMessageResponder replace it in place. An empty function tests false, which is how Show
// knows to use the dialog.
TMessageResponder& Responder() {
  static TMessageResponder responder;
  return responder;
}

// Caption and Heading hold untranslated source strings. They are only marked here under the
// context TDynaMess and looked up by tr() in Prepare, so a string marked under another context
// would stay untranslated.
struct TKindLook {
  const char* Caption;
  const char* Heading;
  TColor Color;
};

// Confirmation leaves the switch and takes the last return, which also serves a value outside the
// enumeration, so a look always comes back.
TKindLook LookOf(TMessageKind kind) {
  switch (kind) {
    case mkWarning: return {QT_TRANSLATE_NOOP("TDynaMess", "Kivo - Aphora / Warning"), QT_TRANSLATE_NOOP("TDynaMess", "Warning"), clRed};
    case mkError: return {QT_TRANSLATE_NOOP("TDynaMess", "Kivo - Aphora / Error"), QT_TRANSLATE_NOOP("TDynaMess", "Error"), clRed};
    case mkInformation: return {QT_TRANSLATE_NOOP("TDynaMess", "Kivo - Aphora / Information"), QT_TRANSLATE_NOOP("TDynaMess", "Information"), clBlack};
    case mkConfirmation: break;
  }
  return {QT_TRANSLATE_NOOP("TDynaMess", "Kivo - Aphora / Confirmation"), QT_TRANSLATE_NOOP("TDynaMess", "Confirmation"), clNavy};
}

// All four pictures are stacked on the same spot of the header and start hidden; Prepare shows the
// one that fits the kind.
QLabel* Picture(QWidget* parent, QStyle::StandardPixmap which) {
  auto* label = new QLabel(parent);
  label->setGeometry(0, 2, 76, 46);
  label->setAlignment(Qt::AlignCenter);
  label->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
  label->hide();
  return label;
}

// With auto-default off and no focus, Enter and Space press nothing: a stray key cannot answer a
// question.
QPushButton* FooterButton(QWidget* parent, int left) {
  auto* button = new QPushButton(parent);
  button->setGeometry(left, 185, 80, 23);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Both public routines end here. An installed responder is asked first and its answer is returned
// unchanged, without any dialog being built.
TModalResult Show(const TAppMessage& message) {
  if (Responder()) return Responder()(message);
  // Modal to the window that asks, not to the whole program, so that the help window opened from
  // the dialog can still be read and scrolled.
  QWidget* owner = message.Parent ? message.Parent->window() : QApplication::activeWindow();
  // A help window is not taken as owner, since the dialog would block it. With no owner left, the
  // dialog becomes modal to the whole application below.
  if (dynamic_cast<THelpWindow*>(owner)) owner = nullptr;
  TDynaMess dialog(owner);
  dialog.Prepare(message);
  dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  // Escape or closing the dialog ends exec() with 0, which counts as mrNo; even a plain message
  // gives mrYes only through its OK button.
  return dialog.exec() == mrYes ? mrYes : mrNo;
}

}  // namespace

TMessageResponder SetMessageResponder(TMessageResponder responder) {
  // The moved-from function is left in an unspecified state, so the assignment that follows is
  // needed even when the new responder is empty.
  TMessageResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

TModalResult ShowAppMessage(TMessageKind kind, const std::string& text, const std::string& helpFile, const std::string& topic,
                            QWidget* parent) {
  return Show({kind, text, helpFile, topic, false, parent});
}

TModalResult AskAppQuestion(TMessageKind kind, const std::string& text, const std::string& helpFile, const std::string& topic,
                            QWidget* parent) {
  return Show({kind, text, helpFile, topic, true, parent});
}

bool Reported(const TPathResult& result, QWidget* parent) {
  // The empty topic makes Prepare hide the help button.
  if (!result) ShowAppMessage(mkError, result.Message, "", "", parent);
  return result.Ok;
}

bool ReportedNameProblem(const std::string& authorName, const std::string& helpFile, QWidget* parent) {
  const auto problem = AuthorNameProblem(authorName);
  if (problem) ShowAppMessage(mkError, problem->Text, helpFile, problem->Topic, parent);
  return problem.has_value();
}

bool ShowHelpTopic(const std::string& helpFile, const std::string& topic) {
  THelpWindow::Instance()->ShowTopic(QString::fromStdString(helpFile), QString::fromStdString(topic));
  return true;
}

// Builds the fixed layout once; texts, colours, the visible picture and the button places depend
// on the message, so Prepare has to run before the dialog is shown.
TDynaMess::TDynaMess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setFixedSize(393, 216);
  setFont(DialogFont());

  Header = new QWidget(this);
  Header->setGeometry(0, 0, 393, 50);
  Header->setAutoFillBackground(true);
  QPalette white = Header->palette();
  white.setColor(QPalette::Window, Qt::white);
  Header->setPalette(white);
  ImgWarning = Picture(Header, QStyle::SP_MessageBoxWarning);
  ImgError = Picture(Header, QStyle::SP_MessageBoxCritical);
  ImgInformation = Picture(Header, QStyle::SP_MessageBoxInformation);
  ImgConfirmation = Picture(Header, QStyle::SP_MessageBoxQuestion);
  LargeLabel = new QLabel(Header);
  LargeLabel->setGeometry(84, 0, 300, 50);
  LargeLabel->setFont(VerdanaFont(24));

  MessageLabel = new QLabel(this);
  MessageLabel->setGeometry(24, 64, 357, 98);
  MessageLabel->setFont(VerdanaFont(12));
  MessageLabel->setWordWrap(true);
  MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Messages quote names the user typed; they are shown as typed, never read as markup.
  MessageLabel->setTextFormat(Qt::PlainText);

  auto* line = new QFrame(this);
  line->setGeometry(0, 177, 393, 2);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // The footer is made before the buttons because later siblings are stacked on top: the buttons
  // are children of the dialog, not of the footer, and would be covered by it otherwise.
  Footer = new QWidget(this);
  Footer->setGeometry(0, 179, 393, 37);
  Footer->setAutoFillBackground(true);

  Button2 = FooterButton(this, 217);
  Button2->setText(tr("OK"));
  Button3 = FooterButton(this, 305);
  Button3->setText(tr("No"));
  MMButton4 = NewHelpButton(this);
  MMButton4->setFocusPolicy(Qt::NoFocus);  // the dialog's buttons are clicked, never focused
  MMButton4->setFixedSize(24, 24);
  MMButton4->move(7, 184);

  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
}

void TDynaMess::Prepare(const TAppMessage& message) {
  HelpFile = message.HelpFile;
  Topic = message.Topic;
  // The library's own texts (its name rules) are translated here; a text the windows translated
  // already is not among them and stays as it is.
  QString text = QCoreApplication::translate("TLibrary", message.Text.c_str());
  // The dialog is a single line per paragraph: CR, LF and CR LF all start a new line.
  MessageLabel->setText(QString::fromStdString(PlainLineBreaks(text.toStdString())));

  const TKindLook look = LookOf(message.Kind);
  setWindowTitle(tr(look.Caption));
  LargeLabel->setText(tr(look.Heading));
  QPalette palette = LargeLabel->palette();
  palette.setColor(QPalette::WindowText, ToQColor(look.Color));
  LargeLabel->setPalette(palette);
  ImgWarning->setVisible(message.Kind == mkWarning);
  ImgError->setVisible(message.Kind == mkError);
  ImgInformation->setVisible(message.Kind == mkInformation);
  ImgConfirmation->setVisible(message.Kind == mkConfirmation);

  // Both branches set the caption and place of Button2 and the visibility of Button3, so nothing
  // is left over from an earlier Prepare. A lone OK moves from 217 to 310, ending 3 pixels short
  // of the 393 pixel width.
  if (message.Question) {
    Button2->setText(tr("Yes"));
    Button2->move(217, 185);
    Button3->setText(tr("No"));
    Button3->show();
  } else {
    Button2->setText(tr("OK"));
    Button2->move(310, 185);
    Button3->hide();
  }
  // A message without a page has nothing for the help button to open.
  MMButton4->setVisible(!Topic.empty());
}

// Ends exec() with 6. QDialog's own accept() would give 1, which Show would turn into mrNo.
void TDynaMess::Button2Click() { done(mrYes); }

void TDynaMess::Button3Click() { done(mrNo); }

// Does not call done(), so the message stays open and still waits for its answer.
void TDynaMess::MMButton4Click() { ShowHelpTopic(HelpFile, Topic); }

// Runs from showEvent, so the footer's shade and the centring are worked out afresh at each show
// rather than kept from construction.
void TDynaMess::FormShow() {
  QPalette palette = Footer->palette();
  palette.setColor(QPalette::Window, FooterShade());
  Footer->setPalette(palette);
  CentreOnScreen(this);
}

void TDynaMess::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

}  // namespace aphora
