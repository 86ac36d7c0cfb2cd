// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/hash.h"

#include <algorithm>
#include <bit>

#include <cryptopp/misc.h>

namespace kivo {
namespace {

constexpr std::array<uint32_t, 5> kShaInitialState = {
    0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
constexpr std::array<uint32_t, 4> kShaRoundConstants = {
    0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
constexpr int kShaRounds = 80;
constexpr int kShaRoundsPerStage = 20;
constexpr int kShaBlockWords = 16;
constexpr uint8_t kShaPadMarker = 0x80;
constexpr size_t kShaLengthFieldSize = 8;
constexpr int kBitsPerByte = 8;

constexpr char kTextAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kTextGroupSize = 3;
constexpr int kTextBitsPerChar = 6;
constexpr uint32_t kTextCharMask = 63u;

uint32_t LoadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
         (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void StoreBigEndian32(uint32_t value, uint8_t* p) {
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

// The boolean function of SHA round t, chosen by its stage of 20 rounds.
uint32_t ShaRoundFunction(int t, uint32_t b, uint32_t c, uint32_t d) {
  // For t from 0 to 79 the quotient runs from 0 to 3; stages 1 and 3 share the default branch and
  // differ only in their round constant.
  switch (t / kShaRoundsPerStage) {
    case 0:
      return (b & c) | (~b & d);
    case 2:
      return (b & c) | (b & d) | (c & d);
    default:
      return b ^ c ^ d;
  }
}

// One group of up to three bytes, zero-filled, placed in the top 24 bits.
uint32_t TextGroupValue(const uint8_t* bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < kTextGroupSize; ++i) {
    const uint32_t byte = i < count ? bytes[i] : 0u;
    value |= byte << (24 - kBitsPerByte * static_cast<int>(i));
  }
  return value;
}

// Rotating left by six brings the top six bits down to the index position, and clearing them
// afterwards lets the loop end, as a rotation alone loses no bits. The single byte 0x04 arrives as
// 0x04000000, rotates to 1, gives "B" and leaves zero, so no second character follows. Leading
// zero bits still count: bytes 0, 0, 1 give "AAAB".
void AppendTextGroup(uint32_t value, std::string& out) {
  while (value != 0) {
    value = std::rotl(value, kTextBitsPerChar);
    out += kTextAlphabet[value & kTextCharMask];
    value &= ~kTextCharMask;
  }
}

}  // namespace

THash::~THash() = default;

std::string THash::DigestText() const {
  std::vector<uint8_t> key = DigestKey();
  // The qualifier is needed because the member function of the same name hides the free one.
  std::string text = kivo::DigestText(key.data(), key.size());
  CryptoPP::SecureWipeBuffer(key.data(), key.size());
  return text;
}

// ---- SHA-0 ----

THash_SHA::THash_SHA() { Init(); }

THash_SHA::~THash_SHA() { Wipe(); }

std::unique_ptr<THash> THash_SHA::Create() {
  return std::make_unique<THash_SHA>();
}

void THash_SHA::Wipe() {
  // SecureWipeBuffer counts elements, not bytes, so size() is right for the 32-bit words too.
  CryptoPP::SecureWipeBuffer(state_.data(), state_.size());
  CryptoPP::SecureWipeBuffer(buffer_.data(), buffer_.size());
  CryptoPP::SecureWipeBuffer(digest_.data(), digest_.size());
  buffered_ = 0;
  total_bytes_ = 0;
}

void THash_SHA::Init() {
  // Wiping has to come first, since it also zeroes the state loaded next.
  Wipe();
  state_ = kShaInitialState;
}

// Between calls buffered_ stays below 64, so there is always room for at least one byte. With 10
// bytes waiting, a call with 100 takes 54, compresses the block, and keeps the remaining 46.
void THash_SHA::Calc(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  total_bytes_ += length;
  while (length > 0) {
    const size_t take = std::min(length, kBlockSize - buffered_);
    std::copy_n(bytes, take, buffer_.data() + buffered_);
    buffered_ += take;
    bytes += take;
    length -= take;
    if (buffered_ == kBlockSize) {
      CompressBlock(buffer_.data());
      buffered_ = 0;
    }
  }
}

void THash_SHA::CompressBlock(const uint8_t* block) {
  std::array<uint32_t, kShaRounds> w;
  for (int t = 0; t < kShaBlockWords; ++t) {
    w[t] = LoadBigEndian32(block + 4 * t);
  }
  // SHA-0 proper: unlike SHA-1 the expanded word is not rotated.
  for (int t = kShaBlockWords; t < kShaRounds; ++t) {
    w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
  }
  // These are copies: state_ must keep its old values until the rounds are over, when the results
  // are added to it.
  auto [a, b, c, d, e] = state_;
  for (int t = 0; t < kShaRounds; ++t) {
    // Unsigned sums wrap modulo 2^32, as the algorithm requires.
    const uint32_t temp = std::rotl(a, 5) + ShaRoundFunction(t, b, c, d) + e +
                          kShaRoundConstants[t / kShaRoundsPerStage] + w[t];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = temp;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  // The schedule holds the message words, which may be a password.
  CryptoPP::SecureWipeBuffer(w.data(), w.size());
}

void THash_SHA::PadAndCompress() {
  // The length covers the message alone, without marker or fill, and is stored in bits, high word
  // first.
  const uint64_t total_bits = total_bytes_ * kBitsPerByte;
  // The marker always fits, because Calc never leaves a full buffer. A 55-byte message then fills
  // 56 bytes and still finishes in one block; a 56-byte one needs a second.
  buffer_[buffered_++] = kShaPadMarker;
  // No room left for the length field: it goes into one more block.
  if (buffered_ > kBlockSize - kShaLengthFieldSize) {
    std::fill(buffer_.begin() + buffered_, buffer_.end(), 0);
    CompressBlock(buffer_.data());
    buffered_ = 0;
  }
  std::fill(buffer_.begin() + buffered_, buffer_.end(), 0);
  StoreBigEndian32(static_cast<uint32_t>(total_bits >> 32),
                   buffer_.data() + kBlockSize - kShaLengthFieldSize);
  StoreBigEndian32(static_cast<uint32_t>(total_bits),
                   buffer_.data() + kBlockSize - kShaLengthFieldSize / 2);
  CompressBlock(buffer_.data());
}

// The state is wiped once the digest is written out, so Init must run before another message is
// hashed.
void THash_SHA::Done() {
  PadAndCompress();
  for (size_t i = 0; i < kStateWords; ++i) {
    StoreBigEndian32(state_[i], digest_.data() + 4 * i);
  }
  CryptoPP::SecureWipeBuffer(buffer_.data(), buffer_.size());
  CryptoPP::SecureWipeBuffer(state_.data(), state_.size());
  buffered_ = 0;
}

std::vector<uint8_t> THash_SHA::DigestKey() const {
  return {digest_.begin(), digest_.end()};
}

size_t THash_SHA::DigestKeySize() const { return kDigestSize; }

uint8_t* THash_SHA::DigestBuffer() { return digest_.data(); }

// ---- CRC-32 ----

THash_CRC32::THash_CRC32() { Init(); }

std::unique_ptr<THash> THash_CRC32::Create() {
  return std::make_unique<THash_CRC32>();
}

void THash_CRC32::Init() {
  crc_.Restart();
  digest_.fill(0);
}

void THash_CRC32::Calc(const void* data, size_t length) {
  crc_.Update(static_cast<const CryptoPP::byte*>(data), length);
}

// Crypto++ emits the finished CRC least significant byte first on every
// platform, which is the byte order DigestKey promises.
void THash_CRC32::Done() { crc_.Final(digest_.data()); }

std::vector<uint8_t> THash_CRC32::DigestKey() const {
  return {digest_.begin(), digest_.end()};
}

size_t THash_CRC32::DigestKeySize() const { return kDigestSize; }

// Assembling the value by shifts gives the same number on any host byte order: bytes 26 39 F4 CB
// (hex) become 0xCBF43926.
uint32_t THash_CRC32::Value() const {
  uint32_t value = 0;
  for (size_t i = 0; i < kDigestSize; ++i) {
    value |= uint32_t{digest_[i]} << (kBitsPerByte * i);
  }
  return value;
}

uint32_t Crc32(const void* data, size_t length) {
  // The constructor has already called Init.
  THash_CRC32 hash;
  hash.Calc(data, length);
  hash.Done();
  return hash.Value();
}

// ---- Text form and convenience ----

std::string DigestText(const uint8_t* bytes, size_t length) {
  std::string text;
  for (size_t pos = 0; pos < length; pos += kTextGroupSize) {
    const size_t count = std::min(kTextGroupSize, length - pos);
    AppendTextGroup(TextGroupValue(bytes + pos, count), text);
  }
  // The ending depends on the length alone, even where zero bits shortened the text: four zero
  // bytes give just "==", and an empty digest gives an empty string.
  switch (length % kTextGroupSize) {
    case 1:
      text += "==";
      break;
    case 2:
      text += "=";
      break;
    default:
      break;
  }
  return text;
}

std::string CalcString(THashClass hashClass, std::string_view text) {
  std::unique_ptr<THash> hash = hashClass();
  hash->Init();
  hash->Calc(text.data(), text.size());
  hash->Done();
  return hash->DigestText();
}

}  // namespace kivo
