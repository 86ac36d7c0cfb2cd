// SPDX-License-Identifier: GPL-3.0-or-later
// The random quote dialog, TfRandomQuote: one quotation of the open author, picked at random and
// shown large and alone, with a button (and F12) to draw another. The pick itself is the main
// window's: it also moves the grid's selection to the picked row.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace aphora {

class TfRandomQuote : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfRandomQuote)

 public:
  // Gives the text of a newly picked quotation, or leaves it unchanged (returning false) when
  // there is nothing to pick.
  using TPicker = std::function<bool(std::string& text)>;

  TfRandomQuote(QWidget* parent, std::string helpFile, std::string authorName, TPicker picker);

  // Clears the memo and adds the author's name, an empty line and the quotation.
  void ShowQuote(const std::string& text);

  void FormCreate();
  void FormShow();
  void MMButton1Click();  // Another quote
  void Button2Click();    // Close
  void MMButton4Click();  // help
  void FormKeyPress(QKeyEvent* event);
  void FormKeyUp(QKeyEvent* event);
  void RzLabel1Enter();

  QPlainTextEdit* RzLabel1;  // the memo
  QPushButton* MMButton1;
  QPushButton* Button2;
  QToolButton* MMButton4;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string helpFile_;
  std::string authorName_;
  TPicker picker_;
};

}  // namespace aphora
