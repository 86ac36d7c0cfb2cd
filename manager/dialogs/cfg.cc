// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/dialogs/cfg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include "ui/messages.h"
#include "ui/quotelook.h"
#include "platform/registry.h"
#include "ui/dialoglook.h"
#include "ui/fontcolordialog.h"

namespace aphora {

namespace {

// Edits the screen saver's speed, interval and font and stores them through registry_. FormCreate
// fills settings_ with defaults and then with the stored values, and passes the two numbers to
// their controls. From then on the controls hold the numbers and settings_ holds the font, which
// ApplyFont changes and SetSampleFont shows. BitBtn1Click brings both together in a copy and saves
// it. The topic named here serves the help button and the message about a failed save.
const char* const kTopic = "Using Aphora Screen Saver\\Display settings.htm";

}  // namespace

TfCFG::TfCFG(QWidget* parent, std::string programFolder, std::string helpFile, TRegistry* registry)
    : QDialog(parent), programFolder_(std::move(programFolder)), helpFile_(std::move(helpFile)), registry_(registry) {
  if (registry_ == nullptr) {
    // Only a registry made here is owned by the dialog. registry_ points at the object in use in
    // either case, so the other methods need not tell them apart; one passed in by the caller must
    // outlive the dialog.
    ownRegistry_ = std::make_unique<TRegistry>();
    registry_ = ownRegistry_.get();
  }
  setWindowTitle(tr("Kivo - Aphora / Screen saver settings"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(DialogFont());

  auto* speed = new QGroupBox(tr("Speed of movement"), this);
  TrackBar1 = new QSlider(Qt::Horizontal, speed);
  // The range has to be in place before FormCreate sets the value, because the slider clamps to
  // it: a value of 150 would show as 100, and OK would then write 100.
  TrackBar1->setRange(0, 100);
  TrackBar1->setTickInterval(5);
  TrackBar1->setTickPosition(QSlider::TicksAbove);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(5);
  auto* speedLayout = new QGridLayout(speed);
  // The slider spans all three columns, which puts the captions below under its left end, its
  // middle and its right end.
  speedLayout->addWidget(TrackBar1, 0, 0, 1, 3);
  speedLayout->addWidget(new QLabel(tr("Still"), speed), 1, 0, Qt::AlignLeft);
  speedLayout->addWidget(new QLabel(tr("Slowish"), speed), 1, 1, Qt::AlignHCenter);
  speedLayout->addWidget(new QLabel(tr("Fast"), speed), 1, 2, Qt::AlignRight);

  auto* interval = new QGroupBox(tr("Interval between quotes"), this);
  spInterval = new QSpinBox(interval);
  // The spin box clamps as the slider does: a value of 0 would show as 1 and 500 as 240. Without
  // wrapping, the arrows stop at either end.
  spInterval->setRange(1, 240);
  spInterval->setWrapping(false);
  spInterval->setMinimumWidth(70);
  // Typing is refused: the arrows (and the arrow keys) choose the number.
  edInterval = spInterval->findChild<QLineEdit*>();
  edInterval->setReadOnly(true);
  auto* intervalLayout = new QHBoxLayout(interval);
  intervalLayout->addWidget(spInterval);
  intervalLayout->addWidget(new QLabel(tr("seconds"), interval));
  intervalLayout->addStretch(1);

  auto* panel = new QWidget(this);
  panel->setAutoFillBackground(true);
  QPalette black = panel->palette();
  black.setColor(QPalette::Window, Qt::black);
  panel->setPalette(black);
  panel->setMinimumHeight(110);
  Sample = new QLabel(tr("Sample text"), panel);
  Sample->setAlignment(Qt::AlignCenter);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(Sample);

  BitBtn4 = new QPushButton(tr("Font size, style and colour"), this);
  // Push buttons in a dialog are auto-default unless told otherwise; this keeps Enter from opening
  // the font dialog.
  BitBtn4->setAutoDefault(false);
  auto* fontRow = new QHBoxLayout;
  fontRow->addStretch(1);
  fontRow->addWidget(BitBtn4);

  auto* column = new QVBoxLayout;
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  column->addWidget(speed);
  column->addWidget(interval);
  column->addWidget(panel, 1);
  column->addLayout(fontRow);
  auto* content = new QHBoxLayout;
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  content->addWidget(new TPictureStrip(this, 84, QIcon()));
  content->addLayout(column, 1);

  const TFooterButtons buttons = LayOutWithFooter(this, content, tr("OK"), tr("Cancel"), -7);
  MMButton4 = buttons.Help;
  BitBtn1 = buttons.Accept;
  BitBtn2 = buttons.Reject;

  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });

  setFixedSize(460, 430);
  // Comes last, since it sets the controls and reads through registry_.
  FormCreate();
}

// Defined here because the header only declares TRegistry, and destroying the unique_ptr needs the
// complete type.
TfCFG::~TfCFG() = default;

// The defaults go in first, so there is a full set of values even when LoadSaverSettings returns
// false. The controls are set again only after it returns true; the sample is drawn in both cases.
void TfCFG::FormCreate() {
  settings_ = SaverSettingsDefaults(TSaverDefaults::Dialog);
  TrackBar1->setValue(settings_.SsMovement);
  spInterval->setValue(settings_.SsInterval);
  if (LoadSaverSettings(settings_, *registry_)) {
    TrackBar1->setValue(settings_.SsMovement);
    spInterval->setValue(settings_.SsInterval);
  }
  SetSampleFont();
}

// A QFont carries no colour, so the colour reaches the sample separately, through the label's
// palette.
void TfCFG::SetSampleFont() {
  const TStoredFont font = SaverFont(settings_);
  Sample->setFont(ScreenFont(font));
  QPalette palette = Sample->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font.Color));
  Sample->setPalette(palette);
}

// Changes only settings_ and the sample; nothing is stored until OK.
void TfCFG::ApplyFont(const QFont& font, const QColor& color) {
  SetSaverFont(settings_, StoredFontOf(font, color));
  SetSampleFont();
}

// The Font button.
void TfCFG::BitBtn4Click() {
  // Opens with the font and colour now in settings_, so a second visit starts from the last
  // confirmed choice. Leaving it without confirming changes nothing.
  TFontColorDialog dialog(this, FontDialogFont(SaverFont(settings_)), ToQColor(settings_.SsFontColor));
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyFont(dialog.SelectedFont(), dialog.SelectedColor());
}

// The OK button.
void TfCFG::BitBtn1Click() {
  // The numbers are gathered in a copy, so settings_ stays as it was when the save fails and the
  // dialog remains open.
  TSaverSettings written = settings_;
  written.SsInterval = spInterval->value();
  written.SsMovement = TrackBar1->value();
  written.DataLocation = programFolder_;
  if (!SaveSaverSettings(written, *registry_, true)) {
    // The dialog stays open, so the choice is not lost and the user can try again or cancel.
    ShowAppMessage(mkError, tr("The screen saver settings could not be saved.").toStdString() + "\r" + registry_->LastError(), helpFile_, kTopic, this);
    return;
  }
  accept();
}

// The Cancel button.
void TfCFG::BitBtn2Click() { reject(); }

// The help button.
void TfCFG::MMButton4Click() { ShowHelpTopic(helpFile_, kTopic); }

void TfCFG::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace aphora
