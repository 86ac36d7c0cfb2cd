// SPDX-License-Identifier: GPL-3.0-or-later
// Table storage: adding, rewriting and deleting records, AutoInc numbers, blob placement, and
// what a reopened table sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>

#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::Add;
using test::Int32At;

// Checks one table T in a temporary database, both through the open table and, in many tests,
// through the raw bytes of the file. Apart from the verified-write test, which builds its own
// file, a test starts with Create, then adds or changes records through test::Add or a record
// buffer, and often calls Reopen so that the last checks see what was stored and not what memory
// held. Offsets such as 3821 and 13766 tie the checks to the file layout. Tests of several writers
// open a second table object on the same path or fork a child process.
class TableTest : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros leave the function they stand in with a plain return.
  // OpenTable comes last, since it looks T up in the table definitions stored in the file.
  void Create(const std::vector<TFieldItem>& fields) {
    file = dir / "t.kdb";
    ASSERT_TRUE(db.CreateDatabase(file));
    db.SetDatabaseName(file);
    ASSERT_TRUE(db.CreateTable("T", fields));
    table = test::OpenTable(file);
  }
  // The old table object is destroyed before the new one opens, so the two do not overlap on the
  // file and later checks rest on stored state alone.
  void Reopen() {
    table.reset();
    table = test::OpenTable(file);
  }
  std::vector<std::string> Ids() { return test::Column(*table, "ID"); }

  // Members are destroyed in reverse order, so the table goes before the folder its file lies in.
  // Keep the folder first.
  aphora::test::TTestFolder dir;
  std::string file;
  TKivoDB db;
  std::unique_ptr<TKDOpenTable> table;
};

// An explicit 100 lifts the counter from 2 to 100, so the next record gets 101. Deleting 101 does
// not lower the counter, and the record after it gets 102; numbering from the highest live ID
// would hand out 101 again.
TEST_F(TableTest, AutoIncNumbersAreHandedOutOnceAndFollowExplicitOnes) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
  Add(*table, {});
  Add(*table, {});
  Add(*table, {{"ID", 100}});
  Add(*table, {});
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "100", "101"}));
  table->MarkRecordDeleted(3);  // the highest number
  Add(*table, {});
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "100", "102"}));
  EXPECT_EQ(table->Descriptor().AutoIncValue, 102);
  // Reads the counter straight from the file, so the check does not depend on the descriptor code
  // that the line above goes through.
  EXPECT_EQ(Int32At(test::ReadBytes(file), 3821 + 41), 102);
}

// The counter is a signed 32-bit number: at its highest a new record is refused before anything is
// written, while records given their own number still go in.
TEST_F(TableTest, AutoIncAtItsHighestRefusesTheNextNumber) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
  Add(*table, {{"ID", 2147483647}});
  const auto before = test::ReadBytes(file);
  EXPECT_EQ(test::ErrorOf([&] { Add(*table, {{"N", 1}}); }), "Table 'T' has given out every AutoInc number up to 2147483647");
  EXPECT_EQ(test::ReadBytes(file), before);
  // An explicit 5 needs no new number, so the exhausted counter does not stop it. The row sorts
  // before 2147483647 and the counter stays at its highest.
  Add(*table, {{"ID", 5}});
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"5", "2147483647"}));
  EXPECT_EQ(table->Descriptor().AutoIncValue, 2147483647);
}

// Row 2 holds ID 3 and N 2. A zero ID in a changed record stands for "no number given": the record
// keeps 3 and takes no new number, so only N differs afterwards.
TEST_F(TableTest, ChangedRecordWithZeroAutoIncKeepsItsNumberAndPlace) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
  for (int i = 0; i < 4; ++i) Add(*table, {{"N", i}});
  auto b = table->NewRecordBuffer();
  table->FetchRecord(2, *b);
  test::SetInt(*table, *b, "ID", 0);
  test::SetInt(*table, *b, "N", 42);
  table->PostChangedRecord(*b);
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"0", "1", "42", "3"}));
}

