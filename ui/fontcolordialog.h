// SPDX-License-Identifier: GPL-3.0-or-later
// The font dialog with a colour button beside it: Qt's font dialog has no colour, and a stored font
// (a quotation's, the screen saver's) carries one.
#pragma once

#include <QCoreApplication>
#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace aphora {

class TFontColorDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TFontColorDialog)

 public:
  TFontColorDialog(QWidget* parent, const QFont& font, const QColor& color);

  // The font chosen; the font the dialog was given while the user changed nothing in it, since the
  // dialog shows a stand-in for a face the desktop lacks, and that one must not replace the face.
  QFont SelectedFont() const;
  QColor SelectedColor() const { return color_; }
  // What the user's choices in the dialog do, for callers that fill it in themselves.
  void SetSelectedFont(const QFont& font);
  void SetColor(const QColor& color);

 private:
  QFont given_;
  QFont shownAtOpen_;
  QFontDialog* fonts_;
  QPushButton* colorButton_;
  QColor color_;
};

}  // namespace aphora
