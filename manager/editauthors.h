// Stand-in until the author name dialog lands.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <string>
namespace aphora {
class TfEditAuthors : public QDialog {
 public:
  TfEditAuthors(QWidget* parent, std::string, std::string) : QDialog(parent), edAuthor(new QLineEdit(this)) {}
  QLineEdit* edAuthor;
};
}  // namespace aphora
