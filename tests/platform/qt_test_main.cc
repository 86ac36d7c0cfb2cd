// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry for tests that need a Qt application: widgets run on the offscreen platform, so no
// display is needed and nothing appears on screen.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
