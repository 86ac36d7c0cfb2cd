// SPDX-License-Identifier: GPL-3.0-or-later
// The look of a quotation: stored fonts to screen fonts and back, its texts and its layout.
#include "ui/quotelook.h"

#include <QCoreApplication>

#include <QRegularExpression>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "library/quotes.h"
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

QString TextWithLineBreaks(const std::string& stored) { return QString::fromStdString(PlainLineBreaks(stored)); }

QString YearText(int64_t year) {
  if (year == 0) return {};
  // Shown in the user's language; files keep the library's own form (PlainYearText).
  return year < 0 ? QString::number(-year) + QCoreApplication::translate("TQuoteModel", " BC")
                  : QString::number(year) + QCoreApplication::translate("TQuoteModel", " AD");
}

QString RatingText(int64_t rating) { return rating == 0 ? QString() : QString::number(rating) + " %"; }

QFont FontDialogFont(const TStoredFont& stored) {
  QFont font = ScreenFont(stored);
  font.setPointSizeF(font.pixelSize() * 72.0 / 96);
  return font;
}

int TextLineHeight(const QFont& font) { return QFontMetrics(font).lineSpacing(); }

TQuoteTextLayout LayoutQuoteText(const QFont& font, const QString& text, const QRect& cell, int lines) {
  const QRect area = cell.marginsRemoved(kQuoteTextInset);
  const int width = std::max(1, area.width());
  TQuoteTextLayout layout;
  if (lines > 0) {
    const int textHeight = TextLineHeight(font) * lines;
    layout.RowHeight = textHeight + kQuoteRowPadding;
    layout.TextRect = QRect(area.left(), area.top(), width, textHeight);
  } else {
    const QRect measured = QFontMetrics(font).boundingRect(QRect(area.left(), area.top(), width, 1 << 24),
                                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    layout.RowHeight = std::max(kMinQuoteRowHeight, measured.height() + kQuoteRowPadding);
    layout.TextRect = QRect(area.left(), area.top(), width, measured.height());
  }
  return layout;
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
