#include "engine/medium.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/errors.h"
#include "engine/format.h"

namespace kivo {

void TMedium::Read(int64_t offset, void* target, int64_t count) {
  if (count > 0) std::memcpy(target, View(offset, count), size_t(count));
}

void TMedium::Write(int64_t offset, const void* source, int64_t count) {
  if (count <= 0) return;
  if (offset < 0 || offset + count > layout::MaxFileSize) DatabaseError(msg::DatabaseFull, {name_});
  DoWrite(offset, source, count);
}

int64_t TMedium::Append(const void* source, int64_t count) {
  const int64_t at = Size();
  Write(at, source, count);
  return at;
}

void TMedium::Lock() {
  if (lockDepth_++ == 0) DoLock(true);
}

void TMedium::Unlock() {
  if (lockDepth_ > 0 && --lockDepth_ == 0) DoLock(false);
}

void TMedium::Damaged(const std::string& what) const { DatabaseError(msg::DamagedDatabase, {name_, what}); }

namespace {

[[noreturn]] void FileError(const std::string& name) {
  DatabaseError("Cannot access database file '%s': %s", {name, std::strerror(errno)});
}

// The file lock keeps other programs out while a post or an update writes. flock locks belong to
// an open file, so two cursors of this program on one file would wait for each other forever; the
// lock is therefore taken once per file for the whole process, on a descriptor of its own, and
// counted. Cursors of one program take turns anyway: everything runs on one thread.
class TProcessLocks {
 public:
  static void Acquire(const struct stat& file, int fd, const std::string& name) {
    std::lock_guard guard(Mutex());
    TEntry& entry = Locks()[{file.st_dev, file.st_ino}];
    if (entry.count == 0) {
      entry.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      int result;
      do result = entry.fd < 0 ? -1 : ::flock(entry.fd, LOCK_EX);
      while (result != 0 && errno == EINTR);
      if (result != 0) {
        const int error = errno;
        if (entry.fd >= 0) ::close(entry.fd);
        Locks().erase({file.st_dev, file.st_ino});
        errno = error;
        FileError(name);
      }
    }
    ++entry.count;
  }

  static void Release(const struct stat& file) {
    std::lock_guard guard(Mutex());
    auto it = Locks().find({file.st_dev, file.st_ino});
    if (it == Locks().end() || --it->second.count > 0) return;
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    Locks().erase(it);
  }

 private:
  struct TEntry {
    int fd = -1;
    int count = 0;
  };
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<std::pair<dev_t, ino_t>, TEntry>& Locks() {
    static std::map<std::pair<dev_t, ino_t>, TEntry> locks;
    return locks;
  }
};

// A database file, read and written through a shared mapping: reads always show the file's
// current bytes (also those another process has just written), and neither a read nor a write in
// place costs a system call. The file grows with posix_fallocate before bytes are put past its
// end, so a full disk is an error here rather than a fault when the page is first touched.
class TFileMedium final : public TMedium {
 public:
  TFileMedium(std::string name, int fd, bool writable) : TMedium(std::move(name)), fd_(fd), writable_(writable) {
    RefreshSize();
  }
  ~TFileMedium() override {
    Unmap();
    ::close(fd_);
  }

  int64_t Size() override { return size_; }

  const uint8_t* View(int64_t offset, int64_t count) override {
    if (offset < 0 || count < 0 || offset + count > size_) {
      RefreshSize();  // another writer may have made the file longer
      if (offset < 0 || count < 0 || offset + count > size_) Damaged("a structure lies outside the file");
    }
    if (offset + count > mapped_) Map();
    return map_ + offset;
  }

  void Flush() override {
    if (::fdatasync(fd_) != 0) FileError(Name());
  }

 protected:
  void DoWrite(int64_t offset, const void* source, int64_t count) override {
    const int64_t end = offset + count;
    if (end > size_) {
      const int error = ::posix_fallocate(fd_, size_, end - size_);
      if (error != 0) {
        errno = error;
        FileError(Name());
      }
      size_ = end;
    }
    if (end > mapped_) Map();
    std::memcpy(map_ + offset, source, size_t(count));
  }

