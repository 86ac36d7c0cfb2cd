// SPDX-License-Identifier: GPL-3.0-or-later
// The encryption plug-ins "Blowfish", "Twofish" and "Gost": published block functions (from
// Crypto++) under the engine's own key set-up and chaining modes, which stored files depend on.
//
// This is obfuscation more than protection: the key is an unsalted SHA-0 digest of the password,
// every value starts from the same initial vector (equal values give equal bytes), and nothing
// detects a changed byte. The format fixes all three, so they stay.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <cryptopp/blowfish.h>
#include <cryptopp/gost.h>
#include <cryptopp/twofish.h>

#include "engine/dataprocess.h"
#include "engine/errors.h"

namespace kivo {

// Raised by the cipher engine; the code tells the kind of failure apart from its text.
class EEncryptException : public EDatabaseError {
 public:
  EEncryptException(const std::string& message, int errorCode) : EDatabaseError(message), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

inline constexpr int kEncryptErrorInvalidKey = 1;
inline constexpr int kEncryptErrorInvalidMode = 2;
inline constexpr int kEncryptErrorNotInitialized = 3;

// Cipher modes: 0 is the engine's own chaining (the only one new files get), 1 CBC, 2 CFB with
// 8-bit feedback, 3 OFB with 8-bit feedback, 4 ECB.
inline constexpr int kCipherModeCount = 5;

// A block cipher with its key, initial vector and chaining state.
class TEncrypt {
 public:
  static constexpr int kMaxBlockSize = 16;

  TEncrypt(const TEncrypt&) = delete;
  TEncrypt& operator=(const TEncrypt&) = delete;
  virtual ~TEncrypt();

  const char* ClassName() const { return className_; }
  int BlockSize() const { return blockSize_; }
  int KeySize() const { return keySize_; }
  int Mode() const { return mode_; }
  // Modes outside 0..4 are refused here, before any value is coded with them.
  void SetMode(int mode);
  bool Initialized() const { return initialized_; }

  // Schedules the key (length cut to 0..KeySize) and sets the initial vector: a copy of vector when
  // given, else the encryption of a block of 0xFF bytes under the new key.
  void Init(const uint8_t* key, int length, const uint8_t* vector);
  // Init with the SHA-0 digest of the password, min(KeySize, 20) bytes of it.
  void InitKey(std::string_view password, const uint8_t* vector);
  // Puts the chaining state back to the initial vector.
  void Done();
  // Forgets the key: wipes the key schedule and the work buffer, fills vector and chaining state
  // with 0xFF bytes.
  void Protect();

  // One block in place, without chaining.
  void EncodeBlock(uint8_t* block);
  void DecodeBlock(uint8_t* block);
  // length bytes in the current mode; source and dest may be the same buffer.
  void EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length);
  void DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length);

  const uint8_t* Vector() const { return vector_.data(); }
  const uint8_t* Feedback() const { return feedback_.data(); }

 protected:
  TEncrypt(const char* className, int blockSize, int keySize);

  // Builds the key schedule from length (0..KeySize) key bytes.
  virtual void ScheduleKey(const uint8_t* key, size_t length) = 0;
  virtual void WipeKey() = 0;
  virtual void EncryptBlock(uint8_t* block) = 0;
  virtual void DecryptBlock(uint8_t* block) = 0;

 private:
  void WipeState();
  void CheckInitialized() const;
  void Code(const uint8_t* source, uint8_t* dest, int64_t length, bool encode);
  void CodeBlock(const uint8_t* in, uint8_t* out, bool encode);
  void CodePartial(const uint8_t* in, uint8_t* out, size_t length);
  void CodeByte(uint8_t in, uint8_t& out, bool encode);

  const char* className_;
  int blockSize_;
  int keySize_;
  int mode_ = 0;
  bool initialized_ = false;
  std::array<uint8_t, kMaxBlockSize> vector_{};
  std::array<uint8_t, kMaxBlockSize> feedback_{};
  std::array<uint8_t, kMaxBlockSize> buffer_{};
};

// The block function of a Crypto++ cipher behind TEncrypt; the key schedule lives in Crypto++'s
// own objects, which wipe it when they are destroyed (so also when the cipher is).
template <class Cipher>
class TCryptoPPEncrypt : public TEncrypt {
 protected:
  using TEncrypt::TEncrypt;
  void LoadKey(const uint8_t* key, size_t length) {
    encryption_.emplace(key, length);
    decryption_.emplace(key, length);
  }
  void WipeKey() override {
    encryption_.reset();
    decryption_.reset();
  }
  void EncryptBlock(uint8_t* block) override { encryption_->ProcessBlock(block); }
  void DecryptBlock(uint8_t* block) override { decryption_->ProcessBlock(block); }

 private:
  std::optional<typename Cipher::Encryption> encryption_;
  std::optional<typename Cipher::Decryption> decryption_;
};

// Blowfish: 8-byte blocks, keys of up to 56 bytes.
class TEnc_Blowfish final : public TCryptoPPEncrypt<CryptoPP::Blowfish> {
 public:
  TEnc_Blowfish();

 protected:
  void ScheduleKey(const uint8_t* key, size_t length) override;
};

// Twofish: 16-byte blocks, keys of up to 32 bytes, zero-padded to 16, 24 or 32.
class TEnc_Twofish final : public TCryptoPPEncrypt<CryptoPP::Twofish> {
 public:
  TEnc_Twofish();

 protected:
  void ScheduleKey(const uint8_t* key, size_t length) override;
};

// GOST 28147-89 with the S-boxes of the GOST R 34.11-94 test parameter set (those Crypto++ uses):
// 8-byte blocks as two little-endian words, a 32-byte key zero-padded, as eight little-endian words.
class TEnc_Gost final : public TCryptoPPEncrypt<CryptoPP::GOST> {
 public:
  TEnc_Gost();

 protected:
  void ScheduleKey(const uint8_t* key, size_t length) override;
};

// An encryption plug-in that forwards to its cipher: the password sets the key, Reset puts the
// chaining state back to the initial vector.
class TEncAlgo_Base : public TEncryptAlgo {
 public:
  void SetMode(int mode) override { cipher_->SetMode(mode); }
  int GetMode() const override { return cipher_->Mode(); }
  void SetPassword(const std::string& password) override { cipher_->InitKey(password, nullptr); }
  void Reset() override { cipher_->Done(); }
  void EncodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) override {
    cipher_->EncodeBuffer(source, dest, length);
  }
  void DecodeBuffer(const uint8_t* source, uint8_t* dest, int64_t length) override {
    cipher_->DecodeBuffer(source, dest, length);
  }
  TEncrypt& Cipher() { return *cipher_; }

 protected:
  explicit TEncAlgo_Base(std::unique_ptr<TEncrypt> cipher) : cipher_(std::move(cipher)) {}

 private:
  std::unique_ptr<TEncrypt> cipher_;
};

template <class CipherType>
class TEncAlgo : public TEncAlgo_Base {
 public:
  TEncAlgo() : TEncAlgo_Base(std::make_unique<CipherType>()) {}
  static std::unique_ptr<TEncryptAlgo> Create() { return std::make_unique<TEncAlgo>(); }
};

using TEncAlgo_Blowfish = TEncAlgo<TEnc_Blowfish>;
using TEncAlgo_Twofish = TEncAlgo<TEnc_Twofish>;
using TEncAlgo_Gost = TEncAlgo<TEnc_Gost>;

}  // namespace kivo
