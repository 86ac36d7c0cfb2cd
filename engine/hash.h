// SPDX-License-Identifier: GPL-3.0-or-later
// Hash functions of the KivoDB storage engine: SHA-0 for passwords,
// CRC-32 for checksums, and the short printable text form of a digest.
#ifndef KIVO_ENGINE_HASH_H
#define KIVO_ENGINE_HASH_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <cryptopp/crc.h>

namespace kivo {

// Incremental hash: Init, any number of Calc calls, then Done; the digest is
// read afterwards. Init may be called again to start a new message.
class THash {
 public:
  THash() = default;
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  virtual ~THash();

  virtual void Init() = 0;
  virtual void Calc(const void* data, size_t length) = 0;
  virtual void Done() = 0;

  // The digest bytes; meaningful only after Done.
  virtual std::vector<uint8_t> DigestKey() const = 0;
  virtual size_t DigestKeySize() const = 0;

  // DigestKey() in the text form of the free function DigestText.
  std::string DigestText() const;
};

// Factory for a hash object, so a caller can choose the algorithm by value.
using THashClass = std::unique_ptr<THash> (*)();

// SHA-0, the original Secure Hash Algorithm of 1993. It is kept because
// stored password digests were made with it; it is not collision resistant.
// The object wipes its message buffer and chaining state on Init and on
// destruction, because what it digests is usually a password.
class THash_SHA : public THash {
 public:
  static constexpr size_t kDigestSize = 20;

  THash_SHA();
  ~THash_SHA() override;

  static std::unique_ptr<THash> Create();

  void Init() override;
  void Calc(const void* data, size_t length) override;
  void Done() override;
  std::vector<uint8_t> DigestKey() const override;
  size_t DigestKeySize() const override;

  // The internal 20-byte digest, so a caller can overwrite it in place once
  // it has been used and leave no copy of it behind.
  uint8_t* DigestBuffer();

 private:
  static constexpr size_t kBlockSize = 64;
  static constexpr size_t kStateWords = 5;

  void Wipe();
  void CompressBlock(const uint8_t* block);
  void PadAndCompress();

  std::array<uint32_t, kStateWords> state_{};
  std::array<uint8_t, kBlockSize> buffer_{};
  size_t buffered_ = 0;
  uint64_t total_bytes_ = 0;
  std::array<uint8_t, kDigestSize> digest_{};
};

// CRC-32 of IEEE 802.3 (the one of zip and Ethernet). DigestKey is Value()
// in little-endian byte order.
class THash_CRC32 : public THash {
 public:
  static constexpr size_t kDigestSize = 4;

  THash_CRC32();

  static std::unique_ptr<THash> Create();

  void Init() override;
  void Calc(const void* data, size_t length) override;
  void Done() override;
  std::vector<uint8_t> DigestKey() const override;
  size_t DigestKeySize() const override;

  // The finished checksum; meaningful only after Done.
  uint32_t Value() const;

 private:
  CryptoPP::CRC32 crc_;
  std::array<uint8_t, kDigestSize> digest_{};
};

// CRC-32 of one block of memory.
uint32_t Crc32(const void* data, size_t length);

// Short printable form of a digest in the base64 alphabet. Each group of
// three bytes gives up to four characters, but a group stops at its last
// nonzero bit, so trailing zero bits are dropped (an all-zero group gives
// nothing). The text is therefore not reversible; it is only compared. Ends
// with "==" when length % 3 == 1 and with "=" when length % 3 == 2.
std::string DigestText(const uint8_t* bytes, size_t length);

// Digest of text with the chosen hash, in DigestText form.
std::string CalcString(THashClass hashClass, std::string_view text);

}  // namespace kivo

#endif  // KIVO_ENGINE_HASH_H
