// The font dialog with a colour button beside it, for fonts that carry their colour: a quotation's
// font in the grid, and the screen saver's font.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace aphora {

class TFontColorDialog : public QDialog {
 public:
  TFontColorDialog(QWidget* parent, const QFont& font, const QColor& color);
  QFont SelectedFont() const;
  QColor SelectedColor() const { return color_; }
  void SetColor(const QColor& color);

 private:
  QFontDialog* fonts_;
  QPushButton* colorButton_;
  QColor color_;
};

}  // namespace aphora
