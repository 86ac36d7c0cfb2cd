// SPDX-License-Identifier: GPL-3.0-or-later
// The table cursor: opening, order, navigation, editing, bookmarks, searches and filters, driven
// through the dataset layer as the programs use it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/check.h"
#include "engine/kivotable.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::CommitsWait;
using test::ErrorOf;

class CursorTest : public ::testing::Test {
 protected:
  // A quotation-like table: ID (AutoInc, primary), Name (String 20), Year, Notes (Memo), with an
  // index on Name and a descending one on Year.
  void SetUp() override {
    file = dir / "c.kdb";
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file));
    db.SetDatabaseName(file);
    ASSERT_TRUE(db.CreateTable("Quote", {FieldItem("ID", ftAutoInc), FieldItem("Name", ftString, 20),
                                         FieldItem("Year", ftInteger), FieldItem("Notes", ftMemo)}));
    ASSERT_TRUE(db.CreateIndex("Quote", "ByName", 0, {"Name"}));
    ASSERT_TRUE(db.CreateIndex("Quote", "ByYearDesc", tiDescending, {"Year"}));
  }

  void OpenCursor(TKivoTable& t, const std::string& index = "") {
    t.SetDatabaseName(file);
    t.SetTableName("Quote");
    t.SetIndexName(index);
    t.Open();
  }

  void Fill(const std::vector<std::pair<std::string, int>>& rows) {
    TKivoTable t;
    OpenCursor(t);
    for (const auto& [name, year] : rows) {
      t.Append();
      t.FieldByName("Name").SetAsString(name);
      t.FieldByName("Year").SetAsInteger(year);
      t.FieldByName("Notes").SetAsString("about " + name);
      t.Post();
    }
  }

  // The values of a field along the cursor's rows, from the first.
  static std::vector<std::string> Walk(TKivoTable& t, const std::string& field = "Name") {
    std::vector<std::string> values;
    for (t.First(); !t.Eof(); t.Next()) values.push_back(t.FieldByName(field).AsString());
    return values;
  }

  aphora::test::TTestFolder dir;
  std::string file;
  TKivoTable table;
};

TEST_F(CursorTest, OrderRuleAndIndexSwitching) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}, {"Twain", 1876}});
  OpenCursor(table);
  EXPECT_EQ(Walk(table, "ID"), (std::vector<std::string>{"1", "2", "3"}));  // the primary index
  table.SetIndexName("ByName");
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen", "Twain", "Wilde"}));
  table.SetIndexName("byyeardesc");
  EXPECT_EQ(Walk(table, "Year"), (std::vector<std::string>{"1890", "1876", "1813"}));
  // An index the table does not have is refused, and the order stays as it was.
  EXPECT_EQ(ErrorOf([&] { table.SetIndexName("NoSuchIndex"); }), "Index 'NoSuchIndex' not found");
  EXPECT_EQ(table.IndexName(), "byyeardesc");
  EXPECT_EQ(Walk(table, "Year"), (std::vector<std::string>{"1890", "1876", "1813"}));
  table.SetIndexName("");
  EXPECT_EQ(Walk(table, "ID"), (std::vector<std::string>{"1", "2", "3"}));

  // At open the same name is refused, and the cursor stays closed.
  TKivoTable other;
  EXPECT_EQ(ErrorOf([&] { OpenCursor(other, "NoSuchIndex"); }), "Index 'NoSuchIndex' not found");
  EXPECT_FALSE(other.Active());
  other.SetIndexName("BYNAME");
  other.Open();
  EXPECT_EQ(Walk(other), (std::vector<std::string>{"Austen", "Twain", "Wilde"}));
}

TEST_F(CursorTest, OpeningErrors) {
  EXPECT_EQ(ErrorOf([&] { table.SetDatabaseName(dir / "none.kdb"); }), "Cannot open file " + dir / "none.kdb");
  table.SetDatabaseName(file);
  EXPECT_EQ(ErrorOf([&] { table.SetTableName("Authors"); }), "Table 'Authors' not found");
  EXPECT_EQ(ErrorOf([&] { table.Open(); }), "Table '' not found");
  EXPECT_FALSE(table.Active());
  table.SetTableName("quote");
  table.Open();
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.Fields().size(), 4u);
  EXPECT_EQ(ErrorOf([&] { table.FieldByName("Author"); }), "Field 'Author' not found");
  table.SetDatabaseName("");
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.TableName(), "");
}

TEST_F(CursorTest, EmptyTable) {
  OpenCursor(table);
  table.First();
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.RecNo(), 0);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "");
  EXPECT_EQ(table.FieldByName("Year").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("Notes").AsString(), "");
  EXPECT_FALSE(table.FieldByName("Name").IsNull());
  EXPECT_EQ(ErrorOf([&] { table.Delete(); }), "Cannot perform this operation on an empty dataset");
}

