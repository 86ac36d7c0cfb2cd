// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: its controls, Defaults, Apply and Cancel.
#include "manager/dialogs/settings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/messages.h"
#include "platform/program.h"
#include "ui/dialoglook.h"
#include "ui/pictures.h"

namespace aphora {

// Edits the caller's settings through widgets that work as a scratch copy. The constructor builds
// and wires the controls, then FormCreate loads them from options_. Defaults changes the widgets
// alone, Apply copies them back and accepts, and Cancel rejects without writing. options_ is a
// reference, so the settings object must outlive the dialog.
TfSettings::TfSettings(QWidget* parent, std::string helpFile, TMainSettings& options)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      helpFile_(std::move(helpFile)),
      options_(options) {
  setWindowTitle(tr("Aphora - Settings"));
  setFont(DialogFont());

  auto* logo = new QLabel(this);
  logo->setPixmap(Picture(TPicture::Logo).pixmap(QSize(144, 48)));
  logo->setAlignment(Qt::AlignCenter);
  // A label normally lets its parent's background show through; without this fill the white
  // palette colour below would not be painted.
  logo->setAutoFillBackground(true);
  QPalette white = logo->palette();
  white.setColor(QPalette::Window, Qt::white);
  logo->setPalette(white);
  logo->setMinimumHeight(64);

  chbAutoGo = new QCheckBox(tr("Load on startup"), this);
  // Both radio buttons have the dialog as parent, which makes them exclude each other without a
  // button group. Another radio button with the same parent would join them.
  rbLoadmin = new QRadioButton(tr("Load minimized"), this);
  rbLoadNormal = new QRadioButton(tr("Load normal"), this);
  chbSysTray = new QCheckBox(tr("Always minimize to system tray"), this);
  chbClose = new QCheckBox(tr("Show mouse tooltip hints"), this);
  chbBackup = new QCheckBox(tr("Back up the library when Aphora closes, into:"), this);
  edBackupFolder = new QLineEdit(this);
  edBackupFolder->setToolTip(tr("The folder that keeps the ten newest backups"));
  edBackupFolder->setAccessibleName(tr("Backup folder"));
  edBackupFolder->setAccessibleDescription(edBackupFolder->toolTip());
  bBackupBrowse = new QPushButton(tr("Browse…"), this);

  auto* controls = new QVBoxLayout;
  controls->setContentsMargins(28, 14, 28, 16);
  controls->setSpacing(8);
  controls->addWidget(chbAutoGo);
  auto* how = new QVBoxLayout;
  how->setContentsMargins(20, 0, 0, 0);
  how->setSpacing(4);
  how->addWidget(rbLoadmin);
  how->addWidget(rbLoadNormal);
  controls->addLayout(how);
  controls->addWidget(chbSysTray);
  controls->addWidget(chbClose);
  controls->addWidget(chbBackup);
  auto* where = new QHBoxLayout;
  where->setContentsMargins(20, 0, 0, 0);
  where->addWidget(edBackupFolder, 1);
  where->addWidget(bBackupBrowse);
  controls->addLayout(where);

  auto* content = new QVBoxLayout;
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  content->addWidget(logo);
  content->addLayout(controls, 1);

  // Help at the left, then Defaults, Apply and Cancel at the right.
  auto* footer = new TFooterBand(this, -7);
  MMButton4 = NewHelpButton(footer);
  BitBtn2 = NewFooterButton(footer, tr("Defaults"));
  BitBtn1 = NewFooterButton(footer, tr("Apply"));
  BitBtn3 = NewFooterButton(footer, tr("Cancel"));
  footer->Buttons->addWidget(MMButton4);
  footer->Buttons->addStretch(1);
  for (QPushButton* button : {BitBtn2, BitBtn1, BitBtn3}) footer->Buttons->addWidget(button);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addLayout(content, 1);
  root->addWidget(footer);
  // The fixed size does not grow with the layout: a further row of controls squeezes the others
  // unless the height is raised too.
  setFixedSize(380, 350);

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });
  connect(bBackupBrowse, &QPushButton::clicked, this, [this] {
    // The chooser starts in the folder now in the edit field. Cancelling it returns an empty
    // string, which leaves both the field and the tick as they were.
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Back up into"), edBackupFolder->text());
    if (folder.isEmpty()) return;
    // The stored folder ends in a slash: "/home/me/copies" becomes "/home/me/copies/", while the
    // root "/" already has one and stays as it is.
    edBackupFolder->setText(folder.endsWith('/') ? folder : folder + '/');
    // Apply stores the folder only while this box is ticked, so without the tick the folder just
    // chosen would be dropped.
    chbBackup->setChecked(true);
  });
  // Must come last, since it writes to controls made above.
  FormCreate();
}

void TfSettings::FormCreate() {
  chbAutoGo->setChecked(options_.RunAtStartup);
  (options_.LoadMinimised ? rbLoadmin : rbLoadNormal)->setChecked(true);
  chbSysTray->setChecked(options_.MinimiseToTray);
  // The tick comes from the program-wide hint flag, not from options_.ShowHint; Apply therefore
  // sets both.
  chbClose->setChecked(ApplicationShowHint());
  chbBackup->setChecked(options_.BackupDataOnClose);
  edBackupFolder->setText(QString::fromStdString(options_.BackupDataLocation));
}

// The Defaults button.
void TfSettings::BitBtn2Click() {
  chbAutoGo->setChecked(false);
  rbLoadNormal->setChecked(true);
  chbSysTray->setChecked(false);
  chbClose->setChecked(true);
  // The folder text is left alone. With the box unticked Apply does not write it either, so the
  // saved folder survives a return to the defaults.
  chbBackup->setChecked(false);
}

// The Apply button.
void TfSettings::BitBtn1Click() {
  // One of the two radio buttons is on, so reading rbLoadmin settles the choice for both.
  options_.LoadMinimised = rbLoadmin->isChecked();
  options_.RunAtStartup = chbAutoGo->isChecked();
  options_.ShowHint = chbClose->isChecked();
  SetApplicationShowHint(options_.ShowHint);
  options_.MinimiseToTray = chbSysTray->isChecked();
  options_.BackupDataOnClose = chbBackup->isChecked();
  // The text is stored as typed. BackupOnClose checks it later and makes no backup when it is
  // empty or the folder does not exist.
  if (options_.BackupDataOnClose) options_.BackupDataLocation = edBackupFolder->text().toStdString();
  accept();
}

// The Cancel button.
void TfSettings::BitBtn3Click() { reject(); }

void TfSettings::showEvent(QShowEvent* event) {
  // QDialog's handler may place the dialog over its parent, so centring comes after it to have the
  // last word.
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

// The help button.
void TfSettings::MMButton4Click() { ShowHelpTopic(helpFile_, "Using Aphora\\Settings.htm"); }

}  // namespace aphora
