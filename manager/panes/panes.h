// Small pieces that the main window's panes share.
#pragma once

#include <QGuiApplication>
#include <QString>
#include <string>

class QStyledItemDelegate;
class QTreeView;

namespace aphora {

class TMainForm;

// The category tree's painting (each kind's picture, the author count in navy after the name, the
// drop target in teal), for every tree of category nodes. With a form, a finished in-place edit
// renames the node's folder through it; without one the tree's nodes are not edited.
QStyledItemDelegate* NewCategDelegate(QTreeView* view, TMainForm* form);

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
