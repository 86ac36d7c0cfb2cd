// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in another language: a translation that marks every text it is asked for shows that
// no text of any window bypasses translation, and the German translation shows in the menus and
// in a message.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "engine/database.h"
#include "library/backup.h"
#include "manager/dialogs/firststart.h"
#include "manager/dialogs/search.h"
#include "tests/engine/test_util.h"
#include "tests/manager/windows_fixture.h"
#include "tests/ui/translation_util.h"
#include "ui/translations.h"

namespace aphora {
namespace {

class MarkedTranslationTest : public test::TAllWindowsTest {
 protected:
  void SetUp() override {
    QCoreApplication::installTranslator(&marking_);
    TAllWindowsTest::SetUp();
  }
  void TearDown() override {
    TAllWindowsTest::TearDown();
    QCoreApplication::removeTranslator(&marking_);
  }
  test::TMarkingTranslator marking_;
};

TEST_F(MarkedTranslationTest, EveryWindowsTextGoesThroughTranslation) {
  EXPECT_EQ(test::Unmarked(*form), std::vector<std::string>{}) << "main window";
  for (const TWindow& kind : Windows()) {
    std::unique_ptr<QWidget> window = kind.make(*form);
    EXPECT_EQ(test::Unmarked(*window), std::vector<std::string>{}) << kind.name;
  }
}

// Under LANGUAGE=de the program loads its German translation and Qt's, and the windows show it.
class GermanTest : public test::TManagerTest {
 protected:
  void TearDown() override {
    TManagerTest::TearDown();
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
  test::TScopedEnv language{"LANGUAGE", "de"};
};

TEST_F(GermanTest, TheMenusAndAMessageShowGerman) {
  ASSERT_EQ(InstallTranslations(*qApp).toStdString(), "de");
  TMainForm& f = Start();
  QStringList menus;
  for (QAction* menu : f.menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Kategorien", "A&utoren", "&Zitate", "E&xtras",
                                "&Hilfe"}));
  EXPECT_EQ(f.Actions.Exit->text(), "Aphora beenden");

  TDynaMess message(&f);
  message.Prepare({mkConfirmation, "?", HelpFolder(), "Welcome.htm", true, &f});
  EXPECT_EQ(message.windowTitle(), "Kivo - Aphora / Bestätigung");
  EXPECT_EQ(message.LargeLabel->text(), "Bestätigung");
  EXPECT_EQ(message.Button2->text(), "Ja");
  EXPECT_EQ(message.Button3->text(), "Nein");
  // So do the library's name rules, which the library gives in English.
  message.Prepare({mkError, kBlankAuthorNameText, HelpFolder(), kBlankAuthorNameTopic, false, &f});
  EXPECT_EQ(message.MessageLabel->text(), "Der Name des Autors darf nicht leer sein. Bitte geben Sie einen Namen ein.");
  EXPECT_EQ(message.Button2->text(), "OK");
  // Qt's own texts follow too.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
}

// The engine and the library make their messages without Qt; under a translation they come in
// German too, with the names and the system's reasons in them left as they are.
TEST_F(GermanTest, TheEnginesAndTheLibrarysMessagesShowGerman) {
  ASSERT_EQ(InstallTranslations(*qApp).toStdString(), "de");
  const std::string garbage = folder / "Smith.kdb";
  kivo::test::WriteBytes(garbage, std::vector<uint8_t>(5000, 'x'));
  kivo::TKivoDB db;
  EXPECT_EQ(kivo::test::ErrorOf([&] { db.SetDatabaseName(garbage); }), "Die Datenbankdatei „" + garbage + "“ ist keine gültige KivoDB");

  const std::string archive = folder / "missing.tar";
  std::string restore;
  try {
    RestoreBackup(Home(), archive, "");
  } catch (const TLibraryError& error) {
    restore = error.what();
  }
  EXPECT_TRUE(restore.starts_with("Die Sicherung „" + archive + "“ kann nicht gelesen werden: ")) << restore;
  EXPECT_GT(restore.size(), ("Die Sicherung „" + archive + "“ kann nicht gelesen werden: .").size()) << "no reason given";
}

// A German caption is longer than its English one; the quotations' columns, in the main window and
// in the search window, are by default as wide as their captions need, in either language.
TEST_F(GermanTest, TheQuoteColumnsHoldTheirCaptions) {
  const auto expectWhole = [](const QHeaderView* header, const char* window) {
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString caption = header->model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_LE(header->fontMetrics().horizontalAdvance(caption) + 2 * margin, header->sectionSize(c))
          << window << ": " << caption.toStdString();
    }
  };
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    if (german) {
      ASSERT_EQ(InstallTranslations(*qApp).toStdString(), "de");
    }
    TMainForm& f = Start();
    expectWhole(f.vstQuotes->horizontalHeader(), "main window");
    TfSearch search(&f, f.ProgramFolder, f.HelpFile, TfSearch::TGoToAuthorFile{});
    expectWhole(search.vstQuotes->horizontalHeader(), "search");
  }
}

// The fill offer's summary, counts and lists alike.
TEST_F(GermanTest, TheFillSummaryShowsGerman) {
  ASSERT_EQ(InstallTranslations(*qApp).toStdString(), "de");
  TFillOutcome outcome;
  outcome.Files = 3;
  outcome.FilesDone = 1;
  outcome.Cancelled = true;
  outcome.Import.Added = 1;
  outcome.Import.Skipped = 2;
  outcome.Import.RenamedAuthors = {{"AC/DC", "AC\u2215DC"}};
  EXPECT_EQ(FillHeadline(outcome),
            "Das Füllen wurde nach 1 von 3 Dateien abgebrochen; was schon hereingekommen ist, bleibt. "
            "1 Zitat kam in die Bibliothek, 0 abgelehnt.");
  EXPECT_EQ(FillDetails(outcome),
            "Autorennamen, die geändert wurden, damit sie Dateinamen sein können (aus „/“ wird „\u2215“, U+2215):\n"
            "    „AC/DC“ ist als „AC\u2215DC“ abgelegt\n"
            "\n"
            "2 Zitate waren schon in der Bibliothek und wurden ausgelassen.\n");
}

}  // namespace
}  // namespace aphora
