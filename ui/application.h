// The application object of both programs: an error that a command or an event does not handle
// ends only that command and is reported to the user, as the desktop's own error report would,
// through the program's message dialog; the program goes on.
#pragma once

#include <QApplication>
#include <QWidget>
#include <exception>

#include "ui/messages.h"
#include "platform/program.h"

namespace aphora {

class TAphoraApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      ShowAppMessage(mkError, error.what(), HelpFolder(), "Application Dialog Messages\\Messages.htm",
                     widget ? widget->window() : nullptr);
    }
    return false;
  }
};

}  // namespace aphora
