#include "zip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "errors.h"
#include "format.h"

namespace kivo {

namespace {

constexpr std::array<int, 4> kZlibLevels = {9, Z_DEFAULT_COMPRESSION, 5, 1};
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

[[noreturn]] void Fail(std::string_view message) { throw EDatabaseError(std::string(message)); }

// One complete zlib stream of the n input bytes in out (kChunkSize bytes), or -1 when that would
// not be shorter than the input or does not fit, so the chunk is better stored as it is.
int64_t Deflate(const uint8_t* in, int64_t n, uint8_t* out, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    Fail(msg::CannotCompress);
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = uInt(n);
  z.next_out = out;
  z.avail_out = uInt(TCompAlgo_Zip::kChunkSize);
  const int result = deflate(&z, Z_FINISH);
  const int64_t size = int64_t(z.total_out);
  deflateEnd(&z);
  if (result == Z_STREAM_END) return size < n ? size : -1;
  if (result == Z_OK || result == Z_BUF_ERROR) return -1;
  Fail(msg::CannotCompress);
}

// The data of one zlib stream of n bytes, which must end within the stream and fit in out
// (kChunkSize bytes); returns its length.
int64_t Inflate(const uint8_t* in, int64_t n, uint8_t* out) {
  z_stream z{};
  if (inflateInit2(&z, kWindowBits) != Z_OK) Fail(msg::CannotUncompress);
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = uInt(n);
  z.next_out = out;
  z.avail_out = uInt(TCompAlgo_Zip::kChunkSize);
  const int result = inflate(&z, Z_FINISH);
  const int64_t size = int64_t(z.total_out);
  inflateEnd(&z);
  if (result != Z_STREAM_END) Fail(msg::CannotUncompress);
  return size;
}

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

void TCompAlgo_Zip::SetLevel(int level) { level_ = std::clamp(level, 0, int(kZlibLevels.size()) - 1); }

void TCompAlgo_Zip::EncodeStream(TStream& source, TStream& dest, int64_t count) {
  if (count < 0) count = source.Size();
  CodeInto(source, dest, OnEncodeProgress, [&](TStream& out) {
    std::vector<uint8_t> plain(kChunkSize), packed(kChunkSize);
    int64_t read = 0;
    while (read < count) {
      Report(OnEncodeProgress, count, read);
      const int64_t n = source.Read(plain.data(), std::min(kChunkSize, count - read));
      if (n <= 0) break;
      const int64_t size = Deflate(plain.data(), n, packed.data(), kZlibLevels[size_t(level_)]);
      uint8_t length[kLengthSize];
      PutInt32(length, int32_t(size >= 0 ? size : -n));
      out.Write(length, kLengthSize);
      out.Write(size >= 0 ? packed.data() : plain.data(), size >= 0 ? size : n);
      read += n;
    }
    Report(OnEncodeProgress, count, count);
  });
}

void TCompAlgo_Zip::DecodeStream(TStream& source, TStream& dest, int64_t count) {
  if (count < 0) count = source.Size();
  CodeInto(source, dest, OnDecodeProgress, [&](TStream& out) {
    std::vector<uint8_t> stored(kChunkSize), plain(kChunkSize);
    int64_t consumed = 0;
    while (consumed < count) {
      Report(OnDecodeProgress, count, consumed);
      // A chunk must lie whole within the count and stand for at most one chunk of data.
      uint8_t prefix[kLengthSize];
      const int64_t rest = count - consumed - kLengthSize;
      if (rest < 0 || source.Read(prefix, kLengthSize) != kLengthSize) Fail(msg::CannotUncompress);
      const int64_t length = GetInt32(prefix);
      const int64_t size = length < 0 ? -length : length;
      if (length == 0 || size > kChunkSize || size > rest || source.Read(stored.data(), size) != size)
        Fail(msg::CannotUncompress);
      if (length > 0)
        out.Write(plain.data(), Inflate(stored.data(), size, plain.data()));
      else
        out.Write(stored.data(), size);
      consumed += kLengthSize + size;
    }
    Report(OnDecodeProgress, count, count);
  });
}

}  // namespace kivo
