// AphoraSS, the screen saver program: the command line chooses one of four modes (the show, the
// settings dialog, the preview in another program's window, the password change), or one of the
// forms XScreenSaver starts its display programs with. One instance runs at a time.
#include <QMetaObject>
#include <csignal>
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
#include "ui/pictures.h"

namespace {

using namespace aphora;

// A screen saver is ended by a signal (XScreenSaver sends SIGTERM) at any moment, also while Qt
// waits for an event: it ends at once, whatever the parent left ignored or blocked. The show only
// reads, so there is nothing to save.
void EndOnTerminate() {
  struct sigaction action = {};
  action.sa_handler = [](int) { ::_exit(0); };
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  ::sigprocmask(SIG_UNBLOCK, &terminate, nullptr);
}

void ReportError(const std::string& text) {
  ShowAppMessage(mkError, text, HelpFolder(), "Application Dialog Messages\\Messages.htm");
}

// The window handle of the second argument; empty after saying why it cannot be one.
std::optional<int32_t> HandleArgument(const std::vector<std::string>& arguments) {
  std::string error;
  const std::optional<int32_t> handle = ParseHandle(arguments.size() > 1 ? arguments[1] : "", error);
  if (!handle) ReportError(error);
  return handle;
}

void QuitSoon() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }

}  // namespace

int main(int argc, char** argv) {
  EndOnTerminate();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const TXScreenSaverForm xscreensaver = ParseXScreenSaverForm(arguments, std::getenv("XSCREENSAVER_WINDOW"));
  SaverMode = xscreensaver.Used ? TSaverMode::Show : ModeOf(arguments);
  // Window ids on the command line are X11 windows, whatever desktop the session runs.
  if ((SaverMode == TSaverMode::Preview || xscreensaver.Used) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");

  TAphoraApplication app(argc, argv);
  QApplication::setApplicationName("AphoraSS");
  QApplication::setWindowIcon(Picture(TPicture::Program));

  if (xscreensaver.Used) {
    // XScreenSaver shows what a display program writes on its error output; no dialog.
    if (!xscreensaver.Error.empty()) {
      std::fprintf(stderr, "AphoraSS: %s\n", xscreensaver.Error.c_str());
      return 2;
    }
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
    show.show();
    return QApplication::exec();
  }

  if (SaverMode == TSaverMode::PasswordChange) {
    const std::optional<int32_t> parent = HandleArgument(arguments);
    if (!parent) return 1;
    ChangePassword(static_cast<unsigned long>(static_cast<uint32_t>(*parent)));
    return 0;
  }

  const TInstanceMarker marker(kSaverMarkerName);
  if (marker.Result() == TInstanceMarker::AlreadyExists) return 0;

  switch (SaverMode) {
    case TSaverMode::Preview: {
      const std::optional<int32_t> window = HandleArgument(arguments);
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
