// SPDX-License-Identifier: GPL-3.0-or-later
// Author files with quotations, made by a test in its own folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/kivotable.h"
#include "library/authordb.h"

namespace aphora::test {

struct TQuote {
  std::string Text;
  int Year = 0;
  int Rating = 0;
  bool OnScrSaver = false;
};

// Creates `folder` + name + ".aphdb" (the folder must exist) and appends the quotations in order.
inline void MakeAuthorFile(const std::string& folder, const std::string& name, const std::vector<TQuote>& quotes) {
  kivo::TKivoDB db;
  ASSERT_TRUE(CreateAuthorFile(db, folder, name + ".aphdb")) << folder << name;
  if (quotes.empty()) return;
  kivo::TKivoTable table;
  table.SetDatabaseName(folder + name + ".aphdb");
  table.SetTableName(kQuoteTable);
  table.Open();
  for (const TQuote& q : quotes) {
    table.Append();
    table.FieldByName("QTextName").SetAsString(q.Text.substr(0, 30));
    table.FieldByName("QText").SetAsString(q.Text);
    table.FieldByName("Year").SetAsInteger(q.Year);
    table.FieldByName("Rating").SetAsInteger(q.Rating);
    table.FieldByName("OnScrSaver").SetAsBoolean(q.OnScrSaver);
    table.FieldByName("SGFontName").SetAsString("Verdana");
    table.FieldByName("SGFontSize").SetAsInteger(-11);
    table.Post();
  }
  table.Close();
}

}  // namespace aphora::test
