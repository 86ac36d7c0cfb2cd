// SPDX-License-Identifier: GPL-3.0-or-later
// The change in progress on a medium: nested steps undone alone, and reads (copied or not) that
// see the file's bytes with the change's pending bytes, flushed appends and tail laid over them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/test_util.h"

namespace kivo {
namespace {

class MediumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "m.kdb";
    SetSyncToDisk(false);
    TKivoDB db;
    ASSERT_TRUE(db.CreateDatabase(file));
    // Some bytes past the prologue, so the file is longer than one page of the read cache.
    std::vector<uint8_t> bytes = test::ReadBytes(file);
    for (int i = 0; i < 40000; ++i) bytes.push_back(uint8_t(i * 7));
    test::WriteBytes(file, bytes);
    model = bytes;
    medium = OpenMedium(file, mtDisk);
  }
  void TearDown() override {
    SetSyncToDisk(true);
    SetFileTimesRefused(false);
  }

  // The same write on the medium and on the model of what it should hold.
  void Write(int64_t offset, const std::vector<uint8_t>& bytes) {
    medium->Write(offset, bytes.data(), int64_t(bytes.size()));
    if (model.size() < size_t(offset) + bytes.size()) model.resize(size_t(offset) + bytes.size());
    std::copy(bytes.begin(), bytes.end(), model.begin() + offset);
  }
  static std::vector<uint8_t> Bytes(size_t count, uint8_t value) { return std::vector<uint8_t>(count, value); }
  void ExpectEveryCommitOfAnotherProgramSeen(bool timesRefused);

  // Every range of a few lengths, read by copy and by peek, against the model.
  void ExpectReadsMatchTheModel(const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(medium->Size(), int64_t(model.size()));
    for (const int64_t count : {1, 5, 8, 33, 300}) {
      for (int64_t offset = 0; offset + count <= int64_t(model.size()); offset += 997 + count) {
        const uint8_t* expected = model.data() + offset;
        ASSERT_EQ(std::memcmp(medium->Peek(offset, count), expected, size_t(count)), 0) << offset << "+" << count;
        ASSERT_EQ(std::memcmp(medium->View(offset, count), expected, size_t(count)), 0) << offset << "+" << count;
      }
    }
  }

  aphora::test::TTestFolder dir;
  std::string file;
  std::vector<uint8_t> model;
  std::unique_ptr<TMedium> medium;
};

// Pending bytes (alone, side by side and across a page edge of the read cache), appends flushed
// to the file once they pass 1 MB and changed again, and the tail still in memory.
TEST_F(MediumTest, ReadsSeeEveryKindOfChangedByte) {
  ExpectReadsMatchTheModel("no lock");
  {
    TReadLock reading(*medium);
    ExpectReadsMatchTheModel("under a read lock");
  }
  medium->Lock();
  Write(5000, Bytes(8, 1));
  Write(5008, Bytes(8, 2));
  Write(16380, Bytes(10, 3));  // across the first page edge
  Write(30001, Bytes(1, 4));
  ExpectReadsMatchTheModel("pending bytes");
  const int64_t end = int64_t(model.size());
  for (int i = 0; i < 5000; ++i) Write(int64_t(model.size()), Bytes(1000, uint8_t(i)));
  Write(end + 12345, Bytes(40, 5));  // appended, flushed, changed again
  Write(int64_t(model.size()) - 10, Bytes(20, 6));  // the tail's end, and past it
  ExpectReadsMatchTheModel("appends flushed and in the tail");
  medium->Unlock();
  EXPECT_EQ(test::ReadBytes(file), model);
  ExpectReadsMatchTheModel("committed");
}

