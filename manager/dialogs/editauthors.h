// SPDX-License-Identifier: GPL-3.0-or-later
// The author editor, TfEditAuthors: asks for an author's name when the user adds an author or
// renames one, checks it and gives it back. The caller then creates or renames the author file.
#pragma once

#include <QCoreApplication>
#include <string>

#include "library/layout.h"
#include "manager/dialogs/authordialog.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace aphora {

class TfEditAuthors : public TAuthorDialog {
  Q_DECLARE_TR_FUNCTIONS(TfEditAuthors)

 public:
  // The caption is "Kivo - Aphora / Edit Author"; the caller sets "Kivo - Aphora / Add Author"
  // when adding. `name` is the name to change, "" when adding. Save closes with mrYes, the name in
  // AuthorName; Cancel closes with mrNo.
  TfEditAuthors(QWidget* parent, std::string helpFile, std::string currentCategPath, const std::string& name = "");

  std::string AuthorName() const;

  void FormCreate();
  void BitBtn1Click();
  void MMButton3Click();
  // Enter is Save, Esc is Cancel; true when the key was one of them.
  bool edAuthorKeyPress(int key);
  void MMButton4Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool MainKeyPress(int key) override { return edAuthorKeyPress(key); }
  void Cancel() override { MMButton3Click(); }

 private:
  QLineEdit* edAuthor;
  QPushButton* BitBtn1;
  QPushButton* MMButton3;
  QToolButton* MMButton4;
};

}  // namespace aphora
