// SPDX-License-Identifier: GPL-3.0-or-later
// The search window, TfSearch: finds authors by name and quotations by text below a folder of the
// library and lists them as they are found; from a result the user goes to the author in the main
// window or copies the quotation.
//
// The walk runs on a worker thread and hands its hits over in the order found; the window takes
// them in every 50 ms. So the window never waits for the walk: Stop and Close act at once, and the
// walk ends at its next check (before each entry, after each file, before each record).
//
// A search that ran to its end goes on following the folders it walked and the files it read:
// what another program adds, changes or deletes there is looked for again in the same way, out of
// sight, and the list shows the new results at once, the focused result kept.
#pragma once

#include <QCoreApplication>
#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <QTableView>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/search.h"
#include "library/windowsettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace aphora {

class TChangeWatch;

// The results, one row per hit, in the order found.
class TSearchResults : public QAbstractTableModel {
  Q_DECLARE_TR_FUNCTIONS(TSearchResults)

 public:
  enum TColumn { colAuthor = 0, colCategory = 1, colYear = 2, colRating = 3 };
  static constexpr int kColumns = 4;

  using QAbstractTableModel::QAbstractTableModel;

  void Append(std::vector<TSearchHit>&& hits);
  void Replace(std::vector<TSearchHit>&& hits);
  void Clear();
  const TSearchHit& Hit(int row) const { return hits_[size_t(row)]; }
  int Count() const { return int(hits_.size()); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TSearchHit> hits_;
};

// The results grid: typing letters moves to the next row whose "Author" begins with them.
class TSearchGrid : public QTableView {
 public:
  explicit TSearchGrid(QWidget* parent);
  void keyboardSearch(const QString& search) override;
};

class TfSearch : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfSearch)

 public:
  using TGoToAuthorFile = std::function<void(const std::string& path)>;
  // The walk, replaceable so that tests can stand in a walk of their own.
  using TWalk = std::function<TSearchSummary(const std::string&, const TSearchQuery&, const TSearchEvents&,
                                             const std::atomic<bool>&)>;

  // `programFolder` ends with "/"; a result's category is relative to it. `goToAuthorFile` selects
  // an author file's category and author in the main window.
  TfSearch(QWidget* parent, std::string programFolder, std::string helpFile, TGoToAuthorFile goToAuthorFile);
  ~TfSearch() override;

  bool Searching() const { return searching_; }
  // True while the results are being looked for again after a change elsewhere.
  bool Refreshing() const { return refreshing_; }
  TSearchResults* Results() const { return results_; }
  // Takes in what the walk has found so far, and ends the search when the walk has ended.
  void TakeFromWalk();

  void FormCreate();
  void FormClose();
  TSearchSettings ShownSettings() const;
  void bGoClick();
  void bNewClick();
  void bStopClick();
  void BitBtn1Click();
  void SpeedButton1Click();
  void MMButton1Click();
  void vstQuotesDblClick();
  void MMButton2Click();
  void MMButton4Click();
  void vstQuotesFocusChanged();
  QMenu* vstQuotesGetPopupMenu();

  QLineEdit* Edit2;  // the scope folder
  QToolButton* SpeedButton1;
  QLineEdit* Edit1;  // author name
  QLineEdit* edSearch;
  QCheckBox* chbCase;
  QCheckBox* chbMatch;
  QPushButton* bGo;
  QPushButton* bNew;
  QPushButton* bStop;
  QPushButton* BitBtn1;
  QToolButton* MMButton1;
  QToolButton* MMButton2;
  QToolButton* MMButton4;
  TSearchGrid* vstQuotes;
  QWidget* QuotePanel;
  QPlainTextEdit* Memo1;
  QLabel* StatusState;     // the first status panel
  QLabel* StatusDocument;  // the second
  QMenu* PopupMenu;

  TWalk Walk = SearchLibrary;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetSearchControls(bool searching);
  void StartWalk(const TSearchQuery& query);
  void EndSearch();
  void FollowResults();
  void StopFollowingResults();
  void Refresh();
  void EndRefresh();
  void StopWalk();
  QString CountText() const;

  // What the worker hands over; guarded by mutex_.
  struct TShared {
    std::vector<TSearchHit> hits;
    std::string folder, entry;  // the entry being scanned
    bool scanned = false;
    std::vector<std::pair<std::string, std::string>> unreadable;
    bool finished = false;
  };

  std::string programFolder_;
  std::string helpFile_;
  TGoToAuthorFile goToAuthorFile_;
  TSearchResults* results_;
  QTimer* takeTimer_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  TShared shared_;
  TSearchQuery query_;
  bool searching_ = false;
  bool refreshing_ = false;
  std::vector<TSearchHit> refreshed_;  // what the refreshing walk has found so far
  TChangeWatch* resultsWatch_ = nullptr;
  bool closed_ = false;
  int unreadable_ = 0;
  QString lastUnreadable_;
  QStringList unreadableList_;
  std::array<int, TSearchResults::kColumns> hiddenWidths_{};
};

}  // namespace aphora
