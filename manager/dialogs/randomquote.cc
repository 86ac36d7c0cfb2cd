// SPDX-License-Identifier: GPL-3.0-or-later
// The random quote dialog: the memo, its three lines, the keys and the focus that stays on the window.
#include "manager/dialogs/randomquote.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "ui/messages.h"
#include "ui/dialoglook.h"
#include "ui/pictures.h"
#include "ui/quotelook.h"

namespace aphora {


TfRandomQuote::TfRandomQuote(QWidget* parent, std::string helpFile, std::string authorName, TPicker picker)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      helpFile_(std::move(helpFile)),
      authorName_(std::move(authorName)),
      picker_(std::move(picker)) {
  setWindowTitle(tr("Kivo - Aphora / Random Quote"));
  setFont(DialogFont());
  setFixedSize(560, 330);
  // The window itself holds the keyboard focus, so that its keys always reach it.
  setFocusPolicy(Qt::StrongFocus);

  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);

  RzLabel1 = new QPlainTextEdit(panel);
  RzLabel1->setReadOnly(true);
  RzLabel1->setFrameStyle(QFrame::NoFrame);
  RzLabel1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RzLabel1->setFocusPolicy(Qt::NoFocus);
  RzLabel1->viewport()->setCursor(Qt::ArrowCursor);
  RzLabel1->setTextInteractionFlags(Qt::NoTextInteraction);
  QFont times(QStringLiteral("Times New Roman"));
  times.setPixelSize(20);
  RzLabel1->setFont(times);
  RzLabel1->installEventFilter(this);

  auto* inside = new QHBoxLayout(panel);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->setSpacing(0);
  inside->addWidget(new TPictureStrip(panel, 96, Picture(TPicture::RandomQuote)));
  inside->addWidget(RzLabel1, 1);

  auto* content = new QVBoxLayout;
  content->setContentsMargins(10, 10, 10, 10);
  content->addWidget(panel, 1);

  const TFooterButtons buttons =
      LayOutWithFooter(this, content, tr("Another quote"), tr("Close"));
  MMButton4 = buttons.Help;
  MMButton1 = buttons.Accept;
  Button2 = buttons.Reject;
  for (QPushButton* button : {MMButton1, Button2}) button->setFocusPolicy(Qt::NoFocus);

  connect(MMButton1, &QPushButton::clicked, this, [this] { MMButton1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
  FormCreate();
}

void TfRandomQuote::FormCreate() { RzLabel1->clear(); }

void TfRandomQuote::ShowQuote(const std::string& text) {
  // QText keeps its line breaks as CR LF; the memo shows each as a new line.
  const QString quote = TextWithLineBreaks(text);
  // The text in one piece leaves the cursor at its start, so the memo shows the author and the
  // first lines however the layout that follows scrolls to the cursor.
  RzLabel1->setPlainText(QString::fromStdString(authorName_) + "\n\n" + quote);
  RzLabel1->moveCursor(QTextCursor::Start);
}

void TfRandomQuote::FormShow() {
  CentreOnScreen(this);
  setFocus();
}

// The Another quote button.
void TfRandomQuote::MMButton1Click() {
  std::string text;
  // Calling an empty std::function would throw, hence the first test. When nothing is picked, the
  // memo keeps the quotation it shows.
  if (!picker_ || !picker_(text)) return;
  ShowQuote(text);
}

void TfRandomQuote::Button2Click() { close(); }

// The help button.
void TfRandomQuote::MMButton4Click() { ShowHelpTopic(helpFile_, "Introduction/Intoduction.htm"); }

void TfRandomQuote::FormKeyPress(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: close(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Button2Click(); break;
    // Other keys stay unaccepted, which tells keyPressEvent to pass them on to QDialog.
    default: return;
  }
  event->accept();
}

void TfRandomQuote::FormKeyUp(QKeyEvent* event) {
  // A held key sends repeated releases marked as auto-repeat; skipping them gives one new
  // quotation for each press.
  if (event->key() != Qt::Key_F12 || event->isAutoRepeat()) return;
  event->accept();
  MMButton1Click();
}

void TfRandomQuote::RzLabel1Enter() { setFocus(); }

void TfRandomQuote::showEvent(QShowEvent* event) {
  // The base class goes first because it may place the dialog itself; FormShow then centres it.
  QDialog::showEvent(event);
  FormShow();
}

void TfRandomQuote::keyPressEvent(QKeyEvent* event) {
  // Key events arrive accepted. Clearing the flag first lets it show afterwards whether
  // FormKeyPress handled the key.
  event->ignore();
  FormKeyPress(event);
  if (!event->isAccepted()) QDialog::keyPressEvent(event);
}

void TfRandomQuote::keyReleaseEvent(QKeyEvent* event) {
  event->ignore();
  FormKeyUp(event);
  if (!event->isAccepted()) QDialog::keyReleaseEvent(event);
}

bool TfRandomQuote::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RzLabel1 && event->type() == QEvent::FocusIn) RzLabel1Enter();
  return QDialog::eventFilter(watched, event);
}

}  // namespace aphora
