// SPDX-License-Identifier: GPL-3.0-or-later
// Following what other programs do to the files a window shows: a watch over files and folders
// that reports a burst of changes once, and the selection, current row and scroll place of a
// record grid kept across a reload of its rows.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QTableView;
class QWidget;

namespace kivo {
class TKivoTable;
}

namespace aphora {

// Watches a set of files and folders. One change of another program (a commit writes the file and
// its journal several times) comes as many notices; they are gathered and reported once, a short
// while after the last. A path that was replaced (renamed over) or removed is watched again under
// its name after every report, so the next change of the new file is seen as well.
class TChangeWatch : public QObject {
 public:
  explicit TChangeWatch(QObject* parent, int delayMs = 150);

  // The paths to follow (folders without their trailing separator). Paths that do not exist yet are
  // looked for again after every report.
  void SetPaths(const QSet<QString>& paths);
  const QSet<QString>& Paths() const { return wanted_; }

  // Called with the paths that changed. Not called while Busy() says the user is in the middle of
  // something (an edit in place, a drag, a dialog): the report waits until that is over.
  std::function<void(const QSet<QString>& changed)> OnChanged;
  std::function<bool()> Busy;

 private:
  void Note(const QString& path);
  void Report();
  void Rearm(const QSet<QString>& changed);

  QFileSystemWatcher watcher_;
  QTimer timer_;
  QSet<QString> wanted_;
  QSet<QString> pending_;
};

// Whether the user is in the middle of something a reload of `window` would disturb: a dialog open
// over it, a menu open, or a mouse button held down. The windows' Busy() checks start from this.
bool UserBusyOver(const QWidget* window);

// What a grid of table records shows, kept by record (the table's bookmark) rather than by row,
// since rows move when another program adds or deletes records: taken before the rows are read
// again, given back after.
class TKeptRows {
 public:
  explicit TKeptRows(QTableView& grid);
  // Selects the kept records again where they now stand, makes the kept current record current,
  // gives the rows around the view the heights they had and puts the top row back in its place.
  void Restore();

 private:
  QTableView& grid_;
  bool kept_ = false;
  std::vector<int32_t> selected_;
  int32_t current_ = -1;
  int currentRow_ = -1;
  int currentColumn_ = 0;
  int32_t top_ = -1;
  int topOffset_ = 0;
  std::unordered_map<int32_t, int> heights_;
};

// The device and inode a path names now; zeros when it names nothing. Another file renamed over a
// path gives other ones.
using TFileIdentity = std::pair<uint64_t, uint64_t>;
TFileIdentity FileIdentity(const std::string& path);

// What a grid over `table` does when its file `path` is reported changed: when another file bears
// the name now than `opened`, `reopen` opens it (and `opened` becomes its identity); when the open
// file was changed, the table is read again (closed when it cannot be read any more). Then
// `showRows` gives the grid its rows, and the grid gets its selection, current row and place
// back. False, doing nothing, when the file is gone or unchanged.
bool FollowTableFile(kivo::TKivoTable& table, const std::string& path, TFileIdentity& opened, QTableView& grid,
                     const std::function<void()>& reopen, const std::function<void()>& showRows);

}  // namespace aphora
