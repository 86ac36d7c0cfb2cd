// SPDX-License-Identifier: GPL-3.0-or-later
// The preview animation inside another program's window.
#include "saver/preview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "ui/messages.h"
#include "platform/program.h"
#include "platform/x11window.h"
#include "ui/pictures.h"

namespace aphora {

void TPreviewBounce::Start(int w, int h) {
  W = w;
  H = h;
  X = W / 2 - 16;
  Y = H / 2 - 16;
  DX = DY = 1;
}

void TPreviewBounce::Step() {
  // Turning back at an edge, or beyond it while still heading out, keeps a box that is barely
  // larger than the icon (or smaller) from losing the icon for ever.
  if ((X <= 0 && DX < 0) || (X >= W - 33 && DX > 0)) DX = -DX;
  if ((Y <= 0 && DY < 0) || (Y >= H - 33 && DY > 0)) DY = -DY;
  X += DX;
  Y += DY;
}

TPreview::TPreview(unsigned long window, int width, int height) : QWidget(nullptr, Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  winId();
  if (QWindow* foreign = QWindow::fromWinId(WId(window))) windowHandle()->setParent(foreign);
  setGeometry(0, 0, width, height);
  Bounce.Start(width + 1, height + 1);
  background_ = QImage(Bounce.W, Bounce.H, QImage::Format_RGB32);
  background_.fill(Qt::white);
  work_ = background_;
  icon_ = Picture(TPicture::Program).pixmap(32, 32);
}

void TPreview::Frame() {
  work_ = background_;
  {
    QPainter painter(&work_);
    painter.drawPixmap(Bounce.X, Bounce.Y, icon_);
  }
  repaint();
  Bounce.Step();
}

void TPreview::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, work_); }

int RunPreview(unsigned long window) {
  const TX11Windows x11;
  if (x11.State(window) == TX11Windows::Missing) {
    ShowAppMessage(mkError, QCoreApplication::translate("TPreview", "There is no window %1 to show the preview in.").arg(window).toStdString(),
                   HelpFolder(), "Application Dialog Messages\\Messages.htm");
    return 1;
  }
  // The window may not be shown yet: wait for it, as long as it exists.
  for (;;) {
    const TX11Windows::TState state = x11.State(window);
    if (state == TX11Windows::Missing) return 0;
    if (state == TX11Windows::Viewable) break;
    QThread::msleep(10);
    QApplication::processEvents();
  }
  const TX11Windows::TGeometry size = x11.Geometry(window);
  TPreview preview(window, size.Width, size.Height);
  preview.show();
  QTimer frames;
  frames.setTimerType(Qt::PreciseTimer);
  QObject::connect(&frames, &QTimer::timeout, &preview, [&] {
    if (x11.State(window) != TX11Windows::Viewable) {
      frames.stop();
      QApplication::exit(0);  // quit() would first ask the foreign window to close, which it never does
      return;
    }
    preview.Frame();
  });
  preview.Frame();
  frames.start(10);
  return QApplication::exec();
}

}  // namespace aphora
