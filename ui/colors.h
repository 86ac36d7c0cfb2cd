// Stored colours (library/colors.h) as the screen shows them, system colours resolved through the
// desktop palette.
#pragma once

#include <QColor>

#include "library/colors.h"

namespace aphora {

// The red, green and blue of a colour, with system colours resolved through the palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Adds `delta` to each of red, green and blue, keeping each within 0 to 255.
TColor ShadeColor(TColor color, int delta);

}  // namespace aphora
