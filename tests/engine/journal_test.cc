// SPDX-License-Identifier: GPL-3.0-or-later
// Every change is all or nothing: faults made on purpose at each system call of a change, a
// program killed at each of them, a journal left behind, writers in several programs at once, a
// locked file, and a file that another program shrinks under an open table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/check.h"
#include "engine/errors.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

using test::ErrorOf;

// What a reader finds in the file: every table's indexes and every record of table T.
std::vector<std::string> Contents(const std::string& file) {
  std::vector<std::string> lines;
  TKivoDB db;
  db.SetDatabaseName(file);
  for (int i = 0; i < db.TableDefs().Count(); ++i) {
    TKDOpenTable t(OpenMedium(file, mtDisk), db.TableDefs().Items(i).TableNumber);
    std::string indexes = t.Descriptor().TableName + ":";
    for (const auto& x : t.IndexDefs()) indexes += " " + x.Name;
    lines.push_back(indexes);
    if (t.Descriptor().TableName != "T") continue;
    const auto ids = test::Column(t, "ID"), ns = test::Column(t, "N"), ms = test::Column(t, "M");
    for (size_t r = 0; r < ids.size(); ++r) lines.push_back(ids[r] + "|" + ns[r] + "|" + ms[r]);
  }
  return lines;
}

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "j.kdb";
    SetSyncToDisk(false);  // these tests kill programs, not the machine
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file));
    db.SetDatabaseName(file);
    ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger), FieldItem("M", ftMemo)}));
    ASSERT_TRUE(db.CreateIndex("T", "ByN", 0, {"N"}));
    ASSERT_TRUE(db.CreateTable("E", {FieldItem("X", ftInteger)}));
    auto t = test::OpenTable(file);
    t->BeginUpdate();
    for (int i = 0; i < 120; ++i) test::Add(*t, {{"N", 1000 - i}, {"M", std::string(size_t(i % 70), char('a' + i % 26))}});
    t->EndUpdate();
  }
  void TearDown() override {
    SetFaultHook({});
    SetSyncToDisk(true);
  }

  // The operations a fault may hit.
  struct Operation {
    const char* name;
    std::function<void(const std::string& file)> run;
  };
  static std::vector<Operation> Operations() {
    return {
        {"a post", [](const std::string& f) { test::Add(*test::OpenTable(f), {{"N", 7}, {"M", "new"}}); }},
        {"an update of 100 records",
         [](const std::string& f) {
           auto t = test::OpenTable(f, "T");
           t->BeginUpdate();
           try {
             auto b = t->NewRecordBuffer();
             for (int32_t r = 0; r < 100; ++r) {
               t->FetchRecord(t->RowOfRecord(r), *b);
               test::SetInt(*t, *b, "N", 5000 + r * 7 % 100);
               test::SetText(*t, *b, "M", std::string(size_t(r % 60), 'u'));
               t->PostChangedRecord(*b);
             }
             t->EndUpdate();
           } catch (...) {
             t->CancelUpdate();
             throw;
           }
         }},
        {"a CreateIndex",
         [](const std::string& f) {
           TKivoDB db;
           db.SetDatabaseName(f);
           db.CreateIndex("E", "ByX", tiUnique, {"X"});
         }},
        {"a blob rewrite",
         [](const std::string& f) {
           // One that grows out of its place and one rewritten in place, in one update.
           auto t = test::OpenTable(f);
           t->BeginUpdate();
           try {
             auto b = t->NewRecordBuffer();
             t->FetchRecord(t->RowOfRecord(5), *b);
             test::SetText(*t, *b, "M", std::string(5000, 'B'));
             t->PostChangedRecord(*b);
             t->FetchRecord(t->RowOfRecord(69), *b);
             test::SetText(*t, *b, "M", "short");
             t->PostChangedRecord(*b);
             t->EndUpdate();
           } catch (...) {
             t->CancelUpdate();
             throw;
           }
         }},
    };
  }

  aphora::test::TTestFolder dir;
  std::string file;
};

