// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/streams.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace kivo {

// Copies between streams in chunks, keeps a stream's bytes in a vector with one position shared by
// reads and writes, and finds a memory stream again by a text name made from its address. Each
// memory stream enters a mutex-guarded set when built and leaves it when destroyed. A name is
// parsed back to an address and looked up in that set, so it resolves only while a stream lives
// there.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 65536)));
  int64_t copied = 0;
  while (copied < count) {
    const int64_t n = source.Read(chunk.data(), std::min<int64_t>(count - copied, int64_t(chunk.size())));
    // A source that ends early stops the copy, so the result may be less than count.
    if (n <= 0) break;
    Write(chunk.data(), n);
    copied += n;
  }
  return copied;
}

namespace {
// Memory names carry an address; only addresses of live streams are ever turned back into pointers.
std::mutex g_liveMutex;
// Callers hold g_liveMutex. The set is built on first use, so streams created during static
// initialization find it ready.
std::unordered_set<const TMemoryStream*>& LiveStreams() {
  static std::unordered_set<const TMemoryStream*> live;
  return live;
}
}  // namespace

TMemoryStream::TMemoryStream() {
  std::lock_guard lock(g_liveMutex);
  LiveStreams().insert(this);
}

TMemoryStream::~TMemoryStream() {
  std::lock_guard lock(g_liveMutex);
  LiveStreams().erase(this);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // With 10 bytes and position 8, a count of 5 gives 2; a position past the end gives 0 and stays
  // put.
  const int64_t n = std::clamp<int64_t>(Size() - position_, 0, std::max<int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, data_.data() + position_, size_t(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // Writing past the end fills the gap with zeros: size 4, position 6, count 2 gives size 8.
  if (position_ + count > Size()) data_.resize(size_t(position_ + count));
  std::memcpy(data_.data() + position_, buffer, size_t(count));
  position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::Beginning: position_ = offset; break;
    case TSeekOrigin::Current: position_ += offset; break;
    case TSeekOrigin::End: position_ = Size() + offset; break;
  }
  position_ = std::max<int64_t>(position_, 0);
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(size_t(std::max<int64_t>(size, 0)));
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::Assign(std::string_view bytes) {
  // As bytes, so that the copy is one block move and not a conversion of each character.
  const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
  data_.assign(first, first + bytes.size());
  position_ = 0;
}

std::string MemoryName(const TMemoryStream& stream) {
  // Colon, two digits for each address byte, and the terminator: 18 characters for 8-byte
  // addresses.
  char text[2 + 2 * sizeof(uintptr_t)];
  std::snprintf(text, sizeof text, ":%jX", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(&stream)));
  return text;
}

bool IsMemoryName(std::string_view name) {
  return name.size() >= 2 && name[0] == ':' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

TMemoryStream* FindMemoryStream(std::string_view name) {
  if (!IsMemoryName(name)) return nullptr;
  uintptr_t address = 0;
  for (char c : name.substr(1)) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    // Checked before the shift, which would drop the top four bits; leading zeros pass.
    if (address > (UINTPTR_MAX >> 4)) return nullptr;  // more digits than an address has
    address = address << 4 | uintptr_t(digit);
  }
  std::lock_guard lock(g_liveMutex);
  const auto* candidate = reinterpret_cast<const TMemoryStream*>(address);
  return LiveStreams().count(candidate) ? const_cast<TMemoryStream*>(candidate) : nullptr;
}

}  // namespace kivo
