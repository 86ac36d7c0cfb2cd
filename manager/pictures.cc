/*
 * Supplies placeholder pictures: empty icons and a plain white splash pixmap.
 */
#include "pictures.h"

namespace aphora {

QIcon Picture(TPicture) { return QIcon(); }
QPixmap SplashPicture() {
  QPixmap pixmap(379, 383);
  pixmap.fill(Qt::white);
  return pixmap;
}

}  // namespace aphora
