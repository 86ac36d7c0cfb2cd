// SPDX-License-Identifier: GPL-3.0-or-later
// The font dialog with its colour button.
#include "ui/fontcolordialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace aphora {

// Shows Qt's font dialog as a plain child widget, with a colour button in the row of OK and Cancel
// beneath it. SetColor keeps the colour and the button's swatch in step. The font given and the
// font first shown are both stored, so that SelectedFont can tell whether the user changed
// anything.
TFontColorDialog::TFontColorDialog(QWidget* parent, const QFont& font, const QColor& color)
    : QDialog(parent), given_(font), color_(color) {
  setWindowTitle(tr("Font style and colour"));
  fonts_ = new QFontDialog(font, this);
  fonts_->setWindowFlags(Qt::Widget);
  // Its own OK and Cancel would close only the inner dialog, and a native dialog would have no
  // boxes and lists to name below.
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // The toolkit's font dialog leaves its boxes and lists without names; they get the names of the
  // captions above them.
  const QList<QLineEdit*> boxes = fonts_->findChildren<QLineEdit*>();
  const QList<QListView*> lists = fonts_->findChildren<QListView*>();
  const char* const captions[] = {QT_TRANSLATE_NOOP("QFontDialog", "&Font"), QT_TRANSLATE_NOOP("QFontDialog", "Font st&yle"),
                                  QT_TRANSLATE_NOOP("QFontDialog", "&Size")};
  for (int i = 0; i < 3; ++i) {
    // The text is looked up with its ampersand, as Qt's catalogue has it, and stripped after
    // translation: "Font st&yle" becomes "Font style".
    const QString caption = QCoreApplication::translate("QFontDialog", captions[i]).remove(QChar('&'));
    if (i < boxes.size()) boxes[i]->setAccessibleName(caption);
    if (i < lists.size()) lists[i]->setAccessibleName(caption);
  }
  colorButton_ = new QPushButton(tr("Colour..."));
  connect(colorButton_, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(color_, this, tr("Font colour"));
    // Cancelling gives an invalid colour, which leaves the present one.
    if (chosen.isValid()) SetColor(chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // A button of this role neither accepts nor rejects, so choosing a colour leaves the dialog
  // open.
  buttons->addButton(colorButton_, QDialogButtonBox::ResetRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addWidget(buttons);
  // Tab goes from the font's controls along the buttons as they stand: the colour at the left.
  QWidget::setTabOrder(colorButton_, buttons->button(QDialogButtonBox::Ok));
  QWidget::setTabOrder(buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel));
  SetColor(color_);
  shownAtOpen_ = fonts_->currentFont();
}

QFont TFontColorDialog::SelectedFont() const {
  const QFont current = fonts_->currentFont();
  // Going back to the font first shown counts as no change, so the given font is returned then
  // too.
  return current == shownAtOpen_ ? given_ : current;
}

void TFontColorDialog::SetSelectedFont(const QFont& font) { fonts_->setCurrentFont(font); }

void TFontColorDialog::SetColor(const QColor& color) {
  color_ = color;
  QPixmap swatch(14, 14);
  swatch.fill(color);
  colorButton_->setIcon(swatch);
}

}  // namespace aphora
