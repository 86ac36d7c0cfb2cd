// SPDX-License-Identifier: GPL-3.0-or-later
// Text helpers and the type-mismatch error that the filter's parser (engine/filterparse.cc) and
// its evaluator (engine/filtereval.cc) share. Filter texts compare keywords and function names by
// ASCII letter case only, whatever the locale.
#pragma once

#include <algorithm>
#include <string>

#include "engine/errors.h"
#include "engine/filter.h"

namespace kivo::filtertext {

// Continuation bytes of UTF-8 do not start a character.
inline bool StartsCharacter(unsigned char c) { return c < 0x80 || c > 0xBF; }

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
  return text;
}

inline std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
  return text;
}

inline bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

[[noreturn]] inline void TypeMismatch() { DatabaseError(msg::FilterTypeMismatch); }

}  // namespace kivo::filtertext
