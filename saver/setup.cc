// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's settings dialog.
#include "saver/setup.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

#include "ui/messages.h"
#include "library/saversettings.h"
#include "platform/program.h"
#include "platform/registry.h"
#include "saver/saverstate.h"
#include "saver/scrn.h"
#include "ui/dialoglook.h"
#include "ui/fontcolordialog.h"
#include "ui/quotelook.h"

namespace aphora {

namespace {

// A filled rectangle without outline, in a colour set at creation.
class TShape : public QWidget {
 public:
  TShape(QWidget* parent, QColor color) : QWidget(parent), color_(color) {}

 protected:
  // The temporary painter is destroyed at the end of the statement, so painting has ended before
  // paintEvent returns, as Qt requires.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

// The parent owns the frame and deletes it, as it does the widgets from NewLabel and NewButton.
// Places are fixed pixels in the dialog; no layout moves them.
QFrame* NewFrame(QWidget* parent, QRect place, QFrame::Shadow shadow) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::Panel | shadow);
  frame->setGeometry(place);
  return frame;
}

// A width of 0 in `place` asks for the text's own size, with the left coordinate as the anchor
// that `alignment` refers to. With a text 40 pixels wide, a centred label at 347 starts at 327,
// and a right-aligned one at 458 ends there. A place with a width is used as given.
QLabel* NewLabel(QWidget* parent, const QString& text, QRect place, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(alignment);
  if (place.width() == 0) {
    label->adjustSize();
    place.setSize(label->size());
    // A right-aligned or centred label with no size of its own keeps that side at its place.
    if (alignment & Qt::AlignRight) place.moveRight(place.left());
    else if (alignment & Qt::AlignHCenter) place.moveLeft(place.left() - place.width() / 2);
  }
  label->setGeometry(place);
  return label;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, QRect place, QIcon icon = {}) {
  auto* button = new QPushButton(icon, caption, parent);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one of them, even from another control.
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

}  // namespace

TSetup::TSetup(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(tr("Kivo - Aphora / Screen saver settings"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Set before any child exists: the labels inherit this font, and NewLabel measures their text
  // with it.
  setFont(DialogFont());
  setFixedSize(473, 237);

  NewFrame(this, {8, 8, 53, 174}, QFrame::Sunken);
  Image1 = new TPictureStrip(this, 49, QIcon());
  Image1->setGeometry(10, 10, 49, 170);

  NewFrame(this, {68, 8, 398, 77}, QFrame::Raised);
  Label3 = NewLabel(this, tr("Speed of movement"), {72, 33, 152, 17}, Qt::AlignRight | Qt::AlignVCenter);
  // The three captions follow the slider, which spans 232 to 462: 4 pixels in from its left end,
  // at its middle (232 + 115 = 347) and 4 pixels in from its right end.
  Label2 = NewLabel(this, tr("Still"), {236, 11, 0, 0}, Qt::AlignLeft);
  Label5 = NewLabel(this, tr("Slowish"), {347, 11, 0, 0}, Qt::AlignHCenter);
  Label7 = NewLabel(this, tr("Fast"), {458, 11, 0, 0}, Qt::AlignRight);
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setGeometry(232, 25, 230, 26);
  TrackBar1->setRange(0, 1000);
  TrackBar1->setTickInterval(50);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(50);
  TrackBar1->setTickPosition(QSlider::TicksAbove);
  // This value and the interval's 1 below are what remains when the registry holds none, since
  // ReadSettings starts from the controls.
  TrackBar1->setValue(50);
  Label6 = NewLabel(this, tr("Interval between quotes"), {72, 59, 152, 17}, Qt::AlignRight | Qt::AlignVCenter);
  spInterval = new TSpinEdit(this);
  spInterval->setGeometry(238, 57, 61, 21);
  spInterval->setRange(1, 240);
  spInterval->setWrapping(false);
  spInterval->setValue(1);
  edInterval = spInterval->Edit();
  // Only the inner box is read-only, not the spin box: typing is refused while the arrows still
  // step the value, which stops at 1 and 240.
  edInterval->setReadOnly(true);
  Label4 = NewLabel(this, tr("sec"), {308, 61, 0, 0}, Qt::AlignLeft);
  Label3->setBuddy(TrackBar1);
  Label6->setBuddy(spInterval);
  TrackBar1->setAccessibleDescription(tr("From still to fast"));
  spInterval->setAccessibleDescription(tr("In seconds"));

  NewFrame(this, {68, 90, 398, 91}, QFrame::Sunken);
  Label1 = new QLabel(tr("Sample text"), this);
  Label1->setGeometry(70, 92, 394, 87);
  Label1->setAlignment(Qt::AlignCenter);
  // Without this the label would not paint its background, and the black that ShowSampleFont puts
  // in the palette would not show.
  Label1->setAutoFillBackground(true);

  for (const int y : {192, 196}) {
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // Starts left of the dialog and ends at 477, past its width of 473, so the line's ends are cut
    // off out of sight.
    bevel->setGeometry(-3, y, 480, 2);
  }
  // FormCreate step 5: the button band a shade darker than the dialog.
  Shape1 = new TShape(this, ToQColor(ShadeColor(clBtnFace, -7)));
  Shape1->setGeometry(1, 198, 474, 41);
  // At the bottom of the stack the band covers no sibling, and the buttons created next lie above
  // it.
  Shape1->lower();

  const QStyle* look = style();
  BitBtn3 = NewButton(this, tr("Test"), {8, 206, 75, 25});
  BitBtn4 = NewButton(this, tr("Font size, style and colour"), {96, 206, 197, 25});
  BitBtn1 = NewButton(this, tr("OK"), {307, 206, 75, 25}, look->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn2 = NewButton(this, tr("Cancel"), {391, 206, 75, 25}, look->standardIcon(QStyle::SP_DialogCancelButton));
  connect(BitBtn3, &QPushButton::clicked, this, &TSetup::TestButtonClick);
  connect(BitBtn4, &QPushButton::clicked, this, &TSetup::BitBtn4Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TSetup::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TSetup::BitBtn2Click);

  // FormCreate: the dialog's font replaces the program-wide one, then the registry's values.
  const TSaverSettings dialog = SaverSettingsDefaults(TSaverDefaults::Dialog);
  TSaverSettings& s = SaverSettings;
  SetSaverFont(s, SaverFont(dialog));
  // Needs the slider and the spin box to exist, and the font set just before, which stays when the
  // registry has none. The sample is drawn afterwards, from the result.
  ReadSettings();
  ShowSampleFont();
  CentreOnScreen(this);
}

void TSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TSetup::FormActivate() {
  // A dialog can be shown more than once; reading again then would overwrite what the user has set
  // in the controls.
  if (!FirstActivate) return;
  FirstActivate = false;
  ReadSettings();
}

void TSetup::ReadSettings() {
  // The controls hold the interval and the speed; the registry's values, when present, replace them.
  TSaverSettings read = SaverSettings;
  // With 1 and 50 in the controls and only an interval of 30 in the registry, the controls end at
  // 30 and 50.
  read.SsInterval = spInterval->value();
  read.SsMovement = TrackBar1->value();
  TRegistry registry;
  LoadSaverSettings(read, registry);
  // The controls clamp to their ranges: an interval of 500 would show as 240, and be saved as 240
  // later.
  spInterval->setValue(read.SsInterval);
  TrackBar1->setValue(read.SsMovement);
  // The shared interval and speed keep their old values; only CopyToSettings moves the controls'
  // values there, on Test or OK. The rest of what was read, such as the font, takes effect now.
  read.SsInterval = SaverSettings.SsInterval;
  read.SsMovement = SaverSettings.SsMovement;
  SaverSettings = read;
}

// Saves a copy of SaverSettings with the controls' interval and speed, leaving the shared values
// alone. A failure is only shown, not returned, so the callers carry on.
void TSetup::WriteSettings() {
  TSaverSettings written = SaverSettings;
  written.SsInterval = spInterval->value();
  written.SsMovement = TrackBar1->value();
  TRegistry registry;
  // "DataLocation" is the manager's to write. A choice that could not be kept is said, not lost
  // without a word.
  if (!SaveSaverSettings(written, registry, false))
    ShowAppMessage(mkError, tr("The screen saver settings could not be saved.").toStdString() + "\r" + registry.LastError(), HelpFolder(),
                   "Using Aphora Screen Saver\\Display settings.htm");
}

void TSetup::ShowSampleFont() {
  const TSaverSettings& s = SaverSettings;
  Label1->setFont(ScreenFont(SaverFont(s)));
  QPalette sample = Label1->palette();
  sample.setColor(QPalette::Window, Qt::black);
  sample.setColor(QPalette::WindowText, ToQColor(s.SsFontColor));
  Label1->setPalette(sample);
}

// The Font size, style and colour button.
void TSetup::BitBtn4Click() {
  TSaverSettings& s = SaverSettings;
  QFont font = ScreenFont(SaverFont(s));
  QColor color = ToQColor(s.SsFontColor);
  if (ChooseFont) {
    // `font` and `color` are local copies, so a cancelled choice leaves SaverSettings and the
    // sample as they were.
    if (!ChooseFont(font, color)) return;
  } else {
    TFontColorDialog dialog(this, font, color);
    if (dialog.exec() != QDialog::Accepted) return;
    font = dialog.SelectedFont();
    color = dialog.SelectedColor();
  }
  // The font was converted by ScreenFont for choosing, so it goes back through StoredFontOf. The
  // registry gets it only with the next WriteSettings.
  SetSaverFont(s, StoredFontOf(font, color));
  ShowSampleFont();
}

void TSetup::CopyToSettings() {
  // The sample always shows the font of SaverSettings, so only the interval and the speed move.
  SaverSettings.SsInterval = spInterval->value();
  SaverSettings.SsMovement = TrackBar1->value();
}

// The OK button.
void TSetup::BitBtn1Click() {
  CopyToSettings();
  WriteSettings();
  accept();
}

// The Cancel button.
void TSetup::BitBtn2Click() { reject(); }

// Runs the display inside a local event loop and returns once it has closed. The settings are
// copied and written before the display is created, and TestMode stays set until the inner block
// has destroyed it.
void TSetup::TestButtonClick() {
  CopyToSettings();
  WriteSettings();
  TestMode = true;
  {
    TScrn display;
    QEventLoop loop;
    // Set before show(), so that a close at any later moment is noticed.
    display.OnClosed = [&loop] { loop.quit(); };
    // Modality must be set before the window is shown; it keeps the dialog from taking input while
    // the loop runs.
    display.setWindowModality(Qt::ApplicationModal);
    display.show();
    if (OnTestShown) OnTestShown(display);
    // If the display has already closed, for instance from within OnTestShown, its quit() came
    // before the loop started and would be lost, leaving exec() waiting for good.
    if (display.isVisible()) loop.exec();
  }
  activateWindow();
  TestMode = false;
}

}  // namespace aphora
