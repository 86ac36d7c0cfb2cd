// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the ZIP compression of blobs: chunking, every level, progress and damaged chunks.
#include "engine/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "engine/format.h"
#include "tests/engine/test_util.h"

namespace kivo {
namespace {

// The fixed seed makes the bytes the same on each run. Each number from the generator is cut to
// its low eight bits, so all byte values occur and zlib finds nothing to shrink, which is how the
// tests get raw chunks.
std::string RandomText(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (auto& b : bytes) b = char(random());
  return bytes;
}

// Source and destination are the same stream here, so each call also covers encoding in place.
std::string Encode(const std::string& plain) {
  TCompAlgo_Zip zip;
  TMemoryStream stream;
  stream.Assign(plain);
  zip.EncodeStream(stream, stream, stream.Size());
  return std::string(stream.View());
}

std::string Decode(const std::string& stored) {
  TCompAlgo_Zip zip;
  TMemoryStream source, dest;
  source.Assign(stored);
  zip.DecodeStream(source, dest, source.Size());
  return std::string(dest.View());
}

// The chunks of a stored form: each length prefix and the bytes after it.
std::vector<std::pair<int32_t, std::string>> Chunks(const std::string& stored) {
  std::vector<std::pair<int32_t, std::string>> chunks;
  // A negative length marks raw bytes, a positive one a zlib stream. The loop stops when fewer
  // than four bytes are left and does not report a cut chunk, so it suits well-formed output only.
  for (size_t at = 0; at + 4 <= stored.size();) {
    const int32_t length = GetInt32(reinterpret_cast<const uint8_t*>(stored.data() + at));
    // Widening before the negation matters for INT32_MIN, whose positive value does not fit in 32
    // bits.
    const size_t size = size_t(length < 0 ? -int64_t(length) : length);
    chunks.emplace_back(length, stored.substr(at + 4, size));
    at += 4 + size;
  }
  return chunks;
}

// The caller passes the largest size it expects. zlib sets the length to what it really wrote, so
// a shorter result is cut to fit and shows up in the comparison.
std::string Uncompress(const std::string& zlibStream, size_t size) {
  std::string out(size, '\0');
  uLongf length = uLongf(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(zlibStream.data()),
                       uLong(zlibStream.size())),
            Z_OK);
  out.resize(length);
  return out;
}

std::string Prefix(int32_t length) {
  std::string bytes(4, '\0');
  PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), length);
  return bytes;
}

TEST(ZipChunks, ChunkingFollowsTheData) {
  struct TCase {
    std::string name, plain;
    std::vector<int32_t> lengths;  // 0: any positive length
  };
  const std::string text = "a line of a quotation, said more than once. ";
  std::string repeated;
  while (repeated.size() < 200000) repeated += text;
  // A chunk covers up to 65536 plain bytes: 70000 random bytes give 65536 and 4464, both raw and
  // so negative. The repeated line has 44 characters and ends at 200024 bytes, which makes three
  // full chunks and one of 3416.
  const std::vector<TCase> cases = {
      {"empty", "", {}},
      {"one byte", "x", {-1}},
      {"one repeated byte", std::string(65536, 'q'), {0}},
      {"random", RandomText(70000, 1), {-65536, -4464}},
      {"text over chunks", repeated, {0, 0, 0, 0}},
      {"text then noise", std::string(65536, 'q') + RandomText(100, 2), {0, -100}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stored = Encode(c.plain);
    const auto chunks = Chunks(stored);
    // This has to stop the test on a mismatch, because the loop below indexes the expected lengths
    // by chunk number.
    ASSERT_EQ(chunks.size(), c.lengths.size());
    size_t at = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      const auto& [length, bytes] = chunks[i];
      const size_t n = std::min<size_t>(65536, c.plain.size() - at);
      if (c.lengths[i] == 0) {
        EXPECT_GT(length, 0);
        EXPECT_EQ(Uncompress(bytes, n), c.plain.substr(at, n));  // a zlib stream of the chunk
      } else {
        EXPECT_EQ(length, c.lengths[i]);
        EXPECT_EQ(bytes, c.plain.substr(at, n));  // raw
      }
      at += n;
    }
    EXPECT_EQ(Decode(stored), c.plain);
  }
}