TEST_F(CursorTest, NavigationAndRecNo) {
  Fill({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
  OpenCursor(table);
  EXPECT_EQ(table.RecNo(), 1);
  table.Last();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "D");
  table.Next();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "D");  // stays on the last record
  EXPECT_EQ(table.MoveBy(-2), -2);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "B");
  table.Prior();
  table.Prior();
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "A");

  int scrolls = 0;
  table.AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
  table.SetRecNo(3);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "C");
  EXPECT_EQ(table.RecNo(), 3);
  table.SetRecNo(3);  // the current one: nothing
  table.SetRecNo(5);  // past the end: nothing
  table.SetRecNo(-1);
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(scrolls, 1);
}

TEST_F(CursorTest, AppendPlacesTheRecordByTheIndex) {
  Fill({{"B", 1}, {"D", 2}});
  OpenCursor(table, "ByName");
  table.Append();
  table.FieldByName("Name").SetAsString("C");
  table.Post();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "C");
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);

  TKivoTable plain;
  plain.SetDatabaseName(file);
  plain.SetTableName("Quote");
  plain.Open();
  plain.Append();
  plain.FieldByName("Name").SetAsString("A");
  plain.Post();
  EXPECT_EQ(plain.RecNo(), 4);  // in ID order the new record is the last row
  EXPECT_EQ(plain.RecordCount(), 4);
}

TEST_F(CursorTest, EditPostCancelAndErrors) {
  Fill({{"Wilde", 1890}});
  OpenCursor(table);
  EXPECT_EQ(ErrorOf([&] { table.FieldByName("Name").SetAsString("x"); }), "Dataset not in edit or insert mode");
  table.Edit();
  EXPECT_EQ(table.State(), dsEdit);
  table.FieldByName("Name").SetAsString("Oscar Wilde");
  table.Cancel();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "Wilde");

  table.Edit();
  table.FieldByName("Year").SetAsString("1891");
  table.FieldByName("Notes").SetAsString("");
  table.Post();
  EXPECT_EQ(table.State(), dsBrowse);
  TKivoTable other;
  OpenCursor(other);
  EXPECT_EQ(other.FieldByName("Year").AsInteger(), 1891);
  EXPECT_EQ(other.FieldByName("Notes").AsString(), "");

  table.Edit();
  EXPECT_EQ(ErrorOf([&] { table.FieldByName("Year").SetAsString("soon"); }), "'soon' is not a valid value for field 'Year'");
  table.FieldByName("ID").SetAsInteger(1);
  table.Post();  // a record may keep its own key
  table.Append();
  table.FieldByName("ID").SetAsInteger(1);
  EXPECT_EQ(ErrorOf([&] { table.Post(); }), "Invalid unique field value '1'");
  EXPECT_EQ(table.State(), dsInsert);  // the caller may correct the values or cancel
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(CursorTest, PostErrorEventMayRetry) {
  Fill({{"A", 1}});
  OpenCursor(table);
  int calls = 0;
  table.OnPostError = [&calls](TDataSet& ds, const EDatabaseError&, TDataAction& action) {
    ++calls;
    ds.FieldByName("ID").SetAsInteger(0);  // let the engine number it
    action = TDataAction::daRetry;
  };
  table.Append();
  table.FieldByName("ID").SetAsInteger(1);
  table.Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
}

TEST_F(CursorTest, DeletingTheLastRowLandsOnTheNewLastRow) {
  Fill({{"A", 1}, {"B", 2}, {"C", 3}});
  OpenCursor(table);
  table.Last();
  table.Delete();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "B");
  EXPECT_EQ(table.RecordCount(), 2);
  table.First();
  table.Delete();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "B");
}

TEST_F(CursorTest, FieldConversions) {
  TKivoDB db;
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("Types", {FieldItem("Small", ftSmallint), FieldItem("Flag", ftBoolean),
                                       FieldItem("Day", ftDate), FieldItem("Moment", ftDateTime),
                                       FieldItem("Real", ftFloat)}));
  table.SetDatabaseName(file);
  table.SetTableName("Types");
  table.Open();
  table.Append();
  EXPECT_EQ(ErrorOf([&] { table.FieldByName("Small").SetAsInteger(40000); }),
            "40000 is not a valid value for field 'Small'. The allowed range is -32768 to 32767");
  table.FieldByName("Small").SetAsString("-7");
  table.FieldByName("Flag").SetAsString("true");
  table.FieldByName("Day").SetAsString("2001-09-11");
  table.FieldByName("Moment").SetAsDateTime(36000.75);  // 24 July 1998, 18:00
  table.FieldByName("Real").SetAsFloat(2.5);
  table.Post();
  EXPECT_EQ(table.FieldByName("Small").AsInteger(), -7);
  EXPECT_EQ(table.FieldByName("Flag").AsString(), "True");
  EXPECT_EQ(table.FieldByName("Day").AsString(), "2001-09-11");
  EXPECT_DOUBLE_EQ(table.FieldByName("Moment").AsDateTime(), 36000.75);
  EXPECT_EQ(table.FieldByName("Moment").AsString(), "1998-07-24 18:00:00");
  EXPECT_EQ(table.FieldByName("Real").AsVariant().Type(), TVarType::Float);
  EXPECT_EQ(table.FieldByName("Real").AsString(), "2.5");
}

