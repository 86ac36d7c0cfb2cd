// SPDX-License-Identifier: GPL-3.0-or-later
// The database object: creating files, the catalogue, tables, indexes, names, limits and the
// password check of encrypted databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "engine/check.h"
#include "engine/errors.h"
#include "engine/hash.h"
#include "tests/engine/test_util.h"
#include "tests/platform/programs.h"

namespace kivo {
namespace {

using test::TFakeCipher;

using test::ErrorOf;

// Drives the database object through creation, catalogue changes and password checks, and compares
// the outcome with exact error texts or with bytes read from the file. The fixture creates an
// empty database and then sets its name, which loads the catalogue; a file replaced by a later
// creation therefore needs its name set again. Tables are opened separately where a test needs
// records or the index definitions as stored. The encrypted tests build on the same fixture but
// make their own file with a simple fake cipher, whose results can be written down by hand.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "db.kdb";
    ASSERT_TRUE(db.CreateDatabase(file));
    db.SetDatabaseName(file);
  }
  aphora::test::TTestFolder dir;
  std::string file;
  TKivoDB db;
};

TEST_F(DatabaseTest, CreateDatabaseReplacesAnExistingFile) {
  // The table makes the old file longer than an empty one, so the size of 3821 bytes shows that
  // nothing of it was kept.
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("A", ftInteger)}));
  EXPECT_TRUE(db.CreateDatabase(file));
  EXPECT_EQ(test::ReadBytes(file).size(), 3821u);
  // Setting the name again reads the catalogue of the new file.
  db.SetDatabaseName(file);
  EXPECT_EQ(db.TableDefs().Count(), 0);
}

TEST_F(DatabaseTest, CreateDatabaseReportsAFileItCannotMakeByReturningFalse) {
  // A folder that does not exist gives false and not an exception, so callers have to look at the
  // result.
  EXPECT_FALSE(db.CreateDatabase(dir / "missing/folder/db.kdb"));
  TKivoDB memory;
  memory.SetMediumType(mtMemory);
  EXPECT_FALSE(memory.CreateDatabase(":12345"));
}

// The names in the folder of `file`.
std::vector<std::string> NamesBeside(const std::string& file) {
  // The order of a directory listing is not specified. That does no harm here, as the callers
  // expect exactly one name.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
    names.push_back(entry.path().filename());
  return names;
}

// A creation whose write fails (a full disk) leaves the file it would have replaced as it was, and
// removes its own temporary file.
TEST_F(DatabaseTest, AFailedCreationLeavesTheOldFileAndNothingBesideIt) {
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("A", ftInteger)}));
  const auto before = test::ReadBytes(file);
  // The hook fails whichever fault point is reached, with "no space left on device" as the reason.
  SetFaultHook([](TFaultPoint) { return TFault{ENOSPC, true}; });
  // Cleared first, so that the value seen afterwards must have been set during the failed
  // creation.
  errno = 0;
  EXPECT_FALSE(db.CreateDatabase(file));
  EXPECT_EQ(errno, ENOSPC);  // the reason the caller shows
  // The hook outlasts the call, so it is removed before anything else is written. The checks
  // before it are EXPECT, which do not leave the test early.
  SetFaultHook({});
  EXPECT_EQ(test::ReadBytes(file), before);
  EXPECT_EQ(NamesBeside(file), std::vector<std::string>{"db.kdb"});
}

