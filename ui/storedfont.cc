// Stored fonts to screen fonts and back.
#include "ui/storedfont.h"

#include <QRegularExpression>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "library/saversettings.h"

namespace aphora {

namespace {

constexpr int kMaxFontPixels = 1000;

}  // namespace

QFont ScreenFont(const TStoredFont& stored) {
  QFont font(stored.Name.empty() ? QStringLiteral("Verdana") : QString::fromStdString(stored.Name));
  font.setBold(stored.Bold);
  font.setUnderline(stored.Under);
  font.setStrikeOut(stored.Strike);
  font.setItalic(stored.Italic);
  int pixels = 11;
  if (stored.Size < 0) {
    pixels = int(std::min<int64_t>(-stored.Size, kMaxFontPixels));
  } else if (stored.Size > 0) {
    // A positive size is the height of the whole character cell, ascent and descent together;
    // the font's own proportions say which character height gives that cell.
    const int cell = int(std::min<int64_t>(stored.Size, kMaxFontPixels));
    font.setPixelSize(cell);
    pixels = std::max(1, int(std::lround(double(cell) * cell / std::max(1, QFontMetrics(font).height()))));
  }
  font.setPixelSize(pixels);
  return font;
}

TStoredFont StoredFontOf(const QFont& font, const QColor& color) {
  TStoredFont stored;
  // The font dialog names fonts with their foundry ("P052 [urw]"); files keep the plain face name.
  QString family = font.family();
  family.remove(QRegularExpression(QStringLiteral("\\s*\\[[^\\]]*\\]$")));
  stored.Name = family.toStdString();
  stored.Color = FromQColor(color);
  // Point sizes become pixels as the desktop's 96 dots per inch make them.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96 / 72));
  stored.Size = -std::max(1, pixels);
  stored.Bold = font.bold();
  stored.Under = font.underline();
  stored.Strike = font.strikeOut();
  stored.Italic = font.italic();
  return stored;
}

QString TextWithLineBreaks(const std::string& stored) {
  QString text = QString::fromStdString(stored);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

TStoredFont SaverFont(const TSaverSettings& s) {
  return {s.SsFontName, s.SsFontColor, s.SsFontSize, s.SsFontBold, s.SsFontUnder, s.SsFontStrike, s.SsFontItalic};
}

void SetSaverFont(TSaverSettings& s, const TStoredFont& font) {
  s.SsFontName = font.Name;
  s.SsFontColor = font.Color;
  s.SsFontSize = int32_t(font.Size);
  s.SsFontBold = font.Bold;
  s.SsFontUnder = font.Under;
  s.SsFontStrike = font.Strike;
  s.SsFontItalic = font.Italic;
}

}  // namespace aphora
