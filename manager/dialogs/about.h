// SPDX-License-Identifier: GPL-3.0-or-later
// The about box, TfAbout: the program's name and version, the maker's web site and e-mail, the
// donation panel that opens the welcome page, and a word against unauthorised copies.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QWidget;

namespace aphora {

// "Aphora  v.1.00" for version 1.0: the minor number in two digits.
QString AboutVersionText(int major, int minor);
// The same for the version the program was built as.
QString AboutVersionText();

// Where the maker's web site and support address lead: the "Support" help page. It is ours and
// ships with the program, where an address on the web could lapse or pass to someone else.
inline constexpr const char* kSupportTopic = "Support\\Aphora Support.htm";

class TfAbout : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfAbout)

 public:
  TfAbout(QWidget* parent, std::string helpFile);

  void FormCreate();
  void Label4Click();         // the web site line: the support page
  void Label5Click();         // the donation panel
  void SpeedButton1Click();   // "Aphora website"
  void SpeedButton2Click();   // "Send an e-mail"
  void SpeedButton3Click();   // "Close this screen"

  QLabel* Version;
  QLabel* Label4;
  QWidget* Label5;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton2;
  QPushButton* SpeedButton3;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::string helpFile_;
};

}  // namespace aphora
