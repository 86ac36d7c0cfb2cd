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

#include "tests/manager/windows_fixture.h"
#include "ui/translations.h"

namespace aphora {
namespace {

const QString kOpen = QStringLiteral("\u27e6");

// Every text of the program's own comes back marked; Qt's own texts are left alone.
class TMarkingTranslator : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (context != nullptr && context[0] == 'Q') return {};
    return kOpen + QString::fromUtf8(source) + QStringLiteral("\u27e7");
  }
  bool isEmpty() const override { return false; }
};

// The texts a user reads in `window`, each with where it stands: captions, labels, buttons, hints,
// menus, column headers, the accessible names given.
std::vector<std::pair<std::string, QString>> ShownTexts(QWidget& window) {
  std::vector<std::pair<std::string, QString>> texts;
  const auto add = [&](QObject* where, const char* what, const QString& text) {
    texts.emplace_back(std::string(where->metaObject()->className()) + " " + what, text);
  };
  std::function<void(QAction*)> action = [&](QAction* a) {
    add(a, "action", a->text());
    if (a->toolTip() != a->text().remove(QChar('&'))) add(a, "action hint", a->toolTip());
    if (a->menu() != nullptr)
      for (QAction* inner : a->menu()->actions()) action(inner);
  };
  add(&window, "title", window.windowTitle());
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* w : widgets) {
    // Qt's own dialogs (the font dialog inside ours) follow Qt's translation.
    bool qts = false;
    for (QWidget* up = w; up != &window && up != nullptr; up = up->parentWidget())
      if ((qobject_cast<QDialog*>(up) != nullptr || qobject_cast<QDialogButtonBox*>(up) != nullptr) &&
          QByteArray(up->metaObject()->className()).startsWith("Q"))
        qts = true;
    if (qts) continue;
    if (w != &window) add(w, "hint", w->toolTip());
    add(w, "accessible name", w->accessibleName());
    add(w, "accessible description", w->accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, "text", button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) add(w, "title", box->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) add(w, "placeholder", edit->placeholderText());
    if (auto* header = qobject_cast<QHeaderView*>(w); header != nullptr && header->model() != nullptr)
      for (int c = 0; c < header->count(); ++c)
        add(w, "column", header->model()->headerData(c, header->orientation(), Qt::DisplayRole).toString());
    for (QAction* a : w->actions()) action(a);
  }
  return texts;
}

// The texts that carry no mark although they hold words. Data (names, numbers, the quotation, the
// clock) is no text of the program's; the fixture's data are the author "Byron" and his quotation.
std::vector<std::string> Unmarked(QWidget& window) {
  static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));
  static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?( [A-Z]{2,5})?$"));
  std::vector<std::string> unmarked;
  for (const auto& [where, text] : ShownTexts(window)) {
    QString rest = text;
    rest.remove(QStringLiteral("Byron")).remove(QStringLiteral("She walks in beauty"));
    if (!rest.contains(words) || rest.contains(clock) || text.contains(kOpen)) continue;
    unmarked.push_back(where + ": " + text.toStdString());
  }
  return unmarked;
}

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
  TMarkingTranslator marking_;
};

TEST_F(MarkedTranslationTest, EveryWindowsTextGoesThroughTranslation) {
  EXPECT_EQ(Unmarked(*form), std::vector<std::string>{}) << "main window";
  for (const TWindow& kind : Windows()) {
    std::unique_ptr<QWidget> window = kind.make(*form);
    EXPECT_EQ(Unmarked(*window), std::vector<std::string>{}) << kind.name;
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
  // Qt's own texts follow too.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
}

}  // namespace
}  // namespace aphora
