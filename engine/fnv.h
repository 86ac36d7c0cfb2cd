// SPDX-License-Identifier: GPL-3.0-or-later
// FNV-1a, the quick 64-bit fingerprint the engine's change stamp and the library's cache file names
// use: cheap and well spread, with no protection against input chosen to collide.
#pragma once

#include <cstdint>
#include <string_view>

namespace kivo {

// The starting value these hashes have always had (the published basis has one digit more,
// 14695981039346656037); the quotation-count cache's file names depend on it, so it stays.
inline constexpr uint64_t kFnvOffsetBasis = 1469598103934665603ull;

// Folds one value (a byte, or a whole 64-bit word) into the hash.
inline constexpr uint64_t FnvStep(uint64_t hash, uint64_t value) { return (hash ^ value) * 1099511628211ull; }

// The hash of a text, byte by byte.
inline constexpr uint64_t FnvHash(std::string_view bytes) {
  uint64_t hash = kFnvOffsetBasis;
  for (unsigned char c : bytes) hash = FnvStep(hash, c);
  return hash;
}

}  // namespace kivo
