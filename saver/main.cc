// SPDX-License-Identifier: GPL-3.0-or-later
// AphoraSS, the screen saver program: the command line chooses one of four modes (the show, the
// settings dialog, the preview in another program's window, the password change), or one of the
// forms XScreenSaver starts its display programs with. One instance runs at a time.
#include <QCommandLineParser>
#include <QMetaObject>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui/messages.h"
#include "platform/instancemarker.h"
#include "platform/program.h"
#include "platform/saverservices.h"
#include "platform/x11window.h"
#include "saver/preview.h"
#include "saver/saverstate.h"
#include "saver/scrn.h"
#include "saver/setup.h"
#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/pictures.h"
#include "ui/translations.h"

namespace {

using namespace aphora;

// A screen saver is ended by a signal (XScreenSaver sends SIGTERM) at any moment, also while Qt
// waits for an event, whatever the parent left ignored or blocked. Once the program runs, the
// signal only wakes the event loop through a pipe, which closes the windows (giving the grabs
// back); then the signal is raised again with its default action, so that the
// host sees the end it asked for. Before that there is nothing to give back.
int terminatePipe[2] = {-1, -1};

void EndByDefault() {
  std::signal(SIGTERM, SIG_DFL);
  std::raise(SIGTERM);
}

void CatchTerminate() {
  struct sigaction action = {};
  action.sa_handler = [](int) {
    if (terminatePipe[1] < 0 || ::write(terminatePipe[1], "T", 1) != 1) EndByDefault();
  };
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  ::sigprocmask(SIG_UNBLOCK, &terminate, nullptr);
}

// Called once the application object exists.
void EndOnTerminate(QObject* owner) {
  // The handler must never block, and programs started later need not inherit the pipe.
  if (::pipe2(terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    QApplication::closeAllWindows();
    EndByDefault();
  });
}

void ReportError(const std::string& text) {
  ShowAppMessage(mkError, text, HelpFolder(), "Application Dialog Messages\\Messages.htm");
}

// The window handle of the second argument; empty after saying why it cannot be one.
std::optional<int32_t> WindowArgument(const std::vector<std::string>& arguments) {
  std::string error;
  const std::optional<int32_t> handle = aphora::HandleArgument(arguments, error);
  if (!handle) ReportError(error);
  return handle;
}

void QuitSoon() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }

// In a host's window every message is one line on the error output, which XScreenSaver shows.
TModalResult WriteToErrorOutput(const TAppMessage& message) {
  std::string line = message.Text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "AphoraSS: %s\n", line.c_str());
  return mrNone;
}

}  // namespace

int main(int argc, char** argv) {
  CatchTerminate();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  TXScreenSaverForm xscreensaver;
  if (IsOptionForm(arguments)) {
    // The usage in the user's language, from a short-lived application object that needs no display.
    std::optional<QCoreApplication> translated;
    if (AsksForHelpOrVersion(ArgumentList(argc, argv))) {
      translated.emplace(argc, argv);
      InstallTranslations(*translated);
    }
    QCommandLineParser parser;
    AddSaverOptions(parser);
    if (const std::optional<int> exit = AnswerCommandLine(parser, ArgumentList(argc, argv), "AphoraSS")) return *exit;
    xscreensaver = XScreenSaverFormOf(parser, std::getenv("XSCREENSAVER_WINDOW"));
  }
  SaverMode = xscreensaver.Used ? TSaverMode::Show : ModeOf(arguments);
  // Window ids on the command line are X11 windows, whatever desktop the session runs.
  if ((SaverMode == TSaverMode::Preview || xscreensaver.Used) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");

  TAphoraApplication app(argc, argv);
  QApplication::setApplicationName("AphoraSS");
  InstallTranslations(app);
  QApplication::setApplicationVersion(ProgramVersion());
  QApplication::setWindowIcon(Picture(TPicture::Program));
  EndOnTerminate(&app);

  if (xscreensaver.Used) {
    if (!xscreensaver.Error.empty()) {
      std::fprintf(stderr, "AphoraSS: %s\n", xscreensaver.Error.c_str());
      return 2;
    }
    // No dialog ever over a host's window: it could not be clicked, and it would stay for the
    // whole blank.
    SetMessageResponder(WriteToErrorOutput);
    // One instance a monitor, all at once: no single-instance marker here.
    const TX11Windows x11;
    const unsigned long window = xscreensaver.Window ? xscreensaver.Window : x11.Root();
    if (x11.State(window) == TX11Windows::Missing) {
      std::fprintf(stderr, "AphoraSS: there is no window %lu to draw in\n", window);
      return 1;
    }
    TScrn show(window);
    show.IntervalOverride = xscreensaver.Interval;
    show.SpeedOverride = xscreensaver.Speed;
    show.OnClosed = QuitSoon;
    show.show();
    return QApplication::exec();
  }

  if (SaverMode == TSaverMode::PasswordChange) {
    const std::optional<int32_t> parent = WindowArgument(arguments);
    if (!parent) return 1;
    ChangePassword(static_cast<unsigned long>(static_cast<uint32_t>(*parent)));
    return 0;
  }

  const TInstanceMarker marker(kSaverMarkerName);
  if (marker.Result() == TInstanceMarker::AlreadyExists) return 0;

  switch (SaverMode) {
    case TSaverMode::Preview: {
      const std::optional<int32_t> window = WindowArgument(arguments);
      if (!window) return 1;
      return *window > 0 ? RunPreview(static_cast<unsigned long>(*window)) : RunPreview(0);
    }
    case TSaverMode::Configure: {
      TSetup setup;
      setup.exec();
      return 0;
    }
    default: {
      TScrn show;
      show.OnClosed = QuitSoon;
      show.show();
      return QApplication::exec();
    }
  }
}
