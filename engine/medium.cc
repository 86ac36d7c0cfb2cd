// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/medium.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "engine/errors.h"
#include "engine/format.h"
#include "engine/fnv.h"
#include "engine/hash.h"
#include "platform/lockwait.h"

namespace kivo {

namespace {

std::chrono::milliseconds g_lockWaitLimit{5000};
TFaultHook g_faultHook;
bool g_syncToDisk = true;
bool g_fileTimesRefused = false;
constexpr std::string_view kJournalSuffix = "-journal";
// In the temporary name of a database being created: its name, this mark and a number.
constexpr std::string_view kNewFileMark = ".kivodb-new-";

// The names of the builds that skip their flushes, with how many objects hold each.
std::mutex g_unflushedMutex;
std::map<std::string, int> g_unflushed;

bool Unflushed(const std::string& name) {
  std::lock_guard guard(g_unflushedMutex);
  return !g_unflushed.empty() && g_unflushed.count(name) > 0;
}

int SyncFile(int fd) { return g_syncToDisk ? ::fdatasync(fd) : 0; }

TFault FaultAt(TFaultPoint point) { return g_faultHook ? g_faultHook(point) : TFault{}; }

[[noreturn]] void FileError(const std::string& name, int error) {
  EDatabaseError failure(EngineText(msg::FileAccessError, {name, std::strerror(error)}));
  // Also where the system did not say it (a write that wrote nothing, a fault of a test), so
  // that a caller answering by errno (CreateMedium) gives the reason the message gives.
  errno = error;
  throw failure;
}

// Bytes asked for that the file does not hold: a length or position read from it was damaged.
[[noreturn]] void OutsideTheFile(const std::string& name) {
  DatabaseError(msg::DamagedDatabase, {name, EngineText(msg::OutsideTheFile)});
}

// Waits for a lock that try() takes without blocking, up to the wait limit.
template <class Try>
void WaitForLock(const std::string& name, Try attempt) {
  const int error = aphora::WaitForLock(g_lockWaitLimit, attempt);
  if (error == 0) return;
  if (!aphora::IsLockBusy(error)) FileError(name, error);
  DatabaseError(msg::DatabaseLocked, {name});
}

// The journal: a header, then one entry per region the change overwrites (its offset, its length
// and its original bytes). It is written whole and flushed before the database is touched, so a
// journal that is cut short or fails its checksums was never acted on and is ignored.
constexpr std::string_view kJournalMagic = "KivoDB journal\0\0";
constexpr size_t kJournalHeaderSize = 64;

void PutInt64(uint8_t* p, int64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(uint64_t(v) >> (8 * i));
}
int64_t GetInt64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
  return int64_t(v);
}

struct TJournalEntry {
  int64_t offset;
  std::vector<uint8_t> bytes;
};

struct TJournal {
  uint64_t device = 0, inode = 0;  // the database file it belongs to
  int64_t originalLength = 0;
  std::vector<TJournalEntry> entries;

  std::vector<uint8_t> Encode() const {
    std::vector<uint8_t> out(kJournalHeaderSize, 0);
    for (const auto& e : entries) {
      const size_t at = out.size();
      out.resize(at + 16 + e.bytes.size());
      PutInt64(out.data() + at, e.offset);
      PutInt64(out.data() + at + 8, int64_t(e.bytes.size()));
      std::memcpy(out.data() + at + 16, e.bytes.data(), e.bytes.size());
    }
    std::memcpy(out.data(), kJournalMagic.data(), kJournalMagic.size());
    PutInt64(out.data() + 16, int64_t(device));
    PutInt64(out.data() + 24, int64_t(inode));
    PutInt64(out.data() + 32, originalLength);
    PutInt64(out.data() + 40, int64_t(entries.size()));
    PutInt64(out.data() + 48, int64_t(out.size() - kJournalHeaderSize));
    PutInt32(out.data() + 56, int32_t(Crc32(out.data() + kJournalHeaderSize, out.size() - kJournalHeaderSize)));
    PutInt32(out.data() + 60, int32_t(Crc32(out.data(), 60)));
    return out;
  }

  // The header alone: which file and its length before the change. A header that is whole is to be
  // trusted even when the rest is not: the journal is written before the database is touched, so a
  // journal cut short means only that the change's appends may lie past that length.
  bool DecodeHeader(const std::vector<uint8_t>& in) {
    if (in.size() < kJournalHeaderSize || std::memcmp(in.data(), kJournalMagic.data(), kJournalMagic.size()) != 0)
      return false;
    if (uint32_t(GetInt32(in.data() + 60)) != Crc32(in.data(), 60)) return false;
    device = uint64_t(GetInt64(in.data() + 16));
    inode = uint64_t(GetInt64(in.data() + 24));
    originalLength = GetInt64(in.data() + 32);
    entries.clear();
    return originalLength >= 0;
  }

  // False for anything but a whole journal.
  bool Decode(const std::vector<uint8_t>& in) {
    if (!DecodeHeader(in)) return false;
    const int64_t bodySize = GetInt64(in.data() + 48);
    if (bodySize < 0 || uint64_t(bodySize) != in.size() - kJournalHeaderSize) return false;
    if (uint32_t(GetInt32(in.data() + 56)) != Crc32(in.data() + kJournalHeaderSize, size_t(bodySize))) return false;
    const int64_t count = GetInt64(in.data() + 40);
    size_t at = kJournalHeaderSize;
    for (int64_t i = 0; i < count; ++i) {
      if (at + 16 > in.size()) return false;
      const int64_t offset = GetInt64(in.data() + at), length = GetInt64(in.data() + at + 8);
      if (offset < 0 || length < 0 || uint64_t(length) > in.size() - at - 16) return false;
      entries.push_back({offset, {in.begin() + ptrdiff_t(at + 16), in.begin() + ptrdiff_t(at + 16 + size_t(length))}});
      at += 16 + size_t(length);
    }
    return at == in.size();
  }
};

// What a journal beside a database asks of the next program.
enum class TJournalKind {
  None,      // no journal
  CutBack,   // only the length before a change: its appends may lie past it, nothing else changed
  PlayBack,  // the original bytes of a commit that may have been cut short, or a journal to be thrown away
};

}  // namespace

void SetLockWaitLimit(std::chrono::milliseconds limit) { g_lockWaitLimit = limit; }
std::chrono::milliseconds LockWaitLimit() { return g_lockWaitLimit; }
void SetFaultHook(TFaultHook hook) { g_faultHook = std::move(hook); }
void SetSyncToDisk(bool on) { g_syncToDisk = on; }
void SetFileTimesRefused(bool refused) { g_fileTimesRefused = refused; }

TUnflushedBuild::TUnflushedBuild(std::string name) : name_(std::move(name)) {
  std::lock_guard guard(g_unflushedMutex);
  ++g_unflushed[name_];
}

TUnflushedBuild::~TUnflushedBuild() {
  std::lock_guard guard(g_unflushedMutex);
  if (--g_unflushed[name_] == 0) g_unflushed.erase(name_);
}
std::string JournalName(const std::string& databaseName) { return databaseName + std::string(kJournalSuffix); }
bool IsWorkFileName(const std::string& fileName) {
  return fileName.ends_with(kJournalSuffix) || fileName.find(kNewFileMark) != std::string::npos;
}

// The bytes of one database and the change in progress on it, shared by every medium of this
// program that has it open. A change keeps what it writes over bytes the file holds in memory
// until its commit, as whole pages (dirty pages: the page as the change leaves it, and which of its
// bytes it changed), so that each of the many small writes of a bulk change finds its place by the
// page number alone; what it appends is gathered in memory too (the tail) and goes to the file in
// large writes, since a rollback only has to cut the file back: a bulk insert then costs a few
// system calls per megabyte instead of several per record. Each nested step remembers what it
// overwrote, so a failed step is undone alone.
class TStore {
 public:
  virtual ~TStore() = default;

