// SPDX-License-Identifier: GPL-3.0-or-later
// What the cipher tests share: hex text, and the engine's mode 0 worked out from its rules with
// Crypto++'s block functions alone, so expected bytes do not come from the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <cryptopp/blowfish.h>
#include <cryptopp/gost.h>
#include <cryptopp/twofish.h>

#include "engine/hash.h"

namespace kivo::test {

inline std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

inline std::string ToHex(const uint8_t* bytes, size_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}
inline std::string ToHex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

// A Crypto++ encryption keyed as a password keys the engine's ciphers: the 20-byte SHA-0 digest of
// the password, zero-padded to 24 bytes for Twofish and to 32 for GOST.
inline std::unique_ptr<CryptoPP::BlockCipher> PasswordKeyedBlock(const std::string& algorithm,
                                                                 const std::string& password) {
  THash_SHA hash;
  hash.Init();
  hash.Calc(password.data(), password.size());
  hash.Done();
  std::vector<uint8_t> key = hash.DigestKey();
  if (algorithm == "Blowfish") return std::make_unique<CryptoPP::Blowfish::Encryption>(key.data(), key.size());
  if (algorithm == "Twofish") {
    key.resize(24, 0);
    return std::make_unique<CryptoPP::Twofish::Encryption>(key.data(), key.size());
  }
  if (algorithm == "Gost") {
    key.resize(32, 0);
    return std::make_unique<CryptoPP::GOST::Encryption>(key.data(), key.size());
  }
  throw std::invalid_argument(algorithm);
}

// Mode 0 from scratch: F starts as the encryption of a block of 0xFF bytes; each whole block gives
// C = E(P xor F) and F := C xor F; the last r < B bytes are P xor the first r bytes of E(F).
inline std::vector<uint8_t> Mode0Encrypt(const CryptoPP::BlockTransformation& e, std::vector<uint8_t> data) {
  const size_t b = e.BlockSize();
  std::vector<uint8_t> f(b, 0xFF), block(b);
  e.ProcessBlock(f.data());
  size_t at = 0;
  for (; at + b <= data.size(); at += b) {
    for (size_t i = 0; i < b; ++i) block[i] = data[at + i] ^ f[i];
    e.ProcessBlock(block.data());
    for (size_t i = 0; i < b; ++i) {
      data[at + i] = block[i];
      f[i] ^= block[i];
    }
  }
  e.ProcessBlock(f.data());
  for (size_t i = 0; at + i < data.size(); ++i) data[at + i] ^= f[i];
  return data;
}

}  // namespace kivo::test
