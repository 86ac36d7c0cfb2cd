// SPDX-License-Identifier: GPL-3.0-or-later
// The quote editor, TQuoteForm: the modal dialog through which the user adds a quotation or changes
// one. It takes the quotation as a value and gives it back as edited, and only collects and checks
// the input; on mrYes the caller writes the record into the author's file (creating the author
// first when the name is new).
//
// Also the conversions from the dialog's texts to the stored fields.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <cstdint>
#include <string>

#include "library/quotes.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace aphora {

// A year or rating text read as a decimal integer: 0 when empty or not a whole number ("12.5",
// "5%" and "1'0" are not), or when it does not fit 32 bits.
int32_t DecimalOrZero(const std::string& text);
// The stored Year of a year text: -n when BC is ticked, else |n|, n read by DecimalOrZero.
int32_t StoredYear(const std::string& yearText, bool bc);

// Up and down arrows beside a number box, as the desktop's up-down control: each click steps the
// box's number by Increment within Min to Max, without wrapping. The box itself takes any text the
// caller allows; the arrows start from its number, brought into the range.
class TUpDown : public QWidget {
 public:
  TUpDown(QWidget* parent, QLineEdit* associate);

  int Min = 0;
  int Max = 100;
  int Increment = 1;

  int Position() const;
  // Puts the position, brought into Min to Max, into the box.
  void SetPosition(int position);
  // One click of an arrow: +1 up, -1 down.
  void Step(int direction);

  QToolButton* UpButton;
  QToolButton* DownButton;

 private:
  QLineEdit* associate_;
};

// What the editor shows and gives back.
struct TQuoteEntry {
  TQuote Quote;              // its text with CR LF, its year negative for BC
  std::string AuthorName;    // "" when the user left the name empty
  std::string CategoryName;  // shown only
  // A quotation being added: its year box starts empty and its author can be chosen; a quotation
  // being changed keeps its author.
  bool Adding = true;
};

class TQuoteForm : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TQuoteForm)

 public:
  // `helpFile` is the help folder, `currentCategPath` the current category's folder ending with
  // "/": new authors are looked for there, and the author chooser lists it.
  TQuoteForm(QWidget* parent, std::string helpFile, std::string currentCategPath);

  // Fills the controls; nothing counts as changed yet.
  void SetEntry(const TQuoteEntry& entry);
  // The entry as the user left it. The rating is given back as it was unless its text was changed,
  // so a stored rating beyond the arrows' range (a typed 999) stays.
  TQuoteEntry Entry() const;

  // The memo's text with its lines separated by CR LF, as QText stores it, and the way back.
  std::string QuoteText() const;
  void SetQuoteText(const std::string& text);

  void FormCreate();
  void FormShow();
  void FormClose();
  void bSaveQClick();
  void bCancelQClick();
  // Esc anywhere in the dialog: Cancel, asked in words of its own.
  void FormKeyPress(QKeyEvent* event);
  // Alt+Down released in the author name box opens the chooser; true when the key was consumed.
  bool edQNameKeyUp(QKeyEvent* event);
  // The year and rating boxes take backspace, digits, "%", "'" and "." only; true when the
  // character is discarded.
  bool edQDateKeyPress(QKeyEvent* event);
  // A change counts only when the control that changed holds the keyboard focus.
  void mQuoteChange(QWidget* sender);
  void Button1Click();
  void MMButton4Click();

  // True once the user changed something (Cancel then asks).
  bool Changed = false;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Cancel and Esc: close with mrNo, asking `question` first when something was typed.
  void CancelAsking(const QString& question);

  QPlainTextEdit* mQuote;
  QLineEdit* edQName;
  QToolButton* Button1;
  QLineEdit* edQDate;
  QCheckBox* cbBI;
  QLineEdit* Edit1;
  QLineEdit* seRate;
  TUpDown* udRate;
  QPushButton* bSaveQ;
  QPushButton* bCancelQ;
  QToolButton* MMButton4;

  // The entry as given: what the dialog does not edit is carried through, and the rating text as
  // first shown tells whether the user changed the rating.
  TQuoteEntry given_;
  QString shownRating_;

  std::string helpFile_;
  std::string categPath_;
};

}  // namespace aphora
