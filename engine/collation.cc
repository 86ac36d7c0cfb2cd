// SPDX-License-Identifier: GPL-3.0-or-later
// Locale-aware comparison of texts through ICU: the collators, the comparison and sort key prefixes.
#include "engine/collation.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uloc.h>
#include <unicode/utf8.h>

#include <memory>
#include <string_view>

namespace kivo {

namespace {

struct TCollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using TCollatorPtr = std::unique_ptr<UCollator, TCollatorCloser>;

// Tertiary strength tells letter case apart; secondary strength ignores it but keeps accents.
UCollator* Collator(bool caseInsensitive) {
  thread_local TCollatorPtr collators[2];
  TCollatorPtr& slot = collators[caseInsensitive ? 1 : 0];
  if (!slot) {
    // The POSIX locale's collation orders by code point, with every capital before every small
    // letter; a user without a locale is better served by the common root order.
    const std::string_view locale = uloc_getDefault();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale == "en_US_POSIX" || locale == "c" ? "" : locale.data(), &status);
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    ucol_setStrength(c, caseInsensitive ? UCOL_SECONDARY : UCOL_TERTIARY);
    slot.reset(c);
  }
  return slot.get();
}

}  // namespace

int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(Collator(caseInsensitive), a.data(), int32_t(a.size()), b.data(),
                                              int32_t(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b);  // not valid UTF-8: fall back to the bytes
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int SortKeyPrefix(std::string_view text, bool caseInsensitive, uint8_t* out, int room) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = int32_t(text.size());
  for (int32_t at = 0; at < length;) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) return -1;
  }
  // The key is made part by part, so only as much of the text is read as the room needs.
  UCharIterator characters;
  uiter_setUTF8(&characters, text.data(), length);
  uint32_t state[2] = {0, 0};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written = ucol_nextSortKeyPart(Collator(caseInsensitive), &characters, state, out, room, &status);
  return U_FAILURE(status) ? -1 : written;
}

bool SameName(std::string_view a, std::string_view b) { return CompareText(a, b, true) == 0; }

}  // namespace kivo
