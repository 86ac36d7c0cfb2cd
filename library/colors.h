// Colours as the stored settings and author files keep them: Windows colour values, red in the low
// byte, then green, then blue. A value with the high byte 0xFF names a system colour (the button
// face, the window background, ...), which stands for the desktop palette's current colour.
#pragma once

#include <QColor>
#include <cstdint>

namespace aphora {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clBtnFace = TColor(0xFF00000F);

// The red, green and blue of a colour, with system colours resolved through the palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Adds `delta` to each of red, green and blue, keeping each within 0 to 255.
TColor ShadeColor(TColor color, int delta);

}  // namespace aphora