// Programs creating the same file at the same moment (`kivodb create` run twice at once, say) each
// write theirs under a temporary name of its own: every creation succeeds, every open in between
// finds a whole database, and one whole new file is left, with nothing beside it.
TEST_F(DatabaseTest, ProgramsCreatingOneFileAtOnceEachSucceedAndLeaveOneWholeFile) {
  // Makes 180 creations in all, each followed by an opening that may meet a file just put there by
  // another program.
  constexpr int kPrograms = 6, kRounds = 30;
  const std::vector<int> codes = aphora::test::RunTogether(kPrograms, [&](int) {
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
      TKivoDB created;
      if (!created.CreateDatabase(file)) ++failures;
      try {
        created.SetDatabaseName(file);
      } catch (const EDatabaseError& error) {
        // Printed here because only the number of failures is handed back.
        std::fprintf(stderr, "%s\n", error.what());
        ++failures;
      }
    }
    // A round adds at most two failures, one for creating and one for opening, so 30 rounds stay
    // at 60 or below; the cap matters only if the rounds are raised.
    return std::min(failures, 100);
  });
  EXPECT_EQ(codes, std::vector<int>(kPrograms, 0));
  // The size shows one empty database, the check finds nothing wrong inside it, and the listing
  // shows that no temporary file was left.
  EXPECT_EQ(test::ReadBytes(file).size(), 3821u);
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
  EXPECT_EQ(NamesBeside(file), std::vector<std::string>{"db.kdb"});
}

TEST_F(DatabaseTest, CreateTableChecks) {
  std::vector<TFieldItem> fields95, fields96;
  // The first 95 fields go to one list and F95 to the other; putting the 95 in front of it then
  // gives F0 to F95 in order, one more than a table may have.
  for (int i = 0; i < 96; ++i) (i < 95 ? fields95 : fields96).push_back(FieldItem("F" + std::to_string(i), ftInteger));
  fields96.insert(fields96.begin(), fields95.begin(), fields95.end());
  struct Case {
    std::string table;
    std::vector<TFieldItem> fields;
    std::string error;
  };
  // The order matters, because a case that succeeds leaves its table behind. The earlier cases for
  // T must all fail, fields95 then creates it, and only after that is "t" a duplicate, which also
  // shows that case is ignored. An empty error text means success. Text sizes 0 and 8193 are
  // refused and 8192 is accepted.
  const Case cases[] = {
      {"", {FieldItem("A", ftInteger)}, "Invalid table name ''"},
      {"Tab\x01", {FieldItem("A", ftInteger)}, "Invalid table name 'Tab\x01'"},
      {"T", fields96, "Too many fields"},
      {"T", {}, "Field name expected"},
      {"T", {FieldItem("", ftInteger)}, "Invalid field name ''"},
      {"T", {FieldItem("S", ftString, 0)}, "Invalid field size"},
      {"T", {FieldItem("S", ftString, 8193)}, "Invalid field size"},
      {"T", {FieldItem("M", ftMemo, 1)}, "Invalid field size"},
      {"T", {FieldItem("W", ftWideString, 10)}, "Invalid field type of field 'W'"},
      {"T", {FieldItem("Name", ftInteger), FieldItem("NAME", ftString, 5)}, "Duplicate field name 'Name'"},
      {"T", {FieldItem("A", ftAutoInc), FieldItem("B", ftAutoInc)}, "Duplicate AutoInc field"},
      {"T", fields95, ""},
      {"U", {FieldItem("S", ftString, 8192), FieldItem("Wide space ok", ftInteger)}, ""},
      {"t", {FieldItem("A", ftInteger)}, "Duplicate table name 't'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { db.CreateTable(c.table, c.fields); }), c.error) << c.table;
  }
  // Only T and U were created, so no refused case left an entry in the catalogue.
  EXPECT_EQ(db.TableDefs().Count(), 2);
}

TEST_F(DatabaseTest, AutoIncTableGetsItsPrimaryIndex) {
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("Text", ftMemo)}));
  auto t = test::OpenTable(file);
  // No CreateIndex was called: the index comes from creating a table with an AutoInc field and
  // takes that field's name.
  ASSERT_EQ(t->IndexDefs().size(), 1u);
  EXPECT_EQ(t->IndexDefs()[0].Name, "ID");
  EXPECT_EQ(t->IndexDefs()[0].Options, tiPrimary);
  EXPECT_EQ(t->IndexDefs()[0].FieldNumbers, std::vector<int>{0});
}

