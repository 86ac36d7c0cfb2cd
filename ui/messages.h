// SPDX-License-Identifier: GPL-3.0-or-later
// The one message dialog of the program, TDynaMess, and the routines every window uses to talk to
// the user through it: ShowAppMessage (one "OK" button) and AskAppQuestion ("Yes" and "No"). Each
// message carries a help page that the dialog's help button opens with ShowHelpTopic.
//
// A responder can stand in for the dialog: while one is set, the routines hand it the message and
// return its answer, so that tests (and scripted runs) answer questions without clicks.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <string>

#include "library/layout.h"

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace aphora {

enum TMessageKind { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3 };

// The modal results the dialog gives; callers compare with mrYes only.
enum TModalResult { mrNone = 0, mrYes = 6, mrNo = 7 };

struct TAppMessage {
  TMessageKind Kind = mkInformation;
  std::string Text;
  std::string HelpFile;  // the help folder
  std::string Topic;     // a page path relative to it, backslashes as separators
  bool Question = false;  // AskAppQuestion rather than ShowAppMessage
  QWidget* Parent = nullptr;  // the window that raised it, which the dialog blocks while it shows
};

using TMessageResponder = std::function<TModalResult(const TAppMessage&)>;

// Installs a responder (an empty one restores the dialog) and returns the one before.
TMessageResponder SetMessageResponder(TMessageResponder responder);

// `parent` is the window (or dialog) that raises the message: the dialog is modal to it. Without
// one the active window is taken, and when there is none (a file dialog has just closed) the
// dialog blocks the whole program, so that a message is never left behind a window.
TModalResult ShowAppMessage(TMessageKind kind, const std::string& text, const std::string& helpFile, const std::string& topic,
                            QWidget* parent = nullptr);
TModalResult AskAppQuestion(TMessageKind kind, const std::string& text, const std::string& helpFile, const std::string& topic,
                            QWidget* parent = nullptr);

// Says why a file operation of the library failed, as an error, modal to `parent`; returns
// whether the operation worked.
bool Reported(const TPathResult& result, QWidget* parent);

// Says what is wrong with a typed author name, if anything, as an error modal to `parent`; true
// when something was.
bool ReportedNameProblem(const std::string& authorName, const std::string& helpFile, QWidget* parent);

// Opens the page `topic` of the help folder `helpFile` in the help window; returns true.
bool ShowHelpTopic(const std::string& helpFile, const std::string& topic);

class TDynaMess : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TDynaMess)

 public:
  explicit TDynaMess(QWidget* parent = nullptr);

  // Fills the dialog for one message: caption, heading, picture, text and buttons.
  void Prepare(const TAppMessage& message);

  void Button2Click();
  void Button3Click();
  void MMButton4Click();
  void FormShow();

  QWidget* Header;
  QLabel* ImgWarning;
  QLabel* ImgError;
  QLabel* ImgInformation;
  QLabel* ImgConfirmation;
  QLabel* LargeLabel;
  QLabel* MessageLabel;
  QWidget* Footer;
  QPushButton* Button2;
  QPushButton* Button3;
  QToolButton* MMButton4;

  std::string HelpFile;
  std::string Topic;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace aphora
