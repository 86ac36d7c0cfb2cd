// SPDX-License-Identifier: GPL-3.0-or-later
// Variant: the value type of field access, searches and filter expressions. It holds nothing
// (null), an integer, a floating-point number, a string, a Boolean, a date-time, or an array of
// variants (the key values of a search on several fields).
//
// Date-times are day counts as doubles: the whole part counts days from 30 December 1899, the
// fraction is the time of day (0.5 is noon).
//
// Rules where types meet (what a user of a filter expects):
// - Comparing: null equals null and sorts before every other value. Numbers, Booleans (false 0,
//   true 1) and date-times compare by value. Two strings compare in the collation of the user's
//   locale, case-sensitively. A string meeting a number or date-time is converted to that type
//   when it reads as one, and otherwise both compare as strings.
// - Arithmetic (+ - * /): null with anything gives null. Two strings under + are joined. Integers
//   give integers (/ always gives a float); any float makes the result a float; a date-time plus
//   or minus a number is a date-time, the difference of two date-times a float. A string with a
//   number is read as a number; one that does not read raises an error.
// - Conversions that cannot be made (the string "abc" as an integer, null as a number) raise
//   EDatabaseError with a message naming both types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/errors.h"

namespace kivo {

enum class TVarType { Null, Integer, Float, String, Boolean, DateTime, Array };

class Variant {
 public:
  Variant() = default;
  Variant(int value) : value_(int64_t(value)) {}
  Variant(int64_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(bool value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  static Variant DateTime(double days);
  static Variant Array(std::vector<Variant> elements);

  TVarType Type() const;
  bool IsNull() const { return Type() == TVarType::Null; }
  bool IsArray() const { return Type() == TVarType::Array; }
  const std::vector<Variant>& Elements() const;

  int64_t AsInteger() const;
  double AsFloat() const;
  std::string AsString() const;
  bool AsBoolean() const;
  double AsDateTime() const;

  // The name of the type as messages show it ("Integer", "String", ...).
  std::string TypeName() const;

 private:
  struct TDateTime {
    double days;
  };
  std::variant<std::monostate, int64_t, double, std::string, bool, TDateTime, std::vector<Variant>> value_;
};

// -1, 0 or 1 by the rules above.
int CompareVariants(const Variant& a, const Variant& b);
inline bool operator==(const Variant& a, const Variant& b) { return CompareVariants(a, b) == 0; }

Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b);

// In arithmetic, a string that is not a number but a date-time text ("2001-01-01") is read as a
// date-time, so that a date given as text can be moved by a number of days.

// How the conversions above read and write date-times as text.
//
// Day counts before 30 December 1899 are plain negative numbers: -0.25 is 29 December 1899 at 18:00,
// so that adding and subtracting days moves along the calendar without a jump at day 0.
struct TDateTimeParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};
// Splits a day count into its parts, rounded to the nearest second. False when the count is not a
// finite number or falls outside the years 1 to 9999.
bool DecodeDateTime(double days, TDateTimeParts& parts);
// The day count of valid parts.
double EncodeDateTime(const TDateTimeParts& parts);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" (blanks around them allowed); false for
// any other text or an impossible date or time.
bool TextToDateTime(std::string_view text, double& days);

namespace msg {
inline constexpr std::string_view CannotConvertVariant = KIVO_TEXT("KivoDB", "Could not convert variant of type (%s) into type (%s)");
inline constexpr std::string_view DivisionByZero = KIVO_TEXT("KivoDB", "Division by zero");
}  // namespace msg

}  // namespace kivo
