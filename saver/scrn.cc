// The screen saver's display window.
#include "saver/scrn.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/messages.h"
#include "library/layout.h"
#include "library/saverstore.h"
#include "platform/program.h"
#include "platform/registry.h"
#include "platform/saverservices.h"
#include "platform/x11window.h"
#include "saver/saverstate.h"
#include "ui/storedfont.h"

namespace aphora {

namespace {

constexpr const char* kStartText = "Kivo Aphora";
constexpr int kFastestFrameMs = 17;  // 60 frames a second at most

}  // namespace

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse events go on to TScrn underneath, so a move over the picture counts like one over the
  // black.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, size() != QSize(kPictureWidth, kPictureHeight));
  painter.drawImage(rect(), Bitmap);
}

// Builds the window with a black bitmap and stopped timers; the show itself starts with the first
// show event. An embedded window goes without the flags that keep the full-screen one on top and
// away from the window manager.
TScrn::TScrn(unsigned long embedIn, QWidget* parent)
    : QWidget(parent, embedIn ? Qt::FramelessWindowHint
                              : Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                                    Qt::X11BypassWindowManagerHint),
      embedIn_(embedIn) {
  setWindowTitle("AphoraSS");
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // Without tracking, Qt reports moves only while a button is held.
  setMouseTracking(true);

  Label1 = new QLabel(kStartText, this);
  // The label stays hidden, above the window's top edge: it holds the text that RenderText draws.
  Label1->setGeometry(0, -40, 100, 20);
  Label1->hide();

  // FormCreate: the picture's bitmap takes the picture's size.
  Image321 = new TPictureBox(this);
  Image321->setGeometry(52, 100, kPictureWidth, kPictureHeight);
  Image321->Bitmap = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  Image321->Bitmap.fill(Qt::black);

  Timer1 = new QTimer(this);
  connect(Timer1, &QTimer::timeout, this, &TScrn::Timer1Timer);
  frameClock_ = new QTimer(this);
  frameClock_->setTimerType(Qt::PreciseTimer);
  connect(frameClock_, &QTimer::timeout, this, &TScrn::FrameTick);

  if (Embedded()) {
    // Qt reports a foreign window's size as 0 x 0; the X server knows it.
    const TX11Windows x11;
    const TX11Windows::TGeometry size = x11.Geometry(embedIn_);
    // Creates the native window; windowHandle() could be null before that.
    winId();
    if (QWindow* foreign = QWindow::fromWinId(WId(embedIn_))) windowHandle()->setParent(foreign);
    // The X server counts device pixels and Qt logical ones: 800 wide at a ratio of 2 becomes 400.
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    setGeometry(0, 0, std::max(1, int(size.Width / ratio)), std::max(1, int(size.Height / ratio)));
  }
}

TScrn::~TScrn() = default;

void TScrn::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FirstActivate) FormActivate();
}

void TScrn::FormActivate() {
  if (!FirstActivate) return;
  FirstActivate = false;
  if (!Embedded()) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The size must be in place before StartShow, which measures the window.
    if (primary) setGeometry(primary->geometry());
    // The other screens get plain black windows with the same flags and no cursor; only the
    // primary one shows quotations.
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen == primary) continue;
      auto cover = std::make_unique<QWidget>(nullptr, windowFlags());
      cover->setAutoFillBackground(true);
      cover->setPalette(palette());
      cover->setCursor(Qt::BlankCursor);
      cover->setGeometry(screen->geometry());
      cover->show();
      covers_.push_back(std::move(cover));
    }
  }
  try {
    StartShow();
  } catch (const std::exception& error) {
    // A store the engine refuses: say why and end, rather than leave a black screen behind.
    covers_.clear();
    hide();
    ShowAppMessage(mkError, error.what(), HelpFolder(), "Application Dialog Messages\\Messages.htm");
    close();
    return;
  }
  Mouse.Reset();
  // From here on Timer1Timer reports its own errors; during the start they reach the handler
  // above.
  showing_ = true;
  // Started after the store is loaded, so that loading time does not move the picture in the first
  // frame.
  frameTime_.start();
  if (const int interval = FrameInterval(); interval > 0) frameClock_->start(interval);
  if (!Embedded()) {
    SetScreenSaverRunning(true);
    setCursor(Qt::BlankCursor);
    raise();
    activateWindow();
    CaptureInput(true);
  }
  NextRecNo = 0;
}

void TScrn::StartShow() {
  // A test keeps the settings already in SaverSettings. The command line's overrides come after
  // the load, or the registry's values would replace them.
  if (!TestMode) LoadSettings();
  if (IntervalOverride) SaverSettings.SsInterval = *IntervalOverride;
  if (SpeedOverride) SaverSettings.SsMovement = *SpeedOverride;
  OpenStore();

  // A place smaller than the picture (a small XScreenSaver window) gets the picture scaled down.
  const int screenW = width(), screenH = height();
  // The 2 pixels leave a margin for the start position. In a 200 x 150 window the width decides:
  // 198 / 475 gives 0.417, a picture of about 198 x 125.
  const double scale = std::clamp(std::min(double(screenW - 2) / kPictureWidth, double(screenH - 2) / kPictureHeight),
                                  0.05, 1.0);
  Image321->resize(std::max(1, int(kPictureWidth * scale)), std::max(1, int(kPictureHeight * scale)));
  Motion.Start(screenW, screenH, SaverSettings.SsMovement, Image321->width(), Image321->height(), Random);

  Label1->setText(kStartText);
  Timer1->stop();
  // 64 bits, because 2147484 seconds already overflow 32 as milliseconds; the timer's start is
  // capped at INT_MAX.
  const int64_t interval = int64_t(SaverSettings.SsInterval) * 1000;
  Timer1Timer();
  // An interval of 0 (or less) leaves the timer without ticks: the first quotation stays.
  if (interval > 0) Timer1->start(int(std::min<int64_t>(interval, INT_MAX)));
  // Timer1Timer returns without drawing when there is no open store or no record; this draws the
  // start text then.
  RenderText();
  Image321->update();
  PlacePicture();
}

