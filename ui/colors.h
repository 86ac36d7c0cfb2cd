// SPDX-License-Identifier: GPL-3.0-or-later
// Stored colours (library/colors.h) as the screen shows them, system colours resolved through the
// desktop palette.
#pragma once

#include <QColor>
#include <QPalette>

#include "library/colors.h"

namespace aphora {

// The red, green and blue of a colour, with system colours resolved through the palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Adds `delta` to each of red, green and blue, keeping each within 0 to 255.
TColor ShadeColor(TColor color, int delta);

// How far apart two colours read, from 1 (the same) to 21 (black and white), measured on their
// relative luminance as the accessibility guidelines do; text reads at 4.5 and above.
double ContrastRatio(const QColor& a, const QColor& b);
inline constexpr double kReadableContrast = 4.5;
// `wanted` when it reads on `back`, else black or white, whichever reads better there.
QColor ReadableOn(const QColor& wanted, const QColor& back);
// The palette with every text colour readable on the background it is drawn on (text on base and
// window, highlighted text on the highlight, in each colour group): a desktop's colour scheme, a
// dark one especially, does not always give that.
QPalette ReadablePalette(QPalette palette);
// The background of grid rows stored as `stored`: a stored default (`defaultColor`, chosen for
// light desktops) follows the palette's `role` when the palette is dark; a colour the user chose is kept.
QColor RowBackground(TColor stored, TColor defaultColor, const QPalette& palette, QPalette::ColorRole role);

}  // namespace aphora