  // ---- the raw file ----
  virtual int64_t RawSize() = 0;
  virtual bool RawRead(int64_t offset, void* target, int64_t count) = 0;  // false when the file is shorter
  virtual void RawWrite(const std::string& name, int64_t offset, const void* source, int64_t count) = 0;
  virtual void RawTruncate(const std::string& name, int64_t size) = 0;
  virtual void RawSync(const std::string& name) = 0;
  virtual bool Writable() const { return true; }
  // ---- between programs ----
  virtual void LockWriter(const std::string&) {}
  virtual void UnlockWriter() {}
  virtual void LockCommit(const std::string&) {}
  virtual void UnlockCommit() {}
  virtual void LockReaders(const std::string&) {}
  virtual void UnlockReaders() {}
  virtual void WriteJournal(const std::string&, TJournal&) {}
  virtual void RemoveJournal(const std::string&) {}
  virtual TJournalKind JournalKindOf(const std::string&) { return TJournalKind::None; }
  // True while another program holds the writer's lock: it is alive, so its change is in progress.
  virtual bool WriterBusy() { return false; }
  // Plays back a journal that a stopped writer left; the writer's lock is held.
  virtual void RecoverJournal(const std::string&) {}
  // Gives the file a modification time of its own after a commit (see TFileStore).
  virtual void MarkCommitted() {}
  virtual bool JournalExists(const std::string&) { return false; }
  virtual uint64_t FileStamp() { return 0; }
  // Whether `name` still names the file this store has open.
  virtual bool Names(const std::string&) { return true; }
  // Whether `name` may still be written, and a journal beside it: a file or a folder made
  // read-only after the open refuses changes as one that was read-only at the open does.
  virtual bool NameWritable(const std::string&) { return true; }
  // Whether this program holds any lock on the file (a change or a read).
  bool Busy() const { return depth_ > 0 || readDepth_ > 0; }
  // The length and the stamp together, where one system call gives both.
  virtual void Stat(int64_t& size, uint64_t& stamp) {
    size = RawSize();
    stamp = FileStamp();
  }

  // ---- the change in progress ----
  // Under a read lock no commit can change what this program reads, so the length and the stamp
  // taken when the lock was granted serve every read until it ends, instead of asking the system
  // at each record.
  int64_t Size() { return depth_ > 0 ? size_ : readDepth_ > 0 ? lockedSize_ : RawSize(); }
  bool InChange() const { return depth_ > 0; }

  // With `keep` false the bytes the file holds are read past the read pages, which neither serve
  // them nor keep them: for bytes read once, such as a tab read whole when a table is loaded.
  void Read(const std::string& name, int64_t offset, uint8_t* target, int64_t count, bool keep = true) {
    if (offset < 0 || count < 0 || offset + count > Size())
      OutsideTheFile(name);
    // The part the file holds (changed pages as the change left them), then the part still in the tail.
    const int64_t inFile = std::clamp<int64_t>(FileEnd() - offset, 0, count);
    if (inFile > 0 && !ReadHeld(offset, target, inFile, keep))
      OutsideTheFile(name);
    if (inFile < count)
      std::memcpy(target + inFile, tail_.data() + (offset + inFile - tailStart_), size_t(count - inFile));
  }

  // The bytes Read would give, where they already lie whole in this program's memory (in one
  // cached page, in the tail, or in one held page): no copy, for the key comparisons that run
  // at every step of every index search. Valid until the next read or write of this store; null
  // when the bytes must be gathered by Read.
  const uint8_t* Peek(int64_t offset, int64_t count) {
    if ((depth_ == 0 && readDepth_ == 0) || offset < 0 || count <= 0 || offset + count > Size()) return nullptr;
    const int64_t fileEnd = FileEnd();
    if (offset >= fileEnd) {
      const int64_t at = offset - tailStart_;
      return at + count <= int64_t(tail_.size()) ? tail_.data() + at : nullptr;
    }
    const int64_t page = offset / kPage, in = offset - page * kPage;
    if (offset + count > fileEnd || in + count > kPage) return nullptr;
    if (const TDirtyPage* dirty = DirtyPage(page))
      return in + count <= int64_t(dirty->bytes.size()) ? dirty->bytes.data() + in : nullptr;
    const std::vector<uint8_t>* bytes = CachedPage(page);
    return bytes && in + count <= int64_t(bytes->size()) ? bytes->data() + in : nullptr;
  }

  // The bytes where they lie whole in one page of the file already read under this lock (and not
  // changed by the change in progress); else null. Nothing is read.
  const uint8_t* HeldInPage(int64_t offset, int64_t count) const {
    if ((depth_ == 0 && readDepth_ == 0) || offset < 0 || count <= 0 || offset + count > FileEnd() || pages_.empty())
      return nullptr;
    const int64_t page = offset / kPage, in = offset - page * kPage;
    if (in + count > kPage || DirtyPage(page)) return nullptr;
    const auto it = pages_.find(page);
    return it != pages_.end() && in + count <= int64_t(it->second.size()) ? it->second.data() + in : nullptr;
  }

  void Write(const std::string& name, int64_t offset, const uint8_t* source, int64_t count) {
    if (!broken_.empty()) throw EDatabaseError(broken_);
    const TSavepoint& step = steps_.back();
    const int64_t undoEnd = std::min(offset + count, step.size);
    if (steps_.size() > 1 && undoEnd > offset) {
      // The pages are taken first, so what the step overwrites is copied from them, not read.
      HoldPages(name, offset, std::min(undoEnd, tailStart_));
      const size_t at = undo_.size();
      const int64_t n = undoEnd - offset;
      undo_.resize(at + kUndoHeader + size_t(n));
      PutInt64(undo_.data() + at, offset);
      PutInt64(undo_.data() + at + 8, n);
      try {
        Read(name, offset, undo_.data() + at + kUndoHeader, n);
      } catch (...) {
        undo_.resize(at);
        throw;
      }
    }
    Put(name, offset, source, count);
    ++writes_;
  }

  // False, holding nothing, when the name no longer names the file this store has open: the change
  // belongs to the file that bears the name now.
  bool Begin(const std::string& name) {
    if (depth_ == 0) {
      if (!Writable()) DatabaseError(msg::ReadOnlyDatabase, {name});
      LockWriter(name);
      try {
        if (!Names(name)) {
          UnlockWriter();
          return false;
        }
        if (JournalExists(name)) RecoverJournal(name);
        if (!NameWritable(name)) DatabaseError(msg::ReadOnlyDatabase, {name});
        // Everything a writer decides from the file is read from here on, with the lock held.
        // No other program commits while this one holds the writer's lock, so the stamp taken
        // now serves every change check until the end of the change.
        Stat(originalSize_, changeStamp_);
        size_ = tailStart_ = originalSize_;
      } catch (...) {
        UnlockWriter();
        throw;
      }
      ClearDirty();
      tail_.clear();
      steps_.clear();
      undo_.clear();
      broken_.clear();
      journalled_ = TJournalState::None;
      UsePagesOf(changeStamp_);
    } else if (!broken_.empty()) {
      throw EDatabaseError(broken_);
    }
    ++depth_;
    steps_.push_back({size_, undo_.size()});
    return true;
  }

