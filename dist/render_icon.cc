// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's SVG icon into a square PNG of a given size, at build time, for the
// icon theme's fixed-size folders:  aphora_render_icon SOURCE.svg SIZE TARGET.png
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
  // No display is needed to draw into an image.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: aphora_render_icon SOURCE.svg SIZE TARGET.png\n");
    return 2;
  }
  const int size = QByteArray(argv[2]).toInt();
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  reader.setScaledSize(QSize(size, size));
  const QImage image = reader.read();
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "aphora_render_icon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
    return 1;
  }
  return 0;
}
