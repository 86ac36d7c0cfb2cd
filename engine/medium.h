// SPDX-License-Identifier: GPL-3.0-or-later
// Where a database's bytes live: a file on disk or a caller's memory stream, read and written by
// absolute position. Every change is all or nothing: the changes made under a lock are held back
// and reach the file at the end of the outermost lock, behind a rollback journal, so a crash, a
// full disk or any error in between leaves the file as it was before. Reads copy the file's bytes
// (a file that another program shrinks gives an error, never a fault).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/streams.h"

namespace kivo {

enum TKivoDBMediumType { mtDisk, mtMemory };

// How long a program waits for another program's lock before it says the file is locked.
void SetLockWaitLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds LockWaitLimit();

// The journal beside a database file, holding what a change in progress overwrites.
std::string JournalName(const std::string& databaseName);
// The files the engine keeps for a while beside a database, named after it: the journal of a
// change in progress, and a new database while it is written. Listings of the databases in a
// folder pass over them.
bool IsWorkFileName(const std::string& fileName);

// Faults made on purpose, for tests: called before each system call that changes a database
// file or its journal. Returning an errno makes that call fail with it; a write may first be cut
// short (half of it written).
enum class TFaultPoint { Write, Sync, Truncate, JournalWrite, JournalSync };
struct TFault {
  int error = 0;
  bool shortWrite = false;
};
using TFaultHook = std::function<TFault(TFaultPoint)>;
void SetFaultHook(TFaultHook hook);
// Whether commits wait for the disk (fdatasync). Only tests that kill programs, not machines,
// switch it off, to stay fast; the calls still count as places for faults.
void SetSyncToDisk(bool on);
// A database file that no other program can know of yet: built under a name of its own, to be
// flushed once, whole, just before it is given the name others look for. While an object of this
// class lives for its name, the file's changes keep their journal, locks and checks but skip every
// flush to the disk (of the file, of its journal and of their folder): a crash can only leave the
// build behind, which nobody opens. Whoever gives the file its real name flushes it first.
class TUnflushedBuild {
 public:
  explicit TUnflushedBuild(std::string name);
  ~TUnflushedBuild();
  TUnflushedBuild(const TUnflushedBuild&) = delete;
  TUnflushedBuild& operator=(const TUnflushedBuild&) = delete;

 private:
  std::string name_;
};
// Whether setting a database file's times is refused, as it is to a program whose user does not
// own the file (for tests; off by default).
void SetFileTimesRefused(bool refused);

class TStore;

class TMedium {
 public:
  TMedium(std::string name, std::shared_ptr<TStore> store);
  ~TMedium();
  TMedium(const TMedium&) = delete;
  TMedium& operator=(const TMedium&) = delete;

  const std::string& Name() const { return name_; }
  // False for a file this program may only read.
  bool Writable() const;
  // The length as this program sees it: the file's, plus what its change in progress appended.
  int64_t Size();
  // Pointer to a copy of count bytes at offset, valid across the next few views; raises when they
  // are not all in the file.
  const uint8_t* View(int64_t offset, int64_t count);
  // The same for bytes read once (a tab read whole when a table is loaded): they are not kept
  // among the pages that serve later reads, which they would only crowd out.
  const uint8_t* ViewOnce(int64_t offset, int64_t count);
  // The same bytes without a copy where they already lie in memory: valid only until the next
  // call on any medium of this file, so for a comparison or a decode made at once.
  const uint8_t* Peek(int64_t offset, int64_t count);
  // The same where the bytes lie whole in a page already read under the lock held, else null:
  // nothing is read. Valid as Peek's.
  const uint8_t* PeekHeld(int64_t offset, int64_t count);
  void Read(int64_t offset, void* target, int64_t count);
  // The same straight into target for bytes read once (a scan's run of records): they are not
  // copied through the pages that serve later reads.
  void ReadOnce(int64_t offset, void* target, int64_t count);
  // Writes count bytes; raises when the file would pass the format's 2 GB limit. Only under Lock.
  void Write(int64_t offset, const void* source, int64_t count);
  int64_t Append(const void* source, int64_t count);
  // Durability comes with the commit at the end of the outermost lock; nothing is left to flush.
  void Flush() {}