TEST_F(CursorTest, BlobStreams) {
  Fill({{"A", 1}});
  OpenCursor(table);
  auto reader = table.CreateBlobStream(table.FieldByName("Notes"), bmRead);
  EXPECT_EQ(reader->Size(), 7);
  EXPECT_EQ(ErrorOf([&] { table.CreateBlobStream(table.FieldByName("Notes"), bmWrite); }), "Dataset not in edit or insert mode");
  EXPECT_EQ(ErrorOf([&] { table.CreateBlobStream(table.FieldByName("Name"), bmRead); }), "Invalid class typecast");
  table.Edit();
  {
    auto writer = table.CreateBlobStream(table.FieldByName("Notes"), bmReadWrite);
    writer->Seek(0, TSeekOrigin::End);
    writer->Write(" and more", 9);
  }
  EXPECT_TRUE(table.Modified());
  table.Post();
  TKivoTable other;
  OpenCursor(other);
  EXPECT_EQ(other.FieldByName("Notes").AsString(), "about A and more");
}

TEST_F(CursorTest, LocateAndLookup) {
  Fill({{"Apple", 10}, {"apricot", 20}, {"Banana", 30}, {"", 40}});
  OpenCursor(table);
  struct Case {
    std::string fields;
    Variant values;
    TLocateOptions options;
    std::string found;  // Name of the record found, or "-" for none
  };
  const Case cases[] = {
      {"ID", Variant(3), 0, "Banana"},                       // by the primary index
      {"ID", Variant(9), 0, "-"},
      {"Name", Variant("apple"), 0, "-"},                     // case-sensitive index
      {"Name", Variant("apple"), loCaseInsensitive, "Apple"},  // no case-insensitive index: a scan
      {"Name", Variant("Ap"), loPartialKey, "Apple"},
      {"Name", Variant("AP"), loPartialKey | loCaseInsensitive, "Apple"},
      {"Name", Variant(""), loPartialKey, ""},                 // an empty partial key finds only an empty text
      {"Name;Year", Variant::Array({Variant("apricot"), Variant(20)}), 0, "apricot"},
      {"Name;Year", Variant::Array({Variant("apricot"), Variant(30)}), 0, "-"},
      {"Year", Variant::Array({Variant(30)}), 0, "Banana"},
  };
  for (const Case& c : cases) {
    table.First();
    const bool found = table.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found ? table.FieldByName("Name").AsString() : "-", c.found) << c.fields << " " << c.values.AsString();
    if (!found) {
      EXPECT_EQ(table.FieldByName("Name").AsString(), "Apple") << "the cursor did not move";
    }
  }
  table.First();
  EXPECT_EQ(table.Lookup("ID", Variant(2), "Name").AsString(), "apricot");
  const Variant both = table.Lookup("Name", Variant("Banana"), "ID;Year");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(both.Elements()[1].AsInteger(), 30);
  EXPECT_TRUE(table.Lookup("ID", Variant(99), "Name").IsNull());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "Apple");  // Lookup does not move
  EXPECT_EQ(table.State(), dsBrowse);
}

TEST_F(CursorTest, FilteredCursorIsReadOnlyUntilTheFilterGoes) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}, {"Twain", 1876}, {"Woolf", 1925}});
  OpenCursor(table);
  std::vector<int> progress;
  table.OnFilterProgress = [&progress](void*, int percent) { progress.push_back(percent); };
  table.SetFilter("[Year] > 1850 AND Name LIKE 'W%'");
  table.SetFilteredProperty(true);
  EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Wilde", "Woolf"}));
  EXPECT_EQ(ErrorOf([&] { table.Append(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorOf([&] { table.Edit(); }), "Cannot modify a read-only dataset");

  table.SetFilter("Year > 2000");
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { table.SetFilter("Year >"); }), "Expression expected but nothing found");
  EXPECT_EQ(table.Filter(), "Year > 2000");

  table.SetFilteredProperty(false);
  EXPECT_EQ(table.RecordCount(), 4);
  table.Edit();
  table.FieldByName("Year").SetAsInteger(2001);
  table.Post();
  table.SetFilteredProperty(true);
  EXPECT_EQ(Walk(table), std::vector<std::string>{"Wilde"});
}