TEST_F(JournalTest, AFaultAtEveryCallLeavesTheLastCommittedRecords) {
  struct Fault {
    const char* name;
    bool onSync;
    TFault fault;
  };
  const Fault faults[] = {
      {"write fails", false, {EIO, false}},
      {"short write on a full disk", false, {ENOSPC, true}},
      {"full disk", false, {ENOSPC, false}},
      {"flush fails", true, {EIO, false}},
  };
  for (const Operation& op : Operations()) {
    const auto pristine = test::ReadBytes(file);
    const auto before = Contents(file);
    for (const Fault& fault : faults) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(op.name) + ", " + fault.name + " at call " + std::to_string(n));
        test::WriteBytes(file, pristine);
        int calls = 0;
        SetFaultHook([&](TFaultPoint point) {
          const bool sync = point == TFaultPoint::Sync || point == TFaultPoint::JournalSync;
          const bool counted = sync == fault.onSync && point != TFaultPoint::Truncate;
          return counted && ++calls == n ? fault.fault : TFault{};
        });
        const std::string error = ErrorOf([&] { op.run(file); });
        SetFaultHook({});
        if (calls < n) {  // the change got through without meeting the fault
          EXPECT_EQ(error, "");
          EXPECT_NE(Contents(file), before);
          break;
        }
        EXPECT_NE(error.find(std::strerror(fault.fault.error)), std::string::npos) << error;
        EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
        EXPECT_EQ(Contents(file), before);
        EXPECT_FALSE(std::filesystem::exists(JournalName(file)));
        ASSERT_LT(n, 400);
      }
    }
  }
}

// A writer that stops in the middle of its commit leaves the journal; whoever opens the file
// next puts the old bytes back. A journal cut short was never acted on and is ignored.
TEST_F(JournalTest, AJournalLeftBehindIsPlayedBackAndOneCutShortIsIgnored) {
  const auto before = Contents(file);
  const auto pristine = test::ReadBytes(file);
  int writes = 0;
  bool applying = false;
  SetFaultHook([&](TFaultPoint point) {
    if (point == TFaultPoint::JournalSync) applying = true;
    // The first write to the database is cut short (the half it writes is a call of its own, let
    // through), and every later call fails: nothing can be put back.
    if (!applying || point != TFaultPoint::Write) return TFault{};
    ++writes;
    return writes == 2 ? TFault{} : TFault{EIO, writes == 1};
  });
  EXPECT_NE(ErrorOf([&] { Operations()[1].run(file); }), "");
  SetFaultHook({});
  ASSERT_TRUE(std::filesystem::exists(JournalName(file)));
  EXPECT_NE(test::ReadBytes(file), pristine) << "the change reached the file half-way";
  const auto journal = test::ReadBytes(JournalName(file));

  EXPECT_EQ(Contents(file), before);
  EXPECT_EQ(test::ReadBytes(file), pristine);
  EXPECT_FALSE(std::filesystem::exists(JournalName(file)));

  auto cut = journal;
  cut.resize(cut.size() - 1);
  test::WriteBytes(JournalName(file), cut);
  test::Add(*test::OpenTable(file), {{"N", 1}});
  EXPECT_EQ(Contents(file).size(), before.size() + 1);
  EXPECT_FALSE(std::filesystem::exists(JournalName(file)));
}

