// SPDX-License-Identifier: GPL-3.0-or-later
// Small pieces that the panes and the windows holding them share.
#pragma once

#include <QGuiApplication>
#include <QString>
#include <string>

namespace aphora {

// Names sort without regard to ASCII letter case: the key is the name with A to Z lowered.
inline QString AsciiSortKey(QString name) {
  for (QChar& c : name)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
  return name;
}

// A folder path as the file operations take it: without its trailing separator.
inline std::string WithoutSeparator(const std::string& folder) {
  return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// Shows the hourglass while a file operation runs, and the default cursor again afterwards, also
// when the operation ends in an error.
class TBusyCursor {
 public:
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace aphora
