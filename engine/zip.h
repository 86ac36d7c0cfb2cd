// SPDX-License-Identifier: GPL-3.0-or-later
// The compression plug-in "ZIP": a blob value is stored as a run of chunks, each of at most
// 65,536 bytes of data: a 4-byte little-endian signed length, then a zlib stream of that many bytes
// when the length is positive, or the data itself, unchanged, when it is negative.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/dataprocess.h"
#include "engine/errors.h"

namespace kivo {

namespace msg {
inline constexpr std::string_view CannotCompress = KIVO_TEXT("KivoDB", "Cannot Compress.");
inline constexpr std::string_view CannotUncompress = KIVO_TEXT("KivoDB", "Cannot Uncompress.");
}  // namespace msg

class TCompAlgo_Zip : public TCompressAlgo {
 public:
  TCompAlgo_Zip();
  ~TCompAlgo_Zip() override;
  TCompAlgo_Zip(const TCompAlgo_Zip&) = delete;
  TCompAlgo_Zip& operator=(const TCompAlgo_Zip&) = delete;

  static constexpr int64_t kChunkSize = 65536;
  static constexpr int kLengthSize = 4;

  static std::unique_ptr<TCompressAlgo> Create() { return std::make_unique<TCompAlgo_Zip>(); }

  // Codes count bytes of source from its start (the whole source when count is negative); a dest
  // other than source is emptied first, and source itself is replaced only when all went well.
  // A damaged stored form raises "Cannot Uncompress." and never reads past a chunk's buffer.
  void EncodeStream(TStream& source, TStream& dest, int64_t count) override;
  void DecodeStream(TStream& source, TStream& dest, int64_t count) override;

  // 0 is the smallest output (zlib level 9), 1 zlib's default, 2 level 5, 3 the fastest (level 1).
  void SetLevel(int level) override;
  int GetLevel() const override { return level_; }

 private:
  // The zlib streams and the two chunk buffers, made on first use and kept, since a plug-in codes
  // one value after another and making them afresh each time costs more than the coding.
  struct TZlib;
  TZlib& Zlib();

  int level_ = 1;
  std::unique_ptr<TZlib> zlib_;
};

}  // namespace kivo