// A child that kills itself right before the k-th system call that changes the file, for 50 k
// spread over a bulk insert, single inserts, an update and a delete. After each kill the file
// opens, passes the check and holds exactly what was committed before the kill.
TEST_F(JournalTest, AProgramKilledAtAnyCallLosesNothingCommitted) {
  const auto work = [this](std::vector<int>* boundaries, int* calls) {
    auto t = test::OpenTable(file);
    t->BeginUpdate();
    for (int i = 0; i < 80; ++i) test::Add(*t, {{"N", i}, {"M", std::string(size_t(i), 'k')}});
    t->EndUpdate();
    boundaries->push_back(*calls);
    for (int i = 0; i < 3; ++i) {
      test::Add(*t, {{"N", 70000 + i}});
      boundaries->push_back(*calls);
    }
    t->BeginUpdate();
    auto b = t->NewRecordBuffer();
    for (int32_t r = 0; r < 40; ++r) {
      t->FetchRecord(t->RowOfRecord(r), *b);
      test::SetInt(*t, *b, "N", -r);
      t->PostChangedRecord(*b);
    }
    t->EndUpdate();
    boundaries->push_back(*calls);
    t->BeginUpdate();
    for (int32_t r = 40; r < 60; ++r) t->MarkRecordDeleted(t->RowOfRecord(r));
    t->EndUpdate();
    boundaries->push_back(*calls);
  };
  const auto pristine = test::ReadBytes(file);

  // A dry run counts the calls and the state after each committed step.
  std::vector<int> boundaries;
  int calls = 0;
  std::vector<std::vector<std::string>> states{Contents(file)};
  SetFaultHook([&](TFaultPoint) { return ++calls, TFault{}; });
  {
    std::vector<int> dry;
    work(&dry, &calls);
    boundaries = dry;
  }
  SetFaultHook({});
  test::WriteBytes(file, pristine);
  {
    // The states, step by step, made again without the hook.
    std::vector<int> ignored;
    int none = 0;
    test::WriteBytes(file, pristine);
    const pid_t child = ::fork();
    if (child == 0) {
      work(&ignored, &none);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
  }
  const auto finalState = Contents(file);
  ASSERT_EQ(boundaries.size(), 6u);
  const int total = boundaries.back();

  for (int point = 0; point < 50; ++point) {
    const int k = 1 + int(int64_t(point) * total / 50);
    SCOPED_TRACE("killed before call " + std::to_string(k) + " of " + std::to_string(total));
    test::WriteBytes(file, pristine);
    const pid_t child = ::fork();
    if (child == 0) {
      int count = 0;
      SetFaultHook([&](TFaultPoint) {
        if (++count == k) ::raise(SIGKILL);
        return TFault{};
      });
      std::vector<int> ignored;
      work(&ignored, &count);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const size_t committed = size_t(std::count_if(boundaries.begin(), boundaries.end(), [k](int b) { return b < k; }));
    EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
    const auto now = Contents(file);
    if (committed == 0) {
      EXPECT_EQ(now, states[0]);
    }
    if (committed == boundaries.size()) {
      EXPECT_EQ(now, finalState);
    }
    // The records of T grow by the bulk and single inserts and shrink by the delete: their count
    // tells which steps were committed.
    const size_t expectedRows = states[0].size() + (committed >= 1 ? 80 : 0) + std::min<size_t>(committed > 1 ? committed - 1 : 0, 3) -
                                (committed >= 6 ? 20 : 0);
    EXPECT_EQ(now.size(), expectedRows);
  }
}

TEST_F(JournalTest, WritersInSeveralProgramsAllLand) {
  constexpr int kWriters = 3, kEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    if (child == 0) {
      int failures = 0;
      for (int i = 0; i < kEach; ++i) {
        try {
          test::Add(*test::OpenTable(file), {{"N", w * 1000 + i}});
        } catch (const std::exception&) {
          ++failures;
        }
      }
      ::_exit(failures);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
  auto t = test::OpenTable(file);
  const auto ids = test::Column(*t, "ID");
  EXPECT_EQ(ids.size(), 120u + kWriters * kEach);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

// Programs that keep their table open (and so the pages they have read) while others commit:
// two writers add records and delete some of the first ones, while this program reads the table
// again after each commit it sees. Every record it reads is whole (its memo spells its number),
// nothing is ever reported damaged, and at the end it holds exactly what was committed.
TEST_F(JournalTest, ProgramsKeepingTheirTableOpenSeeEveryOtherProgramsCommit) {
  constexpr int kWriters = 2, kEach = 60;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    if (child == 0) {
      int failures = 0;
      try {
        auto t = test::OpenTable(file);
        for (int i = 0; i < kEach; ++i) {
          const int32_t n = 10000 * (w + 1) + i;
          test::Add(*t, {{"N", n}, {"M", std::to_string(n)}});
          if (i % 6 == 0) {
            // One of the first records (N 1000 down to 881), each writer its own.
            const int32_t gone = 1000 - (w + kWriters * (i / 6));
            if (t->FileChanged()) t->ReloadTable();
            const auto ns = test::Column(*t, "N");
            const auto at = std::find(ns.begin(), ns.end(), std::to_string(gone));
            if (at != ns.end()) t->MarkRecordDeleted(at - ns.begin());
          }
        }
      } catch (const std::exception&) {
        ++failures;
      }
      ::_exit(failures);
    }
    children.push_back(child);
  }
  auto reader = test::OpenTable(file);
  std::vector<std::string> problems;
  int running = kWriters, reads = 0;
  while (running > 0 || reads == 0) {
    for (pid_t& child : children) {
      int status = 0;
      if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
        EXPECT_EQ(status, 0);
        child = -1;
        --running;
      }
    }
    try {
      if (reader->FileChanged()) reader->ReloadTable();
      const auto ns = test::Column(*reader, "N"), ms = test::Column(*reader, "M");
      for (size_t i = 0; i < ns.size(); ++i)
        if (std::stoi(ns[i]) >= 10000 && ms[i] != ns[i]) problems.push_back("N " + ns[i] + " with M " + ms[i]);
      ++reads;
    } catch (const EDatabaseError& e) {
      problems.push_back(e.what());
    }
  }
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_GT(reads, 1);
  if (reader->FileChanged()) reader->ReloadTable();
  EXPECT_EQ(test::Column(*reader, "N"), test::Column(*test::OpenTable(file), "N"));
  EXPECT_EQ(reader->RowOrder().size(), 120u + kWriters * kEach - kWriters * ((kEach + 5) / 6));
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
}

TEST_F(JournalTest, AWriterWaitsForTheLockOnlySoLong) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(file.c_str(), O_RDWR);
    ::flock(fd, LOCK_EX);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::sleep(5);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  SetLockWaitLimit(std::chrono::milliseconds(200));
  auto t = test::OpenTable(file);
  EXPECT_EQ(ErrorOf([&] { test::Add(*t, {{"N", 1}}); }), "Database file '" + file + "' is locked by another program");
  SetLockWaitLimit(std::chrono::milliseconds(5000));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  test::Add(*t, {{"N", 1}});
  EXPECT_EQ(t->RowOrder().size(), 121u);
}

// A post trusts the orders it holds in memory instead of reading the whole table again, so it
// must see every commit of another program since: here one that moves records in an index and
// deletes one without changing the file's length.
TEST_F(JournalTest, APostSeesWhatAnotherProgramCommittedSinceTheTableWasRead) {
  auto t = test::OpenTable(file);
  test::Add(*t, {{"N", 1}});
  ASSERT_TRUE(test::InAnotherProgram([&] {
    auto other = test::OpenTable(file);
    other->BeginUpdate();
    auto b = other->NewRecordBuffer();
    for (int32_t r : {3, 50, 90}) {
      other->FetchRecord(other->RowOfRecord(r), *b);
      test::SetInt(*other, *b, "N", -r);
      other->PostChangedRecord(*b);
    }
    other->MarkRecordDeleted(other->RowOfRecord(10));
    other->EndUpdate();
  }));
  test::Add(*t, {{"N", 2}});
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
  t->ApplyOrderRule("ByN");
  const auto ns = test::Column(*t, "N");
  EXPECT_EQ(ns.size(), 121u);
  EXPECT_EQ(std::vector<std::string>(ns.begin(), ns.begin() + 5), (std::vector<std::string>{"-90", "-50", "-3", "1", "2"}));
  auto fresh = test::OpenTable(file);
  fresh->ApplyOrderRule("ByN");
  EXPECT_EQ(test::Column(*fresh, "N"), ns);
}

// Two commits within one tick of the system's coarse clock would leave the same modification
// time and length, and the later one would go unseen: each commit leaves a time later than the
// one it found, even when the clock is behind it.
TEST_F(JournalTest, EveryCommitLeavesALaterModificationTime) {
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const timespec ahead{st.st_mtim.tv_sec + 3600, 999999999};
  const timespec times[2] = {{0, UTIME_OMIT}, ahead};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  auto t = test::OpenTable(file);
  auto b = t->NewRecordBuffer();
  t->FetchRecord(0, *b);
  test::SetInt(*t, *b, "N", 4);
  t->PostChangedRecord(*b);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, ahead.tv_sec + 1);
  EXPECT_EQ(st.st_mtim.tv_nsec, 0);
}