// A step that fails puts back what it and the steps it held overwrote, drops what they
// appended, and leaves the step around it to go on and commit.
TEST_F(MediumTest, AFailedStepIsUndoneAloneAndTheChangeAroundItCommits) {
  const std::vector<uint8_t> original = model;
  const int64_t end = int64_t(original.size());
  medium->Lock();
  Write(100, Bytes(4, 'A'));
  Write(end, Bytes(10, 'B'));
  const std::vector<uint8_t> outerOnly = model;

  medium->Lock();
  Write(101, Bytes(2, 'C'));   // over the outer step's pending bytes
  Write(end + 2, Bytes(2, 'D'));  // over the outer step's appended bytes
  Write(20000, Bytes(3, 'E'));
  Write(102, Bytes(4, 'K'));
  for (int i = 0; i < 5000; ++i) Write(int64_t(model.size()), Bytes(1000, 'F'));  // flushed to the file
  medium->Lock();
  Write(30000, Bytes(2, 'G'));
  Write(end + 4, Bytes(2, 'H'));
  Write(end + 20, Bytes(2, 'I'));  // appended by the step around it: nothing to keep
  medium->Unlock();
  ExpectReadsMatchTheModel("inner step kept");
  medium->Unlock(true);
  model = outerOnly;
  ExpectReadsMatchTheModel("middle step undone");

  Write(200, Bytes(2, 'J'));
  medium->Unlock();
  EXPECT_EQ(test::ReadBytes(file), model);
  std::vector<uint8_t> expected = original;
  std::fill_n(expected.begin() + 100, 4, 'A');
  std::fill_n(expected.begin() + 200, 2, 'J');
  expected.insert(expected.end(), 10, 'B');
  EXPECT_EQ(model, expected);
}

// A change keeps the pages it read for the next change of this program, unless another program
// has committed in between: then it reads the file again.
TEST_F(MediumTest, PagesKeptAfterACommitGiveWayToAnotherProgramsCommit) {
  const auto peek = [&](int64_t offset) { return std::string(reinterpret_cast<const char*>(medium->Peek(offset, 4)), 4); };
  const std::string before = std::string(model.begin() + 20000, model.begin() + 20004);
  medium->Lock();
  EXPECT_EQ(peek(20000), before);
  Write(5000, Bytes(4, 'K'));
  medium->Unlock();
  medium->Lock();
  EXPECT_EQ(peek(20000), before);
  EXPECT_EQ(peek(5000), "KKKK");
  medium->Unlock();

  ASSERT_TRUE(test::InAnotherProgram([&] {
    auto other = OpenMedium(file, mtDisk);
    other->Lock();
    other->Write(20000, "ZZZZ", 4);
    other->Unlock();
  }));
  medium->Lock();
  EXPECT_EQ(peek(20000), "ZZZZ");
  medium->Unlock();
}

