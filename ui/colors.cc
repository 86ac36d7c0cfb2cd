// SPDX-License-Identifier: GPL-3.0-or-later
// Stored colours to screen colours and back, through the desktop palette.
#include "ui/colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <utility>

namespace aphora {

namespace {

// The system colour numbers the program's forms use, and the palette role that plays their part.
QPalette::ColorRole SystemRole(int index) {
  switch (index) {
    case 5: return QPalette::Base;               // window background
    case 6: return QPalette::Shadow;             // window frame
    case 8: return QPalette::Text;               // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;            // button face
    case 16: return QPalette::Dark;              // button shadow
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;             // button highlight
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    // Any number not listed above also gets a valid role, so a lookup cannot fail.
    default: return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor color) {
  const auto value = uint32_t(color);
  // A top byte of 0xFF marks a system colour, with its number in the lowest byte: 0xFF000005 gives
  // the palette's Base.
  if ((value >> 24) == 0xFF) return QGuiApplication::palette().color(SystemRole(int(value & 0xFF)));
  // Red sits in the lowest byte, so 0x00FF8000 is red 0, green 128, blue 255.
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The top byte of the result stays 0 and alpha is dropped, so a system colour sent through
// ToQColor and back becomes a fixed colour that no longer follows the palette.
TColor FromQColor(const QColor& color) {
  return TColor(uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16);
}

TColor ShadeColor(TColor color, int delta) {
  const QColor rgb = ToQColor(color);
  // Kept at 0 below as well as at 255 above: a negative part would spill into its neighbour.
  const auto shade = [delta](int part) { return std::clamp(part + delta, 0, 255); };
  return FromQColor(QColor(shade(rgb.red()), shade(rgb.green()), shade(rgb.blue())));
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    // Undoes the sRGB curve first, because the weights below hold only for linear light.
    const auto linear = [](double part) { return part <= 0.04045 ? part / 12.92 : std::pow((part + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // Larger over smaller makes the order of the arguments irrelevant. The 0.05 keeps black from
  // dividing by zero and gives white on black 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& back) {
  if (ContrastRatio(wanted, back) >= kReadableContrast) return wanted;
  const QColor black(0, 0, 0), white(255, 255, 255);
  // The two ratios multiply to 21 for any background, so the better one is at least about 4.58 and
  // passes kReadableContrast.
  return ContrastRatio(black, back) >= ContrastRatio(white, back) ? black : white;
}

QPalette ReadablePalette(QPalette palette) {
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
      {QPalette::Text, QPalette::Base},           {QPalette::Text, QPalette::AlternateBase},
      {QPalette::WindowText, QPalette::Window},   {QPalette::ButtonText, QPalette::Button},
      {QPalette::HighlightedText, QPalette::Highlight},
  };
  // The Disabled group is not visited and keeps its colours.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (const auto& [text, back] : pairs)
      palette.setColor(group, text, ReadableOn(palette.color(group, text), palette.color(group, back)));
  return palette;
}

QColor RowBackground(TColor stored, TColor defaultColor, const QPalette& palette, QPalette::ColorRole role) {
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  // Compares the stored values, before system colours are resolved: two that merely look alike on
  // screen do not match.
  return stored == defaultColor && dark ? palette.color(role) : ToQColor(stored);
}

}  // namespace aphora
