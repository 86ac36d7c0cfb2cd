// SPDX-License-Identifier: GPL-3.0-or-later
// What the author editor and the author chooser share: the help folder and the category folder
// they work in, and their keys. Enter and Esc in the dialog's main control are its OK and Cancel;
// Esc from anywhere else cancels too, rather than closing the dialog with no result.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <string>

namespace aphora {

class TAuthorDialog : public QDialog {
 protected:
  TAuthorDialog(QWidget* parent, Qt::WindowFlags flags, std::string helpFile, std::string categPath)
      : QDialog(parent, flags), helpFile_(std::move(helpFile)), categPath_(std::move(categPath)) {}

  // The main control (the name box, the list), whose keys go to MainKeyPress first.
  void SetMainControl(QWidget* control) {
    mainControl_ = control;
    control->installEventFilter(this);
  }
  // Enter and Esc in the main control; true when the key was one of them.
  virtual bool MainKeyPress(int key) = 0;
  virtual void Cancel() = 0;

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) Cancel();
    else QDialog::keyPressEvent(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == mainControl_ && event->type() == QEvent::KeyPress &&
        MainKeyPress(static_cast<QKeyEvent*>(event)->key()))
      return true;
    return QDialog::eventFilter(watched, event);
  }

  std::string helpFile_;
  std::string categPath_;

 private:
  QWidget* mainControl_ = nullptr;
};

}  // namespace aphora
