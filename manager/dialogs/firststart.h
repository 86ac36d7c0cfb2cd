// The first-start offer: when the library is empty and the offer has not been answered before, a
// small dialog offers to fill it with the starter collection that comes with Aphora and with the
// fortune files installed on the system, the user ticking which. Both go through the fortune
// import of the `aphora` command. "No" leaves the library empty and is remembered.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace aphora {

inline constexpr const char* kSystemFortunesFolder = "/usr/share/games/fortunes/";

// The offer is made when the library holds no category and no author file, and the user has not
// answered it before.
bool ShouldOfferToFillLibrary(const std::string& programFolder);
// The fortune files of a folder: plain files (or links to them) whose names carry no extension,
// which leaves out strfile's ".dat" tables and the ".u8" copies; sorted by name.
std::vector<std::string> FortuneFilesIn(const std::string& folder);

class TfFirstStart : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfFirstStart)

 public:
  // `starterFolder` holds the starter collection, one fortune file per category; `fortunesFolder`
  // the system's fortune files.
  TfFirstStart(QWidget* parent, std::string programFolder, std::string helpFile, std::string starterFolder,
               std::string fortunesFolder = kSystemFortunesFolder);

  // Fills the library with what is ticked (the starter collection into a category per file, each
  // fortune file into "Fortunes/" + its name), remembers the answer and closes with mrYes.
  void bFillClick();
  // Remembers the answer and closes with mrNo.
  void bNoClick();
  void MMButton4Click();

  int Added() const { return added_; }

  QCheckBox* cbStarter;
  QListWidget* lbFortunes;  // one ticked-or-not row per fortune file
  QPushButton* bFill;
  QPushButton* bNo;
  QToolButton* MMButton4;

 private:
  void Remember();

  std::string programFolder_, helpFile_, starterFolder_, fortunesFolder_;
  int added_ = 0;
};

// Makes the offer when ShouldOfferToFillLibrary; true when the library was filled.
bool OfferToFillLibrary(QWidget* parent, const std::string& programFolder, const std::string& helpFile,
                        const std::string& starterFolder);

}  // namespace aphora
