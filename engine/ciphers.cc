// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ciphers.h"

#include <algorithm>
#include <cstring>

#include <cryptopp/misc.h>
#include <cryptopp/secblock.h>

#include "engine/hash.h"

namespace kivo {

namespace {

constexpr uint8_t kVectorFill = 0xFF;
constexpr int kPasswordKeyLength = int(THash_SHA::kDigestSize);

// A key of exactly size bytes: the given bytes, then zeros.
CryptoPP::SecByteBlock ZeroPaddedKey(const uint8_t* key, size_t length, size_t size) {
  CryptoPP::SecByteBlock padded(size);
  std::memset(padded.data(), 0, size);
  if (length > 0) std::memcpy(padded.data(), key, std::min(length, size));
  return padded;
}

}  // namespace

// ---- TEncrypt ----

TEncrypt::TEncrypt(const char* className, int blockSize, int keySize)
    : className_(className), blockSize_(blockSize), keySize_(keySize) {
  WipeState();
}

// The key schedule is wiped by the Crypto++ objects that hold it, as they are destroyed.
TEncrypt::~TEncrypt() { WipeState(); }

void TEncrypt::WipeState() {
  CryptoPP::SecureWipeBuffer(buffer_.data(), buffer_.size());
  CryptoPP::SecureWipeBuffer(vector_.data(), vector_.size());
  CryptoPP::SecureWipeBuffer(feedback_.data(), feedback_.size());
  vector_.fill(kVectorFill);
  feedback_.fill(kVectorFill);
}

void TEncrypt::Protect() {
  initialized_ = false;
  WipeKey();
  WipeState();
}

void TEncrypt::SetMode(int mode) {
  if (mode < 0 || mode >= kCipherModeCount)
    throw EEncryptException(FormatMessage("%s does not know cipher mode %s", {className_, std::to_string(mode)}),
                            kEncryptErrorInvalidMode);
  mode_ = mode;
}

void TEncrypt::Init(const uint8_t* key, int length, const uint8_t* vector) {
  Protect();
  ScheduleKey(key, size_t(std::clamp(length, 0, keySize_)));
  if (vector)
    std::memcpy(vector_.data(), vector, size_t(blockSize_));
  else
    EncryptBlock(vector_.data());
  feedback_ = vector_;
  initialized_ = true;
}

void TEncrypt::InitKey(std::string_view password, const uint8_t* vector) {
  THash_SHA hash;  // wipes the digest when it goes
  hash.Init();
  hash.Calc(password.data(), password.size());
  hash.Done();
  Init(hash.DigestBuffer(), std::min(keySize_, kPasswordKeyLength), vector);
}

void TEncrypt::Done() { feedback_ = vector_; }

void TEncrypt::CheckInitialized() const {
  if (!initialized_)
    throw EEncryptException(FormatMessage("%s is not initialized call Init() or InitKey() before.", {className_}),
                            kEncryptErrorNotInitialized);
}

void TEncrypt::EncodeBlock(uint8_t* block) {
  CheckInitialized();
  EncryptBlock(block);
}

void TEncrypt::DecodeBlock(uint8_t* block) {
  CheckInitialized();
  DecryptBlock(block);
}

void TEncrypt::EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) { Code(source, dest, length, true); }

void TEncrypt::DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) { Code(source, dest, length, false); }

void TEncrypt::Code(const uint8_t* source, uint8_t* dest, int64_t length, bool encode) {
  CheckInitialized();
  const size_t total = size_t(std::max<int64_t>(length, 0));
  const size_t block = size_t(blockSize_);
  size_t at = 0;
  if (mode_ == 2 || mode_ == 3) {
    for (; at < total; ++at) CodeByte(source[at], dest[at], encode);
  } else {
    for (; total - at >= block; at += block) CodeBlock(source + at, dest + at, encode);
    if (at < total) CodePartial(source + at, dest + at, total - at);
  }
  CryptoPP::SecureWipeBuffer(buffer_.data(), buffer_.size());
}