// The parser's count shows each filter text parsed once, when it is set (or at open for a closed
// cursor), however often filtering is switched, the order changes or a search runs.
TEST_F(CursorTest, AFilterTextIsParsedOncePerChange) {
  struct TCountingTable : TKivoTable {
    uint64_t Parses() const { return filterParser_.ParseCount(); }
  };
  Fill({{"Wilde", 1890}, {"Austen", 1813}, {"Twain", 1876}, {"Woolf", 1925}});
  TCountingTable t;
  t.SetFilter("Year > 1850");
  t.SetFilteredProperty(true);
  OpenCursor(t);
  EXPECT_EQ(t.Parses(), 1u);
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"Wilde", "Twain", "Woolf"}));

  t.SetFilteredProperty(false);
  t.SetFilteredProperty(true);
  t.SetIndexName("ByName");
  t.SetFilterOptionsProperty(foCaseInsensitive);
  EXPECT_TRUE(t.FindFirst());
  t.Refresh();
  EXPECT_EQ(t.Parses(), 1u);
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"Twain", "Wilde", "Woolf"}));

  t.SetFilter("Year > 1880");
  EXPECT_EQ(t.Parses(), 2u);
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"Wilde", "Woolf"}));
  // A text that fails to parse leaves the old one standing, and its tree is made again when next used.
  EXPECT_EQ(ErrorOf([&] { t.SetFilter("Year >"); }), "Expression expected but nothing found");
  t.SetFilteredProperty(false);
  t.SetFilteredProperty(true);
  EXPECT_EQ(t.Parses(), 4u);
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"Wilde", "Woolf"}));
}

TEST_F(CursorTest, FilterSurvivesAChangeOfIndexAndAnUpdate) {
  Fill({{"D", 4}, {"A", 1}, {"C", 3}, {"B", 2}});
  OpenCursor(table);
  table.SetFilter("Year >= 3");
  table.SetFilteredProperty(true);
  table.SetIndexName("ByName");
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"C", "D"}));
  table.BeginUpdate();
  EXPECT_EQ(table.RecordCount(), 2);
  table.EndUpdate();
}

// Whatever makes the table read itself again after another program's commit, the rows a filtered
// cursor shows are filtered again: a search or a sort by an index not read yet, an update, a
// refresh, and an update whose commit fails (the disk is full), which reads the table back from
// the file. (A filtered cursor may not post itself: another cursor's post goes into its update.)
TEST_F(CursorTest, AFilteredCursorKeepsItsFilterWheneverTheTableIsReadAgain) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}, {"Twain", 1876}});
  const std::string original = dir / "original.kdb";
  std::filesystem::copy_file(file, original);
  struct TCase {
    const char* what;
    std::function<void(TKivoTable&)> reload;
    std::vector<std::string> shown;
  };
  const std::vector<TCase> cases = {
      {"Locate", [](TKivoTable& t) { EXPECT_TRUE(t.Locate("Name", Variant("Shaw"), {})); }, {"Wilde", "Shaw"}},
      {"Lookup", [](TKivoTable& t) { EXPECT_EQ(t.Lookup("Name", Variant("Shaw"), "Year").AsInteger(), 1856); },
       {"Wilde", "Shaw"}},
      {"sort", [](TKivoTable& t) { t.SetIndexName("ByName"); }, {"Shaw", "Wilde"}},
      {"update",
       [](TKivoTable& t) {
         t.BeginUpdate();
         t.EndUpdate();
       },
       {"Wilde", "Shaw"}},
      {"refresh", [](TKivoTable& t) { t.Refresh(); }, {"Wilde", "Shaw"}},
      {"failed commit",
       [this](TKivoTable& t) {
         TKivoTable other;
         OpenCursor(other);
         t.BeginUpdate();
         other.Append();
         other.FieldByName("Name").SetAsString("Marlowe");
         other.FieldByName("Year").SetAsInteger(1900);
         other.Post();
         int writes = 0;
         SetFaultHook([&writes](TFaultPoint point) {
           return point == TFaultPoint::Write && writes++ == 0 ? TFault{ENOSPC} : TFault{};
         });
         const std::string error = ErrorOf([&] { t.EndUpdate(); });
         SetFaultHook({});
         EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
       },
       {"Wilde", "Shaw"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(original, file, std::filesystem::copy_options::overwrite_existing);
    TKivoTable t;
    OpenCursor(t);
    t.SetFilter("[Year] > 1850");
    t.SetFilteredProperty(true);
    ASSERT_EQ(Walk(t), (std::vector<std::string>{"Wilde", "Twain"}));
    ASSERT_TRUE(test::InAnotherProgram([&] {
      TKivoTable other;
      OpenCursor(other);
      other.Locate("Name", Variant("Twain"), {});
      other.Edit();
      other.FieldByName("Year").SetAsInteger(1800);
      other.Post();
      for (const auto& [name, year] : {std::pair{"Blake", 1794}, std::pair{"Shaw", 1856}}) {
        other.Append();
        other.FieldByName("Name").SetAsString(name);
        other.FieldByName("Year").SetAsInteger(year);
        other.Post();
      }
    }));
    c.reload(t);
    EXPECT_EQ(Walk(t), c.shown);
    EXPECT_FALSE(t.CanModify());
  }
}

TEST_F(CursorTest, OnFilterRecordAndCaseOptions) {
  Fill({{"smith", 1}, {"Smythe", 2}, {"Jones", 3}});
  OpenCursor(table);
  table.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("Year").AsInteger() != 3; };
  table.SetFilter("Name = 'SM*'");
  table.SetFilterOptionsProperty(foCaseInsensitive);
  table.SetFilteredProperty(true);
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"smith", "Smythe"}));
  table.SetFilterOptionsProperty(foCaseInsensitive | foNoPartialCompare);
  EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(CursorTest, FindRecordWalksWithoutFiltering) {
  Fill({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
  OpenCursor(table);
  table.SetFilter("Year >= 2 AND Year <> 3");
  EXPECT_TRUE(table.FindFirst());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "B");
  EXPECT_TRUE(table.FindNext());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "D");
  EXPECT_FALSE(table.FindNext());
  EXPECT_FALSE(table.Found());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "D");  // stays where it was
  EXPECT_TRUE(table.FindPrior());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "B");
  EXPECT_TRUE(table.FindLast());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "D");
  EXPECT_EQ(table.RecordCount(), 4);
  EXPECT_TRUE(table.CanModify());
}

