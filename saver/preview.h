// SPDX-License-Identifier: GPL-3.0-or-later
// RunPreview: the screen saver's small animation in a preview window that another program owns
// (its X11 window id on the command line): the program's icon on white, moving one pixel
// diagonally about every 10 ms and bouncing off the edges, until that window is no longer visible.
#pragma once

#include <QImage>
#include <QWidget>

namespace aphora {

// The icon's path in a W x H preview (W and H one more than the window's size, as the Windows
// rectangle counts them): it starts at the middle and turns back at 0 and at W - 33 (H - 33).
struct TPreviewBounce {
  int W = 0, H = 0;
  int X = 0, Y = 0;
  int DX = 1, DY = 1;

  void Start(int w, int h);
  void Step();
};

// The preview's surface inside the foreign window: each frame is drawn off-screen and copied whole.
class TPreview : public QWidget {
 public:
  TPreview(unsigned long window, int width, int height);
  // Draws the next frame and moves the icon on.
  void Frame();
  const QImage& Work() const { return work_; }
  TPreviewBounce Bounce;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage background_;
  QImage work_;
  QPixmap icon_;
};

// Runs the preview in the window; returns the process's exit code. A window that does not exist
// is said in a message and ends the preview at once; one that exists waits until it is shown.
int RunPreview(unsigned long window);

}  // namespace aphora
