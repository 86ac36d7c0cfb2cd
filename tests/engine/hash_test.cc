// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the digests: SHA against known answers and block boundaries, and the digest text.
#include "engine/hash.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Digest objects are driven through Init, one or more Calc calls and Done, and what they then hold
// is compared with fixed answers. Byte digests are turned into hex so that expected values read as
// plain literals, while the digest text is tested first by itself and last through CalcString,
// which joins hashing and encoding. Splitting a message over several Calc calls must not change
// the result, and a new Init must leave nothing of the message before it.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : bytes) {
    // The high four bits come first, so 0xC2 becomes "c2".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

std::string ShaHex(std::string_view message) {
  THash_SHA hash;
  hash.Init();
  hash.Calc(message.data(), message.size());
  hash.Done();
  return Hex(hash.DigestKey());
}

// ---- DigestText ----

struct TextCase {
  std::vector<uint8_t> bytes;
  std::string text;
};

TEST(DigestTextTest, EncodesGroupsAndDropsTrailingZeroBits) {
  // Three bytes make four characters of six bits. {0x00, 0x10, 0x00} splits into 0, 1, 0, 0, and
  // dropping the zeros at the end leaves "AB". Four zero bytes lose all their digits but keep the
  // "==" of the incomplete last group. Different inputs can therefore share a text, as the first
  // two cases do.
  const std::vector<TextCase> cases = {
      {{}, ""},
      {{0x00, 0x00, 0x00}, ""},
      {{0x00, 0x00, 0x00, 0x00}, "=="},
      {{0x41}, "QQ=="},
      {{0x41, 0x42}, "QUI="},
      {Bytes("abc"), "YWJj"},
      {{0xff, 0xff, 0xff}, "////"},
      // Leading zero bits of a group are written, trailing ones are not.
      {{0x00, 0x10, 0x00}, "AB"},
      {{0x00, 0x00, 0x01}, "AAAB"},
      // An all-zero group in the middle vanishes from the text.
      {{0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41}, "QQQQ=="},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DigestText(c.bytes.data(), c.bytes.size()), c.text)
        << "bytes " << Hex(c.bytes);
  }
}

// ---- SHA-0 ----

TEST(ShaTest, KnownAnswers) {
  // These are SHA-0 values; SHA-1 gives other digests for the same messages.
  EXPECT_EQ(ShaHex(""), "f96cea198ad1dd5617ac084a3d92c6107708c0ef");
  EXPECT_EQ(ShaHex("abc"), "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880");
  EXPECT_EQ(ShaHex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "d2516ee1acfa5baf33dfc1c471e438449ef134c8");
}

// Lengths around the block size, where the padding either fits in the last
// block or spills into one more.
TEST(ShaTest, PaddingAtBlockBoundaries) {
  // Padding adds one marker byte and an eight-byte length. 55 + 9 = 64 still fills one block,
  // while 56 + 9 = 65 needs a second; 119 and 120 repeat this one block later.
  const std::vector<std::pair<size_t, std::string>> cases = {
      {55, "0ff59f7cb9afc10d7abcdc9ab8c00e0e7b02034f"},
      {56, "f826f1db56ddb270e25f21a7a40c4163b51c47ff"},
      {63, "61191abbfdb5d1c77bceae556de82b39bfbfcb9a"},
      {64, "6381391134b901db7a5a03699339bca31c409dde"},
      {65, "b15055fc266b84dbb9f453a96d136bf3376cddeb"},
      {119, "86683a324cedc63bef20d6425cb1680e4054cf57"},
      {120, "451fa4e832121c06da75b5a4d4bcf705a1deec9c"},
  };
  for (const auto& [length, digest] : cases) {
    EXPECT_EQ(ShaHex(std::string(length, 'a')), digest) << "length " << length;
  }
}

