// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver organizer, TfAphoraScreenSaverManager: the window in which the user picks the
// quotations the screen saver shows. On the left it browses the library (category tree over author
// list); on the right it shows the selected author's quotations above and the screen saver quote
// store's picks below. "Add" copies a quotation into the store and marks it in its author file,
// "Remove" takes picks out again and clears their marks; every change is written at once.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/kivotable.h"
#include "ui/colors.h"

class QLabel;
class QPushButton;
class QStandardItem;
class QSplitter;
class QToolButton;
class QTreeWidget;

namespace aphora {

class TCategPane;
class TChangeWatch;
class TQuoteGrid;
class TRegistry;
class TSaverQuoteGrid;

class TfAphoraScreenSaverManager : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfAphoraScreenSaverManager)

 public:
  // Reads its settings from `registry` (the user's own when null), creates or opens the store in
  // `programFolder` and builds the category tree. `lightRow` and `darkRow` are the main window's
  // row colours, which the upper grid shares.
  TfAphoraScreenSaverManager(QWidget* parent, std::string programFolder, std::string helpFile, TColor lightRow,
                             TColor darkRow, TRegistry* registry = nullptr);
  ~TfAphoraScreenSaverManager() override;

  // Window state.
  std::string ProgramFolder;
  std::string CurrentCateg;
  std::string CurrentCategPath;
  std::string CurrentAuthorName;
  bool StoreOpen() const { return ss.Active(); }

  void FormCreate();
  void FormShow();
  void FormClose();
  void vstCategChange(QStandardItem* node);
  void vstAuthorsChange();
  void vstQuotesHeaderClick(int column);
  void vstSSQuotesHeaderClick(int column);
  void MMButton11Click();  // Add
  void MMButton2Click();   // Remove
  void MMButton6Click();   // Display settings
  void MMButton7Click();   // upper Single line
  void MMButton8Click();   // upper Best fit
  void MMButton10Click();  // lower Single line
  void MMButton9Click();   // lower Best fit
  void MMButton3Click();   // Close
  void MMButton4Click();   // help

  QSplitter* Splitter1;  // left column | right column
  QSplitter* Splitter2;  // category tree over author list
  QSplitter* Splitter3;  // upper half over lower half
  TCategPane* vstCateg;
  QTreeWidget* vstAuthors;
  TQuoteGrid* vstQuotes;
  TSaverQuoteGrid* vstSSQuotes;
  QLabel* lQuotesCount;
  QLabel* lSSCount;
  QToolButton* MMButton7;
  QToolButton* MMButton8;
  QToolButton* MMButton9;
  QToolButton* MMButton10;
  QPushButton* MMButton11;
  QPushButton* MMButton2;
  QPushButton* MMButton6;
  QPushButton* MMButton3;
  QToolButton* MMButton4;

  // The store and the author file shown above it are read again a moment after another program
  // (the main window, a second Aphora, a sync tool) changes them, keeping what is selected
  // (organizerlive.cc). FollowStoreChanges watches the files open now.
  void FollowStoreChanges();
  void ShowOutsideChanges();

  kivo::TKivoTable ttss;   // the selected author's "Quote"
  kivo::TKivoTable ss;     // the store

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OpenStore();
  void ReadSettings();
  void RestorePaneSizes();
  void UpdateUpperCount();
  void UpdateLowerCount();
  void ShowLowerGridAsStored();
  void RememberSelectedPicks();
  void ReconcileMarks();

  TChangeWatch* storeWatch_ = nullptr;
  std::pair<uint64_t, uint64_t> openedStore_{0, 0};  // TFileIdentity of the files open
  std::pair<uint64_t, uint64_t> openedAuthor_{0, 0};

  std::string helpFile_;
  TRegistry* registry_;
  std::unique_ptr<TRegistry> ownRegistry_;
  bool shownOnce_ = false;
  std::array<int, 3> paneSizes_{};     // the left column's width, the tree's and the upper half's heights
  std::vector<int64_t> selectedPicks_;  // the IDs of the lower grid's selected rows, as shown
};

}  // namespace aphora
