// SPDX-License-Identifier: GPL-3.0-or-later
// The look the programs' dialogs share, the message dialog included: Verdana with a character
// height of 11 pixels, a picture strip down the left side, and a footer band shaded from the button
// face with a small help button at its left end and the dialog's buttons at its right.
#pragma once

#include <QCoreApplication>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>

#include "ui/colors.h"
#include "ui/pictures.h"

namespace aphora {

// Verdana at a character height of `pixels`.
inline QFont VerdanaFont(int pixels) {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(pixels);
  return font;
}

inline QFont DialogFont() { return VerdanaFont(11); }

// The colour of a footer band: the current button face darkened by `shade` (-9 for most dialogs).
inline QColor FooterShade(int shade = -9) { return ToQColor(ShadeColor(clBtnFace, shade)); }

// The band behind a dialog's buttons. It paints itself from the current button face, so a change
// of the desktop palette reaches it as it reaches the message dialog's footer.
class TFooterBand : public QWidget {
 public:
  static constexpr int kHeight = 44;

  // `shade` darkens the button face for the band: -9 for most dialogs, as the message dialog has it.
  explicit TFooterBand(QWidget* parent, int shade = -9) : QWidget(parent), shade_(shade) {
    setFixedHeight(kHeight);
    Buttons = new QHBoxLayout(this);
    Buttons->setContentsMargins(8, 8, 12, 8);
    Buttons->setSpacing(8);
  }

  QColor Shade() const { return FooterShade(shade_); }

  QHBoxLayout* Buttons;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Shade());
    painter.setPen(Shade().darker(115));
    painter.drawLine(0, 0, width(), 0);
  }

 private:
  int shade_;
};

// The strip of colour down a dialog's left side, with the dialog's picture near its top: the given
// icon when there is one, a large quotation mark otherwise.
class TPictureStrip : public QWidget {
 public:
  TPictureStrip(QWidget* parent, int width, QIcon icon) : QWidget(parent), icon_(std::move(icon)) {
    setFixedWidth(width);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x2B, 0x3F, 0x66));
    gradient.setColorAt(1, QColor(0x4F, 0x74, 0xA8));
    painter.fillRect(rect(), gradient);
    const QRect place(0, 14, width(), width() - 20);
    if (!icon_.isNull()) {
      // The picture in white, as the quotation mark is: a line drawing in the desktop's text colour
      // would all but vanish on the dark gradient.
      const QRect picture = place.adjusted(14, 0, -14, -14);
      QPixmap glyph = icon_.pixmap(picture.size(), devicePixelRatio());
      QPainter tint(&glyph);
      tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
      tint.fillRect(glyph.rect(), QColor(255, 255, 255, 230));
      tint.end();
      painter.drawPixmap(picture.topLeft(), glyph);
      return;
    }
    QFont mark(QStringLiteral("DejaVu Serif"));
    mark.setPixelSize(width() * 3 / 2);
    mark.setBold(true);
    painter.setFont(mark);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(place, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("\u201C"));
  }

 private:
  QIcon icon_;
};

// A panel of a status bar. A text too long for it loses its middle, so that a path keeps both the
// folder it starts with and the file it ends with; the panel never widens its window.
class TStatusPanel : public QLabel {
 public:
  using QLabel::QLabel;
  QString ShownText() const { return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()); }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
  }
};

// The small help button at a footer's left end. Tab reaches it, and F1 anywhere in its window
// presses it, so the window's own page is one key away.
inline QToolButton* NewHelpButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setFixedSize(26, 26);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  button->setShortcut(QKeySequence::HelpContents);
  const QIcon help = Picture(TPicture::Help);
  if (help.isNull()) button->setText(QStringLiteral("?"));
  else button->setIcon(help);
  button->setToolTip(QCoreApplication::translate("TDialogLook", "Help"));
  button->setAccessibleName(button->toolTip());
  button->setAccessibleDescription(QCoreApplication::translate("TDialogLook", "Opens the help page of this window"));
  return button;
}

// A footer button. None is a default button: Enter and Esc do what each dialog says, nothing more.
inline QPushButton* NewFooterButton(QWidget* parent, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(false);
  button->setMinimumSize(84, 26);
  return button;
}

// The buttons of a dialog's footer: help at the left, the two closing buttons at the right.
struct TFooterButtons {
  QToolButton* Help;
  QPushButton* Accept;
  QPushButton* Reject;
};

// A dialog's picture strip on the left and its content beside it, edge to edge.
inline QHBoxLayout* BesideStrip(QWidget* strip, QLayout* content) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(strip);
  row->addLayout(content, 1);
  return row;
}