TEST_F(CursorTest, BookmarksAndRefresh) {
  Fill({{"A", 1}, {"B", 2}, {"C", 3}});
  OpenCursor(table);
  table.SetRecNo(2);
  const TBookmark b = table.GetBookmark();
  table.First();
  table.GotoBookmark(b);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "B");

  TKivoTable other;
  OpenCursor(other);
  other.SetRecNo(2);
  other.Delete();
  other.Append();
  other.FieldByName("Name").SetAsString("D");
  other.Post();
  EXPECT_EQ(table.RecordCount(), 3);  // an open cursor is not told
  table.First();
  table.Refresh();
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_EQ(ErrorOf([&] { table.GotoBookmark(b); }), "Bookmark not found");
  EXPECT_FALSE(table.BookmarkValid(b));
}

TEST_F(CursorTest, PostReloadsSoOtherWritersRecordsCount) {
  OpenCursor(table);
  TKivoTable other;
  OpenCursor(other);
  other.Append();
  other.FieldByName("Name").SetAsString("theirs");
  other.Post();
  table.Append();
  table.FieldByName("Name").SetAsString("mine");
  table.Post();
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(table.RecordCount(), 2);
}

// A scan under one read lock: another program's commit waits for its end (here, past its wait
// limit), and what this program posts meanwhile is read back whole, although the length of the
// file was taken when the lock began.
TEST_F(CursorTest, AReadScopeKeepsOtherWritersOutAndSeesItsOwnPosts) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}});
  // The other program starts before this one opens the file, so that it shares nothing of it. It
  // adds a record at each request and answers 'A' (added), 'L' (locked out) or 'E'.
  int ask[2], answer[2];
  ASSERT_EQ(::pipe(ask), 0);
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ask[1]);
    SetLockWaitLimit(std::chrono::milliseconds(200));
    for (char c; ::read(ask[0], &c, 1) == 1;) {
      char result = 'A';
      try {
        Fill({{"Blake", 1794}});
      } catch (const EDatabaseError& e) {
        result = std::string(e.what()) == "Database file '" + file + "' is locked by another program" ? 'L' : 'E';
      }
      (void)!::write(answer[1], &result, 1);
    }
    ::_exit(0);
  }
  const auto otherProgramAdds = [&] {
    char result = 0;
    (void)!::write(ask[1], "?", 1);
    (void)!::read(answer[0], &result, 1);
    return result;
  };
  OpenCursor(table, "ByName");
  {
    TKivoReadScope reading(table);
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen", "Wilde"}));
    EXPECT_EQ(otherProgramAdds(), 'L');
    table.Append();
    table.FieldByName("Name").SetAsString("Twain");
    table.FieldByName("Notes").SetAsString(std::string(40000, 't'));
    table.Post();
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen", "Twain", "Wilde"}));
    ASSERT_TRUE(table.Locate("Name", Variant("Twain"), {}));
    EXPECT_EQ(table.FieldByName("Notes").AsString().size(), 40000u);
  }
  EXPECT_EQ(otherProgramAdds(), 'A');
  ::close(ask[1]);
  ::waitpid(child, nullptr, 0);
  for (int fd : {ask[0], answer[0], answer[1]}) ::close(fd);
  table.Refresh();
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen", "Blake", "Twain", "Wilde"}));
}

