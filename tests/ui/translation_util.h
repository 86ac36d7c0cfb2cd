// SPDX-License-Identifier: GPL-3.0-or-later
// A translation that marks every text the program asks it for, and the texts of a window that come
// without the mark: the ones that bypass translation.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace aphora::test {

inline const QString kOpen = QStringLiteral("\u27e6");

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
inline std::vector<std::pair<std::string, QString>> ShownTexts(QWidget& window) {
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
inline std::vector<std::string> Unmarked(QWidget& window) {
  // Words, also those spaced out letter by letter.
  static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}|(?:[A-Za-z] ){3}[A-Za-z]"));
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

}  // namespace aphora::test
