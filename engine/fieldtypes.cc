// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fieldtypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/format.h"

namespace kivo {

namespace {

// Describes the field types in one table indexed by type code, which tells whether a type can be
// stored, how wide it is and what it is called. The remaining functions work on the raw stored
// bytes of a value: they compare two values, turn one into bytes that sort the same way, or make
// text of it. The comparison and the ordered bytes follow the same order for a type, so a change
// to one has to be matched in the other. Dates are day numbers, which two calendar functions
// convert in both directions.
struct TTypeInfo {
  std::string_view name;
  int width;  // 0: the declared size plus a NUL; -1: cannot be stored
};

constexpr int kSized = 0;
constexpr int kNone = -1;
// The record holds just the descriptor of a blob, so every blob type has this one width.
constexpr int kBlob = int(layout::BlobDescriptorSize);

// The position in the table is the type code (String is 1, Guid is 35), so entries must not be
// moved or left out.
constexpr std::array<TTypeInfo, 36> kTypes{{
    {"Unknown", kNone}, {"String", kSized}, {"Smallint", 2}, {"Integer", 4}, {"Word", 2},
    {"Boolean", 2}, {"Float", 8}, {"Currency", 8}, {"BCD", 34}, {"Date", 4},
    {"Time", 4}, {"DateTime", 8}, {"Bytes", kNone}, {"VarBytes", kNone}, {"AutoInc", 4},
    {"Blob", kBlob}, {"Memo", kBlob}, {"Graphic", kBlob}, {"FmtMemo", kBlob}, {"ParadoxOle", kBlob},
    {"DBaseOle", kBlob}, {"TypedBinary", kBlob}, {"Cursor", kNone}, {"FixedChar", kSized}, {"WideString", kNone},
    {"Largeint", 8}, {"ADT", kNone}, {"Array", kNone}, {"Reference", kNone}, {"DataSet", kNone},
    {"OraBlob", kBlob}, {"OraClob", kBlob}, {"Variant", kNone}, {"Interface", kNone}, {"IDispatch", kNone},
    {"Guid", kSized},
}};

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Days from 1 January 0001 in the proleptic Gregorian calendar, counting that day as 1.
int64_t DaysBeforeYear(int64_t y) { return (y - 1) * 365 + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; }
bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
constexpr std::array<int, 12> kMonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

// ftWideString counts as text here although the table marks it as not storable.
bool IsStringLike(int type) { return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid; }

bool IsBlobType(int type) { return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob; }

bool IsStorableType(int type) { return type >= 0 && type < int(kTypes.size()) && kTypes[size_t(type)].width != kNone; }

// A String of size 20 takes 21 bytes; an Integer takes 4 whatever size is passed. A type that
// cannot be stored gives 0.
int FieldWidth(int type, int size) {
  if (!IsStorableType(type)) return 0;
  const int width = kTypes[size_t(type)].width;
  return width == kSized ? size + 1 : width;
}

std::string_view FieldTypeName(int type) {
  return type >= 0 && type < int(kTypes.size()) ? kTypes[size_t(type)].name : std::string_view{};
}

std::optional<int> ParseFieldType(std::string_view text) {
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Refusing more than three digits up front keeps std::stoi from throwing on a huge number.
    if (text.size() > 3) return std::nullopt;
    const int code = std::stoi(std::string(text));
    return code < int(kTypes.size()) ? std::optional<int>(code) : std::nullopt;
  }
  // The prefix is optional and case is ignored, so "ftMemo" and "memo" both give 16. A bare "ft"
  // is left whole and matches no name.
  if (text.size() > 2 && ::strncasecmp(text.data(), "ft", 2) == 0) text.remove_prefix(2);
  for (size_t i = 0; i < kTypes.size(); ++i) {
    if (kTypes[i].name.size() == text.size() && ::strncasecmp(kTypes[i].name.data(), text.data(), text.size()) == 0)
      return int(i);
  }
  return std::nullopt;
}

// 1 March 2000 gives 730119 for the years before, 31 + 29 for the months and 1 for the day:
// 730180. Month and day are not range-checked.
int32_t DateToDayNumber(int year, int month, int day) {
  int64_t days = DaysBeforeYear(year);
  for (int m = 1; m < month; ++m) days += kMonthDays[size_t(m - 1)] + (m == 2 && IsLeap(year) ? 1 : 0);
  return int32_t(days + day);
}

void DayNumberToDate(int32_t dayNumber, int& year, int& month, int& day) {
  // Start from an estimate and correct it; day numbers outside the calendar clamp to its ends.
  const int64_t n = std::clamp<int64_t>(dayNumber, 1, DateToDayNumber(9999, 12, 31));
  // 400 Gregorian years have 146097 days. The estimate can be off near a year's end: day 1461
  // gives year 5, but 1461 days lie before that year, so the first loop steps back to year 4.
  int64_t y = n * 400 / 146097 + 1;
  while (DaysBeforeYear(y) >= n) --y;
  while (DaysBeforeYear(y + 1) < n) ++y;
  // From here rest is the day within the year, counted from 1. In the example it is 1461 - 1095 =
  // 366, which ends as 31 December.
  int64_t rest = n - DaysBeforeYear(y);
  int m = 1;
  for (; m < 12; ++m) {
    const int len = kMonthDays[size_t(m - 1)] + (m == 2 && IsLeap(y) ? 1 : 0);
    if (rest <= len) break;
    rest -= len;
  }
  year = int(y);
  month = m;
  day = int(rest);
}

int CompareFieldValues(int type, const uint8_t* a, const uint8_t* b, int width) {
  switch (type) {
    case ftSmallint: return Sign(LoadValue<int16_t>(a), LoadValue<int16_t>(b));
    case ftWord: return Sign(LoadValue<uint16_t>(a), LoadValue<uint16_t>(b));
    // Any nonzero word is true, so two different nonzero values compare equal.
    case ftBoolean: return Sign(LoadValue<uint16_t>(a) != 0, LoadValue<uint16_t>(b) != 0);
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime: return Sign(LoadValue<int32_t>(a), LoadValue<int32_t>(b));
    case ftLargeint: return Sign(LoadValue<int64_t>(a), LoadValue<int64_t>(b));
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return Sign(LoadValue<double>(a), LoadValue<double>(b));
    default: {
      // Fixed-size texts and packed decimals: their bytes, which keep equal values equal.
      const int c = std::memcmp(a, b, size_t(width));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

namespace {
// Most significant byte first, so that comparing the bytes compares the numbers.
int PutOrdered(uint64_t bits, int size, uint8_t* out, int room) {
  // Writing stops at room, but the full size is returned, so a caller can tell that the value was
  // cut short.
  for (int i = 0; i < size && i < room; ++i) out[i] = uint8_t(bits >> (8 * (size - 1 - i)));
  return size;
}
// The sign bit flipped puts negative numbers below positive ones.
template <class T>
int PutSigned(const uint8_t* value, uint8_t* out, int room) {
  constexpr int size = int(sizeof(T));
  // For a Smallint, -1 becomes 7F FF and 0 becomes 80 00, so their bytes sort as the numbers do.
  const uint64_t bits = uint64_t(int64_t(LoadValue<T>(value))) ^ (uint64_t(1) << (8 * size - 1));
  // Eight-byte values skip the mask because shifting a 64-bit number by 64 is undefined.
  return PutOrdered(size == 8 ? bits : bits & ((uint64_t(1) << (8 * size)) - 1), size, out, room);
}
}  // namespace

int OrderedValueBytes(int type, const uint8_t* value, int width, uint8_t* out, int room) {
  switch (type) {
    case ftSmallint: return PutSigned<int16_t>(value, out, room);
    case ftWord: return PutOrdered(LoadValue<uint16_t>(value), 2, out, room);
    case ftBoolean: return PutOrdered(LoadValue<uint16_t>(value) != 0, 1, out, room);
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime: return PutSigned<int32_t>(value, out, room);
    case ftLargeint: return PutSigned<int64_t>(value, out, room);
    case ftFloat:
    case ftCurrency:
    case ftDateTime: {
      double number = LoadValue<double>(value);
      // NaN has no place in the order; -1 reports that no bytes were made.
      if (std::isnan(number)) return -1;
      // The comparison holds for -0 too, and the assignment clears its sign bit; otherwise the two
      // zeros would give different bytes.
      if (number == 0) number = 0;  // -0 equals 0
      uint64_t bits;
      std::memcpy(&bits, &number, 8);
      // Negative numbers run the other way: all their bits turned round.
      bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
      // 1.0 comes out as BF F0 00 and so on, -1.0 as 40 0F FF and so on, which sorts below it.
      return PutOrdered(bits, 8, out, room);
    }
    default:
      std::memcpy(out, value, size_t(std::min(width, room)));
      return width;
  }
}

// These lengths must match what OrderedValueBytes returns for the same type; a Boolean is stored
// in 2 bytes but ordered in 1. The result -1 marks types whose length depends on the field's
// width.
int OrderedValueLength(int type) {
  switch (type) {
    case ftBoolean: return 1;
    case ftSmallint:
    case ftWord: return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime: return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return 8;
    default: return -1;
  }
}

// Day numbers below 1 are clamped, so 0 also gives 0001-01-01.
std::string DayNumberText(int32_t dayNumber) {
  int y, m, d;
  DayNumberToDate(dayNumber, y, m, d);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::string TimeOfDayText(int32_t ms, bool withMs) {
  char text[32];
  // The time counts milliseconds from midnight: 3723004 gives 01:02:03, and .004 when the fraction
  // is wanted.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
  if (!withMs) return text;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", ms % 1000);
  return std::string(text) + fraction;
}

std::string FieldValueText(int type, const uint8_t* value, int width) {
  char text[64];
  switch (type) {
    case ftSmallint: return std::to_string(LoadValue<int16_t>(value));
    case ftWord: return std::to_string(LoadValue<uint16_t>(value));
    case ftBoolean: return LoadValue<uint16_t>(value) != 0 ? "True" : "False";
    case ftInteger:
    case ftAutoInc: return std::to_string(LoadValue<int32_t>(value));
    case ftLargeint: return std::to_string(LoadValue<int64_t>(value));
    case ftFloat:
    case ftCurrency:
      // Fifteen significant digits hide binary rounding, so 0.1 prints as 0.1.
      std::snprintf(text, sizeof text, "%.15g", LoadValue<double>(value));
      return text;
    case ftDate: return DayNumberText(LoadValue<int32_t>(value));
    case ftTime: return TimeOfDayText(LoadValue<int32_t>(value));
    case ftDateTime: {
      const double v = LoadValue<double>(value);
      if (!std::isfinite(v)) return "";
      // A DateTime is a count of milliseconds, split here into whole days and the rest. Clamping
      // comes before the cast because converting a double outside the int32_t range is undefined.
      const auto days = static_cast<int32_t>(std::clamp(std::floor(v / kMsPerDay), -2e9, 2e9));
      // The upper limit keeps the rest within the day, so the time never reads 24:00:00.
      const auto ms = static_cast<int32_t>(std::clamp(v - double(days) * kMsPerDay, 0.0, kMsPerDay - 1));
      return DayNumberText(days) + " " + TimeOfDayText(ms);
    }
    default:
      // Types without a text form here, such as blobs, give an empty string.
      if (IsStringLike(type)) return GetText(value, size_t(width));
      return {};
  }
}

}  // namespace kivo
