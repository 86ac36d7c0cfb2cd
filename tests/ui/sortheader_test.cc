// SPDX-License-Identifier: GPL-3.0-or-later
// A sorted column's caption never reaches under its sort arrow, in a column too narrow for both.
#include "ui/sortheader.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <algorithm>

namespace aphora {
namespace {

// The header of one sorted column of `width` pixels captioned `caption`, as painted.
QImage PaintedHeader(const QString& caption, int width, bool clear) {
  QStandardItemModel model(0, 1);
  model.setHorizontalHeaderLabels({caption});
  QHeaderView header(Qt::Horizontal);
  header.setModel(&model);
  if (clear) KeepCaptionsClearOfSortArrow(&header);
  header.setSortIndicatorShown(true);
  header.setSortIndicator(0, Qt::AscendingOrder);
  header.setStretchLastSection(false);
  header.resize(width + 20, 20);
  header.resizeSection(0, width);
  return header.grab().toImage();
}

TEST(SortHeader, TheCaptionEndsBeforeTheArrow) {
  for (const int width : {40, 50, 65}) {
    SCOPED_TRACE(width);
    // The arrow lies where a sorted column without a caption differs from its plain middle.
    const QImage arrowOnly = PaintedHeader("", width, true);
    int arrowLeft = width;
    for (int x = 3; x < width - 2; ++x)
      for (int y = 0; y < arrowOnly.height(); ++y)
        if (arrowOnly.pixel(x, y) != arrowOnly.pixel(3, y)) arrowLeft = std::min(arrowLeft, x);
    ASSERT_LT(arrowLeft, width);
    const QImage captioned = PaintedHeader("Rating and more", width, true);
    for (int x = arrowLeft; x < width - 2; ++x)
      for (int y = 0; y < captioned.height(); ++y)
        EXPECT_EQ(captioned.pixel(x, y), arrowOnly.pixel(x, y)) << "the caption reaches under the arrow at " << x;
  }
}

}  // namespace
}  // namespace aphora
