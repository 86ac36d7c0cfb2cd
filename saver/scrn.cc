// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's display window.
#include "saver/scrn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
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
#include "ui/quotelook.h"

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
  painter.setRenderHint(QPainter::SmoothPixmapTransform, size() != Bitmap.deviceIndependentSize().toSize());
  painter.drawImage(rect(), Bitmap);
}

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kSmallestFontPixels = 6;

int TextHeight(const QFont& font, const QString& text) {
  return QFontMetrics(font).boundingRect(QRect(0, 0, kPictureWidth, 1 << 24), kTextFlags, text).height();
}

}  // namespace

TPictureFit FitPicture(QFont font, const QString& text, int roomHeight) {
  int height = TextHeight(font, text);
  while (height > roomHeight && font.pixelSize() > kSmallestFontPixels) {
    // The text's height shrinks about with the square of the font's: a first guess close to the
    // fit, then a pixel at a time.
    const int pixels = font.pixelSize();
    const int guess = int(pixels * std::sqrt(double(std::max(roomHeight, 1)) / height));
    font.setPixelSize(std::clamp(guess, kSmallestFontPixels, pixels - 1));
    height = TextHeight(font, text);
  }
  return {font, std::max(kPictureHeight, height)};
}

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
  setMouseTracking(true);

  Label1 = new QLabel(kStartText, this);
  Label1->setGeometry(0, -40, 100, 20);
  Label1->hide();

  // FormCreate: the picture's bitmap takes the picture's size.
  Image321 = new TPictureBox(this);
  Image321->setGeometry(52, 100, kPictureWidth, kPictureHeight);
  Image321->Bitmap = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  Image321->Bitmap.fill(Qt::black);

  Timer1 = new QTimer(this);
  connect(Timer1, &QTimer::timeout, this, &TScrn::Timer1Timer);
  grabClock_ = new QTimer(this);
  grabClock_->setInterval(50);
  connect(grabClock_, &QTimer::timeout, this, &TScrn::TryGrab);
  frameClock_ = new QTimer(this);
  frameClock_->setTimerType(Qt::PreciseTimer);
  connect(frameClock_, &QTimer::timeout, this, &TScrn::FrameTick);

  if (Embedded()) {
    // Qt reports a foreign window's size as 0 x 0; the X server knows it.
    const TX11Windows x11;
    const TX11Windows::TGeometry size = x11.Geometry(embedIn_);
    winId();
    if (QWindow* foreign = QWindow::fromWinId(WId(embedIn_))) windowHandle()->setParent(foreign);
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
    if (primary) setGeometry(primary->geometry());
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
    ShowFault(error.what());
    return;
  }
  Mouse.Reset();
  showing_ = true;
  frameTime_.start();
  if (const int interval = FrameInterval(); interval > 0) frameClock_->start(interval);
  if (!Embedded()) {
    setCursor(Qt::BlankCursor);
    raise();
    activateWindow();
    CaptureInput(true);
  }
  WatchWindows();
  NextRecNo = 0;
}

void TScrn::ShowFault(const std::string& error) {
  if (Embedded()) {
    // The host's window keeps the show's black and font, with a notice in place of the quotations.
    ShowAppMessage(mkError, error, HelpFolder(), "Application Dialog Messages\\Messages.htm");
    Timer1->stop();
    Label1->setText(kUnreadableText);
    return;
  }
  // A store the engine refuses: say why and end, rather than leave a black screen behind.
  covers_.clear();
  hide();
  CaptureInput(false);
  ShowAppMessage(mkError, error, HelpFolder(), "Application Dialog Messages\\Messages.htm");
  close();
}

void TScrn::WatchWindows() {
  // Only an X server has other programs' windows to answer.
  if (QGuiApplication::platformName() != "xcb") return;
  x11_ = std::make_unique<TX11Windows>();
  if (Embedded()) x11_->WatchDestroy(embedIn_);
  else x11_->WatchStacking();
  auto* notifier = new QSocketNotifier(x11_->Descriptor(), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &TScrn::X11Events);
  X11Events();
}

void TScrn::X11Events() {
  if (!x11_ || closed_) return;
  std::vector<unsigned long> own{static_cast<unsigned long>(winId())};
  for (const auto& cover : covers_) own.push_back(static_cast<unsigned long>(cover->winId()));
  const TX11Windows::TEvents events = x11_->ReadEvents(own);
  if (events.Gone && Embedded()) {
    // The host's window is gone, or the server: a show with nowhere to draw ends, as a stock
    // display program does, rather than run on as an orphan.
    FormClose();
    QApplication::exit(0);
    return;
  }
  if (events.Restacked && !Embedded() && !checking_) RaiseAbove();
}

void TScrn::RaiseAbove() {
  // Without a window manager nothing keeps a window on top: a window mapped later lies above it.
  for (const auto& cover : covers_) x11_->Raise(static_cast<unsigned long>(cover->winId()));
  x11_->Raise(static_cast<unsigned long>(winId()));
}

