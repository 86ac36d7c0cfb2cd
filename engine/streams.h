// SPDX-License-Identifier: GPL-3.0-or-later
// Streams in the manner the engine's callers expect: a position, reads and writes that move it,
// and a size that can be set. TMemoryStream also serves as the in-memory database medium.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

enum class TSeekOrigin { Beginning, Current, End };

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::Current); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Beginning); }
  // Copies count bytes (all of it from position 0 when count is 0) from source; returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream();
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;
  virtual void Clear();

  // The bytes as they are, without loading anything a subclass may load on first use.
  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_.data()), data_.size()}; }
  void Assign(std::string_view bytes);

 protected:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

// The database name under which the engine finds a live memory stream (":" and hexadecimal digits).
std::string MemoryName(const TMemoryStream& stream);
// True for ":" followed by one or more hexadecimal digits.
bool IsMemoryName(std::string_view name);
// The live stream a memory name stands for, or nullptr; never dereferences an address it was not given.
TMemoryStream* FindMemoryStream(std::string_view name);

}  // namespace kivo