  // False when the change was not kept: undone, or broken by a write that failed. A broken change
  // is undone whole at its end without a second error: its write already raised it, and every step
  // after it was refused with it.
  bool End(const std::string& name, bool rollback) {
    if (depth_ == 0) return false;
    const TSavepoint step = steps_.back();
    steps_.pop_back();
    --depth_;
    if (depth_ == 0) {
      // The lengths and stamps of a read lock around this change are those the change left.
      struct TRestat {
        TStore& store;
        ~TRestat() {
          if (store.readDepth_ == 0) return;
          try {
            store.Stat(store.lockedSize_, store.lockedStamp_);
          } catch (const std::exception&) {
            store.lockedSize_ = store.size_;  // fstat on an open descriptor does not fail in practice
          }
        }
      } restat{*this};
      if (rollback || !broken_.empty()) {
        Abandon(name);
        return false;
      }
      Commit(name);
      return true;
    }
    if (rollback) {
      // Runs while the step's error unwinds, so it raises nothing: the bytes go back into memory
      // only (nothing is written to the file here), and should even that fail the change is broken.
      try {
        std::vector<size_t> entries;
        for (size_t at = step.undoMark; at < undo_.size(); at += UndoEntryLength(at)) entries.push_back(at);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
          Put(name, UndoOffset(*it), undo_.data() + *it + kUndoHeader, UndoCount(*it), false);
        undo_.resize(step.undoMark);
        ShrinkTo(step.size);
      } catch (const std::exception& e) {
        if (broken_.empty()) broken_ = e.what();
      }
      return false;
    }
    // The step's entries now belong to the step around it, which needs only those of bytes that
    // lay in the file when it began; the outermost step needs none (its failure cuts the change).
    if (steps_.size() == 1) {
      undo_.resize(step.undoMark);
      return true;
    }
    const int64_t outerSize = steps_.back().size;
    size_t kept = step.undoMark;
    for (size_t at = step.undoMark; at < undo_.size();) {
      const size_t length = UndoEntryLength(at);
      if (UndoOffset(at) < outerSize) {
        if (kept != at) std::memmove(undo_.data() + kept, undo_.data() + at, length);
        kept += length;
      }
      at += length;
    }
    undo_.resize(kept);
    return true;
  }

  void BeginRead(const std::string& name) {
    if (depth_ > 0 || readDepth_++ > 0) return;
    try {
      LockReaders(name);
      // A journal that holds only a length belongs to a change whose appends lie past what any
      // reader uses: a writer that is still at work, or one that stopped, whose bytes a reader
      // that may not write leaves for the next writer to cut off.
      const TJournalKind journal = JournalKindOf(name);
      if (journal == TJournalKind::None || (journal == TJournalKind::CutBack && (!Writable() || WriterBusy())))
        return Snapshot();
      // Any other journal seen under the read lock was left by a writer that stopped: undo its change.
      UnlockReaders();
      if (!Writable()) DatabaseError(msg::UnfinishedChange, {name, EngineText(msg::FileIsReadOnly)});
      LockWriter(name);
      try {
        if (JournalExists(name)) RecoverJournal(name);
      } catch (...) {
        UnlockWriter();
        throw;
      }
      UnlockWriter();
      LockReaders(name);
      Snapshot();
    } catch (...) {
      readDepth_ = 0;
      throw;
    }
  }

  void EndRead() {
    if (depth_ > 0 || readDepth_ == 0) return;
    if (--readDepth_ > 0) return;
    UnlockReaders();
  }

  uint64_t ChangeStamp() {
    return WithOwnChanges(depth_ > 0 ? changeStamp_ : readDepth_ > 0 ? lockedStamp_ : FileStamp());
  }

  // The stamp the file had when this program's last change ended, taken before its writer's lock
  // was let go. Asking the file after the lock is gone could already see another program's
  // commit, which would then pass for this program's own and never be read.
  uint64_t StampAfterChange() {
    return depth_ > 0 || readDepth_ > 0 ? ChangeStamp() : WithOwnChanges(endStamp_);
  }

 protected:
  int ReadDepth() const { return readDepth_; }

 private:
  struct TSavepoint {
    int64_t size;     // the length when the step began
    size_t undoMark;  // where its entries begin in undo_
  };
  // An entry of undo_: the offset and the length (8 bytes each), then the original bytes.
  static constexpr size_t kUndoHeader = 16;
  int64_t UndoOffset(size_t at) const { return GetInt64(undo_.data() + at); }
  int64_t UndoCount(size_t at) const { return GetInt64(undo_.data() + at + 8); }
  size_t UndoEntryLength(size_t at) const { return kUndoHeader + size_t(UndoCount(at)); }

  // A file's stamp joined with this program's own commits and writes, which cursors sharing the
  // file must see as changes too.
  uint64_t WithOwnChanges(uint64_t fileStamp) const {
    return (commits_ * 0x9E3779B97F4A7C15ull + writes_) ^ fileStamp;
  }

  // A page of the file as the change in progress leaves it: its bytes as far as the file reaches
  // (the tail's bytes are added when they go to the file), and which of its pieces of 64 bytes the
  // change wrote, one bit each, so that the journal of a few small writes stays small. A page taken
  // only to be read from has none marked.
  static constexpr int64_t kPiece = 64;
  static constexpr int64_t kPieces = 256;  // a page's
  struct TDirtyPage {
    std::vector<uint8_t> bytes;
    uint64_t written[kPieces / 64] = {};
    // Bytes from to to of the page.
    void Mark(int64_t from, int64_t to) {
      for (int64_t piece = from / kPiece; piece <= (to - 1) / kPiece; ++piece)
        written[piece / 64] |= uint64_t(1) << (piece % 64);
    }
    bool Written(int64_t piece) const { return (written[piece / 64] >> (piece % 64)) & 1; }
    void Unmark(int64_t piece) { written[piece / 64] &= ~(uint64_t(1) << (piece % 64)); }
  };

  TDirtyPage* DirtyPage(int64_t page) const {
    return page < int64_t(dirty_.size()) ? dirty_[size_t(page)].get() : nullptr;
  }

  // The page, taken from the read pages or the file on first use.
  TDirtyPage& HoldPage(const std::string& name, int64_t page) {
    if (page >= int64_t(dirty_.size())) dirty_.resize(size_t(page) + 1);
    std::unique_ptr<TDirtyPage>& held = dirty_[size_t(page)];
    if (held) return *held;
    auto fresh = std::make_unique<TDirtyPage>();
    const int64_t start = page * kPage, have = std::min(kPage, tailStart_ - start);
    // A read page becomes the held one (reads look at held pages first; the commit gives it back).
    const auto cached = pages_.find(page);
    if (cached != pages_.end() && int64_t(cached->second.size()) == have) {
      fresh->bytes = std::move(cached->second);
      pages_.erase(cached);
    } else {
      fresh->bytes.resize(size_t(have));
      if (!RawRead(start, fresh->bytes.data(), have))
        OutsideTheFile(name);
    }
    held = std::move(fresh);
    dirtyList_.push_back(page);
    return *held;
  }

  // Every page of the bytes from offset to end, all of which the file holds.
  void HoldPages(const std::string& name, int64_t offset, int64_t end) {
    for (int64_t page = offset / kPage; offset < end && page <= (end - 1) / kPage; ++page) HoldPage(name, page);
  }

  void ClearDirty() {
    for (int64_t page : dirtyList_) dirty_[size_t(page)].reset();
    dirtyList_.clear();
  }

  // Bytes the file holds, as this program sees them: held pages first, the read pages otherwise
  // (a long stretch of pages not held in one read of the file, as CachedRead does).
  bool ReadHeld(int64_t offset, uint8_t* target, int64_t count, bool keep = true) {
    if (dirtyList_.empty()) return CachedRead(offset, target, count, keep);
    while (count > 0) {
      const int64_t page = offset / kPage, in = offset - page * kPage;
      if (const TDirtyPage* dirty = DirtyPage(page)) {
        const int64_t n = std::min(count, kPage - in);
        if (in + n > int64_t(dirty->bytes.size())) return false;
        std::memcpy(target, dirty->bytes.data() + in, size_t(n));
        target += n;
        offset += n;
        count -= n;
        continue;
      }
      int64_t n = std::min(count, kPage - in);
      while (n < count && !DirtyPage((offset + n) / kPage)) n = std::min(count, n + kPage);
      if (!CachedRead(offset, target, n, keep)) return false;
      target += n;
      offset += n;
      count -= n;
    }
    return true;
  }

