// SPDX-License-Identifier: GPL-3.0-or-later
// THelpWindow: the program's own help viewer, standing in for HTML Help. It shows the pages of the
// help folder, with back, forward and home, and says so in its own page when a topic is missing.
// There is one per program; it stays open beside any dialog that opened it, above that dialog and
// usable while the dialog waits for its answer.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

class QToolButton;

namespace aphora {

class THelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  bool ShowingMissingPage() const { return missing_; }
  // The help folder the pages are in; a page of a language's folder that is not translated is
  // shown in English.
  void SetHelpFolder(const QString& folder) { folder_ = folder; }

 protected:
  // Pages that are not there get a page that says so, instead of an empty view.
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  bool missing_ = false;
  QString folder_;
};

class THelpWindow : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(THelpWindow)

 public:
  // The help window, created when first needed and destroyed with the application.
  static THelpWindow* Instance();

  // Shows `topic` (a path relative to `helpFolder`; backslashes count as separators) and brings
  // the window to the front. A topic that would lead outside the folder is shown as missing.
  void ShowTopic(const QString& helpFolder, const QString& topic);

  THelpBrowser* Browser() const { return browser_; }
  QToolButton* BackButton() const { return back_; }
  QToolButton* ForwardButton() const { return forward_; }
  QToolButton* HomeButton() const { return home_; }

  static QString HomeTopic() { return QStringLiteral("Welcome.htm"); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  THelpWindow();
  // Makes the window a window of `owner` (none: a window of its own), where it stays on screen.
  void SetOwner(QWidget* owner);

  THelpBrowser* browser_;
  QToolButton* back_;
  QToolButton* forward_;
  QToolButton* home_;
  QString folder_;
};

}  // namespace aphora