// The file the table list was read from serves the open that follows, unless another program put a
// new file in its place meanwhile; a read scope begun before the open covers the open too.
TEST_F(CursorTest, OpenUsesTheNamedFileAsItIsNowAndAScopeMayBeginBeforeIt) {
  Fill({{"Austen", 1813}});
  table.SetDatabaseName(file);
  table.SetTableName("Quote");
  {
    const std::string other = dir / "other.kdb";
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(other));
    db.SetDatabaseName(other);
    ASSERT_TRUE(db.CreateTable("Quote", {FieldItem("ID", ftAutoInc), FieldItem("Name", ftString, 20),
                                         FieldItem("Year", ftInteger), FieldItem("Notes", ftMemo)}));
    TKivoTable writer;
    writer.SetDatabaseName(other);
    writer.SetTableName("Quote");
    writer.Open();
    writer.Append();
    writer.FieldByName("Name").SetAsString("Wilde");
    writer.Post();
    writer.Close();
    ASSERT_EQ(::rename(other.c_str(), file.c_str()), 0);
  }
  table.Open();
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Wilde"}));
  table.Close();

  table.SetDatabaseName(file);
  table.SetTableName("Quote");
  {
    TKivoReadScope reading(table);
    table.Open();
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"Wilde"}));
  }
  Fill({{"Blake", 1794}});  // another cursor writes once the scope has ended
  table.Refresh();
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Wilde", "Blake"}));
}

// The cursor reads an index's order only when a search or a sort first needs it. When another
// program committed since the rows were read, the table is read again, and the cursor keeps its
// filter on the new rows before it searches.
TEST_F(CursorTest, ASearchByAnIndexNotReadYetFollowsAnotherProgramsCommit) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}, {"Twain", 1876}});
  OpenCursor(table);
  table.SetFilter("[Year] > 1850");
  table.SetFilteredProperty(true);
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Wilde", "Twain"}));
  ASSERT_TRUE(test::InAnotherProgram([&] {
    TKivoTable other;
    OpenCursor(other);
    other.Locate("Name", Variant("Wilde"), {});
    other.Edit();
    other.FieldByName("Name").SetAsString("Blake");
    other.Post();
    other.Locate("Name", Variant("Twain"), {});
    other.Delete();
  }));
  ASSERT_TRUE(table.Locate("Name", Variant("Blake"), {}));
  EXPECT_EQ(table.FieldByName("Year").AsInteger(), 1890);
  EXPECT_FALSE(table.Locate("Name", Variant("Twain"), {}));
  EXPECT_FALSE(table.Locate("Name", Variant("Austen"), {}));
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Blake"}));
}

// A scan reads the file that bears the name: one renamed over the open file is read in its place,
// the cursor still on its record; a removed one is read on as it was, and a change of it refused.
TEST_F(CursorTest, AReadScopeReadsTheFileRenamedOverTheOpenOne) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}});
  OpenCursor(table, "ByName");
  ASSERT_TRUE(table.Locate("Name", Variant("Wilde"), {}));
  const std::string copy = dir / "copy.kdb";
  std::filesystem::copy_file(file, copy);
  ASSERT_TRUE(test::InAnotherProgram([&] {
    TKivoTable other;
    other.SetDatabaseName(copy);
    other.SetTableName("Quote");
    other.Open();
    other.Append();
    other.FieldByName("Name").SetAsString("Blake");
    other.Post();
  }));
  ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
  {
    TKivoReadScope reading(table);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Wilde");
  }
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen", "Blake", "Wilde"}));
  std::filesystem::remove(file);
  {
    TKivoReadScope reading(table);
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen", "Blake", "Wilde"}));
  }
  table.First();
  table.Edit();
  table.FieldByName("Year").SetAsInteger(1);
  EXPECT_EQ(ErrorOf([&] { table.Post(); }), "Database file '" + file + "' was removed by another program");
}

// A delete made after another program's commit works on the table as the file holds it now: the
// post that follows keeps the other program's record in every index, and the file checks whole.
TEST_F(CursorTest, ADeleteAfterAnotherProgramsCommitKeepsThatProgramsRecord) {
  Fill({{"Wilde", 1890}, {"Austen", 1813}, {"Twain", 1876}});
  OpenCursor(table);
  const auto add = [](TKivoTable& t, const char* name, int year) {
    t.Append();
    t.FieldByName("Name").SetAsString(name);
    t.FieldByName("Year").SetAsInteger(year);
    t.Post();
  };
  add(table, "Blake", 1794);  // every order of the table is read from here on
  ASSERT_TRUE(test::InAnotherProgram([&] {
    TKivoTable other;
    OpenCursor(other);
    add(other, "Shaw", 1856);
  }));
  ASSERT_TRUE(table.Locate("Name", Variant("Austen"), {}));
  table.Delete();
  add(table, "Marlowe", 1593);
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
  TKivoTable fresh;
  OpenCursor(fresh, "ByName");
  EXPECT_EQ(Walk(fresh), (std::vector<std::string>{"Blake", "Marlowe", "Shaw", "Twain", "Wilde"}));
  table.SetIndexName("ByYearDesc");
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Wilde", "Twain", "Shaw", "Blake", "Marlowe"}));
}