  // Bytes of the tail that have just gone to the file at offset: the held page they begin in
  // reached only as far as the file did, and now reaches further.
  void FileGrew(int64_t offset, const uint8_t* bytes, int64_t count) {
    TDirtyPage* dirty = DirtyPage(offset / kPage);
    if (!dirty) return;
    const int64_t in = offset % kPage;
    if (int64_t(dirty->bytes.size()) != in) return;
    const int64_t n = std::min(count, kPage - in);
    dirty->bytes.insert(dirty->bytes.end(), bytes, bytes + n);
  }

  // While this program holds a lock no other program changes what it reads (writers change bytes
  // in place only while committing, which readers' locks keep out; appends lie past what readers
  // use), so small reads are served from pages of the file read once.
  // Taken with the read lock just granted; a failure gives the lock back.
  void Snapshot() {
    try {
      Stat(lockedSize_, lockedStamp_);
    } catch (...) {
      UnlockReaders();
      throw;
    }
    UsePagesOf(lockedStamp_);
  }

  // Pages outlive the lock they were read under: every commit of any program changes the file's
  // stamp, so while the stamp taken when a lock is granted is the one the pages were read under,
  // they still hold the file's bytes, and a run of look-ups (each its own lock) does not read the
  // same pages again. Another program's commit, a half-done change played back, or a file whose
  // changes leave no stamp (a memory stream, stamp 0) drops them.
  void UsePagesOf(uint64_t stamp) {
    if (stamp == 0 || stamp != pagesStamp_) pages_.clear();
    pagesStamp_ = stamp;
  }

  void DropPages() {
    pages_.clear();
    pagesStamp_ = 0;
  }

  // Pages of 16 KB: a scan of a whole table costs a few reads of the system per file. At most 4 MB
  // of them, in a lock and between locks: a file larger than that gives up one page for each new one.
  // A scan in file order needs one page at a time and one in key order through a file many times
  // larger than any such cache finds few of its pages again, so more would only be memory held.
  static constexpr int64_t kPage = 16384;
  static constexpr size_t kMaxPages = 256;

  bool CachedRead(int64_t offset, uint8_t* target, int64_t count, bool keep = true) {
    if (!keep || (depth_ == 0 && readDepth_ == 0) || count > 4 * kPage) {
      // Bytes read once that lie in a page read already under this lock (a short tab often lies
      // in the page the table's descriptor came with) are copied from it, not read again.
      if (const uint8_t* held = HeldInPage(offset, count)) {
        std::memcpy(target, held, size_t(count));
        return true;
      }
      return RawRead(offset, target, count);
    }
    while (count > 0) {
      const int64_t page = offset / kPage, in = offset - page * kPage;
      const std::vector<uint8_t>* bytes = CachedPage(page);
      const int64_t n = std::min(count, kPage - in);
      if (!bytes || in + n > int64_t(bytes->size())) return false;
      std::memcpy(target, bytes->data() + in, size_t(n));
      target += n;
      offset += n;
      count -= n;
    }
    return true;
  }

  // The page as the file holds it, read on first use; null when the file is shorter than it said.
  const std::vector<uint8_t>* CachedPage(int64_t page) {
    auto it = pages_.find(page);
    if (it != pages_.end()) return &it->second;
    // A full cache gives up one page, and its memory serves the new one.
    std::vector<uint8_t> bytes;
    if (pages_.size() >= kMaxPages) {
      bytes = std::move(pages_.begin()->second);
      pages_.erase(pages_.begin());
    }
    const int64_t have = std::min<int64_t>(kPage, std::max<int64_t>(FileEnd() - page * kPage, 0));
    bytes.resize(static_cast<size_t>(have));
    if (have > 0 && !RawRead(page * kPage, bytes.data(), have)) return nullptr;
    return &pages_.emplace(page, std::move(bytes)).first->second;
  }

  void ForgetPages(int64_t offset, int64_t count) {
    if (pages_.empty()) return;
    for (int64_t page = offset / kPage; page <= (offset + count - 1) / kPage; ++page) pages_.erase(page);
  }

  // What the file holds during a change; the tail follows it.
  int64_t FileEnd() const { return depth_ > 0 ? tailStart_ : readDepth_ > 0 ? lockedSize_ : INT64_MAX; }

  // Appends of this size go to the file at once instead of through the tail (a large memo is
  // not copied), and the tail goes out whenever it grows past the limit (memory stays bounded).
  // A quarter of a megabyte already makes the tail's writes large; more only costs memory touched
  // for the first time, which is dear on a virtual machine (a bulk insert of 20 000 records
  // touched 140 pages fewer with it than with a megabyte).
  static constexpr int64_t kDirectWrite = int64_t(1) << 20;
  static constexpr size_t kTailLimit = size_t(1) << 18;

  // Bytes the file already holds go into their held pages (those below the old length are
  // journalled at the commit, the appended ones simply written); new bytes go into the tail.
  // `mayFlush` false keeps everything in memory (an undone step must not write).
  void Put(const std::string& name, int64_t offset, const uint8_t* source, int64_t count, bool mayFlush = true) {
    const int64_t end = offset + count;
    if (offset < tailStart_) PutHeld(name, offset, source, std::min(end, tailStart_) - offset);
    if (end > tailStart_) {
      const int64_t from = std::max(offset, tailStart_);
      const uint8_t* bytes = source + (from - offset);
      if (mayFlush && from == tailStart_ + int64_t(tail_.size()) && end - from >= kDirectWrite) {
        FlushTail(name);
        ForgetPages(from, end - from);
        Append(name, from, bytes, end - from);
        FileGrew(from, bytes, end - from);
        tailStart_ = end;
      } else {
        // Bytes over the tail's end are added, not zeroed first and then copied over.
        const size_t at = size_t(from - tailStart_), n = size_t(end - from);
        if (at > tail_.size()) tail_.resize(at);
        const size_t over = std::min(n, tail_.size() - at);
        if (over > 0) std::memcpy(tail_.data() + at, bytes, over);
        // Room for the most the tail holds before it goes out, taken once: growing by doubling
        // would copy it several times over, each time into memory never touched before.
        if (tail_.size() + (n - over) > tail_.capacity()) tail_.reserve(kTailLimit + size_t(kDirectWrite));
        tail_.insert(tail_.end(), bytes + over, bytes + n);
        if (mayFlush && tail_.size() >= kTailLimit) FlushTail(name);
      }
    }
    size_ = std::max(size_, end);
  }

  // Appended bytes into the file before the commit. The journal first says how long the file was,
  // so that a program stopped before its commit leaves nothing behind: the next one cuts the file
  // back. A write that fails breaks the change (see End).
  void Append(const std::string& name, int64_t offset, const uint8_t* bytes, int64_t count) {
    try {
      if (journalled_ == TJournalState::None && depth_ > 0) {
        TJournal length;
        length.originalLength = originalSize_;
        WriteJournal(name, length);
        journalled_ = TJournalState::Length;
      }
      RawWrite(name, offset, bytes, count);
    } catch (const std::exception& e) {
      if (broken_.empty()) broken_ = e.what();
      throw;
    }
  }

  // The tail into the file; from then on its bytes are changed through held pages.
  void FlushTail(const std::string& name) {
    if (tail_.empty()) return;
    ForgetPages(tailStart_, int64_t(tail_.size()));
    Append(name, tailStart_, tail_.data(), int64_t(tail_.size()));
    FileGrew(tailStart_, tail_.data(), int64_t(tail_.size()));
    tailStart_ += int64_t(tail_.size());
    tail_.clear();
  }