TEST_F(DatabaseTest, TableAndIndexLimits) {
  // Some 270 commits, whose reaching the disk this test does not look at: without the flushes it
  // takes a fraction of the time.
  struct TNoSync {
    // Flushing is a global setting. The destructor turns it on again even when an ASSERT ends the
    // test early, so later tests are not affected.
    TNoSync() { SetSyncToDisk(false); }
    ~TNoSync() { SetSyncToDisk(true); }
  } noSync;
  // Tables T0 to T255 fill the catalogue, and T256 is the first one refused.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(db.CreateTable("T" + std::to_string(i), {FieldItem("A", ftInteger)}));
  EXPECT_EQ(ErrorOf([&] { db.CreateTable("T256", {FieldItem("A", ftInteger)}); }), "Too many tables");
  // T0 has no AutoInc field and so starts without an index; all eight places are free, and the
  // ninth index is refused.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(db.CreateIndex("T0", "I" + std::to_string(i), 0, {"A"}));
  EXPECT_EQ(ErrorOf([&] { db.CreateIndex("T0", "I8", 0, {"A"}); }), "Too many indexes");
}

TEST_F(DatabaseTest, CreateIndexChecks) {
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("A", ftInteger), FieldItem("B", ftString, 9)}));
  // The AutoInc field has already made a primary index named ID, which is why "id" is a duplicate
  // and a second primary index is refused. In the list A, b, a the last name repeats the first,
  // since case does not count. The last two cases succeed: a table may have more than one unique
  // index.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { db.CreateIndex("", "I", 0, {"A"}); }, "Invalid table name ''"},
      {[&] { db.CreateIndex("T", "", 0, {"A"}); }, "Invalid index name ''"},
      {[&] { db.CreateIndex("X", "I", 0, {"A"}); }, "Table 'X' not found"},
      {[&] { db.CreateIndex("T", "id", 0, {"A"}); }, "Duplicate index name 'id'"},
      {[&] { db.CreateIndex("T", "I", tiPrimary, {"A"}); }, "Duplicate primary index"},
      {[&] { db.CreateIndex("T", "I", 0, {}); }, "Field name expected"},
      {[&] { db.CreateIndex("T", "I", 0, {"A", "b", "a"}); }, "Duplicate field name 'A'"},
      {[&] { db.CreateIndex("T", "I", 0, {"A", "C"}); }, "Field 'C' not found"},
      {[&] { db.CreateIndex("T", "U1", tiUnique, {"A"}); }, ""},
      {[&] { db.CreateIndex("T", "U2", tiUnique, {"B"}); }, ""},
  };
  for (const auto& [action, error] : cases) EXPECT_EQ(ErrorOf(action), error);
}

TEST_F(DatabaseTest, IndexOnTenFieldsKeepsTheFirstEight) {
  std::vector<TFieldItem> fields;
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    fields.push_back(FieldItem("F" + std::to_string(i), ftInteger));
    // The names run backwards and in lower case, from f9 to f0, so the field numbers must come
    // from looking the names up and not from their place in the list.
    names.push_back("f" + std::to_string(9 - i));
  }
  ASSERT_TRUE(db.CreateTable("T", fields));
  EXPECT_EQ(ErrorOf([&] {
              auto wrong = names;
              // Position 9 lies beyond the eight fields that are kept, yet a wrong name there is
              // still refused: all names are looked up before the list is cut.
              wrong[9] = "F10";
              db.CreateIndex("T", "I", 0, wrong);
            }),
            "Field 'F10' not found");
  ASSERT_TRUE(db.CreateIndex("T", "I", 0, names));
  auto t = test::OpenTable(file);
  // From f9 to f0 the first eight are f9 to f2; f1 and f0 are dropped without an error.
  EXPECT_EQ(t->IndexDefs()[0].FieldNumbers, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST_F(DatabaseTest, NoIndexOnATableThatEverHeldARecord) {
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("A", ftInteger)}));
  {
    auto t = test::OpenTable(file);
    test::Add(*t, {{"A", 1}});
    // Marking the record as deleted does not make the table count as empty again, so the index is
    // still refused.
    t->MarkRecordDeleted(0);
  }
  EXPECT_EQ(ErrorOf([&] { db.CreateIndex("T", "I", 0, {"A"}); }), "Fail to create index");
}