// A scope that names the database holds the read lock from the table list on: the open and every
// read that follow see that one file, and no other program commits to it meanwhile, even one that
// puts a new file in its place.
TEST_F(CursorTest, AScopeNamingTheDatabaseReadsOneFileUnderOneLock) {
  Fill({{"Austen", 1813}});
  {
    TKivoReadScope reading(table, file);
    EXPECT_TRUE(CommitsWait(file));  // before the open already
    table.SetTableName("Quote");
    table.Open();
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen"}));
  }
  EXPECT_FALSE(CommitsWait(file));
  table.Close();

  const std::string copy = dir / "copy.kdb";
  std::filesystem::copy_file(file, copy);
  TKivoReadScope reading(table, file);
  ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
  Fill({{"Wilde", 1890}});  // into the new file, which this scope has not locked
  table.SetTableName("Quote");
  table.Open();
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"Austen"}));  // the file whose table list was read
}

// A filter pass and a FindRecord scan are each one read: no other program commits between the
// records they test, so they never mix two states of the file; and the lock goes with the pass,
// also when the record test throws.
TEST_F(CursorTest, AFilterPassOrAScanTestsEveryRecordUnderOneReadLock) {
  Fill({{"Austen", 1813}, {"Blake", 1794}, {"Shaw", 1856}});
  OpenCursor(table);
  struct TCase {
    const char* what;
    std::function<void(TKivoTable&)> run;
  };
  const TCase cases[] = {
      {"filter", [](TKivoTable& t) { t.SetFilteredProperty(true); }},
      {"FindFirst", [](TKivoTable& t) { t.FindFirst(); }},
      {"FindLast", [](TKivoTable& t) { t.FindLast(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool throws : {false, true}) {
      int tested = 0, unlocked = 0;
      table.OnFilterRecord = [&](TDataSet&, bool& accept) {
        ++tested;
        if (!CommitsWait(file)) ++unlocked;
        if (throws) throw EDatabaseError("stop");
        accept = false;
      };
      if (throws)
        EXPECT_THROW(c.run(table), EDatabaseError);
      else
        c.run(table);
      EXPECT_EQ(tested, throws ? 1 : 3);
      EXPECT_EQ(unlocked, 0);
      EXPECT_FALSE(CommitsWait(file));
      table.OnFilterRecord = nullptr;
      table.SetFilteredProperty(false);
    }
  }
}

// A scan (ScanRows) meets the rows the cursor shows, in its order, with the same values, and a
// cursor opened for a scan shows the rows it would show otherwise: whether the primary index runs
// by record number or not, past deleted records, blobs moved by a rewrite, a blob larger than the
// bytes read with its record, and more records than one read takes.
TEST_F(CursorTest, AScanMeetsTheCursorsRowsWithTheirValues) {
  struct TCase {
    const char* what;
    std::function<void(TKivoTable&)> change;  // on a cursor in ID order over 1200 rows
    const char* index;
  };
  const auto edit = [](TKivoTable& t, int recNo, const std::function<void()>& set) {
    t.SetRecNo(recNo);
    t.Edit();
    set();
    t.Post();
  };
  const TCase cases[] = {
      {"only added to", [](TKivoTable&) {}, ""},
      {"deleted rows", [](TKivoTable& t) { t.SetRecNo(1); t.Delete(); t.SetRecNo(600); t.Delete(); }, ""},
      {"an ID changed", [&](TKivoTable& t) { edit(t, 2, [&] { t.FieldByName("ID").SetAsInteger(5000); }); }, ""},
      {"memos moved and large",
       [&](TKivoTable& t) {
         edit(t, 3, [&] { t.FieldByName("Notes").SetAsString(std::string(300, 'm')); });
         edit(t, 700, [&] { t.FieldByName("Notes").SetAsString(std::string(70000, 'L') + "end"); });
       },
       ""},
      {"another index", [](TKivoTable&) {}, "ByName"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    SetUp();
    {
      TKivoTable t;
      OpenCursor(t);
      t.BeginUpdate();
      for (int i = 0; i < 1200; ++i) {
        t.Append();
        t.FieldByName("Name").SetAsString("n" + std::to_string((i * 7919) % 1200));
        t.FieldByName("Year").SetAsInteger(i - 600);
        t.FieldByName("Notes").SetAsString(std::string(size_t(i % 90), char('a' + i % 26)));
        t.Post();
      }
      t.EndUpdate();
      c.change(t);
    }
    std::vector<std::string> shown;
    {
      TKivoTable t;
      OpenCursor(t, c.index);
      for (t.First(); !t.Eof(); t.Next())
        shown.push_back(t.FieldByName("ID").AsString() + "|" + t.FieldByName("Year").AsString() + "|" +
                        t.FieldByName("Notes").AsString());
    }
    ASSERT_EQ(shown.size(), c.what == std::string("deleted rows") ? 1198u : 1200u);
    for (const bool forScan : {false, true}) {
      TKivoTable t;
      TKivoReadScope reading(t, file);
      t.SetTableName("Quote");
      t.SetIndexName(c.index);
      t.SetForScan(forScan);
      t.Open();
      std::vector<std::string> scanned;
      t.ScanRows([&](TScanRow& row) {
        scanned.push_back(std::to_string(row.Integer(0)) + "|" + std::to_string(row.Integer(2)) + "|" +
                          std::string(row.Blob(3)));
        return true;
      });
      EXPECT_EQ(scanned, shown) << "for a scan: " << forScan;
      std::vector<std::string> walked;
      for (t.First(); !t.Eof(); t.Next())
        walked.push_back(t.FieldByName("ID").AsString() + "|" + t.FieldByName("Year").AsString() + "|" +
                         t.FieldByName("Notes").AsString());
      EXPECT_EQ(walked, shown) << "for a scan: " << forScan;
      // The scan of a table through the file this cursor has open, and its end when told.
      std::vector<int> fields;
      size_t met = 0;
      // (in the order rule's order, the primary index's)
      t.ScanTable("Quote", {"Notes", "ID"}, fields, [&](TScanRow& row) {
        if (*c.index == 0) {
          EXPECT_EQ(std::to_string(row.Integer(fields[1])) + "|", shown[met].substr(0, shown[met].find('|') + 1));
        }
        return ++met < 10;
      });
      EXPECT_EQ(met, 10u);
      EXPECT_EQ(fields, (std::vector<int>{3, 0}));
      EXPECT_EQ(ErrorOf([&] { t.ScanTable("Quote", {"Nothing"}, fields, [](TScanRow&) { return true; }); }),
                "Field 'Nothing' not found");
    }
  }
}

// A cursor opened for a scan that then changes the table keeps its rows in the index's order,
// also when a record's own number puts it before the others.
TEST_F(CursorTest, ACursorOpenedForAScanFollowsTheIndexAfterItsOwnChanges) {
  Fill({{"Austen", 1813}, {"Blake", 1794}});
  table.SetDatabaseName(file);
  table.SetTableName("Quote");
  table.SetForScan(true);
  table.Open();
  table.Append();
  table.FieldByName("ID").SetAsInteger(-5);
  table.FieldByName("Name").SetAsString("Shaw");
  table.Post();
  table.SetIndexName("ByName");
  table.SetIndexName("");
  EXPECT_EQ(Walk(table, "ID"), (std::vector<std::string>{"-5", "1", "2"}));
}

TEST_F(CursorTest, UpdateBracketsBulkInserts) {
  OpenCursor(table, "ByName");
  table.BeginUpdate();
  for (int i = 0; i < 50; ++i) {
    table.Append();
    table.FieldByName("Name").SetAsString("n" + std::to_string(99 - i));
    table.Post();
  }
  table.EndUpdate();
  table.First();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "n50");
  EXPECT_EQ(table.RecordCount(), 50);
}

TEST(CursorEncrypted, PasswordIsAskedAtEveryOpen) {
  RegisterEncryptAlgo(test::TFakeCipher::Create, "Fake");
  aphora::test::TTestFolder dir;
  const std::string file = dir / "s.kdb";
  TKivoDB db;
  ASSERT_TRUE(db.CreateDatabase(file, false, 1, "", true, "Fake", "pw", false));
  db.SetDatabaseName(file);
  db.OnPassword = [](const std::string&, std::string& p) {
    p = "pw";
    return true;
  };
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("Secret", ftString, 10)}));

  TKivoTable t;
  t.SetDatabaseName(file);
  t.SetTableName("T");
  EXPECT_EQ(ErrorOf([&] { t.Open(); }), "Access denied");  // no prompt: cancelled
  int prompts = 0;
  std::string answer = "wrong";
  t.OnPassword = [&](const std::string&, std::string& p) {
    ++prompts;
    p = answer;
    return true;
  };
  EXPECT_EQ(ErrorOf([&] { t.Open(); }), "Access denied");
  answer = "pw";
  t.Open();
  t.Append();
  t.FieldByName("Secret").SetAsString("hidden");
  t.Post();
  t.Close();
  t.Open();
  EXPECT_EQ(t.FieldByName("Secret").AsString(), "hidden");
  EXPECT_EQ(prompts, 3);
}

}  // namespace
}  // namespace kivo
