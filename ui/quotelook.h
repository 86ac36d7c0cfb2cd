// SPDX-License-Identifier: GPL-3.0-or-later
// How a quotation looks, wherever it is shown: fonts as the files and settings keep them (a face
// name, a height in the Windows convention, four styles and a colour) and the screen fonts they
// stand for, the year and rating texts, stored line breaks as breaks on the screen, and where a
// quotation's text goes in its cell. The quote grids, the dialogs, the screen saver's settings and
// its display all go through here, so one quotation looks the same everywhere.
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

#include "library/authordb.h"
#include "ui/colors.h"

namespace aphora {

struct TSaverSettings;


// The screen font of a stored font; sizes are in device-independent pixels. TStoredFont{} gives
// the grid's default font, Verdana with 11-pixel characters.
QFont ScreenFont(const TStoredFont& font);
// What a font chosen in the font dialog stores: its plain face name (without the foundry the font
// list may add, as in "P052 [urw]") and its character height in pixels as a negative size.
TStoredFont StoredFontOf(const QFont& font, const QColor& color);
// The stored font as the font dialog takes it: sized in points, which is all the dialog shows, so
// that OK without a change stores the same font again.
QFont FontDialogFont(const TStoredFont& font);


// The screen saver's font as its "Ss…" settings keep it, and those settings set to a font.
TStoredFont SaverFont(const TSaverSettings& settings);
void SetSaverFont(TSaverSettings& settings, const TStoredFont& font);

// A stored text for drawing: CR LF, and CR or LF alone, each break a line.
QString TextWithLineBreaks(const std::string& stored);

// "44 BC" for -44, "1999 AD" for 1999, "" for 0; "75 %" for a rating of 75, "" for 0.
QString YearText(int64_t year);
QString RatingText(int64_t rating);

// A quotation's text keeps clear of the screen saver mark at its cell's right; a row is at least
// kMinQuoteRowHeight high, and kQuoteRowPadding higher than its text.
inline constexpr QMargins kQuoteTextInset(4, 2, 18, 2);
inline constexpr int kMinQuoteRowHeight = 22;
inline constexpr int kQuoteRowPadding = 8;

// Where the text of a quotation goes in its cell and how high its row wants to be.
struct TQuoteTextLayout {
  QRect TextRect;
  int RowHeight = 0;
};
// `lines` 0 is best fit (the row as high as the wrapped text plus 8, at least 22); 1 to 10 cut the
// text to that many lines of "Ay" and size the row after them.
TQuoteTextLayout LayoutQuoteText(const QFont& font, const QString& text, const QRect& cell, int lines);
// The height of "Ay" in `font`: one line of text as the grid lays it out.
int TextLineHeight(const QFont& font);

}  // namespace aphora