  // Another writer may have made the file longer before we got the lock: appends must go to the real end.
  void DoLock(bool on) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) FileError(Name());
    if (on) {
      TProcessLocks::Acquire(st, fd_, Name());
      size_ = st.st_size;
    } else {
      TProcessLocks::Release(st);
    }
  }

 private:
  void RefreshSize() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) FileError(Name());
    size_ = st.st_size;
  }

  // Maps ahead of the current length, so a file that grows by appends is not remapped at every
  // append. Pages past the end of the file are never touched: reads and writes check size_ first.
  // Growing an existing mapping with mremap keeps the pages already mapped, so they do not fault again.
  void Map() {
    const int64_t capacity = size_ + std::max<int64_t>(size_ / 2, 1 << 20);
    void* p = map_ ? ::mremap(map_, size_t(mapped_), size_t(capacity), MREMAP_MAYMOVE)
                   : ::mmap(nullptr, size_t(capacity), writable_ ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
      const int error = errno;
      Unmap();
      errno = error;
      FileError(Name());
    }
    map_ = static_cast<uint8_t*>(p);
    mapped_ = capacity;
  }

  void Unmap() {
    if (map_) ::munmap(map_, size_t(mapped_));
    map_ = nullptr;
    mapped_ = 0;
  }

  int fd_;
  bool writable_;
  int64_t size_ = 0;
  uint8_t* map_ = nullptr;
  int64_t mapped_ = 0;
};

class TStreamMedium final : public TMedium {
 public:
  TStreamMedium(std::string name, TMemoryStream& stream) : TMedium(std::move(name)), stream_(stream) {}

  int64_t Size() override { return stream_.Size(); }

  const uint8_t* View(int64_t offset, int64_t count) override {
    if (offset < 0 || count < 0 || offset + count > Size()) Damaged("a structure lies outside the file");
    return stream_.Bytes().data() + offset;
  }

 protected:
  void DoWrite(int64_t offset, const void* source, int64_t count) override {
    stream_.SetPosition(offset);
    stream_.Write(source, count);
  }

 private:
  TMemoryStream& stream_;
};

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

int OpenFile(const std::string& name, int flags) {
  int fd;
  do fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::unique_ptr<TMedium> OpenMedium(const std::string& name, TKivoDBMediumType type) {
  if (type == mtMemory) {
    TMemoryStream* stream = FindMemoryStream(name);
    if (!stream) DatabaseError(msg::InvalidDatabaseName, {name});
    auto medium = std::make_unique<TStreamMedium>(name, *stream);
    CheckSignature(*medium);
    return medium;
  }
  std::error_code ec;
  if (name.empty() || !std::filesystem::exists(name, ec)) DatabaseError(msg::CannotOpenFile, {name});
  {
    const int fd = OpenFile(name, O_RDONLY);
    if (fd < 0) DatabaseError(msg::InvalidDatabase, {name});
    if (!IsRegularFile(fd)) {
      ::close(fd);
      DatabaseError(msg::InvalidDatabase, {name});
    }
    TFileMedium reader(name, fd, false);
    CheckSignature(reader);
  }
  const int fd = OpenFile(name, O_RDWR);
  if (fd < 0) DatabaseError(msg::CannotOpenFile, {name});
  return std::make_unique<TFileMedium>(name, fd, true);
}

bool CreateMedium(const std::string& name, TKivoDBMediumType type, const uint8_t* prologue, int64_t size) {
  if (type == mtMemory) {
    TMemoryStream* stream = FindMemoryStream(name);
    if (!stream) return false;
    stream->Write(prologue, size);
    return true;
  }
  // Written beside the target and renamed over it, so a reader that still has the old file open
  // keeps a whole file instead of one cut short under it.
  const std::string temp = name + ".kivodb-new";
  const int fd = OpenFile(temp, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  const auto* p = prologue;
  int64_t left = size;
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    p += std::max<ssize_t>(n, 0);
    left -= std::max<ssize_t>(n, 0);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), name.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace kivo
