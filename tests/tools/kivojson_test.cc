// SPDX-License-Identifier: GPL-3.0-or-later
// The dump's record lines, written straight, are byte for byte what the JSON library's compact
// dump of the record object gives: texts with quotes, backslashes, control characters, characters
// of several bytes and bytes that are no UTF-8, beside the other kinds of field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/database.h"
#include "engine/kivotable.h"
#include "tests/platform/test_folder.h"
#include "tools/kivojson.h"

namespace {

TEST(KivodbRecordLine, IsTheCompactDumpOfTheRecordObject) {
  aphora::test::TTestFolder dir;
  const std::string file = dir / "lines.kdb";
  kivo::TKivoDB db;
  ASSERT_TRUE(db.CreateDatabase(file));
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {kivo::FieldItem("ID", kivo::ftAutoInc), kivo::FieldItem("Na\"me", kivo::ftString, 60),
                                   kivo::FieldItem("Notes", kivo::ftMemo), kivo::FieldItem("Flag", kivo::ftBoolean),
                                   kivo::FieldItem("Price", kivo::ftFloat), kivo::FieldItem("Day", kivo::ftDate),
                                   kivo::FieldItem("Bytes", kivo::ftBlob)}));
  const std::vector<std::string> texts = {
      "",
      "plain words",
      "a \"quoted\" back\\slash",
      std::string("tab\tnew\nline\rfeed\fbell\bnul") + '\0' + "x\x01\x1f\x7f",
      "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",  // é, €, an emoji
      "\xff bad \xc3 cut \xe2\x82 short",               // no UTF-8
      "\xed\xa0\x80 surrogate, \xc0\xaf overlong, \xf4\x90\x80\x80 too high",
      "ends in the middle \xe2\x82",
      "long runs of plain bytes, then one \x1f control, then \"quotes\" and \\ after eight",
  };
  kivo::TKivoTable table;
  table.SetDatabaseName(file);
  table.SetTableName("T");
  table.Open();
  for (size_t i = 0; i < texts.size(); ++i) {
    table.Append();
    table.FieldByName("Na\"me").SetAsString(texts[i].substr(0, 50));
    table.FieldByName("Notes").SetAsString(texts[texts.size() - 1 - i]);
    table.FieldByName("Flag").SetAsBoolean(i % 2 == 1);
    table.FieldByName("Price").SetAsFloat(0.1 * double(i) + 1e-9);
    table.FieldByName("Day").SetAsDateTime(36000.0 + double(i));
    table.FieldByName("Bytes").SetAsString(texts[i]);
    table.Post();
  }
  int lines = 0;
  for (table.First(); !table.Eof(); table.Next(), ++lines) {
    std::string line;
    kivodb::AppendRecordLine(table, line);
    EXPECT_EQ(line, kivodb::RecordJson(table).dump(-1, ' ', false, kivodb::Json::error_handler_t::replace) + "\n")
        << "record " << lines;
  }
  EXPECT_EQ(lines, int(texts.size()));
}

}  // namespace
