// SPDX-License-Identifier: GPL-3.0-or-later
// The display's rules that need no window.
#include "saver/motion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace aphora {

TRandom ClockSeededRandom() {
  auto generator = std::make_shared<std::mt19937>(
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Copies of the returned function share one generator, so they continue a single sequence
  // instead of repeating it.
  return [generator](int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

void TMotion::FitBox(int pictureW, int pictureH) {
  BoxW = ScreenW >= 962 && pictureW <= kBoxSize ? kBoxSize : pictureW;
  BoxH = ScreenH >= 481 && pictureH <= kBoxSize ? kBoxSize : pictureH;
}

// A step of at most half the room the box has keeps every bounce on the screen; only a wild speed
// (a hand-edited registry, a stray --speed) is larger, and it would throw the picture off the screen
// at every other step.
void TMotion::FitSteps() {
  const auto fit = [](double step, double room) {
    const double most = std::max(1.0, room / 2);
    return std::clamp(step, -most, most);
  };
  StepX = fit(StepX, ScreenW - BoxW);
  StepY = fit(StepY, ScreenH - BoxH);
}

void TMotion::Start(int screenW, int screenH, int32_t movement, int pictureW, int pictureH, const TRandom& random) {
  ScreenW = screenW;
  ScreenH = screenH;
  FitBox(pictureW, pictureH);
  PosX = BoxW == kBoxSize ? random(screenW / 2 - 481) + 1 : random(screenW - pictureW - 1) + 1;
  PosY = random(screenH - int(BoxH) - 1) + 1;
  StepX = StepY = movement != 0 ? movement / 10000.0 : 0.0;
  if (random(2) == 0) StepX = -StepX;
  if (random(2) == 0) StepY = -StepY;
  FitSteps();
}

void TMotion::Refit(int pictureW, int pictureH) {
  FitBox(pictureW, pictureH);
  FitSteps();
  PosX = std::clamp(PosX, 1.0, std::max(1.0, ScreenW - BoxW - 1));
  PosY = std::clamp(PosY, 1.0, std::max(1.0, ScreenH - BoxH - 1));
}

void TMotion::MoveStep() {
  if (PosX + StepX <= 0 || PosX + BoxW + StepX >= ScreenW) StepX = -StepX;
  if (PosY + StepY <= 0 || PosY + BoxH + StepY >= ScreenH) StepY = -StepY;
  PosX += StepX;
  PosY += StepY;
}

int64_t TStepClock::Steps(double elapsedSeconds) {
  // 0.01234 s makes 123.4 steps: 123 are returned and 0.4 waits for the next frame.
  pending_ += std::clamp(elapsedSeconds, 0.0, 1.0) * kStepsPerSecond;
  const double whole = std::floor(pending_);
  pending_ -= whole;
  return int64_t(whole);
}

bool TMouseRule::Moved(int x, int y, int32_t& mouseSkip) {
  if (mouseSkip > 0) {
    --mouseSkip;
    return false;
  }
  if (LastMouseX == -1 && LastMouseY == -1) {
    LastMouseX = x;
    LastMouseY = y;
    return false;
  }
  // The reference stays put after a small move, so slow drift adds up: from (100, 100), (103, 102)
  // does not count but (103, 103) does.
  if (std::abs(x - LastMouseX) > 2 && std::abs(y - LastMouseY) > 2) {
    LastMouseX = x;
    LastMouseY = y;
    return true;
  }
  return false;
}

int64_t TakeRecNo(int64_t& nextRecNo, int64_t recordCount) {
  if (recordCount < 1) return 0;
  // With 3 records, returning 3 leaves 4 behind, which wraps to 1 on the next call; a store that
  // has shrunk is covered the same way.
  if (nextRecNo < 1 || recordCount < nextRecNo) nextRecNo = 1;
  return nextRecNo++;
}

}  // namespace aphora
