// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and a keyboard user meet in a window: the name the accessibility layer
// gives each control that the keyboard can reach, and the controls Tab visits in turn.
#pragma once

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace aphora::test {

// The name a screen reader says for the control: its own, its text, or its label's (buddy).
inline QString AccessibleName(QWidget* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

// A line naming a control for a failure message: its class, text and hint.
inline std::string Describe(QWidget* control) {
  std::string line = control->metaObject()->className();
  for (QWidget* up = control->parentWidget(); up != nullptr; up = up->parentWidget())
    line += std::string(" in ") + up->metaObject()->className();
  if (!control->toolTip().isEmpty()) line += " hint \"" + control->toolTip().toStdString() + "\"";
  return line;
}

// Every control of `window` that Tab can reach (shown or not yet shown) and that has no name.
// The inner box of a spin box or combo box is the box's own part and counts as the box.
inline std::vector<std::string> UnnamedControls(QWidget& window) {
  std::vector<std::string> unnamed;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0 || control->isWindow()) continue;
    if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr ||
        qobject_cast<QComboBox*>(control->parentWidget()) != nullptr)
      continue;
    if (control->window() != &window) continue;  // a dialog of its own, walked by itself
    if (AccessibleName(control).trimmed().isEmpty()) unnamed.push_back(Describe(control));
  }
  return unnamed;
}

// The names of the controls Tab visits, from the one that has the focus when the window shows,
// until the focus comes back to it (at most `limit` presses).
inline std::vector<std::string> TabVisits(QWidget& window, int limit = 40) {
  std::vector<std::string> visits;
  QApplication::processEvents();
  QWidget* first = window.focusWidget();
  if (first == nullptr) return visits;
  first->setFocus(Qt::OtherFocusReason);
  QWidget* at = first;
  for (int i = 0; i < limit; ++i) {
    visits.push_back(AccessibleName(at).toStdString());
    QTest::keyClick(at, Qt::Key_Tab);
    at = window.focusWidget();
    if (at == nullptr || at == first || at->window() != &window) break;
  }
  return visits;
}

}  // namespace aphora::test
