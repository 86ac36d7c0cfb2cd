// SPDX-License-Identifier: GPL-3.0-or-later
// The category chooser, TfChooseCategory: the library's categories (the bin left out) in a tree,
// from which the keyboard or the mouse picks where a category or authors move to.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <string>

class QPushButton;
class QToolButton;

namespace aphora {

class TCategPane;

class TfChooseCategory : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfChooseCategory)

 public:
  TfChooseCategory(QWidget* parent, const std::string& programFolder, std::string helpFile);

  // The folder of the category picked, ending with a separator; empty until OK.
  const std::string& ChosenFolder() const { return chosen_; }

  TCategPane* vstCateg;
  QPushButton* bOK;
  QPushButton* bCancel;
  QToolButton* MMButton4;

 private:
  // The Categories folder or a category is focused.
  bool CanChoose() const;
  void bOKClick();

  std::string helpFile_;
  std::string chosen_;
};

}  // namespace aphora