  // A step undone: what it appended is dropped. Bytes it already wrote to the file lie past the
  // new end; the next appends write over them and the commit cuts off what is left.
  void ShrinkTo(int64_t size) {
    if (size >= tailStart_) {
      tail_.resize(std::min(tail_.size(), size_t(size - tailStart_)));
    } else {
      ForgetPages(size, tailStart_ - size);
      // Held pages end where the file now does.
      for (size_t i = 0; i < dirtyList_.size();) {
        const int64_t page = dirtyList_[i], start = page * kPage;
        TDirtyPage& dirty = *dirty_[size_t(page)];
        if (start >= size) {
          dirty_[size_t(page)].reset();
          dirtyList_[i] = dirtyList_.back();
          dirtyList_.pop_back();
          continue;
        }
        if (start + int64_t(dirty.bytes.size()) > size) dirty.bytes.resize(size_t(size - start));
        for (int64_t piece = (size - start + kPiece - 1) / kPiece; piece < kPieces; ++piece) dirty.Unmark(piece);
        ++i;
      }
      tailStart_ = size;
      tail_.clear();
    }
    size_ = size;
  }

  // Bytes the file holds, into their pages.
  void PutHeld(const std::string& name, int64_t offset, const uint8_t* source, int64_t count) {
    while (count > 0) {
      const int64_t page = offset / kPage, in = offset - page * kPage, n = std::min(count, kPage - in);
      TDirtyPage& dirty = HoldPage(name, page);
      std::memcpy(dirty.bytes.data() + in, source, size_t(n));
      dirty.Mark(in, in + n);
      source += n;
      offset += n;
      count -= n;
    }
  }

  // The end of a change that failed: nothing of it reaches the file.
  void Abandon(const std::string& name) {
    endStamp_ = 0;  // matches no file: the next change check reads the table again
    DropPages();
    ClearDirty();
    tail_.clear();
    steps_.clear();
    undo_.clear();
    broken_.clear();
    try {
      if (RawSize() > originalSize_) RawTruncate(name, originalSize_);
      if (journalled_ == TJournalState::Length) RemoveJournal(name);
      journalled_ = TJournalState::None;
    } catch (const std::exception&) {
      // Bytes past the old end are referred to by nothing; the journal, where one was written,
      // makes the next program cut them off.
    }
    size_ = originalSize_;
    UnlockWriter();
  }

  // Journal first (flushed), then the database (flushed), then the journal goes: that is the commit.
  void Commit(const std::string& name) {
    const std::vector<TRange> changed = ChangedRanges();
    // A change that left nothing changed ends here, unless an undone step's appends reached the
    // file: then the commit cuts them off.
    if (changed.empty() && size_ == originalSize_ && RawSize() == originalSize_ && journalled_ == TJournalState::None) {
      ClearDirty();  // pages taken only to be read from: the file is not this change's after it
      tail_.clear();
      endStamp_ = changeStamp_;
      return UnlockWriter();
    }
    TJournal journal;
    bool journalWritten = false;
    try {
      LockCommit(name);
      try {
        // Renamed over or removed while the change was made: its bytes would reach no file.
        if (!Names(name)) DatabaseError(NameGone(name) ? msg::DatabaseRemoved : msg::DatabaseReplaced, {name});
        // Only what lay in the file before the change needs its original bytes kept.
        journal.originalLength = originalSize_;
        for (const TRange& range : changed) {
          if (range.from >= originalSize_) break;
          const int64_t count = std::min(range.to, originalSize_) - range.from;
          TJournalEntry original{range.from, std::vector<uint8_t>(size_t(count))};
          if (!RawRead(range.from, original.bytes.data(), count))
            OutsideTheFile(name);
          journal.entries.push_back(std::move(original));
        }
        // A change that only appends needs its journal too: a program stopped in the middle of
        // the commit leaves its appended bytes to be cut off.
        if (!journal.entries.empty() || size_ > originalSize_ || journalled_ != TJournalState::None) {
          WriteJournal(name, journal);
          journalWritten = true;
          journalled_ = TJournalState::Commit;
        }
        FlushTail(name);
        if (RawSize() > size_) RawTruncate(name, size_);  // bytes of a step that was undone
        WriteHeld(name, Joined(changed, kJoinGap));
        RawSync(name);
        MarkCommitted();
        if (journalWritten) RemoveJournal(name);
        journalled_ = TJournalState::None;
      } catch (...) {
        UnlockCommit();
        throw;
      }
      UnlockCommit();
    } catch (...) {
      // Put back what was written; if even that fails the journal stays for the next program.
      try {
        if (journalWritten) {
          for (const auto& e : journal.entries) RawWrite(name, e.offset, e.bytes.data(), int64_t(e.bytes.size()));
          RawTruncate(name, originalSize_);
          RawSync(name);
          RemoveJournal(name);
          journalled_ = TJournalState::None;
        }
      } catch (const std::exception&) {
      }
      ++commits_;
      Abandon(name);
      throw;
    }
    ++commits_;
    // The read pages keep what the commit did not change, and the held pages, which now are the
    // file's bytes, take the place of those it did, for this program's next reads and changes.
    if (size_ > originalSize_) ForgetPages(originalSize_, size_ - originalSize_);
    for (int64_t page : dirtyList_) {
      pages_.erase(page);
      if (pages_.size() < kMaxPages) pages_.emplace(page, std::move(dirty_[size_t(page)]->bytes));
    }
    try {
      int64_t size = 0;
      uint64_t stamp = 0;
      Stat(size, stamp);
      pagesStamp_ = stamp;
      endStamp_ = stamp;
    } catch (const std::exception&) {
      DropPages();
      endStamp_ = 0;
    }
    ClearDirty();
    steps_.clear();
    undo_.clear();
    UnlockWriter();
  }

  struct TRange {
    int64_t from, to;
  };

  // What the change wrote over bytes the file holds, in file order, as ranges of whole pieces (cut
  // at the file's end).
  std::vector<TRange> ChangedRanges() {
    std::sort(dirtyList_.begin(), dirtyList_.end());
    std::vector<TRange> ranges;
    for (int64_t page : dirtyList_) {
      const TDirtyPage& dirty = *dirty_[size_t(page)];
      const int64_t start = page * kPage, end = start + int64_t(dirty.bytes.size());
      for (int64_t piece = 0; piece < kPieces; ++piece) {
        if (!dirty.Written(piece)) continue;
        const int64_t from = start + piece * kPiece, to = std::min(from + kPiece, end);
        if (from >= to) break;
        if (!ranges.empty() && from == ranges.back().to)
          ranges.back().to = to;
        else
          ranges.push_back({from, to});
      }
    }
    return ranges;
  }

  // The ranges, those at most `gap` bytes apart made one (the bytes between them are held too:
  // they lie in the same page or the one before, which has a written piece).
  static std::vector<TRange> Joined(const std::vector<TRange>& ranges, int64_t gap) {
    std::vector<TRange> joined;
    for (const TRange& range : ranges) {
      if (!joined.empty() && range.from - joined.back().to <= gap)
        joined.back().to = range.to;
      else
        joined.push_back(range);
    }
    return joined;
  }

  static_assert(kPieces * kPiece == kPage);

  // Written ranges this close go out in one write: the journal keeps only what was written, and the
  // bytes between are written as the file holds them.
  static constexpr int64_t kJoinGap = 4096;

  void WriteHeld(const std::string& name, const std::vector<TRange>& ranges) {
    std::vector<uint8_t> run;
    for (const TRange& range : ranges) {
      run.resize(size_t(range.to - range.from));
      if (!ReadHeld(range.from, run.data(), range.to - range.from))
        OutsideTheFile(name);
      RawWrite(name, range.from, run.data(), int64_t(run.size()));
    }
  }

