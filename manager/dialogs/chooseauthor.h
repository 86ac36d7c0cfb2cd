// SPDX-License-Identifier: GPL-3.0-or-later
// The author chooser, TfChooseAuthor: lists the authors of the current category and gives back the
// one the user picks. The quote editor opens it from its choose-author button and from Alt+Down in
// its author name box.
//
// Also the two questions about the authors of a category folder that the dialogs and the main
// window ask: which authors lie there, and whether one of a given name is among them.
#pragma once

#include <QCoreApplication>
#include <string>
#include <vector>

#include "manager/dialogs/authordialog.h"

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace aphora {

// Orders author names ascending without regard to letter case (names equal but for case keep a
// fixed order among themselves). Negative, zero or positive, as a comparison does.
int CompareAuthorNames(const std::string& a, const std::string& b);

// The authors of `folder` (ending with "/"), sorted by CompareAuthorNames.
std::vector<std::string> SortedAuthors(const std::string& folder);

class TfChooseAuthor : public TAuthorDialog {
  Q_DECLARE_TR_FUNCTIONS(TfChooseAuthor)

 public:
  // Fills the list from `currentCategPath` at once. OK closes the dialog with QDialog::Accepted
  // and ChosenName() holds the author; Cancel closes it with mrNo; the close box gives neither.
  TfChooseAuthor(QWidget* parent, std::string helpFile, std::string currentCategPath);

  const std::string& ChosenName() const { return chosenName_; }

  void FormCreate();
  void FormShow();
  void bSaveQClick();
  void bCancelQClick();
  // Enter is OK, Esc is Cancel; true when the key was one of them.
  bool vstAuthorsKeyPress(int key);
  void MMButton4Click();

  QTreeWidget* vstAuthors;
  QLabel* lStatus;
  QPushButton* bSaveQ;
  QPushButton* bCancelQ;
  QToolButton* MMButton4;

 protected:
  void showEvent(QShowEvent* event) override;
  bool MainKeyPress(int key) override { return vstAuthorsKeyPress(key); }
  void Cancel() override { bCancelQClick(); }

 private:
  std::string chosenName_;
};

}  // namespace aphora