TEST(ShaTest, UnevenPiecesGiveTheSameDigestAsOneCall) {
  constexpr char kMillionAsDigest[] = "3232affa48628a26653b5aaa44541fd90d690603";
  const std::string message(1000000, 'a');
  // 1 + 63 completes a block, 64 is a whole one, and 65 leaves a byte over for the next call. A
  // round is 1193 bytes, 41 past a block boundary, so later rounds start at other offsets.
  const std::array<size_t, 5> piece_sizes = {1, 63, 64, 65, 1000};

  THash_SHA hash;
  hash.Init();
  size_t pos = 0;
  for (size_t i = 0; pos < message.size(); ++i) {
    // The last piece is cut to what remains: here 73 bytes instead of 1000.
    const size_t take =
        std::min(piece_sizes[i % piece_sizes.size()], message.size() - pos);
    hash.Calc(message.data() + pos, take);
    pos += take;
  }
  hash.Done();

  EXPECT_EQ(Hex(hash.DigestKey()), kMillionAsDigest);
  EXPECT_EQ(ShaHex(message), kMillionAsDigest);
}

TEST(ShaTest, InitStartsAFreshMessageAndClearsTheDigest) {
  THash_SHA hash;
  hash.Init();
  hash.Calc("abc", 3);
  hash.Done();

  hash.Init();
  EXPECT_EQ(hash.DigestKey(), std::vector<uint8_t>(THash_SHA::kDigestSize, 0));

  hash.Calc("ab", 2);  // leaves a partial block behind
  // The two buffered bytes and their count must both go, or the result would differ from the empty
  // message's digest below.
  hash.Init();
  hash.Done();
  EXPECT_EQ(Hex(hash.DigestKey()), "f96cea198ad1dd5617ac084a3d92c6107708c0ef");
}

TEST(ShaTest, DigestBufferIsTheDigestItself) {
  THash_SHA hash;
  hash.Init();
  hash.Calc("abc", 3);
  hash.Done();

  uint8_t* buffer = hash.DigestBuffer();
  // The size must hold before the buffer is read as a range of that length.
  ASSERT_EQ(hash.DigestKeySize(), THash_SHA::kDigestSize);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + THash_SHA::kDigestSize),
            hash.DigestKey());

  // Overwriting it in place is how callers destroy the digest.
  std::fill_n(buffer, THash_SHA::kDigestSize, 0xA5);
  EXPECT_EQ(hash.DigestKey(),
            std::vector<uint8_t>(THash_SHA::kDigestSize, 0xA5));
}

// ---- CRC-32 ----

TEST(Crc32Test, KnownAnswersThroughEveryEntryPoint) {
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"", 0x00000000u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},
  };
  for (const auto& [message, crc] : cases) {
    EXPECT_EQ(Crc32(message.data(), message.size()), crc) << message;

    THash_CRC32 hash;
    hash.Init();
    // For the empty message this loop makes no Calc call, so Init and Done alone must give 0.
    for (char c : message) hash.Calc(&c, 1);
    hash.Done();
    EXPECT_EQ(hash.Value(), crc) << message;
  }
}

TEST(Crc32Test, DigestKeyIsValueLeastSignificantByteFirst) {
  THash_CRC32 hash;
  hash.Init();
  hash.Calc("abc", 3);
  hash.Done();
  ASSERT_EQ(hash.Value(), 0x352441C2u);
  EXPECT_EQ(hash.DigestKeySize(), THash_CRC32::kDigestSize);
  EXPECT_EQ(hash.DigestKey(), (std::vector<uint8_t>{0xC2, 0x41, 0x24, 0x35}));
}

TEST(Crc32Test, InitStartsAFreshChecksum) {
  THash_CRC32 hash;
  // Fed before any Init, these bytes must not reach the checksum of "abc".
  hash.Calc("xyz", 3);
  hash.Init();
  hash.Calc("abc", 3);
  hash.Done();
  EXPECT_EQ(hash.Value(), 0x352441C2u);
}

// ---- CalcString ----

TEST(CalcStringTest, DigestTextOfTheChosenHash) {
  struct Case {
    THashClass hash_class;
    std::string_view message;
    std::string text;
  };
  // The CRC bytes C2 41 24 35 encode as "wkEk" for the first three and "NQ==" for the last.
  const std::vector<Case> cases = {
      {THash_SHA::Create, "", "+WzqGYrR3VYXrAhKPZLGEHcIwO8="},
      {THash_SHA::Create, "abc", "AWS4qRTNKl50xPf/CCxNl/Ht+I="},
      {THash_CRC32::Create, "abc", "wkEkNQ=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcString(c.hash_class, c.message), c.text)
        << "message \"" << c.message << "\"";
  }
}

}  // namespace
}  // namespace kivo
