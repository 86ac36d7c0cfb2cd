// SPDX-License-Identifier: GPL-3.0-or-later
// The languages read from the environment, in the order wanted, and the help page found for them.
#include "ui/translations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/platform/test_folder.h"

namespace aphora {
namespace {

using test::TScopedEnv;
using Env = std::optional<std::string>;

// Each case sets all four variables before the one call to UiLanguages(), so the settings of the
// machine that runs the tests do not mix into the result.
TEST(UiLanguages, FollowLanguageThenTheLocaleEachWithItsBareLanguageAndEnglishLast) {
  struct TCase {
    const char* what;
    // An empty optional stands for a variable that the case leaves out.
    Env language, lcAll, lcMessages, lang;
    QStringList expected;
  };
  // In the second case "de_AT" is followed by its bare "de", and "es_ES.UTF-8" loses its codeset
  // and gives "es_ES" and "es"; "en" closes the list. In the last case "en" already stands behind
  // "en_GB", so it is not added again after "de".
  const TCase cases[] = {
      {"the locale alone, its codeset dropped", {}, {}, {}, "de_DE.UTF-8", {"de_DE", "de", "en"}},
      {"LANGUAGE's list first, then the locale", "fr:de_AT", {}, {}, "es_ES.UTF-8", {"fr", "de_AT", "de", "es_ES", "es", "en"}},
      {"LC_ALL before LC_MESSAGES before LANG", {}, "it_IT@euro", "de_DE", "fr_FR", {"it_IT", "it", "en"}},
      {"LC_MESSAGES before LANG", {}, {}, "de-CH", "fr_FR", {"de_CH", "de", "en"}},
      {"C and POSIX are no language", "C", {}, {}, "POSIX", {"en"}},
      {"English is not named twice", "en_GB:de", {}, {}, {}, {"en_GB", "en", "de"}},
  };
  for (const TCase& c : cases) {
    const TScopedEnv language("LANGUAGE", c.language), lcAll("LC_ALL", c.lcAll), lcMessages("LC_MESSAGES", c.lcMessages),
        lang("LANG", c.lang);
    EXPECT_EQ(UiLanguages(), c.expected) << c.what;
  }
}

TEST(UiLanguages, AHelpPageComesInTheFirstLanguageThatHasItElseInEnglish) {
  const test::TTestFolder help;
  help.MakeFile("Using Aphora/Search.htm");
  help.MakeFile("de/Using Aphora/Search.htm");
  help.MakeFile("Using Aphora/Random quote.htm");
  // No page exists under "fr", so the search page must come from "de"; the random quote page
  // exists only directly under the base folder, where the English pages are.
  const TScopedEnv language("LANGUAGE", "fr:de"), lcAll("LC_ALL", std::nullopt), lcMessages("LC_MESSAGES", std::nullopt),
      lang("LANG", std::nullopt);
  const QString base = QString::fromStdString(help.Path());
  EXPECT_EQ(LocalizedHelpPage(base, "Using Aphora/Search.htm"), QString::fromStdString(help / "de/Using Aphora/Search.htm"));
  EXPECT_EQ(LocalizedHelpPage(base, "Using Aphora/Random quote.htm"),
            QString::fromStdString(help / "Using Aphora/Random quote.htm"));
}

}  // namespace
}  // namespace aphora