// Pages read under one read lock serve the next read locks (a run of look-ups, each its own lock),
// but never once the file has changed: each kind of commit made between two reads is seen by the
// second, whether it comes from another program or from another medium of this one.
TEST_F(MediumTest, PagesKeptBetweenReadLocksGiveWayToEveryCommit) {
  const auto readUnderLock = [&](TMedium& m, int64_t offset) {
    TReadLock reading(m);
    std::string peeked(reinterpret_cast<const char*>(m.Peek(offset, 4)), 4);
    EXPECT_EQ(peeked, std::string(reinterpret_cast<const char*>(m.View(offset, 4)), 4));
    return peeked;
  };
  const auto commitElsewhere = [&](int64_t offset, const char* bytes, int64_t append) {
    ASSERT_TRUE(test::InAnotherProgram([&] {
      auto other = OpenMedium(file, mtDisk);
      TMediumLock lock(*other);
      other->Write(offset, bytes, 4);
      if (append > 0) other->Append(std::vector<uint8_t>(size_t(append), 'x').data(), append);
    }));
  };
  struct TCase {
    const char* what;
    std::function<void()> commit;
    int64_t offset;
    const char* expected;
  };
  const std::vector<TCase> cases = {
      {"another program, in place", [&] { commitElsewhere(20000, "AAAA", 0); }, 20000, "AAAA"},
      {"another program, in place again", [&] { commitElsewhere(20000, "BBBB", 0); }, 20000, "BBBB"},
      {"another program, in place and appended", [&] { commitElsewhere(20002, "CCCC", 100); }, 20000, "BBCC"},
      {"another program, on the last page",
       [&] { commitElsewhere(int64_t(model.size()) + 90, "DDDD", 0); }, int64_t(model.size()) + 90, "DDDD"},
      {"this program, through another medium",
       [&] {
         auto other = medium->Another();
         TMediumLock lock(*other);
         other->Write(20000, "EEEE", 4);
       },
       20000, "EEEE"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    readUnderLock(*medium, c.offset);  // the page is read and kept
    c.commit();
    EXPECT_EQ(readUnderLock(*medium, c.offset), c.expected);
  }
}

// Commits of another program that follow each other closely (many within one tick of the system's
// coarse clock, none changing the length) are each seen by the next read: the pages a reader
// keeps never give it the bytes of an older commit.
TEST_F(MediumTest, AReaderKeepingPagesNeverSeesAnOlderCommit) { ExpectEveryCommitOfAnotherProgramSeen(false); }

// The same when the other program may not set the file's times (its user does not own the file),
// so that only the times its writes give the file tell one commit from the next.
TEST_F(MediumTest, AReaderSeesEveryCommitOfAProgramThatCannotSetTheFilesTime) {
  ExpectEveryCommitOfAnotherProgramSeen(true);
}

void MediumTest::ExpectEveryCommitOfAnotherProgramSeen(bool timesRefused) {
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  constexpr int kCommits = 200;
  const pid_t child = ::fork();
  if (child == 0) {
    int failed = 0;
    SetFileTimesRefused(timesRefused);
    try {
      auto other = OpenMedium(file, mtDisk);
      char go;
      for (int i = 0; i < kCommits && ::read(toChild[0], &go, 1) == 1; ++i) {
        const std::string value = std::to_string(1000 + i);
        {
          TMediumLock lock(*other);
          other->Write(20000, value.data(), 4);
        }
        if (::write(toParent[1], "c", 1) != 1) break;
      }
    } catch (const std::exception&) {
      failed = 1;
    }
    ::_exit(failed);
  }
  std::vector<std::string> seen;
  for (int i = 0; i < kCommits; ++i) {
    {
      TReadLock reading(*medium);
      medium->Peek(20000, 4);  // the page is held from here on
    }
    char done;
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    ASSERT_EQ(::read(toParent[0], &done, 1), 1);
    TReadLock reading(*medium);
    const std::string value(reinterpret_cast<const char*>(medium->Peek(20000, 4)), 4);
    if (value != std::to_string(1000 + i)) seen.push_back(std::to_string(i) + ": " + value);
  }
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, std::vector<std::string>{});
}

