// SPDX-License-Identifier: GPL-3.0-or-later
// The program in the user's language: the program's own translation and Qt's (for the standard
// dialogs) are loaded for the languages the desktop asks for (LANGUAGE, then LC_ALL, LC_MESSAGES,
// LANG), and help pages are looked up in a folder of the language first.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace aphora {

// The languages asked for, most wanted first, each as "de_DE" and then "de"; English last.
QStringList UiLanguages();

// The folder of the program's .qm files, in the program's shared data folder.
QString TranslationsFolder();

// Installs the translations of `app` for UiLanguages(): "aphora_<lang>.qm" of TranslationsFolder()
// and Qt's "qtbase_<lang>.qm". English needs none. Returns the language of the program's
// translation that was loaded, or "" when none was. From then on the engine's and the library's
// messages are translated too.
QString InstallTranslations(QCoreApplication& app);

// The page `relative` (with "/" separators) of the help folder `base`: the one of the first
// language that has it ("base/de/relative"), else the English one ("base/relative").
QString LocalizedHelpPage(const QString& base, const QString& relative);

}  // namespace aphora
