// Stored colours to screen colours and back, through the desktop palette.
#include "ui/colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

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
    default: return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor color) {
  const auto value = uint32_t(color);
  if ((value >> 24) == 0xFF) return QGuiApplication::palette().color(SystemRole(int(value & 0xFF)));
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
  return TColor(uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16);
}

TColor ShadeColor(TColor color, int delta) {
  const QColor rgb = ToQColor(color);
  // Kept at 0 below as well as at 255 above: a negative part would spill into its neighbour.
  const auto shade = [delta](int part) { return std::clamp(part + delta, 0, 255); };
  return FromQColor(QColor(shade(rgb.red()), shade(rgb.green()), shade(rgb.blue())));
}

}  // namespace aphora
