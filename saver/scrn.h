// SPDX-License-Identifier: GPL-3.0-or-later
// TScrn, the screen saver's display: a black, borderless window over every screen in which the
// picked quotations, one after another, drift as a picture of word-wrapped text, 475 pixels wide
// and at least 300 high. The picture grows to hold the whole quotation and its author, and the font
// steps down when even the screen cannot hold it: a quotation is never cut. The window holds the
// keyboard and the pointer and stays above every other window. Any key, mouse button or clear
// mouse movement asks the show to end (TryClose), through the password check when one is in use.
//
// Embedded in a window of XScreenSaver instead, it draws the same show into that window at its
// size, and takes no input: XScreenSaver ends it, and owns locking and passwords. It ends with the
// window, and shows no dialog there: a fault is one line on the error output and a notice in the
// window.
#pragma once

#include <QCoreApplication>

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/kivotable.h"
#include "saver/motion.h"
#include "platform/x11window.h"

class QLabel;
class QTimer;

namespace aphora {

// The picture: a bitmap 475 device-independent pixels wide, drawn whole, scaled down only when the
// place it shows in is smaller.
class TPictureBox : public QWidget {
 public:
  explicit TPictureBox(QWidget* parent);
  QImage Bitmap;
  QRect TextBounds;  // where the text lies in the bitmap, in device-independent pixels

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The font and the picture's height that show `text` whole, `kPictureWidth` wide, in a place
// `roomHeight` high: the picture grows from its 300 pixels to hold the text, and the font steps
// down (to 6 pixels at the least) while even the room cannot hold it.
struct TPictureFit {
  QFont Font;
  int Height = 0;
};
TPictureFit FitPicture(QFont font, const QString& text, int roomHeight);

// The notices a host's window shows instead of a dialog.
inline constexpr const char* kNoQuotationsText = QT_TRANSLATE_NOOP("TScrn", "No quotations to show");
inline constexpr const char* kUnreadableText = "The quotations cannot be read";

class TScrn : public QWidget {
 public:
  // `embedIn`: the X11 window to draw the show into; 0 for a full-screen window of its own.
  explicit TScrn(unsigned long embedIn = 0, QWidget* parent = nullptr);
  ~TScrn() override;

  void FormActivate();
  void StartShow();
  void OpenStore();
  void Timer1Timer();
  void RenderText();
  void TryClose();

  QLabel* Label1;  // hidden; its caption is the display text
  TPictureBox* Image321;
  QTimer* Timer1;
  kivo::TKivoTable tt;

  int64_t NextRecNo = 0;
  bool FirstActivate = true;
  TMotion Motion;
  TMouseRule Mouse;
  TRandom Random = ClockSeededRandom();

  // Values given on the command line that override the registry's (XScreenSaver's options).
  std::optional<int32_t> IntervalOverride;
  std::optional<int32_t> SpeedOverride;

  // Called once the window has closed and given the system state back.
  std::function<void()> OnClosed;

  bool Embedded() const { return embedIn_ != 0; }
  // Advances the movement by the time since the last frame and moves the picture.
  void FrameTick();
  // Milliseconds between two frames at the current speed: a frame at most every 1/60 s, and no
  // more often than the picture can move a whole pixel.
  int FrameInterval() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormClose();
  void CaptureInput(bool on);
  void TryGrab();
  void PlacePicture();
  void ShowFault(const std::string& error);
  void WatchWindows();
  void X11Events();
  void RaiseAbove();

  unsigned long embedIn_;
  std::unique_ptr<TX11Windows> x11_;  // the host's end, and windows mapped over the show
  QTimer* grabClock_;                 // tries the grabs until the server grants them
  QTimer* frameClock_;
  QElapsedTimer frameTime_;
  TStepClock stepClock_;
  std::vector<std::unique_ptr<QWidget>> covers_;  // black over the other screens
  bool showing_ = false;
  bool grabbed_ = false;
  bool checking_ = false;  // the password check runs
  bool closed_ = false;
};

}  // namespace aphora
