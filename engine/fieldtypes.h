// SPDX-License-Identifier: GPL-3.0-or-later
// Field types: the codes stored in database files, the width each takes in a record, and how
// values of each are compared and shown as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

enum TFieldType : uint8_t {
  ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5, ftFloat = 6,
  ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBytes = 12, ftVarBytes = 13,
  ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17, ftFmtMemo = 18, ftParadoxOle = 19,
  ftDBaseOle = 20, ftTypedBinary = 21, ftCursor = 22, ftFixedChar = 23, ftWideString = 24, ftLargeint = 25,
  ftADT = 26, ftArray = 27, ftReference = 28, ftDataSet = 29, ftOraBlob = 30, ftOraClob = 31,
  ftVariant = 32, ftInterface = 33, ftIDispatch = 34, ftGuid = 35,
};

// The four types whose declared size is a number of characters.
bool IsStringLike(int type);
bool IsBlobType(int type);
// Types with a width and an encoding in a record; the others cannot be stored.
bool IsStorableType(int type);
// Bytes a value takes in the record's fixed part (a blob takes its 20-byte descriptor).
int FieldWidth(int type, int size);
// The type's name without "ft" ("String", "AutoInc"), or an empty text for an unknown code.
std::string_view FieldTypeName(int type);
// A type code from its number or its name, with or without "ft", letter case ignored.
std::optional<int> ParseFieldType(std::string_view text);

// Day numbers of date fields: 1 January 0001 is day 1.
inline constexpr int32_t kDelphiEpochDay = 693594;  // 30 December 1899
inline constexpr double kMsPerDay = 86400000.0;
int32_t DateToDayNumber(int year, int month, int day);
void DayNumberToDate(int32_t dayNumber, int& year, int& month, int& day);
// The text forms of dates and times that values show: "YYYY-MM-DD" of a day number, and
// "HH:MM:SS" of the milliseconds since midnight (with ".mmm" after it when `withMs`).
std::string DayNumberText(int32_t dayNumber);
std::string TimeOfDayText(int32_t ms, bool withMs = false);

// Compares two stored values of a non-text field by value: -1, 0 or 1.
int CompareFieldValues(int type, const uint8_t* a, const uint8_t* b, int width);
// The value as bytes whose byte order is CompareFieldValues' order, equal values giving equal
// bytes. Writes at most `room` bytes and returns the whole length; -1 for a value with no such
// place (a NaN, which compares equal to everything).
int OrderedValueBytes(int type, const uint8_t* value, int width, uint8_t* out, int room);
// The length OrderedValueBytes gives every value of a number type; -1 for the other types.
int OrderedValueLength(int type);
// A stored value as text, as the uniqueness message shows it ("12", "Smith", "True", "2024-05-01").
std::string FieldValueText(int type, const uint8_t* value, int width);

}  // namespace kivo
