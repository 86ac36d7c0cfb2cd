// SPDX-License-Identifier: GPL-3.0-or-later
// TSetup, the screen saver's own settings dialog: speed of movement (0 to 1000), interval between
// quotations (1 to 240 seconds) and the font with its colour, saved to the same registry values
// the manager's display settings use; Test saves and runs the display at once.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QSpinBox>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace aphora {

class TRegistry;
class TScrn;

// The interval's spin box; the dialog keeps its read-only box as edInterval.
class TSpinEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  QLineEdit* Edit() const { return lineEdit(); }
};

class TSetup : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TSetup)

 public:
  explicit TSetup(QWidget* parent = nullptr);

  void FormActivate();
  void ReadSettings();
  void WriteSettings();
  void BitBtn4Click();
  void BitBtn1Click();
  void BitBtn2Click();
  void TestButtonClick();

  bool FirstActivate = true;

  QWidget* Image1;  // the decorative picture
  QLabel* Label3;
  QLabel* Label2;
  QLabel* Label5;
  QLabel* Label7;
  QSlider* TrackBar1;
  QLabel* Label6;
  QLineEdit* edInterval;
  TSpinEdit* spInterval;
  QLabel* Label4;
  QLabel* Label1;  // the sample
  QWidget* Shape1;
  QPushButton* BitBtn3;  // Test
  QPushButton* BitBtn4;  // font
  QPushButton* BitBtn1;  // OK
  QPushButton* BitBtn2;  // Cancel

  // Stands in for the font dialog in tests: given the current font and colour, answers the chosen
  // ones, or false for Cancel.
  std::function<bool(QFont&, QColor&)> ChooseFont;
  // Called with the display window of a test run once it shows, so a test can end it.
  std::function<void(TScrn&)> OnTestShown;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowSampleFont();
  void CopyToSettings();
};

}  // namespace aphora
