// SPDX-License-Identifier: GPL-3.0-or-later
// A grid's column header whose sort arrow never covers a caption: a narrow column cuts its caption
// with "…" before the arrow instead of drawing the arrow over its last letters.
#pragma once

class QHeaderView;

namespace aphora {

// Gives `header` a style of its own that keeps the captions clear of the sort arrow.
void KeepCaptionsClearOfSortArrow(QHeaderView* header);

// The width column `section` of `header` needs to show its caption whole (the sort arrow aside).
int CaptionWidth(const QHeaderView* header, int section);

// A column left at the width it is given by default grows to hold its caption: the defaults were
// made for the English captions, and a translated one is often longer. A width the user chose is
// kept as it is.
int DefaultWidthHoldingCaption(const QHeaderView* header, int section, int width, int defaultWidth);

}  // namespace aphora