// Row 0 goes from ID 1 to 50 and so moves behind ID 2. The counter must follow to 50, or the next
// record would get 3 instead of 51.
TEST_F(TableTest, ChangedRecordWithAHigherAutoIncRaisesTheCounter) {
  Create({FieldItem("ID", ftAutoInc)});
  Add(*table, {});
  Add(*table, {});
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);
  test::SetInt(*table, *b, "ID", 50);
  table->PostChangedRecord(*b);
  Add(*table, {});
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "50", "51"}));
}

TEST_F(TableTest, PrimaryKeyIsUniqueForNewAndChangedRecords) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
  Add(*table, {});
  Add(*table, {});
  const auto before = test::ReadBytes(file);
  auto b = table->NewRecordBuffer();
  // The table already holds IDs 1 and 2, so this new record collides with the second one.
  test::SetInt(*table, *b, "ID", 2);
  EXPECT_THROW(
      try { table->PostNewRecord(*b); } catch (const EDatabaseError& e) {
        // The message is checked here and the error thrown on, because the surrounding
        // EXPECT_THROW needs to see it too.
        EXPECT_STREQ(e.what(), "Invalid unique field value '2'");
        throw;
      },
      EDatabaseError);
  EXPECT_EQ(test::ReadBytes(file), before);  // nothing was written

  table->FetchRecord(0, *b);
  test::SetInt(*table, *b, "ID", 2);
  EXPECT_THROW(table->PostChangedRecord(*b), EDatabaseError);
  // Fetched again to drop the refused ID 2 from the buffer. The record now carries its own key 1,
  // which the uniqueness check must not take for a duplicate of itself.
  table->FetchRecord(0, *b);
  test::SetInt(*table, *b, "N", 7);  // keeps its own key
  EXPECT_NO_THROW(table->PostChangedRecord(*b));
}

TEST_F(TableTest, EveryFixedTypeRoundTrips) {
  Create({FieldItem("S", ftString, 5), FieldItem("Sm", ftSmallint), FieldItem("W", ftWord), FieldItem("B", ftBoolean),
          FieldItem("F", ftFloat), FieldItem("D", ftDate), FieldItem("L", ftLargeint), FieldItem("X", ftFixedChar, 3)});
  auto b = table->NewRecordBuffer();
  // Fields lie in the buffer in declaration order without padding. Text takes its length plus a
  // terminator, so S fills 0 to 5, Sm starts at 6, W at 8, B at 10, F at 12, D at 20, L at 24 and
  // X at 32.
  std::vector<uint8_t> expected(size_t(table->BufferDataSize()), 0);
  PutText(expected.data(), 6, "hello");
  const int16_t sm = -5;
  const uint16_t w = 65535, yes = 1;
  const double f = 3.25;
  const int32_t d = DateToDayNumber(1899, 12, 30);
  const int64_t l = -(int64_t(1) << 40);
  // Copied with memcpy because the offsets do not suit every type: the double starts at 12, which
  // is not a multiple of 8.
  std::memcpy(&expected[6], &sm, 2);
  std::memcpy(&expected[8], &w, 2);
  std::memcpy(&expected[10], &yes, 2);
  std::memcpy(&expected[12], &f, 8);
  std::memcpy(&expected[20], &d, 4);
  std::memcpy(&expected[24], &l, 8);
  PutText(&expected[32], 4, "xyz");
  b->Data = expected;
  table->PostNewRecord(*b);
  Reopen();
  table->FetchRecord(0, *b);
  EXPECT_EQ(b->Data, expected);
  // Dates are stored as day numbers that start with 1 at 0001-01-01, which puts 1899-12-30 at
  // 693594.
  EXPECT_EQ(d, 693594);
  EXPECT_EQ(DateToDayNumber(1, 1, 1), 1);
}