// A table is found by its name whenever the file is read: a table removed before it in the
// directory must not make a post land in another table.
TEST_F(JournalTest, ATableRemovedAheadDoesNotRedirectAPost) {
  auto e = test::OpenTable(file, "E");
  TKivoDB db;
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.DeleteTable("T"));
  test::Add(*e, {{"X", 42}});
  EXPECT_EQ(test::Column(*test::OpenTable(file, "E"), "X"), std::vector<std::string>{"42"});
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
}

// Another program may shrink or replace the file under an open table: reads give the engine's
// error or the file's current bytes, never a crash.
TEST_F(JournalTest, AFileShrunkOrReplacedUnderAnOpenTableGivesAnError) {
  const auto bytes = test::ReadBytes(file);
  for (bool fromAnotherProgram : {false, true}) {
    SCOPED_TRACE(fromAnotherProgram ? "another program" : "this program");
    test::WriteBytes(file, bytes);
    auto t = test::OpenTable(file);
    auto b = t->NewRecordBuffer();
    const auto shrink = [&] { std::filesystem::resize_file(file, 9000); };
    if (fromAnotherProgram) {
      const pid_t child = ::fork();
      if (child == 0) {
        shrink();
        ::_exit(0);
      }
      ::waitpid(child, nullptr, 0);
    } else {
      shrink();
    }
    EXPECT_NE(ErrorOf([&] {
                for (int64_t row = 0; row < int64_t(t->RowOrder().size()); ++row) {
                  t->FetchRecord(row, *b);
                  b->Blobs[0]->Value();
                }
              }),
              "");
    // Replaced in place by another, smaller database: its bytes are read as they are now.
    TKivoDB db;
    const std::string other = dir / "other.kdb";
    ASSERT_TRUE(db.CreateDatabase(other));
    test::WriteBytes(file, test::ReadBytes(other));
    EXPECT_NE(ErrorOf([&] { t->FetchRecord(3, *b); }), "");
    EXPECT_NE(ErrorOf([&] { test::Add(*t, {{"N", 1}}); }), "");
  }
}