TEST_F(DatabaseTest, DeleteTableShiftsLaterTablesDown) {
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(db.CreateTable(name, {FieldItem("X", ftInteger)}));
  const auto before = test::ReadBytes(file);
  ASSERT_TRUE(db.DeleteTable("b"));
  const auto after = test::ReadBytes(file);
  // Deleting a table only rewrites the catalogue; the file does not shrink.
  EXPECT_EQ(after.size(), before.size());
  // The number of tables is at 2789, and the descriptor offsets start at 2797 with 4 bytes each: A
  // at 2797, B at 2801, C at 2805. After B is gone, the entry of C has moved to 2801.
  EXPECT_EQ(test::Int32At(after, 2789), 2);
  EXPECT_EQ(test::Int32At(after, 2797), test::Int32At(before, 2797));
  EXPECT_EQ(test::Int32At(after, 2801), test::Int32At(before, 2805));
  EXPECT_EQ(test::Int32At(after, 2805), test::Int32At(before, 2805));  // the stale last entry stays
  EXPECT_EQ(db.TableDefs().Count(), 2);
  EXPECT_EQ(db.TableDefs().Items(1).Name, "C");
  // A table's number is its place in the catalogue, so C goes from 2 to 1. A number kept from
  // before a deletion may then mean another table.
  EXPECT_EQ(db.TableDefs().Items(1).TableNumber, 1);
  EXPECT_EQ(ErrorOf([&] { db.DeleteTable("B"); }), "Table 'B' not found");
}

TEST_F(DatabaseTest, FailedOpenKeepsThePreviousName) {
  const std::string other = dir / "not-a-db";
  // At 5000 bytes the file is longer than an empty database, so it is refused for its content and
  // not for being too short.
  test::WriteBytes(other, std::vector<uint8_t>(5000, 'x'));
  EXPECT_EQ(ErrorOf([&] { db.SetDatabaseName(other); }), "Database file '" + other + "' is a invalid KivoDB");
  // A failed change of name has no effect: the object goes on with the database it had.
  EXPECT_EQ(db.DatabaseName(), file);
  const std::string missing = dir / "missing.kdb";
  EXPECT_EQ(ErrorOf([&] { db.SetDatabaseName(missing); }), "Cannot open file " + missing);
  EXPECT_EQ(ErrorOf([&] { db.SetDatabaseName(dir / ""); }), "Database file '" + dir / "" + "' is a invalid KivoDB");
  EXPECT_EQ(db.DatabaseName(), file);
  // An empty name is no error; it lets go of the database and clears the version and the list of
  // tables.
  db.SetDatabaseName("");
  EXPECT_EQ(db.Version(), "");
  EXPECT_EQ(db.TableDefs().Count(), 0);
}

// A file the user may read but not write is opened for reading; changes to it are refused
// before anything is written, and one that may not be read says why.
TEST_F(DatabaseTest, ReadOnlyFileOpensForReadingAndRefusesChanges) {
  // Permission bits do not hold root back, so the refusals below could not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc)}));
  const auto before = test::ReadBytes(file);
  // Set after the table has been created, since that needs to write.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  TKivoDB other;
  other.SetDatabaseName(file);
  EXPECT_EQ(other.TableDefs().Count(), 1);
  // Opening the file succeeded; the refusal comes with the first change, both here and through an
  // open table below.
  EXPECT_EQ(ErrorOf([&] { other.CreateTable("U", {FieldItem("A", ftInteger)}); }), "Database file '" + file + "' is read-only");
  EXPECT_EQ(ErrorOf([&] { test::Add(*test::OpenTable(file), {}); }), "Database file '" + file + "' is read-only");
  EXPECT_EQ(test::ReadBytes(file), before);
  std::filesystem::permissions(file, std::filesystem::perms::none);
  // With no permission left, the error also gives the system's reason.
  EXPECT_EQ(ErrorOf([&] { other.SetDatabaseName(file); }), "Cannot open file " + file + ": Permission denied");
}