TEST_F(TableTest, TextIsBlankedAfterItsTerminatorWhenAdded) {
  Create({FieldItem("S", ftString, 8)});
  auto b = table->NewRecordBuffer();
  const char junk[] = "ab\0zzzzzz";
  // Nine bytes fill the whole field, eight characters plus the terminator, with leftovers behind
  // the zero that ends "ab".
  std::memcpy(b->Data.data(), junk, 9);
  table->PostNewRecord(*b);
  const auto bytes = test::ReadBytes(file);
  // The only record is the last thing in the file and S is its last field, so the final nine bytes
  // are the stored text. The six z must have become zeros.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 9, bytes.end()), (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TableTest, MemoRewriteKeepsOrMovesItsSpace) {
  Create({FieldItem("M", ftMemo)});
  Add(*table, {{"M", std::string(10, 'a')}});
  Add(*table, {{"M", std::string(10, 'b')}});
  // Each memo here is a 20-byte header followed by its space, 64 bytes for 10 characters. The
  // second header therefore starts at 13766 + 84 = 13850. The checks below read the header as the
  // text's position at 0, its length at 4 and its allocated size at 8.
  const size_t first = 13766, second = first + 20 + 64;
  auto rewrite = [&](int64_t row, const std::string& value) {
    auto b = table->NewRecordBuffer();
    table->FetchRecord(row, *b);
    test::SetText(*table, *b, "M", value);
    table->PostChangedRecord(*b);
  };

  // Shorter: same place, and nothing of the old text stays.
  rewrite(0, "xyz");
  auto bytes = test::ReadBytes(file);
  EXPECT_EQ(Int32At(bytes, first), int32_t(first + 20));
  EXPECT_EQ(Int32At(bytes, first + 4), 3);
  EXPECT_EQ(Int32At(bytes, first + 8), 64);
  // Comparing all 64 bytes, not just the three in use, shows that the seven leftover characters of
  // the old text were cleared.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[first + 20]), 64), "xyz" + std::string(61, '\0'));

  // 64 bytes do not fit an allocation of 64: the first record's memo moves to the end of the file.
  const size_t end = bytes.size();
  // The end is 13934 here, right behind the second memo's space. Only the text moves: the header
  // stays at 13766 and its position field changes to the end.
  rewrite(0, std::string(64, 'c'));
  bytes = test::ReadBytes(file);
  EXPECT_EQ(Int32At(bytes, first), int32_t(end));
  EXPECT_EQ(Int32At(bytes, first + 8), 128);
  EXPECT_EQ(bytes.size(), end + 128);

  // Now that memo is the last thing in the file, so growing it stays in place and runs past the end.
  rewrite(0, std::string(200, 'd'));
  bytes = test::ReadBytes(file);
  EXPECT_EQ(Int32At(bytes, first), int32_t(end));
  EXPECT_EQ(Int32At(bytes, first + 4), 200);
  EXPECT_EQ(Int32At(bytes, first + 8), 256);
  EXPECT_EQ(bytes.size(), end + 256);

  // The second record's memo is untouched.
  EXPECT_EQ(Int32At(bytes, second), int32_t(second + 20));
  Reopen();
  EXPECT_EQ(test::Column(*table, "M"), (std::vector<std::string>{std::string(200, 'd'), std::string(10, 'b')}));
}

TEST_F(TableTest, UnmodifiedBlobIsNotRewritten) {
  Create({FieldItem("M", ftMemo), FieldItem("N", ftInteger)});
  Add(*table, {{"M", std::string("keep")}, {"N", 1}});
  const auto size = test::ReadBytes(file).size();
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);
  // Only N is touched, so the memo is neither read nor set. Posting must leave its stored text in
  // place and must not append a second copy, which would make the file grow.
  test::SetInt(*table, *b, "N", 2);
  table->PostChangedRecord(*b);
  EXPECT_EQ(test::ReadBytes(file).size(), size);
  Reopen();
  EXPECT_EQ(test::Column(*table, "M"), std::vector<std::string>{"keep"});
  EXPECT_EQ(test::Column(*table, "N"), std::vector<std::string>{"2"});
}