// Where the system refuses to set the file's time, the time a commit leaves is the one its writes
// gave the file, read from the system's coarse clock, which the next commit's writes could get
// again. Such a commit ends only once that clock has passed it, so the next one cannot share it.
TEST_F(MediumTest, ACommitThatCannotSetTheFilesTimeEndsOnceTheClockHasPassedIt) {
  SetFileTimesRefused(true);
  const auto nanos = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
  for (int i = 0; i < 20; ++i) {
    {
      TMediumLock lock(*medium);
      medium->Write(20000, std::to_string(1000 + i).data(), 4);
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    EXPECT_GT(nanos(now), nanos(st.st_mtim)) << "commit " << i;
  }
}

// A file larger than the pages held (16 MB): pages give way to new ones, and every read, across
// page edges too, still gives the file's bytes, in this lock and the next.
TEST_F(MediumTest, AFileLargerThanThePagesHeldReadsRight) {
  medium.reset();
  for (int i = 0; model.size() < (size_t(20) << 20); ++i) model.push_back(uint8_t(i * 131 + (i >> 16)));
  test::WriteBytes(file, model);
  medium = OpenMedium(file, mtDisk);
  for (const char* pass : {"first lock", "second lock"}) {
    SCOPED_TRACE(pass);
    TReadLock reading(*medium);
    for (int64_t offset = int64_t(model.size()) - 40; offset > 0; offset -= 16381) {
      ASSERT_EQ(std::memcmp(medium->View(offset, 37), model.data() + offset, 37), 0) << offset;
      ASSERT_EQ(std::memcmp(medium->Peek(offset / 2, 8), model.data() + offset / 2, 8), 0) << offset / 2;
    }
  }
}

// A memory stream changes without any stamp (its owner may fill it anew), so nothing read from it
// is kept past the lock it was read under.
TEST(MemoryMediumTest, PagesOfAMemoryStreamAreNotKeptBetweenReadLocks) {
  TMemoryStream stream;
  const std::string name = MemoryName(stream);
  TKivoDB db;
  db.SetMediumType(mtMemory);
  ASSERT_TRUE(db.CreateDatabase(name));
  stream.SetPosition(stream.Size());
  stream.Write(std::vector<uint8_t>(40000, 'a').data(), 40000);
  auto medium = OpenMedium(name, mtMemory);
  const auto read = [&] {
    TReadLock reading(*medium);
    return std::string(reinterpret_cast<const char*>(medium->Peek(20000, 4)), 4);
  };
  EXPECT_EQ(read(), "aaaa");
  stream.SetPosition(20000);
  stream.Write("bbbb", 4);
  EXPECT_EQ(read(), "bbbb");
}

TEST_F(MediumTest, APeekPastTheEndIsRefused) {
  TReadLock reading(*medium);
  const int64_t size = medium->Size();
  EXPECT_NE(test::ErrorOf([&] { medium->Peek(size - 2, 4); }).find("a structure lies outside the file"),
            std::string::npos);
}

// A change holds the pages it writes over: the page where the file ends holds only what the file
// has, grows as the appends go out to the file, is cut back when a step that appended is undone,
// and pages that follow each other go out in one write at the commit.
TEST_F(MediumTest, HeldPagesFollowTheFileEndThroughFlushesAndUndoneSteps) {
  const int64_t end = int64_t(model.size());  // inside the file's third page
  ASSERT_GT(end % 16384, 100);
  medium->Lock();
  Write(end - 6, Bytes(12, 'a'));   // partly past the original length
  Write(16384 + 100, Bytes(4, 'b'));
  Write(2 * 16384 - 3, Bytes(6, 'c'));  // across the edge into the last page
  const std::vector<uint8_t> outerOnly = model;

  medium->Lock();
  Write(end - 10, Bytes(4, 'd'));
  for (int i = 0; i < 5000; ++i) Write(int64_t(model.size()), Bytes(1000, 'F'));  // out to the file
  Write(end + 100, Bytes(8, 'e'));  // appended, now in the file, in the page held before
  Write(end - 3000, Bytes(4, 'f'));
  ExpectReadsMatchTheModel("the inner step's appends in the file");
  medium->Unlock(true);
  model = outerOnly;
  ExpectReadsMatchTheModel("the inner step undone");

  Write(end + 50, Bytes(4, 'g'));
  for (int i = 0; i < 5000; ++i) Write(int64_t(model.size()), Bytes(1000, 'H'));
  Write(end + 20, Bytes(4, 'h'));
  ExpectReadsMatchTheModel("appended again");
  medium->Unlock();
  EXPECT_EQ(test::ReadBytes(file), model);
  ExpectReadsMatchTheModel("committed");
}

// A commit cut short in the middle of writing held pages (the one write of the nearby changes of
// two pages goes half-way, and nothing can be put back): the journal holds every byte changed, and
// the next open restores the file.
TEST_F(MediumTest, ACommitCutShortInsideItsPagesIsPlayedBack) {
  const std::vector<uint8_t> original = model;
  medium->Lock();
  Write(16384 - 1000, Bytes(4, 'a'));
  Write(16384 + 100, Bytes(4, 'b'));
  Write(16384 + 3500, Bytes(4, 'c'));
  Write(2 * 16384 + 10, Bytes(4, 'd'));
  bool journalDone = false;
  int writes = 0;
  SetFaultHook([&](TFaultPoint point) {
    if (point == TFaultPoint::JournalSync) journalDone = true;
    if (!journalDone || point != TFaultPoint::Write) return TFault{};
    ++writes;  // the first is cut short; the half it writes is a call of its own
    return writes == 2 ? TFault{} : TFault{EIO, writes == 1};
  });
  EXPECT_THROW(medium->Unlock(), EDatabaseError);
  SetFaultHook({});
  ASSERT_EQ(writes, 3) << "one write for the nearby changes, then the failed put-back";
  const std::vector<uint8_t> damaged = test::ReadBytes(file);
  EXPECT_EQ(damaged[16384 - 1000], 'a');
  EXPECT_EQ(damaged[16384 + 100], 'b');
  EXPECT_NE(damaged[16384 + 3500], 'c');
  medium.reset();
  medium = OpenMedium(file, mtDisk);
  EXPECT_EQ(test::ReadBytes(file), original);
  model = original;
  ExpectReadsMatchTheModel("played back");
}

// A change whose every write was undone leaves the file as it was: what an undone step had
// appended and written out to the file is cut off, and no page of the change outlives it (reads
// then see what other programs write to the file).
TEST_F(MediumTest, NoPageOfAChangeThatChangedNothingOutlivesIt) {
  const int64_t end = int64_t(model.size());
  medium->Lock();
  medium->Lock();
  for (int i = 0; i < 1100; ++i) Write(int64_t(model.size()), Bytes(1000, 'F'));  // out to the file
  Write(end + 100, Bytes(4, 'x'));  // into the page the file ended in
  medium->Unlock(true);
  medium->Unlock();
  model.resize(size_t(end));
  {
    std::fstream other(file, std::ios::in | std::ios::out | std::ios::binary);
    other.seekp(end - 8);
    other.write("OTHERS!!", 8);
  }
  std::copy_n("OTHERS!!", 8, model.begin() + end - 8);
  ExpectReadsMatchTheModel("another program's change");
}

// Only the build that is named goes without flushes, and only while its guard lives: a file of
// another name, and the build itself once the guard is gone, are flushed behind their journal at
// every commit. A change of the build still keeps its journal, so a failed step is undone as ever.
TEST_F(MediumTest, OnlyTheNamedBuildSkipsItsFlushesWhileItIsBuilt) {
  const std::string other = dir / "other.kdb";
  TKivoDB db;
  ASSERT_TRUE(db.CreateDatabase(other));
  std::unique_ptr<TMedium> otherMedium = OpenMedium(other, mtDisk);
  int flushes = 0;
  SetFaultHook([&](TFaultPoint point) {
    if (point == TFaultPoint::Sync || point == TFaultPoint::JournalSync) ++flushes;
    return TFault{};
  });
  const auto flushesOfACommit = [&](TMedium& target) {
    flushes = 0;
    {
      TMediumLock lock(target);
      const uint8_t byte = 'x';
      target.Write(100, &byte, 1);
      target.Append(&byte, 1);
    }
    return flushes;
  };
  std::vector<int> seen;
  {
    const TUnflushedBuild build(file);
    seen.push_back(flushesOfACommit(*medium));
    seen.push_back(flushesOfACommit(*otherMedium));
    const std::vector<uint8_t> before = test::ReadBytes(file);
    medium->Lock();
    medium->Write(200, "uuu", 3);
    medium->Unlock(true);
    EXPECT_EQ(test::ReadBytes(file), before);
  }
  seen.push_back(flushesOfACommit(*medium));
  SetFaultHook({});
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 2}));
}

}  // namespace
}  // namespace kivo
