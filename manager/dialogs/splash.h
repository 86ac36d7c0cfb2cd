// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window, TfSplash: the program's picture while it starts. It stays up for at least two
// seconds after it was shown, so that a quick start-up does not merely flash it.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace aphora {

class TfSplash : public QWidget {
 public:
  static constexpr qint64 kMinimumShowMs = 2000;

  // `minimumShowMs` is the program's two seconds; tests wait less.
  explicit TfSplash(QWidget* parent = nullptr, qint64 minimumShowMs = kMinimumShowMs);

  // Records when the window was shown.
  void FormShow();
  // Keeps the program's events flowing until more than the minimum time has passed since the window
  // was shown; returns at once for a window never shown or shown long enough. Every close request
  // (close(), the start-up's end) goes through it.
  void FormCloseQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  qint64 minimumShowMs_;
  QElapsedTimer shown_;
};

}  // namespace aphora