  // The writer's lock: other programs' writers wait (up to the wait limit). Locks nest; each level
  // is a step that is undone alone when it fails (Unlock(true)), and the end of the outermost one
  // commits every change made under it. Cursors of this program on the same file share the lock
  // and the change in progress. The outermost lock is taken on the file the name names then: when
  // another program has renamed a file over the open one, that file is opened in its place; when
  // no file has the name any more, or the file or its folder has been made read-only, the change
  // is refused. Nothing is written into a file that has lost its name.
  // A write to the file that fails breaks the change: every later step of it is refused with that
  // error, and its end undoes it whole without raising the error again.
  void Lock();
  // False when the change, or the step, was not kept.
  bool Unlock(bool rollback = false);
  // A read lock for the length of one read operation: it waits while another program commits.
  void LockShared();
  void UnlockShared();
  // A number that changes whenever the file was changed, by this program or another, and when the
  // medium followed its name to another file.
  uint64_t ChangeStamp();
  // ChangeStamp as it was when this program's last change ended, before its lock was let go.
  uint64_t StampAfterChange();

  [[noreturn]] void Damaged(std::string_view pattern, std::initializer_list<std::string_view> args = {}) const;

  // Another medium on the same open file, sharing its locks and change in progress.
  std::unique_ptr<TMedium> Another() const;
  // True while the name still names the file this medium has open: not replaced or removed since.
  bool StillNamed() const;
  // Before a read of the whole table: when another file has been renamed over the open one, and
  // this program holds no lock on the open one, that file is opened in its place (true). A file
  // removed is read on until a change is refused.
  bool FollowName();

 private:
  void Follow(std::shared_ptr<TStore> store);
  // View and ViewOnce: `keep` says whether the bytes go into the pages that serve later reads.
  const uint8_t* CopyToView(int64_t offset, int64_t count, bool keep);

  std::string name_;
  std::shared_ptr<TStore> store_;
  // The file this medium's read locks were taken on, when it has followed its name since.
  std::shared_ptr<TStore> heldForReads_;
  int readLocks_ = 0;
  uint64_t followed_ = 0;
  std::vector<std::vector<uint8_t>> views_;
  size_t nextView_ = 0;
};

// A step under the writer's lock: undone when it ends by an exception, kept otherwise.
class TMediumLock {
 public:
  explicit TMediumLock(TMedium& medium) : medium_(medium), exceptions_(std::uncaught_exceptions()) { medium_.Lock(); }
  // The end of the outermost lock commits, and a failed commit raises.
  ~TMediumLock() noexcept(false) { medium_.Unlock(std::uncaught_exceptions() > exceptions_); }
  TMediumLock(const TMediumLock&) = delete;
  TMediumLock& operator=(const TMediumLock&) = delete;

 private:
  TMedium& medium_;
  int exceptions_;
};

// One read operation under the read lock.
class TReadLock {
 public:
  explicit TReadLock(TMedium& medium) : medium_(medium) { medium_.LockShared(); }
  // Takes over a read lock already held, such as the one OpenCatalogue hands back.
  TReadLock(TMedium& medium, std::adopt_lock_t) : medium_(medium) {}
  ~TReadLock() { medium_.UnlockShared(); }
  TReadLock(const TReadLock&) = delete;
  TReadLock& operator=(const TReadLock&) = delete;

 private:
  TMedium& medium_;
};

// Opens an existing database medium with the checks of an open: the file exists, is a regular
// file, is readable, carries the signature and an accepted version. A file this program may not
// write is opened for reading; its changes are refused. A change that a stopped program left
// half-done is undone first. Memory names must name a live stream. `readAlso` runs under the same
// read lock as the signature check, so that an open and its first read cost one lock.
std::unique_ptr<TMedium> OpenMedium(const std::string& name, TKivoDBMediumType type,
                                    const std::function<void(TMedium&)>& readAlso = {});

// Creates (or replaces) the medium of a new database and writes the given prologue into it.
// Returns false when the file cannot be created (errno says why) or the memory name names no stream.
bool CreateMedium(const std::string& name, TKivoDBMediumType type, const uint8_t* prologue, int64_t size);

}  // namespace kivo
