// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the pictures: every one draws at menu and toolbar sizes, and the splash at its window's
// size.
#include "ui/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

namespace aphora {
namespace {

// Every picture a menu, toolbar or tree may ask for must draw something at the sizes they use:
// a theme icon renamed or removed, or a resource left out of the build, would leave a blank.
TEST(PicturesTest, EveryPictureDrawsAtMenuAndToolbarSizes) {
  for (int i = static_cast<int>(TPicture::DataRoot); i <= static_cast<int>(TPicture::Logo); ++i) {
    const QIcon icon = Picture(static_cast<TPicture>(i));
    SCOPED_TRACE(i);
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 22}) {
      const QImage image = icon.pixmap(QSize(size, size)).toImage();
      ASSERT_FALSE(image.isNull());
      QSet<QRgb> colours;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
      EXPECT_GT(colours.size(), 1) << "blank at " << size << " pixels";
    }
  }
}

// Commands that share a picture would be told apart by their captions only.
TEST(PicturesTest, CommandsHaveTheirOwnPictures) {
  QSet<QString> names;
  for (int i = static_cast<int>(TPicture::NewFolder); i <= static_cast<int>(TPicture::SortDescending); ++i) {
    const QIcon icon = Picture(static_cast<TPicture>(i));
    if (icon.name().isEmpty()) continue;
    EXPECT_FALSE(names.contains(icon.name())) << icon.name().toStdString();
    names.insert(icon.name());
  }
  EXPECT_GT(names.size(), 30);
}

TEST(PicturesTest, SplashIsDrawnAtItsWindowSize) {
  const QImage splash = SplashPicture().toImage();
  ASSERT_EQ(splash.size(), QSize(379, 383));
  QSet<QRgb> colours;
  for (int y = 0; y < splash.height(); y += 8)
    for (int x = 0; x < splash.width(); x += 8) colours.insert(splash.pixel(x, y));
  EXPECT_GT(colours.size(), 10) << "the splash drawing was not rendered";
}

}  // namespace
}  // namespace aphora
