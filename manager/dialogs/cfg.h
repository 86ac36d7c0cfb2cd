// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver's display settings dialog, TfCFG: the speed at which the quotation drifts, the
// seconds between quotations, and the font, size, style and colour of the text, shown on a sample.
// OK writes the values with the manager's program folder ("DataLocation") into the main registry
// key, where the screen saver reads them; Cancel and the close box write nothing.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <memory>
#include <string>

#include "library/saversettings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace aphora {

class TRegistry;

class TfCFG : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfCFG)

 public:
  // Reads the stored values from `registry` (the user's own when null) at once.
  TfCFG(QWidget* parent, std::string programFolder, std::string helpFile, TRegistry* registry = nullptr);
  ~TfCFG() override;

  // Takes a font and colour as the font button does after the user confirmed them.
  void ApplyFont(const QFont& font, const QColor& color);

  void FormCreate();
  void BitBtn4Click();  // font
  void BitBtn1Click();  // OK
  void BitBtn2Click();  // Cancel
  void MMButton4Click();

  QSlider* TrackBar1;
  QSpinBox* spInterval;
  QLineEdit* edInterval;
  QLabel* Sample;
  QPushButton* BitBtn4;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QToolButton* MMButton4;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetSampleFont();

  std::string programFolder_;
  std::string helpFile_;
  TRegistry* registry_;
  std::unique_ptr<TRegistry> ownRegistry_;
  TSaverSettings settings_;  // the font choice; the interval and the speed live in their controls
};

}  // namespace aphora