void TScrn::OpenStore() {
  if (tt.Active()) return;
  NextRecNo = 1;
  const std::string path = SaverStorePath(SaverSettings.DataLocation);
  if (!FileExists(path)) return;
  OpenSaverStore(tt, path);
}

void TScrn::Timer1Timer() {
  if (!tt.Active()) return;
  try {
    const int64_t recNo = TakeRecNo(NextRecNo, tt.RecordCount());
    if (recNo == 0) return;
    tt.SetRecNo(recNo);
    const QString text = QString::number(recNo) + ". " + QString::fromStdString(tt.FieldByName("QText").AsString()) +
                         "\r\r---- " + QString::fromStdString(tt.FieldByName("AuthorName").AsString());
    Label1->setText(text);
  } catch (const std::exception& error) {
    if (!showing_) throw;  // the start reports it
    // The windows on top and the input grab would keep the user from seeing and answering the
    // message.
    covers_.clear();
    hide();
    CaptureInput(false);
    ShowAppMessage(mkError, error.what(), HelpFolder(), "Application Dialog Messages\\Messages.htm");
    close();
    return;
  }
  RenderText();
  Image321->update();
}

void TScrn::RenderText() {
  const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
  QImage& bitmap = Image321->Bitmap;
  // The bitmap is held in device pixels: a ratio of 1.5 gives 713 x 450. Painting still uses 475 x
  // 300 coordinates, as the image knows its ratio.
  if (bitmap.devicePixelRatio() != ratio) {
    bitmap = QImage(int(std::ceil(kPictureWidth * ratio)), int(std::ceil(kPictureHeight * ratio)), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);
  }
  bitmap.fill(QColor(0, 0, 0));
  QPainter painter(&bitmap);
  const TSaverSettings& s = SaverSettings;
  painter.setFont(ScreenFont(SaverFont(s)));
  painter.setPen(ToQColor(s.SsFontColor));
  const QRect area(0, 0, kPictureWidth, kPictureHeight);
  painter.setClipRect(area);
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   TextWithLineBreaks(Label1->text().toStdString()));
}

int TScrn::FrameInterval() const {
  if (Motion.Still()) return 0;
  // Both steps have the same size, so X stands for both. The aim is a frame for each pixel moved:
  // 20 pixels a second give about 50 ms, while 500 would give 2 and are held at 17.
  const double pixelsPerSecond = std::abs(Motion.StepX) * kStepsPerSecond;
  return std::clamp(int(1000.0 / pixelsPerSecond), kFastestFrameMs, 1000);
}

void TScrn::FrameTick() {
  const double elapsed = double(frameTime_.nsecsElapsed()) / 1e9;
  frameTime_.restart();
  // A late frame makes up for lost time: 17 ms are about 170 small steps, taken at once before the
  // picture is placed.
  for (int64_t steps = stepClock_.Steps(elapsed); steps > 0; --steps) Motion.MoveStep();
  PlacePicture();
}

void TScrn::PlacePicture() {
  const QPoint place(Motion.Left(), Motion.Top());
  // Moving the picture repaints only its old and its new place.
  if (Image321->pos() != place) Image321->move(place);
}

void TScrn::CaptureInput(bool on) {
  if (Embedded()) return;
  if (on) {
    grabKeyboard();
    grabMouse();
  } else {
    releaseKeyboard();
    releaseMouse();
  }
}

void TScrn::TryClose() {
  if (Embedded() || closed_) return;
  if (SaverMode != TSaverMode::Show || TestMode) {
    close();
    return;
  }
  // The next five moves are passed over, so the pointer's movement around the check does not bring
  // it up again at once.
  MouseSkip = 5;
  // The check may show a window of its own: give it the cursor and the input meanwhile.
  CaptureInput(false);
  setCursor(Qt::ArrowCursor);
  TRegistry registry;
  const bool end = ShowMayEnd(CheckScreenSavePassword(winId(), registry));
  setCursor(Qt::BlankCursor);
  if (end) {
    close();
    return;
  }
  CaptureInput(true);
}

void TScrn::keyPressEvent(QKeyEvent*) { TryClose(); }

void TScrn::mousePressEvent(QMouseEvent*) { TryClose(); }

void TScrn::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  if (!Embedded() && Mouse.Moved(at.x(), at.y(), MouseSkip)) TryClose();
}

void TScrn::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TScrn::FormClose() {
  // Closing can be asked for more than once, but the clean-up and OnClosed must run once.
  if (closed_) return;
  closed_ = true;
  showing_ = false;
  Timer1->stop();
  frameClock_->stop();
  if (!Embedded()) SetScreenSaverRunning(false);
  CaptureInput(false);
  unsetCursor();
  covers_.clear();
  // Comes last, after timers, grabs and covers are released, since the receiver may end the
  // program.
  if (OnClosed) OnClosed();
}

}  // namespace aphora