  std::unordered_map<int64_t, std::vector<uint8_t>> pages_;
  uint64_t pagesStamp_ = 0;  // the file's stamp when pages_ were read (0: not to be kept)
  int depth_ = 0;
  int readDepth_ = 0;
  int64_t lockedSize_ = 0;
  uint64_t lockedStamp_ = 0;
  int64_t originalSize_ = 0;
  int64_t size_ = 0;
  int64_t tailStart_ = 0;      // where the tail begins: the file holds everything before it
  std::vector<uint8_t> tail_;  // bytes appended by the change and not yet written
  uint64_t changeStamp_ = 0;   // the file's stamp when the change began
  uint64_t endStamp_ = 0;      // the file's stamp when the last change ended (0: unknown)
  uint64_t commits_ = 0;
  uint64_t writes_ = 0;  // changes of this program, committed or not
  std::vector<std::unique_ptr<TDirtyPage>> dirty_;  // by page number: the pages the change holds
  std::vector<int64_t> dirtyList_;                  // their numbers
  std::vector<TSavepoint> steps_;
  std::vector<uint8_t> undo_;  // what the open nested steps overwrote, oldest first
  std::string broken_;         // the error of a write that failed in the change in progress
  // The journal the change in progress has written: none, the length alone, or the commit's.
  enum class TJournalState { None, Length, Commit } journalled_ = TJournalState::None;

  static bool NameGone(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
  }
};

namespace {

// ---- database files ----

// The lock bytes lie past the largest offset the format allows, so they never cover data.
constexpr off_t kCommitLockByte = off_t(1) << 31;

int OpenFile(const std::string& name, int flags) {
  int fd;
  do fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

void SyncFolderOf(const std::string& name) {
  const auto folder = std::filesystem::path(name).parent_path();
  const int fd = OpenFile(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void WriteAll(int fd, int64_t offset, const uint8_t* p, int64_t count, TFaultPoint point, const std::string& name) {
  const TFault fault = FaultAt(point);
  if (fault.error) {
    if (fault.shortWrite && count > 1) WriteAll(fd, offset, p, count / 2, point, name);
    FileError(name, fault.error);
  }
  while (count > 0) {
    const ssize_t n = ::pwrite(fd, p, size_t(count), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FileError(name, n < 0 ? errno : ENOSPC);
    p += n;
    offset += n;
    count -= n;
  }
}

// Writers take an exclusive lock on the whole file (flock) for the length of their change; the
// commit takes an exclusive lock on the commit byte, readers a shared one for each read. flock and
// open-file-description locks belong to the open file, so this program takes them once, on the
// store's one descriptor, for all its cursors.
class TFileStore final : public TStore {
 public:
  TFileStore(int fd, bool writable, const struct stat& st) : fd_(fd), writable_(writable), device_(st.st_dev), inode_(st.st_ino) {}
  ~TFileStore() override { ::close(fd_); }

  bool Writable() const override { return writable_; }

  int64_t RawSize() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) FileError("", errno);
    return st.st_size;
  }

  bool RawRead(int64_t offset, void* target, int64_t count) override {
    auto* p = static_cast<uint8_t*>(target);
    while (count > 0) {
      const ssize_t n = ::pread(fd_, p, size_t(count), off_t(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      offset += n;
      count -= n;
    }
    return true;
  }

  void RawWrite(const std::string& name, int64_t offset, const void* source, int64_t count) override {
    WriteAll(fd_, offset, static_cast<const uint8_t*>(source), count, TFaultPoint::Write, name);
  }

  void RawTruncate(const std::string& name, int64_t size) override {
    if (const TFault fault = FaultAt(TFaultPoint::Truncate); fault.error) FileError(name, fault.error);
    if (::ftruncate(fd_, off_t(size)) != 0) FileError(name, errno);
  }

  void RawSync(const std::string& name) override {
    if (Unflushed(name)) return;
    if (const TFault fault = FaultAt(TFaultPoint::Sync); fault.error) FileError(name, fault.error);
    if (SyncFile(fd_) != 0) FileError(name, errno);
  }

  void LockWriter(const std::string& name) override {
    WaitForLock(name, [this] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; });
  }
  void UnlockWriter() override { ::flock(fd_, LOCK_UN); }

  void LockCommit(const std::string& name) override {
    WaitForLock(name, [this] { return RangeLock(F_WRLCK); });
  }
  void UnlockCommit() override { RangeLock(ReadDepth() > 0 ? F_RDLCK : F_UNLCK); }
  void LockReaders(const std::string& name) override {
    WaitForLock(name, [this] { return RangeLock(F_RDLCK); });
  }
  void UnlockReaders() override { RangeLock(F_UNLCK); }

  bool JournalExists(const std::string& name) override { return ::access(JournalName(name).c_str(), F_OK) == 0; }

  void WriteJournal(const std::string& name, TJournal& journal) override {
    journal.device = device_;
    journal.inode = inode_;
    const std::vector<uint8_t> bytes = journal.Encode();
    const std::string path = JournalName(name);
    const bool unflushed = Unflushed(name);
    // Written over the journal that is there, not emptied first: a bulk change's journal of the
    // length alone is replaced by its commit's, and a program stopped between an emptying and the
    // first write would leave no journal to cut off the bytes the change appended. Until the new
    // header is written the old one holds; after it, what follows fails the checksum until it is
    // whole, and a journal that is not whole is only cut back to its header's length.
    const int fd = OpenFile(path, O_WRONLY | O_CREAT);
    if (fd < 0) FileError(name, errno);
    try {
      WriteAll(fd, 0, bytes.data(), int64_t(bytes.size()), TFaultPoint::JournalWrite, name);
      if (::ftruncate(fd, off_t(bytes.size())) != 0) FileError(name, errno);
      if (!unflushed) {
        if (const TFault fault = FaultAt(TFaultPoint::JournalSync); fault.error) FileError(name, fault.error);
        if (SyncFile(fd) != 0) FileError(name, errno);
      }
    } catch (...) {
      ::close(fd);
      ::unlink(path.c_str());
      throw;
    }
    ::close(fd);
    if (g_syncToDisk && !unflushed) SyncFolderOf(path);  // so that the journal is found after a power cut
  }

  // Removed, or where the folder forbids that, emptied: an empty journal is ignored.
  void RemoveJournal(const std::string& name) override {
    const std::string path = JournalName(name);
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    const int error = errno;
    if (::truncate(path.c_str(), 0) != 0) DatabaseError(msg::UnfinishedChange, {name, std::strerror(error)});
  }

  // The journal's bytes; empty when there is none. `headerOnly` reads no more than its header.
  static std::vector<uint8_t> ReadJournal(const std::string& name, bool headerOnly) {
    std::vector<uint8_t> bytes;
    const int fd = OpenFile(JournalName(name), O_RDONLY);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      bytes.resize(headerOnly ? std::min(size_t(st.st_size), kJournalHeaderSize) : size_t(st.st_size));
      if (::pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) bytes.clear();
    }
    ::close(fd);
    return bytes;
  }

  TJournalKind JournalKindOf(const std::string& name) override {
    if (!JournalExists(name)) return TJournalKind::None;
    TJournal journal;
    const std::vector<uint8_t> header = ReadJournal(name, true);
    const bool ours = journal.DecodeHeader(header) && journal.device == device_ && journal.inode == inode_;
    return ours && GetInt64(header.data() + 40) == 0 ? TJournalKind::CutBack : TJournalKind::PlayBack;
  }

  bool WriterBusy() override {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd_, LOCK_UN);
    return false;
  }

  void RecoverJournal(const std::string& name) override {
    TJournal journal;
    const std::vector<uint8_t> bytes = ReadJournal(name, false);
    // A journal cut short was never acted on, but its header still tells the length before the
    // change, which its appends may have passed; one of another file (this one was replaced) is
    // not acted on at all.
    const bool whole = journal.Decode(bytes);
    const bool hot = (whole || journal.DecodeHeader(bytes)) && journal.device == device_ && journal.inode == inode_;
    if (hot && !whole && RawSize() <= journal.originalLength) {
      RemoveJournal(name);
      return;
    }
    if (hot) {
      if (!writable_) DatabaseError(msg::UnfinishedChange, {name, EngineText(msg::FileIsReadOnly)});
      LockCommit(name);
      try {
        for (const auto& e : journal.entries) RawWrite(name, e.offset, e.bytes.data(), int64_t(e.bytes.size()));
        RawTruncate(name, journal.originalLength);
        RawSync(name);
        struct stat st {};
        if (::fstat(fd_, &st) == 0) MarkChanged(st.st_mtim);
      } catch (const EDatabaseError& e) {
        UnlockCommit();
        DatabaseError(msg::UnfinishedChange, {name, e.what()});
      }
      UnlockCommit();
    }
    RemoveJournal(name);
  }

  // Changes with every commit of any program: the length, the times and the file itself.
  uint64_t FileStamp() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return StampOf(st);
  }

  void Stat(int64_t& size, uint64_t& stamp) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) FileError("", errno);
    size = st.st_size;
    stamp = StampOf(st);
    statTime_ = st.st_mtim;
  }

  // The stamp is what tells a program that its orders in memory are out of date, so every commit
  // must change it, also one that keeps the length and falls within the same tick of the
  // system's coarse clock as the one before: the file gets a modification time later than the
  // one seen when the change began (taken by the change's Stat, the last before the commit).
  void MarkCommitted() override { MarkChanged(statTime_); }

  void MarkChanged(const timespec& before) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec < before.tv_sec || (now.tv_sec == before.tv_sec && now.tv_nsec <= before.tv_nsec)) {
      now = before;
      if (++now.tv_nsec == 1000000000) {
        now.tv_nsec = 0;
        ++now.tv_sec;
      }
    }
    const timespec times[2] = {{0, UTIME_OMIT}, now};
    if (!g_fileTimesRefused && ::futimens(fd_, times) == 0) return;
    // Refused when another user owns the file: the time stays the one the writes gave it, read
    // from the system's coarse clock, which the next commit could share if it kept the length.
    // This commit holds the lock until that clock has passed the file's time, so whatever commits
    // next, in any program, leaves another time behind.
    struct stat st {};
    if (::fstat(fd_, &st) == 0) WaitForTheClockToPass(st.st_mtim);
  }

  // A time of whole seconds is taken to come from a file system that keeps no finer ones. A file
  // dated ahead of this machine's clock by more than that (another machine's clock) is not waited
  // for: waiting would not end the gap and would hold up every commit. The coarse clock moves by
  // whole ticks and reads as the moment of the last one, so the wait sleeps to the first tick
  // after the file's time.
  static void WaitForTheClockToPass(timespec fileTime) {
    if (fileTime.tv_nsec == 0) fileTime.tv_nsec = 999999999;
    const auto nanos = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    timespec resolution {};
    ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    const int64_t tick = std::max<int64_t>(nanos(resolution), 1);
    for (;;) {
      timespec coarse {}, fine {};
      ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
      const int64_t ahead = nanos(fileTime) - nanos(coarse);
      if (ahead < 0 || ahead > 1100000000) return;
      ::clock_gettime(CLOCK_REALTIME, &fine);
      // Woken a few times a tick at most, where the ticks do not come as foretold (a tickless clock).
      const int64_t nextTick = nanos(coarse) + (ahead / tick + 1) * tick;
      const int64_t pause = std::clamp<int64_t>(nextTick - nanos(fine) + 50000, tick / 8, 20000000);
      std::this_thread::sleep_for(std::chrono::nanoseconds(pause));
    }
  }

  static uint64_t StampOf(const struct stat& st) {
    uint64_t h = kFnvOffsetBasis;
    for (uint64_t v : {uint64_t(st.st_size), uint64_t(st.st_mtim.tv_sec), uint64_t(st.st_mtim.tv_nsec),
                       uint64_t(st.st_ctim.tv_sec), uint64_t(st.st_ctim.tv_nsec), uint64_t(st.st_nlink)})
      h = FnvStep(h, v);
    return h;
  }

  bool Names(const std::string& name) override {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device_ && st.st_ino == inode_;
  }

  bool NameWritable(const std::string& name) override {
    const auto folder = std::filesystem::path(name).parent_path();
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK, AT_EACCESS) == 0;
  }

  // Opens a writable descriptor in place of a read-only one, when no lock hangs on the old one.
  void Upgrade(int fd) {
    if (writable_ || ReadDepth() > 0) return void(::close(fd));
    ::close(fd_);
    fd_ = fd;
    writable_ = true;
  }

 private:
  int RangeLock(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kCommitLockByte;
    lock.l_len = 1;
    return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
  }

  int fd_;
  bool writable_;
  dev_t device_;
  ino_t inode_;
  timespec statTime_ {};
};