void TScrn::StartShow() {
  if (!TestMode) LoadSettings();
  if (IntervalOverride) SaverSettings.SsInterval = *IntervalOverride;
  if (SpeedOverride) SaverSettings.SsMovement = *SpeedOverride;
  Label1->setText(kStartText);
  Timer1->stop();
  bool fault = false;
  try {
    OpenStore();
  } catch (const std::exception& error) {
    if (!Embedded()) throw;
    ShowFault(error.what());
    fault = true;
  }
  if (!fault) {
    Timer1Timer();
    if (Embedded() && Label1->text() == kStartText) {
      ShowAppMessage(mkInformation,
                     (tt.Active() ? QCoreApplication::translate("TScrn", "%1: the store %2 holds none")
                                  : QCoreApplication::translate("TScrn", "%1: there is no store %2"))
                         .arg(QCoreApplication::translate("TScrn", kNoQuotationsText),
                              QString::fromStdString(SaverStorePath(SaverSettings.DataLocation)))
                         .toStdString(),
                     HelpFolder(), "Application Dialog Messages\\Messages.htm");
      Label1->setText(QCoreApplication::translate("TScrn", kNoQuotationsText));
    }
    const int64_t interval = int64_t(SaverSettings.SsInterval) * 1000;
    // An interval of 0 (or less) leaves the timer without ticks: the first quotation stays.
    if (interval > 0 && Label1->text() != kUnreadableText) Timer1->start(int(std::min<int64_t>(interval, INT_MAX)));
  }
  RenderText();
  Motion.Start(width(), height(), SaverSettings.SsMovement, Image321->width(), Image321->height(), Random);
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
    if (!showing_ && !Embedded()) throw;  // the start reports it
    ShowFault(error.what());
    if (!Embedded()) return;
  }
  RenderText();
  Image321->update();
}

void TScrn::RenderText() {
  const TSaverSettings& settings = SaverSettings;
  const QString text = TextWithLineBreaks(Label1->text().toStdString());
  // A place narrower than the picture (a small XScreenSaver window) gets it scaled down; the text
  // then has the place's height at that scale.
  const int placeW = width(), placeH = height();
  const double widthScale = std::clamp(double(placeW - 2) / kPictureWidth, 0.05, 1.0);
  const TPictureFit fit = FitPicture(ScreenFont(SaverFont(settings)), text, int((placeH - 2) / widthScale));
  const double scale = std::clamp(std::min(widthScale, double(placeH - 2) / fit.Height), 0.05, 1.0);
  Image321->resize(std::max(1, int(kPictureWidth * scale)), std::max(1, int(fit.Height * scale)));

  const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
  QImage& bitmap = Image321->Bitmap;
  if (bitmap.devicePixelRatio() != ratio || bitmap.deviceIndependentSize().toSize() != QSize(kPictureWidth, fit.Height)) {
    bitmap = QImage(int(std::ceil(kPictureWidth * ratio)), int(std::ceil(fit.Height * ratio)), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);
  }
  bitmap.fill(QColor(0, 0, 0));
  QPainter painter(&bitmap);
  painter.setFont(fit.Font);
  painter.setPen(ToQColor(settings.SsFontColor));
  const QRect area(0, 0, kPictureWidth, fit.Height);
  painter.setClipRect(area);
  painter.drawText(area, kTextFlags, text, &Image321->TextBounds);
  if (Motion.Started()) {
    Motion.Refit(Image321->width(), Image321->height());
    PlacePicture();
  }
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
    // The server grants a grab only to a viewable window, and refuses it while another program
    // holds one: try until it is granted.
    if (QGuiApplication::platformName() == "xcb") {
      TryGrab();
      if (!grabbed_) grabClock_->start();
    }
  } else {
    grabClock_->stop();
    grabbed_ = false;
    releaseKeyboard();
    releaseMouse();
  }
}

void TScrn::TryGrab() {
  QWindow* window = windowHandle();
  if (!window || !window->isExposed()) return;
  const bool keyboard = window->setKeyboardGrabEnabled(true);
  const bool pointer = window->setMouseGrabEnabled(true);
  grabbed_ = keyboard && pointer;
  if (grabbed_) grabClock_->stop();
}

void TScrn::TryClose() {
  if (Embedded() || closed_) return;
  if (SaverMode != TSaverMode::Show || TestMode) {
    close();
    return;
  }
  MouseSkip = 5;
  // The check may show a window of its own: give it the cursor and the input meanwhile.
  CaptureInput(false);
  setCursor(Qt::ArrowCursor);
  TRegistry registry;
  checking_ = true;  // the check's own window must not go under the show
  const bool end = ShowMayEnd(CheckScreenSavePassword(winId(), registry));
  checking_ = false;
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
  if (closed_) return;
  closed_ = true;
  showing_ = false;
  Timer1->stop();
  frameClock_->stop();
  x11_.reset();
  CaptureInput(false);
  unsetCursor();
  covers_.clear();
  if (OnClosed) OnClosed();
}

}  // namespace aphora
