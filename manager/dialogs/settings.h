// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog, TfSettings: the start-up and display options of the main window. It edits
// them in place on "Apply"; they reach the registry (and the autostart entry) when the main window
// closes. The backup on close is shown too: a tick box and the folder the archives go to.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <string>

#include "library/settings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace aphora {

class TfSettings : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfSettings)

 public:
  // `options` are the main window's; the dialog changes them only on "Apply".
  TfSettings(QWidget* parent, std::string helpFile, TMainSettings& options);

  void FormCreate();
  void BitBtn2Click();  // Defaults
  void BitBtn1Click();  // Apply
  void BitBtn3Click();  // Cancel
  void MMButton4Click();

  QCheckBox* chbAutoGo;
  QRadioButton* rbLoadmin;
  QRadioButton* rbLoadNormal;
  QCheckBox* chbSysTray;
  QCheckBox* chbClose;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn3;
  QToolButton* MMButton4;
  QCheckBox* chbBackup;        // BackupDataOnClose
  QLineEdit* edBackupFolder;   // BackupDataLocation
  QPushButton* bBackupBrowse;  // chooses that folder

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string helpFile_;
  TMainSettings& options_;
};

}  // namespace aphora
