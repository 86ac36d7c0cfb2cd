// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of both programs: an error that a command or an event does not handle
// ends only that command and is reported to the user, as the desktop's own error report would,
// through the program's message dialog; the program goes on. What Qt's own dialogs remember is
// kept beside the program's registry file.
#pragma once

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>
#include <exception>

#include "platform/program.h"
#include "ui/colors.h"
#include "platform/registry.h"
#include "ui/messages.h"

namespace aphora {

// Qt's dialogs keep what they remember (the file dialog's folders, shortcuts and history) in a
// settings file that every Qt program of the desktop reads; ours keep theirs beside the program's
// registry file, so that the library's folders never turn up in another program's dialogs.
inline void KeepToolkitSettingsApart() {
  const QString folder = QFileInfo(QString::fromStdString(DefaultRegistryFile())).absolutePath();
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, folder);
}

class TAphoraApplication : public QApplication {
 public:
  TAphoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepToolkitSettingsApart();
    setPalette(ReadablePalette(palette()));
  }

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