class TStreamStore final : public TStore {
 public:
  explicit TStreamStore(TMemoryStream& stream) : stream_(stream) {}

  int64_t RawSize() override { return stream_.Size(); }
  bool RawRead(int64_t offset, void* target, int64_t count) override {
    if (offset < 0 || offset + count > stream_.Size()) return false;
    if (count > 0) std::memcpy(target, stream_.Bytes().data() + offset, size_t(count));
    return true;
  }
  void RawWrite(const std::string&, int64_t offset, const void* source, int64_t count) override {
    stream_.SetPosition(offset);
    stream_.Write(source, count);
  }
  void RawTruncate(const std::string&, int64_t size) override { stream_.SetSize(size); }
  void RawSync(const std::string&) override {}

 private:
  TMemoryStream& stream_;
};

// One store per database for the whole program, so its cursors share the lock and the change.
std::mutex g_storesMutex;
std::map<std::pair<uint64_t, uint64_t>, std::weak_ptr<TStore>> g_stores;

template <class Make>
std::shared_ptr<TStore> SharedStore(std::pair<uint64_t, uint64_t> key, Make make, const std::function<void(TStore&)>& found) {
  std::lock_guard guard(g_storesMutex);
  if (auto store = g_stores[key].lock()) {
    found(*store);
    return store;
  }
  std::shared_ptr<TStore> store = make();
  g_stores[key] = store;
  return store;
}

void CheckSignature(TMedium& medium) {
  if (medium.Size() < layout::SignatureSize) DatabaseError(msg::InvalidDatabase, {medium.Name()});
  const uint8_t* s = medium.View(layout::SignatureOffset, layout::SignatureSize);
  if (GetText(s, layout::MagicSize) != kMagic) DatabaseError(msg::InvalidDatabase, {medium.Name()});
  switch (CheckVersion(GetText(s + layout::MagicSize, layout::VersionSize))) {
    case VersionCheck::NotCompatible: DatabaseError(msg::VersionNotCompatible);
    case VersionCheck::TooHigh: DatabaseError(msg::VersionTooHigh);
    case VersionCheck::Accepted: break;
  }
}

std::shared_ptr<TStore> OpenFileStore(const std::string& name, std::string_view missing);

}  // namespace

// ---- TMedium ----

TMedium::TMedium(std::string name, std::shared_ptr<TStore> store)
    : name_(std::move(name)), store_(std::move(store)), views_(8) {}

TMedium::~TMedium() = default;

bool TMedium::Writable() const { return store_->Writable(); }

int64_t TMedium::Size() { return store_->Size(); }

const uint8_t* TMedium::View(int64_t offset, int64_t count) { return CopyToView(offset, count, true); }

const uint8_t* TMedium::ViewOnce(int64_t offset, int64_t count) { return CopyToView(offset, count, false); }

const uint8_t* TMedium::CopyToView(int64_t offset, int64_t count, bool keep) {
  std::vector<uint8_t>& view = views_[nextView_];
  nextView_ = (nextView_ + 1) % views_.size();
  // Checked before the copy is made room for, so a damaged length allocates nothing.
  if (offset < 0 || count < 0 || offset + count > Size()) Damaged(msg::OutsideTheFile);
  // A large value is not kept once it has been used.
  if (view.capacity() > (size_t(4) << 20) && size_t(count) < view.capacity() / 4) std::vector<uint8_t>().swap(view);
  view.resize(size_t(std::max<int64_t>(count, 1)));
  store_->Read(name_, offset, view.data(), count, keep);
  return view.data();
}

