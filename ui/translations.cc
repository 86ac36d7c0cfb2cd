// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the translations for the user's languages, and finding help pages in them.
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "engine/errors.h"
#include "platform/program.h"

namespace aphora {

namespace {

// "de_DE.UTF-8" and "de-DE" read as "de_DE"; "C" and "POSIX" mean no language at all.
QString LanguageName(QString name) {
  name = name.section(QChar('.'), 0, 0).section(QChar('@'), 0, 0).replace(QChar('-'), QChar('_')).trimmed();
  if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return {};
  return name;
}

void AddLanguage(QStringList& languages, const QString& given) {
  const QString name = LanguageName(given);
  if (name.isEmpty()) return;
  for (const QString& form : {name, name.section(QChar('_'), 0, 0)})
    if (!languages.contains(form)) languages.append(form);
}

// The engine's and the library's messages, which they make without Qt, in the program's language.
std::string TranslateText(const std::string& context, const std::string& text) {
  return QCoreApplication::translate(context.c_str(), text.c_str()).toStdString();
}

}  // namespace

QStringList UiLanguages() {
  QStringList languages;
  // LANGUAGE is a list of languages in the order wanted; the locale's own language comes after.
  for (const QString& language : qEnvironmentVariable("LANGUAGE").split(QChar(':'), Qt::SkipEmptyParts))
    AddLanguage(languages, language);
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString locale = qEnvironmentVariable(variable);
    if (locale.isEmpty()) continue;
    AddLanguage(languages, locale);
    break;
  }
  if (!languages.contains(QLatin1String("en"))) languages.append(QStringLiteral("en"));
  return languages;
}

QString TranslationsFolder() { return QString::fromStdString(DataDirectory()) + QStringLiteral("translations"); }

QString InstallTranslations(QCoreApplication& app) {
  kivo::SetTextTranslator(&TranslateText);
  QString loaded;
  for (const QString& language : UiLanguages()) {
    if (language == QLatin1String("en") || language.startsWith(QLatin1String("en_"))) break;
    auto* own = new QTranslator(&app);
    if (!own->load(QStringLiteral("aphora_") + language, TranslationsFolder())) {
      delete own;
      continue;
    }
    app.installTranslator(own);
    loaded = language;
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      app.installTranslator(qt);
    else
      delete qt;
    break;
  }
  return loaded;
}

QString LocalizedHelpPage(const QString& base, const QString& relative) {
  for (const QString& language : UiLanguages()) {
    if (language == QLatin1String("en")) break;
    const QString page = QDir::cleanPath(base + QChar('/') + language + QChar('/') + relative);
    if (QFileInfo(page).isFile()) return page;
  }
  return QDir::cleanPath(base + QChar('/') + relative);
}

}  // namespace aphora