// A sync tool or an editor replaces a file by renaming another over it; the open table still has
// the old one open. A change goes to the file that bears the name (read again first, so what
// another program added there stays), and a file removed refuses the change and is not written.
TEST_F(JournalTest, AChangeGoesToTheFileThatBearsTheName) {
  const std::string copy = dir / "copy.kdb", kept = dir / "kept.kdb";
  const auto bytes = test::ReadBytes(file);
  const auto before = Contents(file);
  struct Case {
    const char* name;
    std::function<void()> replace;
    size_t rowsAfter;  // of T, in the file at the name, after one record is added; 0: refused
  };
  const Case cases[] = {
      {"renamed over by a copy",
       [&] {
         std::filesystem::copy_file(file, copy);
         ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
       },
       before.size() + 1},
      {"renamed over by a copy that another program added to",
       [&] {
         std::filesystem::copy_file(file, copy);
         ASSERT_TRUE(test::InAnotherProgram([&] { test::Add(*test::OpenTable(copy), {{"N", 5555}}); }));
         ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
       },
       before.size() + 2},
      {"removed", [&] { ASSERT_EQ(::unlink(file.c_str()), 0); }, 0},
  };
  for (const Case& c : cases) {
    for (bool inUpdate : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inUpdate ? ", in an update" : ", a post"));
      std::filesystem::remove(kept);
      test::WriteBytes(file, bytes);
      auto t = test::OpenTable(file);
      auto b = t->NewRecordBuffer();
      t->FetchRecord(t->RowOfRecord(7), *b);
      // The old file keeps a name of its own, so what is written into it can be seen.
      std::filesystem::create_hard_link(file, kept);
      c.replace();
      const std::string error = ErrorOf([&] {
        if (inUpdate) t->BeginUpdate();
        test::Add(*t, {{"N", 4242}});
        test::SetInt(*t, *b, "N", 777);
        t->PostChangedRecord(*b);
        if (inUpdate) t->EndUpdate();
      });
      EXPECT_EQ(test::ReadBytes(kept), bytes);
      if (c.rowsAfter == 0) {
        EXPECT_EQ(error, "Database file '" + file + "' was removed by another program");
        EXPECT_FALSE(std::filesystem::exists(file));
        continue;
      }
      EXPECT_EQ(error, "");
      EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
      const auto now = Contents(file);
      EXPECT_EQ(now.size(), c.rowsAfter);
      EXPECT_EQ(std::count(now.begin(), now.end(), "8|777|" + std::string(7, 'h')), 1);
      EXPECT_EQ(test::Rows(*t).size(), c.rowsAfter - 2);  // the lines of T less the two index lines
    }
  }
}