TEST_F(TableTest, BlobIsLoadedOnlyWhenFirstUsed) {
  Create({FieldItem("M", ftMemo)});
  Add(*table, {{"M", std::string("first")}});
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);
  // Written over in the file before the buffer reads it: the buffer shows the file as it is then.
  auto bytes = test::ReadBytes(file);
  // The memo's text starts 20 bytes behind its header, so this changes the "f" of "first".
  // WriteBytes writes to the same path without replacing the file, so a handle opened earlier
  // reads the new byte.
  bytes[13766 + 20] = 'F';
  test::WriteBytes(file, bytes);
  EXPECT_EQ(b->Blobs[0]->Value(), "First");
  // What a caller writes is never replaced from the file.
  table->FetchRecord(0, *b);
  b->Blobs[0]->SetValue("mine");
  EXPECT_EQ(b->Blobs[0]->Value(), "mine");
}

TEST_F(TableTest, BlobStreamModes) {
  Create({FieldItem("M", ftMemo)});
  Add(*table, {{"M", std::string("old text")}});
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);
  TOptimBlobStream& value = *b->Blobs[0];
  // Counts the calls of the change callback over all four streams below.
  int changes = 0;
  const auto changed = [&changes] { ++changes; };
  {
    TKDBlobStream reader(value, bmRead, changed);
    EXPECT_EQ(reader.View(), "old text");
    EXPECT_EQ(reader.Position(), 0);
    // A write on a read stream raises no error and has no effect: the value, its Modified flag and
    // the change count stay as they were.
    reader.Write("zz", 2);
  }
  EXPECT_EQ(value.Value(), "old text");
  EXPECT_FALSE(value.Modified);
  {
    TKDBlobStream untouched(value, bmWrite, changed);  // closed without a write: the value stays
  }
  EXPECT_EQ(value.Value(), "old text");
  {
    TKDBlobStream editor(value, bmReadWrite, changed);
    // Moves behind the eight characters of "old text" so the write appends. The new value shows
    // while the stream is still open, and the position becomes 9.
    editor.Seek(0, TSeekOrigin::End);
    editor.Write("!", 1);
    EXPECT_EQ(value.Value(), "old text!");
    EXPECT_EQ(editor.Position(), 9);
  }
  {
    TKDBlobStream writer(value, bmWrite, changed);
    EXPECT_EQ(writer.Size(), 0);
    // A write of zero bytes still counts as a write. It is what sets the value to empty, unlike
    // the write stream above that was closed without one.
    writer.Write("", 0);
  }
  EXPECT_EQ(value.Value(), "");
  EXPECT_TRUE(value.Modified);
  // The "!" and the empty write account for one change each.
  EXPECT_EQ(changes, 2);
  table->PostChangedRecord(*b);
  Reopen();
  EXPECT_EQ(test::Column(*table, "M"), std::vector<std::string>{""});
}

TEST_F(TableTest, DeleteOnlyMarksTheRecord) {
  Create({FieldItem("ID", ftAutoInc)});
  for (int i = 0; i < 3; ++i) Add(*table, {});
  const auto size = test::ReadBytes(file).size();
  table->MarkRecordDeleted(1);
  const auto bytes = test::ReadBytes(file);
  EXPECT_EQ(bytes.size(), size);
  // The stored number stays 3, the number of records added, although only two are live.
  EXPECT_EQ(Int32At(bytes, 3821 + 37), 3);
  EXPECT_EQ(bytes[8642 + 4 + 5 + 4], 1);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "3"}));
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(table->LiveRecords().size(), 2u);
}

TEST_F(TableTest, SecondWriterSeesTheFirstOnesRecordsBeforeItPosts) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("S", ftString, 10)});
  // Opened before any record exists, so its memory is out of date once the first table adds one.
  // Each side must take in the other's record before numbering its own, or ID 1 or 2 would be
  // given twice.
  auto other = test::OpenTable(file);
  Add(*table, {{"S", std::string("a")}});
  Add(*other, {{"S", std::string("b")}});
  Add(*table, {{"S", std::string("c")}});
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(test::Column(*table, "S"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TableTest, ChangedRecordIsFoundByNumberAfterAnotherWriterAdded) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
  Add(*table, {{"ID", 10}});
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);
  auto other = test::OpenTable(file);
  // Row 0 is now the record with ID 5. Posting by row would overwrite it; posting by the record
  // the buffer was fetched from changes ID 10.
  Add(*other, {{"ID", 5}});  // sorts before the record being edited
  test::SetInt(*table, *b, "N", 99);
  table->PostChangedRecord(*b);
  Reopen();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"5", "10"}));
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"0", "99"}));
}

