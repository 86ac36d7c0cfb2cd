// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its panels, the version from the build, and where its clicks lead.
#include "manager/dialogs/about.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/messages.h"
#include "ui/dialoglook.h"
#include "ui/pictures.h"

namespace aphora {

namespace {

// Builds the about box and routes its clicks. The constructor creates every control, and each
// click ends in a help topic looked up through helpFile_ or in close(). The buttons report through
// their clicked signals; Label4 and Label5 have no such signal, so eventFilter watches them and
// turns a left button release into the matching click method. ColouredPanel serves the white title
// area and the donation panel: a plain child widget does not paint its own background, so it
// switches on the automatic fill as well as setting the Window colour.
QWidget* ColouredPanel(QWidget* parent, const QColor& colour) {
  auto* panel = new QWidget(parent);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

// The minor number is padded with zeros to at least two digits: 1 and 5 give "v.1.05", 1 and 12
// give "v.1.12". The width is a minimum, so 1 and 123 would give "v.1.123" uncut.
QString AboutVersionText(int major, int minor) {
  return QCoreApplication::translate("TfAbout", "Aphora  v.%1.%2").arg(major).arg(minor, 2, 10, QChar('0'));
}

QString AboutVersionText() { return AboutVersionText(APHORA_VERSION_MAJOR, APHORA_VERSION_MINOR); }

TfAbout::TfAbout(QWidget* parent, std::string helpFile)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      helpFile_(std::move(helpFile)) {
  setWindowTitle(tr("Aphora - About"));
  setFont(DialogFont());

  // The program: its icon, name and version, and the line to the maker's web site.
  QWidget* title = ColouredPanel(this, Qt::white);
  auto* icon = new QLabel(title);
  icon->setPixmap(Picture(TPicture::Program).pixmap(QSize(48, 48)));
  Version = new QLabel(AboutVersionText(), title);
  QFont big = Version->font();
  big.setPixelSize(18);
  big.setBold(true);
  Version->setFont(big);
  Label4 = new QLabel(tr("Aphora Support"), title);
  // Label4 is an ordinary label, so the look of a link is put together by hand: the highlight
  // colour for its text, an underline and the pointing hand. Changing a copy of the palette and
  // font leaves their other properties as they were.
  QPalette link = Label4->palette();
  link.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::Highlight));
  Label4->setPalette(link);
  QFont underlined = Label4->font();
  underlined.setUnderline(true);
  Label4->setFont(underlined);
  Label4->setCursor(Qt::PointingHandCursor);
  Label4->installEventFilter(this);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  names->addWidget(Version);
  names->addWidget(Label4);
  auto* titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(14, 12, 14, 12);
  titleLayout->setSpacing(12);
  titleLayout->addWidget(icon);
  titleLayout->addLayout(names, 1);

  // The donation panel opens the welcome page.
  Label5 = ColouredPanel(this, QColor(216, 197, 160));
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->installEventFilter(this);
  auto* donation = new QVBoxLayout(Label5);
  donation->setContentsMargins(8, 10, 8, 10);
  donation->setSpacing(4);
  for (const QString& line : {tr("M a k e   a   d i f f e r e n c e"), tr("M a k e   a   d o n a t i o n   t o d a y")}) {
    auto* label = new QLabel(line, Label5);
    label->setAlignment(Qt::AlignCenter);
    QPalette black = label->palette();
    // The panel's background is a fixed colour, so the text colour is fixed too; a light text
    // colour from the desktop's theme would be hard to read on it.
    black.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(black);
    // Makes the panel itself the receiver of clicks on the text, so that eventFilter sees Label5
    // as the watched object wherever on the panel the mouse is.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    donation->addWidget(label);
  }

  auto* warning = new QLabel(
      tr("Warning: this program is protected by copyright law. Copying or passing it on, in whole or in "
         "part, without the maker's permission is not allowed."),
      this);
  warning->setWordWrap(true);
  warning->setContentsMargins(14, 8, 14, 8);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(title);
  body->addWidget(Label5);
  // The only stretch in this column: the warning takes the height the two panels above leave over.
  body->addWidget(warning, 1);

  auto* content = new QHBoxLayout;
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  content->addWidget(new TPictureStrip(this, 72, QIcon()));
  content->addLayout(body, 1);

  auto* footer = new TFooterBand(this, -7);
  SpeedButton1 = NewFooterButton(footer, tr("Aphora website"));
  SpeedButton2 = NewFooterButton(footer, tr("Send an e-mail"));
  SpeedButton3 = NewFooterButton(footer, tr("Close this screen"));
  // The stretch comes before the buttons and so pushes them to the right end of the footer.
  footer->Buttons->addStretch(1);
  for (QPushButton* button : {SpeedButton1, SpeedButton2, SpeedButton3}) footer->Buttons->addWidget(button);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addLayout(content, 1);
  root->addWidget(footer);
  // The box does not grow with its contents, so longer translations of the warning or the button
  // captions must still fit into 430 by 300 pixels.
  setFixedSize(430, 300);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  FormCreate();
}

// Nothing to do at creation: the box is centred when it shows.
void TfAbout::FormCreate() {}

// Centred once its window exists and only then: a place given before then tells the desktop where
// the frame goes, and the centring that follows, which allows for the frame, would push the box a
// title bar too low.
void TfAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

void TfAbout::Label4Click() { ShowHelpTopic(helpFile_, kSupportTopic); }

void TfAbout::Label5Click() { ShowHelpTopic(helpFile_, "Welcome.htm"); }

void TfAbout::SpeedButton1Click() { ShowHelpTopic(helpFile_, kSupportTopic); }

void TfAbout::SpeedButton2Click() { ShowHelpTopic(helpFile_, kSupportTopic); }

void TfAbout::SpeedButton3Click() { close(); }

// The event type is tested first because the cast to QMouseEvent holds only for mouse events. The
// two comparisons exclude each other, so one release starts at most one action.
bool TfAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label4) Label4Click();
    if (watched == Label5) Label5Click();
  }
  // The click is not swallowed: after the action the event still takes its normal way to the
  // watched widget.
  return QDialog::eventFilter(watched, event);
}

}  // namespace aphora
