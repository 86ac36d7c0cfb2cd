// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages of the command-line tools against the tools themselves: each page lists every
// option its program's --help gives and no other, names the build's version, and kivodb's page
// lists the field types the engine can store.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "engine/fieldtypes.h"

namespace {

using Words = std::set<std::string>;

std::string HelpOf(const std::string& program) {
  std::string text;
  if (FILE* out = ::popen(("'" + program + "' --help").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    ::pclose(out);
  }
  return text;
}

// The page's text as a reader sees it, near enough: no comments, no requests, no font changes,
// no special characters, and "\-" as the "-" it prints.
std::string PageText(const std::string& page) {
  std::ifstream in(std::string(APHORA_SOURCE_DIR) + "/dist/man/" + page);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".\\\"")) continue;
    line = std::regex_replace(line, std::regex(R"(^\.[A-Za-z]+ ?)"), "");
    line = std::regex_replace(line, std::regex(R"(\\f[A-Z])"), "");
    line = std::regex_replace(line, std::regex(R"(\\\(..)"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    text += line + "\n";
  }
  return text;
}

// "--name" and "-x" where an option stands: at a line's start or after a space or a bracket.
Words OptionsIn(const std::string& text) {
  static const std::regex option(R"((?:^|[\s\[|(,])(--?[A-Za-z][A-Za-z-]*))");
  Words options;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.insert((*it)[1]);
  return options;
}

// The engine's field type names that the text names as words.
Words FieldTypesIn(const std::string& text) {
  Words types;
  for (int type = 1; type <= 255; ++type) {
    const std::string name(kivo::FieldTypeName(type));
    if (!name.empty() && std::regex_search(text, std::regex("\\b" + name + "\\b"))) types.insert(name);
  }
  return types;
}

TEST(ManualPages, ListWhatTheProgramsTake) {
  Words storable;
  for (int type = 0; type <= 255; ++type)
    if (kivo::IsStorableType(type)) storable.insert(std::string(kivo::FieldTypeName(type)));
  const struct {
    const char* program;
    const char* page;
    bool fieldTypes;
  } programs[] = {
      {APHORA_PATH, "aphora.1", false},
      {KIVODB_PATH, "kivodb.1", true},
  };
  for (const auto& p : programs) {
    const std::string help = HelpOf(p.program), page = PageText(p.page);
    const Words options = OptionsIn(help);
    EXPECT_TRUE(options.count("--help") && options.count("--version")) << p.program;
    EXPECT_EQ(OptionsIn(page), options) << p.page;
    // The page's heading names the version the program answers with.
    EXPECT_NE(page.find("\"Aphora " APHORA_VERSION "\""), std::string::npos) << p.page;
    if (p.fieldTypes) {
      EXPECT_EQ(FieldTypesIn(help), storable) << p.program;
      EXPECT_EQ(FieldTypesIn(page), storable) << p.page;
      for (const char* word : {"DPMODE", "SIZE"}) {
        EXPECT_NE(help.find(word), std::string::npos) << p.program << ": " << word;
        EXPECT_NE(page.find(word), std::string::npos) << p.page << ": " << word;
      }
    }
  }
}

}  // namespace
