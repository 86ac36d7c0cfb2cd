// Where a database's bytes live: a file on disk or a caller's memory stream. Both are read and
// written by absolute position; every read is checked against the current length, so a damaged
// offset becomes an error instead of a stray access.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/streams.h"

namespace kivo {

enum TKivoDBMediumType { mtDisk, mtMemory };

class TMedium {
 public:
  explicit TMedium(std::string name) : name_(std::move(name)) {}
  virtual ~TMedium() = default;
  TMedium(const TMedium&) = delete;
  TMedium& operator=(const TMedium&) = delete;

  const std::string& Name() const { return name_; }
  virtual int64_t Size() = 0;
  // Pointer to count bytes at offset, valid until the next write; raises when they are not all in the file.
  virtual const uint8_t* View(int64_t offset, int64_t count) = 0;
  void Read(int64_t offset, void* target, int64_t count);
  // Writes count bytes; raises when the file would pass the format's 2 GB limit.
  void Write(int64_t offset, const void* source, int64_t count);
  int64_t Append(const void* source, int64_t count);
  virtual void Flush() {}
  // Advisory lock against writers in other processes; counts nested calls.
  void Lock();
  void Unlock();

  [[noreturn]] void Damaged(const std::string& what) const;

 protected:
  virtual void DoWrite(int64_t offset, const void* source, int64_t count) = 0;
  virtual void DoLock(bool) {}

 private:
  std::string name_;
  int lockDepth_ = 0;
};

class TMediumLock {
 public:
  explicit TMediumLock(TMedium& medium) : medium_(medium) { medium_.Lock(); }
  ~TMediumLock() { medium_.Unlock(); }
  TMediumLock(const TMediumLock&) = delete;
  TMediumLock& operator=(const TMediumLock&) = delete;

 private:
  TMedium& medium_;
};

// Opens an existing database medium with the checks of an open: the file exists, is readable,
// carries the signature and an accepted version, and can be opened for reading and writing.
// Memory names must name a live stream.
std::unique_ptr<TMedium> OpenMedium(const std::string& name, TKivoDBMediumType type);

// Creates (or replaces) the medium of a new database and writes the given prologue into it.
// Returns false when the file cannot be created or the memory name names no stream.
bool CreateMedium(const std::string& name, TKivoDBMediumType type, const uint8_t* prologue, int64_t size);

}  // namespace kivo
