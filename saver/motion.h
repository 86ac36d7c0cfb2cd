// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the display that need no window: where the picture starts and how it bounces, how
// many movement steps fit in the time a frame took, which mouse moves end the show, and which
// quotation the next tick shows.
#pragma once

#include <cstdint>
#include <functional>

namespace aphora {

// Random(n): a uniformly drawn integer with 0 <= r < n; 0 when n <= 0.
using TRandom = std::function<int(int)>;
// Random numbers from a generator seeded from the clock.
TRandom ClockSeededRandom();

// The speed value moves the picture by SsMovement / 10000 pixels a step; the steps come at this
// nominal rate, so the value is also the speed in pixels a second.
inline constexpr double kStepsPerSecond = 10000.0;
// The picture's size in device-independent pixels.
inline constexpr int kPictureWidth = 475;
inline constexpr int kPictureHeight = 300;
// The size the bounce assumes for the picture in both directions, on screens that have room for it.
inline constexpr double kBoxSize = 480.0;

struct TMotion {
  int32_t ScreenW = 0;
  int32_t ScreenH = 0;
  double PosX = 52;  // the picture's design place, until the show starts
  double PosY = 100;
  double StepX = 0;
  double StepY = 0;
  double BoxW = kBoxSize;
  double BoxH = kBoxSize;

  // Picks the start in the left half of the screen, the speed and one of the four diagonal
  // directions. The bounce assumes the 480-pixel box in each direction where the screen has room
  // for it (962 pixels wide, 481 high) and the picture (`pictureW` x `pictureH`) is not larger;
  // elsewhere it bounces the picture at its own size, with the start anywhere it fits, so the
  // picture stays on the screen.
  void Start(int screenW, int screenH, int32_t movement, int pictureW, int pictureH, const TRandom& random);
  // The picture changed its size during the show: the bounce takes the new size, and a picture
  // that now reaches past an edge is moved back inside; speed and direction stay.
  void Refit(int pictureW, int pictureH);
  // One step: turn back at the edges, then move.
  void MoveStep();
  int Left() const { return int(PosX); }  // truncated toward zero
  int Top() const { return int(PosY); }
  bool Still() const { return StepX == 0 && StepY == 0; }
  bool Started() const { return ScreenW > 0; }

 private:
  void FitBox(int pictureW, int pictureH);
  void FitSteps();
};

// Turns the time frames take into whole movement steps, carrying the fraction to the next frame.
// A long pause (the machine suspended) counts as at most one second.
class TStepClock {
 public:
  int64_t Steps(double elapsedSeconds);

 private:
  double pending_ = 0;
};

// The mouse rule of the display: the first move only sets the reference; a move ends the show only
// when it lies more than 2 pixels from the reference in x and also in y; moves after a password
// check are skipped while `mouseSkip` counts down.
struct TMouseRule {
  int32_t LastMouseX = -1;
  int32_t LastMouseY = -1;

  void Reset() { LastMouseX = LastMouseY = -1; }
  // True when the move asks the show to end.
  bool Moved(int x, int y, int32_t& mouseSkip);
};

// The record the timer shows next: `nextRecNo` is raised past it, and wraps to 1 after the last.
// 0 when the store has no records.
int64_t TakeRecNo(int64_t& nextRecNo, int64_t recordCount);

}  // namespace aphora
