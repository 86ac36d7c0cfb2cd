// SPDX-License-Identifier: GPL-3.0-or-later
// Short prefixes of index keys, kept in memory beside an open table's index orders: most steps of
// an index search then compare a few bytes held together instead of reading and collating each
// record's key from the file, and only keys whose prefixes tie are compared in full.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kivo {

// A key's first bytes in an order that plain byte comparison keeps (texts as the start of their
// sort key, numbers as their ordered bytes), field after field, padded with zeros.
struct TKeyPrefix {
  static constexpr int kWords = 4;
  static constexpr int kBytes = 8 * kWords - 1;
  enum TState : uint8_t {
    psUnfilled = 0,  // not made yet
    psPartial = 1,   // the key goes on past the prefix
    psWhole = 2,     // the prefix holds the whole key
    psNone = 3,      // the key has no such prefix: it is always compared in full
  };
  // The bytes eight to a word, the first one highest; the state in the lowest byte of the last.
  uint64_t Words[kWords] = {};
  TState State() const { return TState(Words[kWords - 1] & 0xFF); }
};

inline constexpr int kUndecided = 2;

// -1, 0 or 1 where the prefixes decide the order of their keys (ascending, as the key fields
// compare); kUndecided where only the full keys can tell.
inline int ComparePrefixes(const TKeyPrefix& a, const TKeyPrefix& b) {
  if (a.State() == TKeyPrefix::psNone || b.State() == TKeyPrefix::psNone) return kUndecided;
  constexpr int last = TKeyPrefix::kWords - 1;
  for (int i = 0; i < last; ++i)
    if (a.Words[i] != b.Words[i]) return a.Words[i] < b.Words[i] ? -1 : 1;
  const uint64_t x = a.Words[last] >> 8, y = b.Words[last] >> 8;
  if (x != y) return x < y ? -1 : 1;
  return a.State() == TKeyPrefix::psWhole && b.State() == TKeyPrefix::psWhole ? 0 : kUndecided;
}

// The prefixes of one key, one per record number, unfilled until set: an ascending and a
// descending index on the same key share them. Kept in blocks, so that growing with the table
// never moves them and the room held is at most one block more than the records met need. A key
// of numbers only that never takes more than 7 bytes (see Fits) keeps one word per record instead
// of four: a quarter of the memory, all of it touched for the first time by a bulk insert.
class TKeyPrefixTable {
 public:
  explicit TKeyPrefixTable(bool narrow = false) : words_(narrow ? 1 : TKeyPrefix::kWords) {}

  // True for a key whose prefix is always whole within its first word's first 7 bytes.
  static bool Fits(int keyBytes) { return keyBytes >= 0 && keyBytes <= 7; }

  TKeyPrefix Get(int32_t recordNumber) const {
    TKeyPrefix prefix;
    const uint64_t* at = Find(recordNumber);
    if (!at) return prefix;
    if (words_ == 1) {
      prefix.Words[0] = at[0] & ~uint64_t(0xFF);
      prefix.Words[TKeyPrefix::kWords - 1] = at[0] & 0xFF;
    } else {
      for (int i = 0; i < TKeyPrefix::kWords; ++i) prefix.Words[i] = at[i];
    }
    return prefix;
  }

  void Set(int32_t recordNumber, const TKeyPrefix& prefix) {
    const size_t b = size_t(recordNumber) / kBlock;
    if (b >= blocks_.size()) blocks_.resize(b + 1);
    if (!blocks_[b]) blocks_[b] = std::make_unique<uint64_t[]>(kBlock * size_t(words_));
    uint64_t* at = &blocks_[b][size_t(recordNumber) % kBlock * size_t(words_)];
    if (words_ == 1) {
      // A narrow key never reaches past its first word (see Fits); anything else would be
      // compared in full rather than wrongly.
      constexpr int last = TKeyPrefix::kWords - 1;
      const bool narrow = (prefix.Words[0] & 0xFF) == 0 && prefix.Words[1] == 0 && prefix.Words[2] == 0 &&
                          (prefix.Words[last] >> 8) == 0;
      at[0] = narrow ? prefix.Words[0] | prefix.State() : uint64_t(TKeyPrefix::psNone);
    } else {
      for (int i = 0; i < TKeyPrefix::kWords; ++i) at[i] = prefix.Words[i];
    }
  }

  // Asks the processor to fetch a prefix that a search is likely to compare next.
  void Prefetch(int32_t recordNumber) const {
    if (const uint64_t* at = Find(recordNumber)) __builtin_prefetch(at);
  }
  void Forget(int32_t recordNumber) {
    if (Find(recordNumber)) Set(recordNumber, TKeyPrefix{});
  }
  void Clear() { blocks_.clear(); }

 private:
  static constexpr size_t kBlock = 1024;
  const uint64_t* Find(int32_t recordNumber) const {
    const size_t b = size_t(recordNumber) / kBlock;
    return b < blocks_.size() && blocks_[b] ? &blocks_[b][size_t(recordNumber) % kBlock * size_t(words_)] : nullptr;
  }
  int words_;
  std::vector<std::unique_ptr<uint64_t[]>> blocks_;
};

// Makes a key's prefix from its field values, in key order.
class TKeyPrefixBuilder {
 public:
  // A text compared in the locale's collation. A whole sort key is followed by a zero byte, which
  // sorts below every sort key byte, so a text that is the start of another sorts first and the
  // next field's bytes never meet the text's.
  void AddText(std::string_view text, bool caseInsensitive);
  // A value of a non-text field (see OrderedValueBytes).
  void AddValue(int type, const uint8_t* value, int width);
  // True once further fields add nothing.
  bool Done() const { return state_ != TKeyPrefix::psWhole; }
  TKeyPrefix Prefix() const;

 private:
  void Took(int length, int room);
  uint8_t bytes_[TKeyPrefix::kBytes] = {};
  int used_ = 0;
  TKeyPrefix::TState state_ = TKeyPrefix::psWhole;
};

}  // namespace kivo
