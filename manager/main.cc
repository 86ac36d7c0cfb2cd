// The Aphora program: the splash while the main window is made, then the main window (or only
// the tray icon, when the program starts minimised) until the main window closes.
#include "manager/mainwindow/mainform.h"
#include "ui/application.h"
#include "manager/dialogs/splash.h"

int main(int argc, char** argv) {
  aphora::TAphoraApplication app(argc, argv);
  QApplication::setApplicationName("Kivo Aphora");
  QApplication::setDesktopFileName("Aphora");
  // A hidden main window with only its tray icon is still running; its close ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  aphora::TfSplash splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  aphora::TMainForm form;
  splash.close();
  if (!form.Settings.LoadMinimised) form.show();
  return app.exec();
}