// Renamed over or removed while an update holds the lock: the commit is refused, and neither the
// old file nor the one that now bears the name is written.
TEST_F(JournalTest, AFileRenamedOverOrRemovedDuringAnUpdateRefusesItsCommit) {
  const std::string copy = dir / "copy.kdb", kept = dir / "kept.kdb";
  const auto bytes = test::ReadBytes(file);
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "renamed over");
    std::filesystem::remove(kept);
    test::WriteBytes(file, bytes);
    std::filesystem::create_hard_link(file, kept);
    auto t = test::OpenTable(file);
    t->BeginUpdate();
    for (int i = 0; i < 300; ++i) test::Add(*t, {{"N", i}, {"M", std::string(2000, 'u')}});
    if (removed) {
      std::filesystem::remove(file);
    } else {
      test::WriteBytes(copy, bytes);
      ASSERT_EQ(::rename(copy.c_str(), file.c_str()), 0);
    }
    EXPECT_EQ(ErrorOf([&] { t->EndUpdate(); }),
              "Database file '" + file + (removed ? "' was removed by another program"
                                                  : "' was replaced by another program while it was being changed"));
    EXPECT_EQ(test::ReadBytes(kept), bytes);
    if (!removed) {
      EXPECT_EQ(test::ReadBytes(file), bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(JournalName(file)));
  }
}

// A file made read-only after it was opened, or its folder, refuses the next change as one that
// was read-only at the open does. Run as another user where the tests run as root, who may write
// anything.
TEST_F(JournalTest, AFileOrFolderMadeReadOnlyRefusesTheNextChange) {
  ASSERT_TRUE(test::InAnotherProgram([] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) throw std::runtime_error("setuid");
    aphora::test::TTestFolder own;
    const std::string f = own / "r.kdb", folder = std::filesystem::path(f).parent_path().string();
    TKivoDB db;
    if (!db.CreateDatabase(f)) throw std::runtime_error("create");
    db.SetDatabaseName(f);
    db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("N", ftInteger)});
    auto t = test::OpenTable(f);
    test::Add(*t, {{"N", 1}});
    const auto bytes = test::ReadBytes(f);
    const std::string refused = "Database file '" + f + "' is read-only";
    for (const std::string& path : {f, folder}) {
      ::chmod(path.c_str(), 0555);
      const std::string error = ErrorOf([&] { test::Add(*t, {{"N", 2}}); });
      ::chmod(path.c_str(), path == f ? 0644 : 0755);
      if (error != refused) throw std::runtime_error(path + ": " + error);
      if (test::ReadBytes(f) != bytes) throw std::runtime_error(path + ": the file was written");
    }
    test::Add(*t, {{"N", 3}});
    if (test::Column(*test::OpenTable(f), "N") != std::vector<std::string>{"1", "3"}) throw std::runtime_error("rows");
  }));
}

// A bulk change appends most of its bytes before its commit. A full disk at any of its writes
// reaches the caller once, and leaves the file as it was: cut back to its length, its journal gone.
TEST_F(JournalTest, AFullDiskAtAnyWriteOfABulkChangeIsReportedOnceAndLeavesTheFileAsItWas) {
  const auto bulk = [](const std::string& f, int* errors) {
    auto t = test::OpenTable(f);
    t->BeginUpdate();
    try {
      for (int i = 0; i < 400; ++i) test::Add(*t, {{"N", i}, {"M", std::string(size_t(1500 + i), char('a' + i % 26))}});
      test::Add(*t, {{"N", -1}, {"M", std::string(size_t(1) << 20, 'L')}});  // written past the tail
    } catch (const EDatabaseError& e) {
      ++*errors;
      if (std::string(e.what()).find(std::strerror(ENOSPC)) == std::string::npos) ADD_FAILURE() << e.what();
    }
    try {
      t->EndUpdate();
    } catch (const EDatabaseError& e) {
      ++*errors;
      if (std::string(e.what()).find(std::strerror(ENOSPC)) == std::string::npos) ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(test::Rows(*t).size(), size_t(*errors > 0 ? 120 : 521));
  };
  const auto pristine = test::ReadBytes(file);
  const auto before = Contents(file);
  for (bool shortWrite : {false, true}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE((shortWrite ? "short write at call " : "full disk at call ") + std::to_string(n));
      test::WriteBytes(file, pristine);
      int calls = 0, errors = 0;
      SetFaultHook([&](TFaultPoint point) {
        const bool write = point == TFaultPoint::Write || point == TFaultPoint::JournalWrite;
        return write && ++calls == n ? TFault{ENOSPC, shortWrite} : TFault{};
      });
      bulk(file, &errors);
      SetFaultHook({});
      if (calls < n) {
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Contents(file).size(), before.size() + 401);
        break;
      }
      EXPECT_EQ(errors, 1);
      EXPECT_EQ(test::ReadBytes(file), pristine);
      EXPECT_FALSE(std::filesystem::exists(JournalName(file)));
      ASSERT_LT(n, 100);
    }
  }
}