// Lays the dialog out as its content over the footer band, and gives the footer's buttons.
inline TFooterButtons LayOutWithFooter(QWidget* dialog, QLayout* content, const QString& acceptCaption,
                                       const QString& rejectCaption, int shade = -9) {
  auto* footer = new TFooterBand(dialog, shade);
  const TFooterButtons buttons{NewHelpButton(footer), NewFooterButton(footer, acceptCaption),
                               NewFooterButton(footer, rejectCaption)};
  footer->Buttons->addWidget(buttons.Help);
  footer->Buttons->addStretch(1);
  footer->Buttons->addWidget(buttons.Accept);
  footer->Buttons->addWidget(buttons.Reject);
  auto* root = new QVBoxLayout(dialog);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addLayout(content, 1);
  root->addWidget(footer);
  return buttons;
}

// The part of the desktop a window may take: its screen less the panels and task bars.
inline QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Centres the window with its frame on its screen. Before the desktop has framed a window its frame
// is not known; the frame of a window already on screen stands in, as the desktop draws the same.
inline void CentreOnScreen(QWidget* window) {
  QRect frame = window->frameGeometry();
  QPoint inside;  // from the frame's corner to the point a move of a window not yet framed places
  const QWidget* framed = nullptr;
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && other->frameGeometry() != other->geometry()) framed = other;
  if (frame == window->geometry() && framed) {
    const QRect outer = framed->frameGeometry(), inner = framed->geometry();
    frame.adjust(outer.left() - inner.left(), outer.top() - inner.top(), outer.right() - inner.right(),
                 outer.bottom() - inner.bottom());
    inside = inner.topLeft() - outer.topLeft();
  }
  frame.moveCenter(AvailableArea(window).center());
  window->move(frame.topLeft() + inside);
}

// A stored length (a pane, a column width) fitted to what can show: from 0 to `limit`. The
// registry is a text file anyone can edit; a wild value must not make a window of gigapixels.
inline int FitLength(int value, int limit) { return std::clamp(value, 0, std::max(0, limit)); }

template <size_t N>
std::array<int32_t, N> FitLengths(std::array<int32_t, N> values, int limit) {
  for (int32_t& value : values) value = FitLength(value, limit);
  return values;
}

// A stored size fitted to the available area, frame included, and at least one pixel.
inline QSize FitSize(const QWidget* window, int width, int height) {
  const QRect area = AvailableArea(window);
  const QSize frame = window->frameGeometry().size() - window->size();
  return {std::clamp(width, 1, std::max(1, area.width() - frame.width())),
          std::clamp(height, 1, std::max(1, area.height() - frame.height()))};
}

// Moves the window's frame of `frame` pixels to a place, shifted so that the whole frame lies on
// the available area.
inline void PlaceFrame(QWidget* window, int left, int top, QSize frame) {
  const QRect area = AvailableArea(window);
  const auto fit = [](int value, int low, int length, int room) {
    return int(std::clamp<int64_t>(value, low, std::max<int64_t>(low, int64_t(low) + room - length)));
  };
  window->move(fit(left, area.left(), frame.width(), area.width()), fit(top, area.top(), frame.height(), area.height()));
}

// Moves the window's frame to a stored place, shifted so that the whole window lies on the
// available area: a place stored on a larger or a second screen leaves no button out of reach.
inline void RestorePlace(QWidget* window, int left, int top) {
  PlaceFrame(window, left, top, window->frameGeometry().size());
}

// The frame the window manager draws is known only once a window shows: then a window whose frame
// does not fit the available area is made smaller and moved onto it. A maximised window is the
// window manager's to place.
inline void KeepOnScreen(QWidget* window) {
  if (window->isMaximized() || window->isFullScreen()) return;
  const QRect area = AvailableArea(window);
  const QRect frame = window->frameGeometry();
  const QSize margins = frame.size() - window->size();
  const QSize fitted(std::max(1, std::min(window->width(), area.width() - margins.width())),
                     std::max(1, std::min(window->height(), area.height() - margins.height())));
  if (fitted != window->size()) {
    if (window->minimumSize() == window->maximumSize()) window->setFixedSize(fitted);
    else window->resize(fitted);
  }
  PlaceFrame(window, frame.x(), frame.y(), fitted + margins);
}

// Stored bounds, fitted to the available area as FitSize and RestorePlace do.
inline void RestoreBounds(QWidget* window, int left, int top, int width, int height) {
  window->resize(FitSize(window, width, height));
  RestorePlace(window, left, top);
}

}  // namespace aphora
