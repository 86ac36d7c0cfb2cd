// TScrn, the screen saver's display: a black, borderless window over every screen in which the
// picked quotations, one after another, drift as a 475 x 300 picture of word-wrapped text. Any key,
// mouse button or clear mouse movement asks the show to end (TryClose), through the password check
// when one is in use.
//
// Embedded in a window of XScreenSaver instead, it draws the same show into that window at its
// size, and takes no input: XScreenSaver ends it, and owns locking and passwords.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/kivotable.h"
#include "saver/motion.h"

class QLabel;
class QTimer;

namespace aphora {

// The picture: a bitmap of 475 x 300 device-independent pixels, drawn whole, scaled down only when
// the place it shows in is smaller.
class TPictureBox : public QWidget {
 public:
  explicit TPictureBox(QWidget* parent);
  QImage Bitmap;

 protected:
  void paintEvent(QPaintEvent*) override;
};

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
  void PlacePicture();

  unsigned long embedIn_;
  QTimer* frameClock_;
  QElapsedTimer frameTime_;
  TStepClock stepClock_;
  std::vector<std::unique_ptr<QWidget>> covers_;  // black over the other screens
  bool showing_ = false;
  bool closed_ = false;
};

}  // namespace aphora
