// SPDX-License-Identifier: GPL-3.0-or-later
// Making the prefixes of index keys from their field values.
#include "engine/keyprefix.h"

#include "engine/collation.h"
#include "engine/fieldtypes.h"

namespace kivo {

// A field whose encoding took `length` bytes of the `room` left (-1: it has none).
void TKeyPrefixBuilder::Took(int length, int room) {
  if (length < 0) {
    state_ = TKeyPrefix::psNone;
  } else if (length > room) {
    used_ = TKeyPrefix::kBytes;
    state_ = TKeyPrefix::psPartial;
  } else {
    used_ += length;
  }
}

void TKeyPrefixBuilder::AddText(std::string_view text, bool caseInsensitive) {
  if (Done()) return;
  const int room = TKeyPrefix::kBytes - used_;
  const int length = SortKeyPrefix(text, caseInsensitive, bytes_ + used_, room);
  // A sort key that fills the room exactly may go on: only a shorter one is known whole.
  Took(length < 0 ? -1 : length < room ? length + 1 : room + 1, room);
}

void TKeyPrefixBuilder::AddValue(int type, const uint8_t* value, int width) {
  if (Done()) return;
  const int room = TKeyPrefix::kBytes - used_;
  Took(room == 0 ? 1 : OrderedValueBytes(type, value, width, bytes_ + used_, room), room);
}

TKeyPrefix TKeyPrefixBuilder::Prefix() const {
  TKeyPrefix prefix;
  for (int i = 0; i < TKeyPrefix::kBytes; ++i) {
    uint64_t& word = prefix.Words[i / 8];
    word = word << 8 | bytes_[i];
  }
  uint64_t& last = prefix.Words[TKeyPrefix::kWords - 1];
  last = last << 8 | state_;
  return prefix;
}

}  // namespace kivo
