// Fonts as the files and settings keep them (a face name, a height in the Windows convention, four
// styles and a colour) and the screen fonts they stand for. The quote grid, the screen saver's
// settings and its display all go through here, so one stored font looks the same everywhere.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>

#include "ui/colors.h"

namespace aphora {

struct TSaverSettings;

// Size is the stored height: negative for the character height in pixels, positive for the height
// of the whole character cell, 0 for the default of 11-pixel characters.
struct TStoredFont {
  std::string Name;  // "" stands for Verdana
  TColor Color = clBlack;
  int64_t Size = -11;
  bool Bold = false;
  bool Under = false;
  bool Strike = false;
  bool Italic = false;

  bool operator==(const TStoredFont&) const = default;
};

// The screen font of a stored font; sizes are in device-independent pixels.
QFont ScreenFont(const TStoredFont& font);
// What a font chosen in the font dialog stores: its character height in pixels as a negative size.
TStoredFont StoredFontOf(const QFont& font, const QColor& color);

// The screen saver's font as its "Ss…" settings keep it, and those settings set to a font.
TStoredFont SaverFont(const TSaverSettings& settings);
void SetSaverFont(TSaverSettings& settings, const TStoredFont& font);

// A stored text for drawing: CR LF, and CR or LF alone, each break a line.
QString TextWithLineBreaks(const std::string& stored);

}  // namespace aphora