// The same on a real disk that fills up: a small tmpfs, where this program may mount one.
TEST(FullDisk, ABulkChangeThatFillsTheDiskIsCutBackAndTheNextOneFits) {
  aphora::test::TTestFolder dir;
  const std::string folder = dir / "disk", file = folder + "/full.kdb";
  std::filesystem::create_directory(folder);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct TUnmount {
    std::string folder;
    ~TUnmount() { ::umount2(folder.c_str(), MNT_DETACH); }
  } unmount{folder};
  SetSyncToDisk(false);
  TKivoDB db;
  ASSERT_TRUE(db.CreateDatabase(file));
  db.SetDatabaseName(file);
  ASSERT_TRUE(db.CreateTable("T", {FieldItem("ID", ftAutoInc), FieldItem("M", ftMemo)}));
  const auto pristine = test::ReadBytes(file);
  const auto bulk = [&](int records) {
    std::vector<std::string> errors;
    auto t = test::OpenTable(file);
    t->BeginUpdate();
    errors.push_back(ErrorOf([&] {
      for (int i = 0; i < records; ++i) test::Add(*t, {{"M", std::string(2000, 'f')}});
    }));
    errors.push_back(ErrorOf([&] { t->EndUpdate(); }));
    return errors;
  };
  EXPECT_EQ(bulk(3000), (std::vector<std::string>{"Cannot access database file '" + file + "': No space left on device", ""}));
  EXPECT_EQ(test::ReadBytes(file), pristine);
  EXPECT_FALSE(std::filesystem::exists(JournalName(file)));
  EXPECT_EQ(bulk(1000), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(CheckDatabase(file, mtDisk), std::vector<std::string>{});
  SetSyncToDisk(true);
}

// A bulk change killed before its commit, at any of its writes: the next program to open the file
// cuts off what the change appended.
TEST_F(JournalTest, ABulkChangeKilledBeforeItsCommitLeavesNoBytesBehind) {
  const auto bulk = [](const std::string& f) {
    auto t = test::OpenTable(f);
    t->BeginUpdate();
    for (int i = 0; i < 400; ++i) test::Add(*t, {{"N", i}, {"M", std::string(size_t(1500 + i), 'b')}});
    t->EndUpdate();
  };
  const auto pristine = test::ReadBytes(file);
  // Killed at a write of the file or of its journal (the journal of the commit replaces the one
  // that held only the length).
  for (const TFaultPoint killedAt : {TFaultPoint::Write, TFaultPoint::JournalWrite, TFaultPoint::JournalSync}) {
    int total = 0;
    SetFaultHook([&](TFaultPoint point) { return total += point == killedAt, TFault{}; });
    bulk(file);
    SetFaultHook({});
    test::WriteBytes(file, pristine);
    ASSERT_GE(total, 2);
    // The last writes are the commit's own, whose journal puts the old bytes back as well.
    for (int k = 1; k <= total; ++k) {
      SCOPED_TRACE("killed at call " + std::to_string(k) + " of " + std::to_string(total) + " of kind " +
                   std::to_string(int(killedAt)));
      test::WriteBytes(file, pristine);
      const pid_t child = ::fork();
      if (child == 0) {
        int calls = 0;
        SetFaultHook([&](TFaultPoint point) {
          if (point == killedAt && ++calls == k) ::raise(SIGKILL);
          return TFault{};
        });
        bulk(file);
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(Contents(file).size(), 122u);
      EXPECT_EQ(test::ReadBytes(file), pristine);
      EXPECT_FALSE(std::filesystem::exists(JournalName(file)));
    }
  }
}

TEST_F(JournalTest, WhatIsNotARegularFileIsRefused) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { OpenMedium(fifo, mtDisk); }), "Database file '" + fifo + "' is not a regular file");
  EXPECT_EQ(CheckDatabase(fifo, mtDisk), std::vector<std::string>{"Database file '" + fifo + "' is not a regular file"});
}

}  // namespace
}  // namespace kivo