TEST(DatabaseMemory, MemoryMediumWorksLikeAFile) {
  TMemoryStream stream;
  TKivoDB db;
  db.SetMediumType(mtMemory);
  const std::string name = MemoryName(stream);
  ASSERT_TRUE(db.CreateDatabase(name));
  EXPECT_EQ(stream.Size(), 3821);
  db.SetDatabaseName(name);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc)}));
  // The first table adds 4821 bytes to the 3821 of the empty database.
  EXPECT_EQ(stream.Size(), 8642);
  // Hexadecimal digits in either case name the same stream.
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(c));
  TKivoDB again;
  again.SetMediumType(mtMemory);
  again.SetDatabaseName(lower);
  EXPECT_EQ(again.TableDefs().Count(), 1);
  // In turn these are a path without the leading colon, no digits at all, letters that are not
  // hexadecimal, and the number zero.
  for (const std::string& bad : std::vector<std::string>{"/tmp/file.kdb", ":", ":xyz", ":0"}) {
    EXPECT_EQ(ErrorOf([&] { again.SetDatabaseName(bad); }), "Invalid database name '" + bad + "'");
  }
}

// Replaces the base SetUp, so only the encrypted file is made. The handler reads answer and cancel
// when it is called, so a test can change them at any time, and prompts counts how often it was
// asked.
class EncryptedDatabaseTest : public DatabaseTest {
 protected:
  void SetUp() override {
    // Must come before CreateDatabase, which looks the name up. Doing it for each test also brings
    // the name back if the same cipher was registered under another one meanwhile.
    RegisterEncryptAlgo(TFakeCipher::Create, "Fake");
    file = dir / "secret.kdb";
    ASSERT_TRUE(db.CreateDatabase(file, false, 1, "", true, "Fake", "pw", false));
    db.SetDatabaseName(file);
    db.OnPassword = [this](const std::string& name, std::string& password) {
      ++prompts;
      EXPECT_EQ(name, file);
      password = answer;
      return !cancel;
    };
  }
  int prompts = 0;
  std::string answer = "pw";
  bool cancel = false;
};

