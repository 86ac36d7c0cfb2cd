// SPDX-License-Identifier: GPL-3.0-or-later
// The Aphora program: the splash while the main window is made, then the main window (or only
// the tray icon, when the program starts minimised) until the main window closes.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "manager/mainwindow/mainform.h"
#include "ui/application.h"
#include "ui/commandline.h"
#include "manager/dialogs/firststart.h"
#include "manager/dialogs/splash.h"
#include "ui/translations.h"

namespace {

struct TAphoraCommandLine {
  Q_DECLARE_TR_FUNCTIONS(TAphoraCommandLine)
};

void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      TAphoraCommandLine::tr("Aphora, a desktop quotation manager: a library of quotations filed by author in categories."));
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display; other options are known only once Qt has taken its own.
  const QStringList early = aphora::ArgumentList(argc, argv);
  if (aphora::AsksForHelpOrVersion(early)) {
    QCoreApplication translated(argc, argv);
    aphora::InstallTranslations(translated);
    QCommandLineParser parser;
    Describe(parser);
    if (const std::optional<int> exit = aphora::AnswerCommandLine(parser, early, "Aphora")) return *exit;
  }

  aphora::TAphoraApplication app(argc, argv);
  aphora::InstallTranslations(app);
  {
    QCommandLineParser parser;
    Describe(parser);
    if (const std::optional<int> exit = aphora::AnswerCommandLine(parser, app.arguments(), "Aphora")) return *exit;
  }
  QApplication::setApplicationName("Kivo Aphora");
  // The name of the installed desktop entry, so that the desktop shows the window under its icon.
  QApplication::setDesktopFileName("com.kivo_software.Aphora");
  // A hidden main window with only its tray icon is still running; its close ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  aphora::TfSplash splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  aphora::TMainForm form;
  splash.close();
  form.ShowAtStart();
  // An empty library is offered, once, quotations to start with.
  QTimer::singleShot(0, &form, [&form] {
    if (form.isVisible()) aphora::OfferToFillLibrary(form, aphora::DataDirectory() + "starter/", aphora::kSystemFortunesFolder);
  });
  return app.exec();
}