const uint8_t* TMedium::Peek(int64_t offset, int64_t count) {
  if (const uint8_t* bytes = store_->Peek(offset, count)) return bytes;
  return View(offset, count);
}

void TMedium::Read(int64_t offset, void* target, int64_t count) {
  if (count > 0) store_->Read(name_, offset, static_cast<uint8_t*>(target), count);
}

const uint8_t* TMedium::PeekHeld(int64_t offset, int64_t count) { return store_->HeldInPage(offset, count); }

void TMedium::ReadOnce(int64_t offset, void* target, int64_t count) {
  if (count > 0) store_->Read(name_, offset, static_cast<uint8_t*>(target), count, false);
}

void TMedium::Write(int64_t offset, const void* source, int64_t count) {
  if (count <= 0) return;
  if (offset < 0 || offset + count > layout::MaxFileSize) DatabaseError(msg::DatabaseFull, {name_});
  const auto* bytes = static_cast<const uint8_t*>(source);
  if (store_->InChange()) return store_->Write(name_, offset, bytes, count);
  TMediumLock lock(*this);
  store_->Write(name_, offset, bytes, count);
}

int64_t TMedium::Append(const void* source, int64_t count) {
  TMediumLock lock(*this);
  const int64_t at = Size();
  Write(at, source, count);
  return at;
}

// A change goes to the file that bears the name when its lock is granted: one renamed over the open
// file is opened in its place, and none refuses the change. (Renamed again and again meanwhile,
// the change gives up after a few tries.)
void TMedium::Lock() {
  for (int reopened = 0; !store_->Begin(name_); ++reopened) {
    if (reopened == 8) FileError(name_, ESTALE);
    Follow(OpenFileStore(name_, msg::DatabaseRemoved));
  }
}

bool TMedium::Unlock(bool rollback) { return store_->End(name_, rollback); }

void TMedium::LockShared() {
  (heldForReads_ ? *heldForReads_ : *store_).BeginRead(name_);
  ++readLocks_;
}

void TMedium::UnlockShared() {
  if (readLocks_ == 0) return;
  (heldForReads_ ? *heldForReads_ : *store_).EndRead();
  if (--readLocks_ == 0) heldForReads_.reset();
}

// Another file's stamps say nothing of this one's: every file followed changes the stamp.
uint64_t TMedium::ChangeStamp() { return store_->ChangeStamp() ^ (followed_ * 0xD6E8FEB86659FD93ull); }
uint64_t TMedium::StampAfterChange() { return store_->StampAfterChange() ^ (followed_ * 0xD6E8FEB86659FD93ull); }

// The read locks this medium holds stay on the file they were taken on until they end.
void TMedium::Follow(std::shared_ptr<TStore> store) {
  if (readLocks_ > 0 && !heldForReads_) heldForReads_ = store_;
  store_ = std::move(store);
  ++followed_;
}

bool TMedium::FollowName() {
  if (readLocks_ > 0 || store_->Busy() || store_->Names(name_)) return false;
  std::shared_ptr<TStore> store;
  try {
    store = OpenFileStore(name_, msg::DatabaseRemoved);
  } catch (const EDatabaseError&) {
    return false;  // no file has the name: what is read comes from the file open, changes are refused
  }
  Follow(std::move(store));
  return true;
}

void TMedium::Damaged(std::string_view pattern, std::initializer_list<std::string_view> args) const {
  DatabaseError(msg::DamagedDatabase, {name_, PrintableText(EngineText(pattern, args))});
}

std::unique_ptr<TMedium> TMedium::Another() const { return std::make_unique<TMedium>(name_, store_); }

bool TMedium::StillNamed() const { return store_->Names(name_); }

std::unique_ptr<TMedium> OpenMedium(const std::string& name, TKivoDBMediumType type,
                                    const std::function<void(TMedium&)>& readAlso) {
  if (type == mtMemory) {
    TMemoryStream* stream = FindMemoryStream(name);
    if (!stream) DatabaseError(msg::InvalidDatabaseName, {name});
    auto store = SharedStore({0, uint64_t(reinterpret_cast<uintptr_t>(stream))},
                             [stream] { return std::make_shared<TStreamStore>(*stream); }, [](TStore&) {});
    auto medium = std::make_unique<TMedium>(name, std::move(store));
    TReadLock reading(*medium);
    CheckSignature(*medium);
    if (readAlso) readAlso(*medium);
    return medium;
  }
  auto medium = std::make_unique<TMedium>(name, OpenFileStore(name, msg::CannotOpenFile));
  {
    // Undoes what a stopped writer left half-done before anything is read.
    TReadLock reading(*medium);
    CheckSignature(*medium);
    if (readAlso) readAlso(*medium);
  }
  return medium;
}

namespace {

// The store of the file the name names now, shared with every medium of this program on it;
// `missing` is the error when no file has the name.
std::shared_ptr<TStore> OpenFileStore(const std::string& name, std::string_view missing) {
  struct stat st {};
  if (name.empty() || ::stat(name.c_str(), &st) != 0) {
    if (!name.empty() && errno == EACCES) DatabaseError(msg::CannotOpenFileBecause, {name, std::strerror(errno)});
    DatabaseError(missing, {name});
  }
  if (S_ISDIR(st.st_mode)) DatabaseError(msg::InvalidDatabase, {name});
  if (!S_ISREG(st.st_mode)) DatabaseError(msg::NotRegularFile, {name});
  // A file this program may only read is opened for reading; its writes are refused later.
  bool writable = true;
  int fd = OpenFile(name, O_RDWR | O_NONBLOCK);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = OpenFile(name, O_RDONLY | O_NONBLOCK);
  }
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) DatabaseError(msg::CannotOpenFileBecause, {name, std::strerror(errno)});
    DatabaseError(msg::InvalidDatabase, {name});
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    DatabaseError(msg::NotRegularFile, {name});
  }
  return SharedStore(
      {uint64_t(st.st_dev) + 1, uint64_t(st.st_ino)}, [&] { return std::make_shared<TFileStore>(fd, writable, st); },
      [&](TStore& found) {
        if (writable)
          static_cast<TFileStore&>(found).Upgrade(fd);
        else
          ::close(fd);
      });
}

}  // namespace

bool CreateMedium(const std::string& name, TKivoDBMediumType type, const uint8_t* prologue, int64_t size) {
  if (type == mtMemory) {
    TMemoryStream* stream = FindMemoryStream(name);
    if (!stream) return false;
    stream->Write(prologue, size);
    return true;
  }
  // Written beside the target and renamed over it, so a reader that still has the old file open
  // keeps a whole file instead of one cut short under it. A journal of the old file must never be
  // played back onto the new one. The temporary name is this creation's own: two programs creating
  // the same file at once must neither write into one file nor remove each other's.
  std::string temp;
  int fd = -1;
  std::random_device seed;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    char number[16];
    std::snprintf(number, sizeof number, "%08x", unsigned(seed()));
    temp = name + std::string(kNewFileMark) + number;
    fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The first failure's errno is the one the caller is given, whatever the cleanup does to it.
  int error = 0;
  const auto step = [&error](bool done) {
    if (!done && error == 0) error = errno != 0 ? errno : EIO;
    return done;
  };
  try {
    errno = 0;
    WriteAll(fd, 0, prologue, size, TFaultPoint::Write, temp);
  } catch (const EDatabaseError&) {
    step(false);
  }
  const bool flush = !Unflushed(name);
  if (flush) step(::fsync(fd) == 0);
  step(::close(fd) == 0);
  if (error == 0) ::unlink(JournalName(name).c_str());
  if (error == 0 && step(::rename(temp.c_str(), name.c_str()) == 0)) {
    // The new name itself reaches the disk too, so that a power cut does not take the file away.
    if (g_syncToDisk && flush) SyncFolderOf(name);
    return true;
  }
  ::unlink(temp.c_str());
  errno = error;
  return false;
}

}  // namespace kivo
