// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/dialogs/splash.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include "ui/dialoglook.h"
#include "ui/pictures.h"

namespace aphora {

TfSplash::TfSplash(QWidget* parent, qint64 minimumShowMs)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(SplashPicture()), minimumShowMs_(minimumShowMs) {
  setFixedSize(379, 383);
}

void TfSplash::FormShow() {
  shown_.start();
  CentreOnScreen(this);
}

void TfSplash::FormCloseQuery() {
  // A local event loop rather than a spin on processEvents: the window keeps painting and the
  // program keeps its events, without burning a core while it waits.
  while (shown_.isValid() && shown_.elapsed() <= minimumShowMs_) {
    QEventLoop wait;
    QTimer::singleShot(int(minimumShowMs_ - shown_.elapsed() + 1), &wait, &QEventLoop::quit);
    wait.exec();
  }
}

void TfSplash::showEvent(QShowEvent* event) {
  FormShow();
  QWidget::showEvent(event);
}

void TfSplash::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
}

void TfSplash::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
}

}  // namespace aphora
