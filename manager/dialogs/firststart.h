// SPDX-License-Identifier: GPL-3.0-or-later
// The first-start offer: when the library is empty and the offer has not been answered before, a
// small dialog offers to fill it with the starter collection that comes with Aphora and with the
// fortune files installed on the system, the user ticking which. Both go through the fortune
// import of the library, file by file, with the files done shown and a Cancel that keeps what came
// in; then the dialog says what came in, what was refused and why, and which author names were
// changed to be file names. "No" leaves the library empty and is remembered.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "library/fortune.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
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

// What a fill brought in.
struct TFillOutcome {
  int Files = 0;      // files ticked
  int FilesDone = 0;  // files imported whole
  bool Cancelled = false;
  TImportResult Import;                  // of every file together
  std::vector<std::string> Unreadable;   // one line each: a file that could not be read or written, and why
  std::vector<std::string> ReadAsLatin1;  // files that were not UTF-8
};
// The summary's first line: how many quotations came in and how many were refused.
std::string FillHeadline(const TFillOutcome& outcome);
// The rest: the refusals with their reasons, the author names changed, the files not read.
std::string FillDetails(const TFillOutcome& outcome);

class TfFirstStart : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(TfFirstStart)

 public:
  // `starterFolder` holds the starter collection, one fortune file per category; `fortunesFolder`
  // the system's fortune files.
  TfFirstStart(QWidget* parent, std::string programFolder, std::string helpFile, std::string starterFolder,
               std::string fortunesFolder = kSystemFortunesFolder);

  // Fills the library with what is ticked (the starter collection into a category per file, each
  // fortune file into "Fortunes/" + its name), showing the files done, remembers the answer and
  // shows the summary; once the summary shows, closes with mrYes.
  void bFillClick();
  // Before the fill: remembers the answer and closes with mrNo. During it: cancels.
  void bNoClick();
  void MMButton4Click();
  // Esc and the close box: "No" before the fill, Cancel during it, Close after it.
  void reject() override;

  int Added() const { return outcome_.Import.Added; }
  const TFillOutcome& Outcome() const { return outcome_; }
  // Run once the fill has ended with something filed, before the summary shows.
  std::function<void()> OnFilled;

  QCheckBox* cbStarter;
  QListWidget* lbFortunes;  // one ticked-or-not row per fortune file
  QLabel* lIntro;
  QLabel* lFortunes;
  QLabel* lProgress;        // while filling: the file being read (the headline goes into lIntro)
  QProgressBar* pbFiles;    // files done of files ticked
  QPlainTextEdit* mSummary;  // afterwards: the details
  QPushButton* bFill;       // "Fill the library", afterwards "Close"
  QPushButton* bNo;         // "No", while filling "Cancel"
  QToolButton* MMButton4;

 private:
  enum class TStage { Offer, Filling, Summary };
  void Remember();
  void ShowSummary();

  std::string programFolder_, helpFile_, starterFolder_, fortunesFolder_;
  TStage stage_ = TStage::Offer;
  bool cancelRequested_ = false;
  TFillOutcome outcome_;
};

}  // namespace aphora