TEST_F(TableTest, UpdateModeSkipsTheReloadAndTrustsMemory) {
  Create({FieldItem("ID", ftAutoInc)});
  table->BeginUpdate();
  table->BeginUpdate();
  table->EndUpdate();
  // Updates nest: two begins and one end leave one open, so the adds below still run in update
  // mode.
  EXPECT_EQ(table->UpdateCount(), 1);
  for (int i = 0; i < 2000; ++i) Add(*table, {});
  table->EndUpdate();
  Reopen();
  EXPECT_EQ(table->RowOrder().size(), 2000u);
  EXPECT_EQ(test::Column(*table, "ID").back(), "2000");
}

TEST_F(TableTest, UpdateLocksOutOtherProgramsButNotOtherCursorsOfThisOne) {
  Create({FieldItem("ID", ftAutoInc)});
  // Whether another process could take the lock right now.
  const auto lockedForOthers = [this] {
    // The test has to run in a child, since the lock is shared by the tables of this process.
    const pid_t child = ::fork();
    if (child == 0) {
      // An flock lock belongs to the open file, and a descriptor inherited through fork would
      // share the parent's. The child opens the file anew so that it competes as a stranger would;
      // its own lock ends when it exits.
      const int fd = ::open(file.c_str(), O_RDWR);
      ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WEXITSTATUS(status) == 1;
  };
  EXPECT_FALSE(lockedForOthers());
  table->BeginUpdate();
  EXPECT_TRUE(lockedForOthers());
  Add(*table, {});
  auto other = test::OpenTable(file);
  Add(*other, {});  // would wait forever if the lock were per cursor
  // The other table's post must not give up the lock that the running update still holds.
  EXPECT_TRUE(lockedForOthers());
  table->EndUpdate();
  EXPECT_FALSE(lockedForOthers());
}

TEST_F(TableTest, UpdateStartsFromTheFileAsItIsWhenTheLockIsTaken) {
  Create({FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
  for (int n = 1; n <= 4; ++n) Add(*table, {{"N", n}});
  auto other = test::OpenTable(file);
  // This record gets ID 5 while the first table's memory still ends at 4. BeginUpdate has to read
  // the file again once it holds the lock, or the next record would get 5 as well instead of 6.
  Add(*other, {{"N", 50}});
  table->BeginUpdate();
  Add(*table, {{"N", 60}});
  table->EndUpdate();
  Reopen();
  EXPECT_EQ(test::Column(*table, "N"), (std::vector<std::string>{"1", "2", "3", "4", "50", "60"}));
  EXPECT_EQ(Ids().back(), "6");
}

TEST_F(TableTest, VerifiedBlobWritesStoreTheSameBytes) {
  file = dir / "v.kdb";
  ASSERT_TRUE(db.CreateDatabase(file, false, 1, "", false, "", "", true));
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("M", ftMemo)}));
  table = test::OpenTable(file);
  Add(*table, {{"M", std::string("checked")}});
  auto b = table->NewRecordBuffer();
  table->FetchRecord(0, *b);
  // Replaces 7 characters with 300, so the write that needs a larger allocation is covered as well
  // as the first one.
  test::SetText(*table, *b, "M", std::string(300, 'v'));
  table->PostChangedRecord(*b);
  EXPECT_EQ(test::ReadBytes(file)[2387], 1);
  Reopen();
  EXPECT_EQ(test::Column(*table, "M"), std::vector<std::string>{std::string(300, 'v')});
}

}  // namespace
}  // namespace kivo
