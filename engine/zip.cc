// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/zip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/errors.h"
#include "engine/format.h"

namespace kivo {

namespace {

constexpr std::array<int, 4> kZlibLevels = {9, Z_DEFAULT_COMPRESSION, 5, 1};
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

[[noreturn]] void Fail(std::string_view message) { DatabaseError(message); }

// Runs code writing to dest, or to a scratch stream that replaces source at the end when both
// are the same; reports 0 at the end, also when code fails.
template <class Code>
void CodeInto(TStream& source, TStream& dest, const TProgressCallback& progress, Code code) {
  const bool inPlace = &source == &dest;
  try {
    TMemoryStream scratch;
    TStream& out = inPlace ? scratch : dest;
    source.SetPosition(0);
    if (!inPlace) dest.SetSize(0);
    dest.SetPosition(0);
    code(out);
    if (inPlace) {
      source.SetSize(0);
      source.SetPosition(0);
      source.CopyFrom(scratch, 0);
    }
  } catch (...) {
    if (progress) progress(0);
    throw;
  }
  if (progress) progress(0);
}

}  // namespace

struct TCompAlgo_Zip::TZlib {
  TZlib() = default;
  TZlib(const TZlib&) = delete;
  TZlib& operator=(const TZlib&) = delete;
  ~TZlib() {
    EndDeflater();
    EndInflater();
  }

  // One complete zlib stream of the first n bytes of in, in out, or -1 when that would not be
  // shorter than the input or does not fit, so the chunk is better stored as it is.
  int64_t Deflate(int64_t n, int level) {
    if (deflaterReady && deflaterLevel != level) EndDeflater();
    if (!deflaterReady) {
      deflater = z_stream{};
      if (deflateInit2(&deflater, level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail(msg::CannotCompress);
      deflaterReady = true;
      deflaterLevel = level;
    } else if (deflateReset(&deflater) != Z_OK) {
      EndDeflater();
      Fail(msg::CannotCompress);
    }
    deflater.next_in = in.data();
    deflater.avail_in = uInt(n);
    deflater.next_out = out.data();
    deflater.avail_out = uInt(kChunkSize);
    const int result = deflate(&deflater, Z_FINISH);
    const int64_t size = int64_t(deflater.total_out);
    if (result == Z_STREAM_END) return size < n ? size : -1;
    if (result == Z_OK || result == Z_BUF_ERROR) return -1;
    EndDeflater();
    Fail(msg::CannotCompress);
  }

  // The data of the zlib stream in the first n bytes of in, in out; the stream must end within
  // those bytes and its data fit in out. Returns the data's length.
  int64_t Inflate(int64_t n) {
    if (!inflaterReady) {
      inflater = z_stream{};
      if (inflateInit2(&inflater, kWindowBits) != Z_OK) Fail(msg::CannotUncompress);
      inflaterReady = true;
    } else if (inflateReset(&inflater) != Z_OK) {
      EndInflater();
      Fail(msg::CannotUncompress);
    }
    inflater.next_in = in.data();
    inflater.avail_in = uInt(n);
    inflater.next_out = out.data();
    inflater.avail_out = uInt(kChunkSize);
    const int result = inflate(&inflater, Z_FINISH);
    if (result != Z_STREAM_END) {
      EndInflater();
      Fail(msg::CannotUncompress);
    }
    return int64_t(inflater.total_out);
  }

  void EndDeflater() {
    if (deflaterReady) deflateEnd(&deflater);
    deflaterReady = false;
  }
  void EndInflater() {
    if (inflaterReady) inflateEnd(&inflater);
    inflaterReady = false;
  }

  z_stream deflater{};
  bool deflaterReady = false;
  int deflaterLevel = 0;
  z_stream inflater{};
  bool inflaterReady = false;
  std::vector<uint8_t> in = std::vector<uint8_t>(kChunkSize);
  std::vector<uint8_t> out = std::vector<uint8_t>(kChunkSize);
};

TCompAlgo_Zip::TCompAlgo_Zip() = default;
TCompAlgo_Zip::~TCompAlgo_Zip() = default;

TCompAlgo_Zip::TZlib& TCompAlgo_Zip::Zlib() {
  if (!zlib_) zlib_ = std::make_unique<TZlib>();
  return *zlib_;
}

void TCompAlgo_Zip::SetLevel(int level) { level_ = std::clamp(level, 0, int(kZlibLevels.size()) - 1); }

void TCompAlgo_Zip::EncodeStream(TStream& source, TStream& dest, int64_t count) {
  if (count < 0) count = source.Size();
  TZlib& zlib = Zlib();
  CodeInto(source, dest, OnEncodeProgress, [&](TStream& out) {
    int64_t read = 0;
    while (read < count) {
      Report(OnEncodeProgress, count, read);
      const int64_t n = source.Read(zlib.in.data(), std::min(kChunkSize, count - read));
      if (n <= 0) break;
      const int64_t size = zlib.Deflate(n, kZlibLevels[size_t(level_)]);
      uint8_t length[kLengthSize];
      PutInt32(length, int32_t(size >= 0 ? size : -n));
      out.Write(length, kLengthSize);
      out.Write(size >= 0 ? zlib.out.data() : zlib.in.data(), size >= 0 ? size : n);
      read += n;
    }
    Report(OnEncodeProgress, count, count);
  });
}

void TCompAlgo_Zip::DecodeStream(TStream& source, TStream& dest, int64_t count) {
  if (count < 0) count = source.Size();
  TZlib& zlib = Zlib();
  CodeInto(source, dest, OnDecodeProgress, [&](TStream& out) {
    int64_t consumed = 0;
    while (consumed < count) {
      Report(OnDecodeProgress, count, consumed);
      // A chunk must lie whole within the count and stand for at most one chunk of data.
      uint8_t prefix[kLengthSize];
      const int64_t rest = count - consumed - kLengthSize;
      if (rest < 0 || source.Read(prefix, kLengthSize) != kLengthSize) Fail(msg::CannotUncompress);
      const int64_t length = GetInt32(prefix);
      const int64_t size = length < 0 ? -length : length;
      if (length == 0 || size > kChunkSize || size > rest || source.Read(zlib.in.data(), size) != size)
        Fail(msg::CannotUncompress);
      if (length > 0)
        out.Write(zlib.out.data(), zlib.Inflate(size));
      else
        out.Write(zlib.in.data(), size);
      consumed += kLengthSize + size;
    }
    Report(OnDecodeProgress, count, count);
  });
}

}  // namespace kivo