// One whole block of modes 0, 1 and 4; in and out may be the same block.
void TEncrypt::CodeBlock(const uint8_t* in, uint8_t* out, bool encode) {
  const size_t n = size_t(blockSize_);
  uint8_t* work = buffer_.data();
  uint8_t* f = feedback_.data();
  std::array<uint8_t, kMaxBlockSize> cipherText;
  if (mode_ == 4) {
    std::memcpy(work, in, n);
    encode ? EncryptBlock(work) : DecryptBlock(work);
    std::memcpy(out, work, n);
    return;
  }
  if (encode) {
    for (size_t i = 0; i < n; ++i) work[i] = in[i] ^ f[i];
    EncryptBlock(work);
    std::memcpy(cipherText.data(), work, n);
  } else {
    std::memcpy(cipherText.data(), in, n);
    std::memcpy(work, in, n);
    DecryptBlock(work);
    for (size_t i = 0; i < n; ++i) work[i] ^= f[i];
  }
  std::memcpy(out, work, n);
  // Mode 0 chains on the cipher text combined with the running value, mode 1 (CBC) on the cipher text.
  for (size_t i = 0; i < n; ++i) f[i] = mode_ == 0 ? uint8_t(cipherText[i] ^ f[i]) : cipherText[i];
  CryptoPP::SecureWipeBuffer(cipherText.data(), cipherText.size());
}

// The last r < B bytes, coded as a stream with the encryption of the running value, so the
// output is exactly as long as the input and the same call decodes it. Only mode 0 moves on.
void TEncrypt::CodePartial(const uint8_t* in, uint8_t* out, size_t length) {
  uint8_t* work = buffer_.data();
  std::memcpy(work, feedback_.data(), size_t(blockSize_));
  EncryptBlock(work);
  for (size_t i = 0; i < length; ++i) out[i] = in[i] ^ work[i];
  if (mode_ == 0)
    for (int i = 0; i < blockSize_; ++i) feedback_[size_t(i)] ^= work[i];
}

// Modes 2 (CFB) and 3 (OFB) with 8-bit feedback: one block encryption per byte.
void TEncrypt::CodeByte(uint8_t in, uint8_t& out, bool encode) {
  uint8_t* work = buffer_.data();
  std::memcpy(work, feedback_.data(), size_t(blockSize_));
  EncryptBlock(work);
  const uint8_t result = in ^ work[0];
  std::memmove(feedback_.data(), feedback_.data() + 1, size_t(blockSize_ - 1));
  feedback_[size_t(blockSize_ - 1)] = mode_ == 3 ? work[0] : (encode ? result : in);
  out = result;
}

// ---- the three ciphers ----

TEnc_Blowfish::TEnc_Blowfish() : TCryptoPPEncrypt("TEnc_Blowfish", 8, CryptoPP::Blowfish::MAX_KEYLENGTH) {}

// Blowfish takes its key bytes round and round, so a short key repeated to Crypto++'s least
// length schedules exactly as the short key itself.
void TEnc_Blowfish::ScheduleKey(const uint8_t* key, size_t length) {
  if (length == 0) throw EEncryptException("TEnc_Blowfish needs a key of at least one byte", kEncryptErrorInvalidKey);
  size_t size = length;
  while (size < CryptoPP::Blowfish::MIN_KEYLENGTH) size += length;
  CryptoPP::SecByteBlock repeated(size);
  for (size_t i = 0; i < size; ++i) repeated[i] = key[i % length];
  LoadKey(repeated.data(), size);
}

TEnc_Twofish::TEnc_Twofish() : TCryptoPPEncrypt("TEnc_Twofish", 16, CryptoPP::Twofish::MAX_KEYLENGTH) {}

void TEnc_Twofish::ScheduleKey(const uint8_t* key, size_t length) {
  const size_t size = length <= 16 ? 16 : length <= 24 ? 24 : 32;
  const CryptoPP::SecByteBlock padded = ZeroPaddedKey(key, length, size);
  LoadKey(padded.data(), size);
}

TEnc_Gost::TEnc_Gost() : TCryptoPPEncrypt("TEnc_Gost", 8, CryptoPP::GOST::KEYLENGTH) {}

void TEnc_Gost::ScheduleKey(const uint8_t* key, size_t length) {
  const CryptoPP::SecByteBlock padded = ZeroPaddedKey(key, length, CryptoPP::GOST::KEYLENGTH);
  LoadKey(padded.data(), padded.size());
}

}  // namespace kivo
