// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as the stored settings and author files keep them: Windows colour values, red in the low
// byte, then green, then blue. A value with the high byte 0xFF names a system colour (the button
// face, the window background, ...), which stands for the desktop palette's current colour; the
// screen colours they stand for are ui/colors.h's, since the palette belongs to the desktop.
#pragma once

#include <cstdint>

namespace aphora {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clBtnFace = TColor(0xFF00000F);

}  // namespace aphora
