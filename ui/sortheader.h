// SPDX-License-Identifier: GPL-3.0-or-later
// A grid's column header whose sort arrow never covers a caption: a narrow column cuts its caption
// with "…" before the arrow instead of drawing the arrow over its last letters.
#pragma once

class QHeaderView;

namespace aphora {

// Gives `header` a style of its own that keeps the captions clear of the sort arrow.
void KeepCaptionsClearOfSortArrow(QHeaderView* header);

}  // namespace aphora