TEST_F(EncryptedDatabaseTest, HeaderCarriesTheCipherAndItsCheckBlock) {
  const auto bytes = test::ReadBytes(file);
  // The byte at 2352 says that the file is encrypted, and the cipher's name follows at 2354.
  EXPECT_EQ(bytes[2352], 1);
  EXPECT_EQ(GetText(&bytes[2354], 33), "Fake");
  // The check block is 257 zero bytes after encryption. The fake cipher combines each byte with
  // 0x70 by exclusive or, so every one becomes the letter p; the rest of the reserved area stays
  // zero.
  EXPECT_TRUE(std::all_of(bytes.begin() + 12, bytes.begin() + 12 + 257, [](uint8_t b) { return b == 'p'; }));
  EXPECT_TRUE(std::all_of(bytes.begin() + 12 + 257, bytes.begin() + 2317, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(GetText(&bytes[2644], 129), CalcString(THash_SHA::Create, "pw"));
}

TEST_F(EncryptedDatabaseTest, PasswordIsAskedOnceUntilTheNameIsSetAgain) {
  EXPECT_TRUE(db.CreateTable("T", {FieldItem("A", ftInteger)}));
  EXPECT_TRUE(db.CreateIndex("T", "I", 0, {"A"}));
  // Two changes but one question: an accepted password holds until the name is set again, even to
  // the same file.
  EXPECT_EQ(prompts, 1);
  db.SetDatabaseName(file);
  EXPECT_TRUE(db.DeleteTable("T"));
  EXPECT_EQ(prompts, 2);
}

TEST_F(EncryptedDatabaseTest, WrongPasswordIsRefusedAndCancelDoesNothing) {
  answer = "wrong";
  EXPECT_EQ(ErrorOf([&] { db.CreateTable("T", {FieldItem("A", ftInteger)}); }), "Access denied");
  cancel = true;
  const auto before = test::ReadBytes(file);
  // The handler is asked again, so the wrong password was not kept. Cancelling gives false without
  // an exception, and the file stays as it was.
  EXPECT_FALSE(db.CreateTable("T", {FieldItem("A", ftInteger)}));
  EXPECT_EQ(test::ReadBytes(file), before);
}

TEST_F(EncryptedDatabaseTest, ValuesAreStoredEncryptedUnlessTheFieldOptsOut) {
  // The last argument of Plain, 1, exempts that field from encryption.
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("A", ftInteger), FieldItem("Plain", ftInteger, 0, 1), FieldItem("M", ftMemo)}));
  auto t = test::OpenTable(file);
  EXPECT_FALSE(t->HasAccess());
  // A wrong password gives false and not an exception, and the table can be tried again with the
  // right one.
  EXPECT_FALSE(t->CheckPassword("nope"));
  ASSERT_TRUE(t->CheckPassword("pw"));
  test::Add(*t, {{"A", 1}, {"Plain", 1}, {"M", std::string("hi")}});
  auto b = t->NewRecordBuffer();
  t->FetchRecord(0, *b);
  EXPECT_EQ(test::GetInt(*t, *b, "A"), 1);
  EXPECT_EQ(test::GetTextValue(*t, *b, "M"), "hi");
  // The table is let go before the raw file is read.
  t.reset();
  const auto bytes = test::ReadBytes(file);
  // With its one table the file is 8642 bytes long, and the first record's data begin 5124 bytes
  // after that.
  const size_t data = 8642 + 5124;
  // Encrypted with 0x70 in each byte, the value 1 is stored as 0x70707071, while Plain, 4 bytes
  // on, still reads 1.
  EXPECT_EQ(test::Int32At(bytes, data), 1 ^ 0x70707070);
  EXPECT_EQ(test::Int32At(bytes, data + 4), 1);
  // The two numbers take 8 bytes and the memo's descriptor the next 20, so the memo's data start
  // at 28, with h (0x68) stored as 0x18.
  EXPECT_EQ(bytes[data + 28], 'h' ^ 'p');
}

TEST_F(EncryptedDatabaseTest, UnknownAlgorithmIsRefusedOnOpen) {
  auto bytes = test::ReadBytes(file);
  PutText(&bytes[2354], 33, "Rot13");
  test::WriteBytes(file, bytes);
  TKivoDB other;
  EXPECT_EQ(ErrorOf([&] { other.SetDatabaseName(file); }), "Encryption algorithm module 'Rot13' not found");
  // Marks the file as compressed too and names an unknown algorithm. The cipher's name is still
  // wrong, so the error shows that compression is looked up first.
  bytes[2317] = 1;
  PutText(&bytes[2319], 33, "LZMA");
  test::WriteBytes(file, bytes);
  EXPECT_EQ(ErrorOf([&] { other.SetDatabaseName(file); }), "Compression algorithm module 'LZMA' not found");
}

TEST(DataProcessRegistry, ReRegisteringRenamesAndLookupIgnoresCase) {
  RegisterEncryptAlgo(TFakeCipher::Create, "First");
  EXPECT_NO_THROW(TEncryptMgr::CheckAlgoName("fIRST"));
  // The registry goes by the Create function: registering it again replaces its name, so "First"
  // is no longer found.
  RegisterEncryptAlgo(TFakeCipher::Create, "Second");
  EXPECT_EQ(ErrorOf([] { TEncryptMgr::CheckAlgoName("First"); }), "Encryption algorithm module 'First' not found");
  EXPECT_NO_THROW(TEncryptMgr::CheckAlgoName("SECOND"));
  TEncryptMgr none;
  uint8_t byte = 0;
  // A manager that was given no cipher refuses to code anything, so the byte is not passed on
  // unchanged without notice.
  EXPECT_EQ(ErrorOf([&] { none.EncodeBuffer(&byte, &byte, 1); }), "General error");
}

}  // namespace
}  // namespace kivo