TEST(ZipChunks, SeparateDestIsReplacedAndProgressIsReported) {
  TCompAlgo_Zip zip;
  const std::string plain = RandomText(70000, 3);
  TMemoryStream source, dest;
  source.Assign(plain);
  // The old content is longer than the 70008 bytes of the result (70000 raw and two prefixes), so
  // a tail left behind would show.
  dest.Assign(std::string(200000, 'z'));
  std::vector<int> percents;
  zip.OnEncodeProgress = [&](int percent) { percents.push_back(percent); };
  zip.EncodeStream(source, dest, -1);
  EXPECT_EQ(std::string(dest.View()), Encode(plain));
  EXPECT_EQ(std::string(source.View()), plain);
  // After the first chunk 65536 of 70000 bytes are done, 93.6 percent, reported as 94. The closing
  // 0 follows the 100.
  EXPECT_EQ(percents, (std::vector<int>{0, 94, 100, 0}));

  percents.clear();
  zip.OnDecodeProgress = [&](int percent) { percents.push_back(percent); };
  TMemoryStream back;
  zip.DecodeStream(dest, back, dest.Size());
  EXPECT_EQ(std::string(back.View()), plain);
  EXPECT_EQ(percents, (std::vector<int>{0, 94, 100, 0}));
}

TEST(ZipChunks, EveryLevelRoundTrips) {
  std::string plain;
  // The numbers repeat after 1000 entries, or 3890 characters, which is within zlib's window, so
  // even the lowest level can get below half the size.
  for (int i = 0; i < 5000; ++i) plain += std::to_string(i * 7919 % 1000) + ",";
  for (int level = -1; level <= 4; ++level) {
    TCompAlgo_Zip zip;
    zip.SetLevel(level);
    // The loop goes one step beyond each end: -1 becomes 0 and 4 becomes 3.
    EXPECT_EQ(zip.GetLevel(), std::clamp(level, 0, 3));
    TMemoryStream stream;
    stream.Assign(plain);
    zip.EncodeStream(stream, stream, stream.Size());
    EXPECT_LT(stream.Size(), int64_t(plain.size()) / 2) << level;
    zip.DecodeStream(stream, stream, stream.Size());
    EXPECT_EQ(std::string(stream.View()), plain) << level;
  }
}

// A damaged stored form is refused without reading past a chunk, and leaves the stream as it was.
TEST(ZipChunks, DamagedChunksAreRefused) {
  std::string bomb(200000, '\0');  // one zlib stream whose data would overflow the output area
  uLongf bombSize = compressBound(uLong(bomb.size()));
  std::string bombStream(bombSize, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(bombStream.data()), &bombSize, reinterpret_cast<const Bytef*>(bomb.data()),
                     uLong(bomb.size())),
            Z_OK);
  // compressBound gave only an upper limit. compress then stored the real size, and the prefix
  // made from this string must match it.
  bombStream.resize(bombSize);
  const std::string good = Encode(std::string(1000, 'a'));
  struct TCase {
    std::string name, stored;
  };
  // Most cases break one rule each. In the stream cut inside, the prefix agrees with the shortened
  // data, so only zlib can notice. In the last case the first chunk decodes well before the second
  // fails, and the stream must still keep its stored form.
  const std::vector<TCase> cases = {
      {"length cut short", good.substr(0, 3)},
      {"data cut short", good.substr(0, good.size() - 1)},
      {"positive length over the output area", Prefix(70000) + std::string(70000, 'x')},
      {"negative length over the output area", Prefix(-70000) + std::string(70000, 'x')},
      {"negative length beyond the data", Prefix(-100) + std::string(10, 'x')},
      {"positive length beyond the data", Prefix(100) + std::string(10, 'x')},
      {"most negative length", Prefix(INT32_MIN) + std::string(10, 'x')},
      {"zero length", Prefix(0)},
      {"not a zlib stream", Prefix(10) + std::string(10, 'x')},
      {"zlib stream cut inside", Prefix(int32_t(good.size() - 5)) + good.substr(4, good.size() - 5)},
      {"data larger than a chunk", Prefix(int32_t(bombStream.size())) + bombStream},
      {"good chunk, then damage", good + Prefix(-5)},
  };
  TCompAlgo_Zip zip;  // one plug-in for all, as a cursor has
  int lastPercent = -1;
  zip.OnDecodeProgress = [&](int percent) { lastPercent = percent; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No percentage is -1, so the 0 expected below must come from this decoding and not from the
    // case before.
    lastPercent = -1;
    TMemoryStream stream;
    stream.Assign(c.stored);
    EXPECT_EQ(test::ErrorOf([&] { zip.DecodeStream(stream, stream, stream.Size()); }), "Cannot Uncompress.");
    EXPECT_EQ(std::string(stream.View()), c.stored);
    EXPECT_EQ(lastPercent, 0);
  }
  // The same plug-in must still decode good data after all the failures.
  TMemoryStream stream;
  stream.Assign(good);
  zip.DecodeStream(stream, stream, stream.Size());
  EXPECT_EQ(std::string(stream.View()), std::string(1000, 'a'));
}

}  // namespace
}  // namespace kivo
