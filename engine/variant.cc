// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variant.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/collation.h"
#include "engine/errors.h"
#include "engine/fieldtypes.h"

namespace kivo {

namespace {

// Gives Variant its conversions, ordering and arithmetic, and turns day counts into dates and
// back. Text enters through ReadNumber and TextToDateTime, which the conversions, comparisons and
// arithmetic share, so a string is understood the same way in each. The four operators go through
// Arithmetic, and CompareVariants sorts out nulls, arrays and strings before it compares plain
// values. A value that cannot be converted ends in ConvertError, which raises an error naming both
// types. No state is kept between calls.
std::string_view TypeNameOf(TVarType type) {
  switch (type) {
    case TVarType::Null: return "Null";
    case TVarType::Integer: return "Integer";
    case TVarType::Float: return "Float";
    case TVarType::String: return "String";
    case TVarType::Boolean: return "Boolean";
    case TVarType::DateTime: return "DateTime";
    case TVarType::Array: return "Array";
  }
  return "Unknown";
}

// Functions with a result end in this call with no return after it, so it must leave by an error
// on every path.
[[noreturn]] void ConvertError(TVarType from, TVarType to) {
  DatabaseError(msg::CannotConvertVariant, {TypeNameOf(from), TypeNameOf(to)});
}

// ASCII only: the C library's tolower follows the process locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Without the cast, bytes from 128 up would be negative where char is signed, and the letters of
// UTF-8 text would be trimmed as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than it; text of blanks alone
// gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number read from text: an integer when the text is one and fits, else a float.
struct TNumber {
  bool isInteger = false;
  // Meaningful only when isInteger is true: reading "1.5" leaves 1 here, from the integer attempt
  // that stopped at the point.
  int64_t integer = 0;
  double real = 0;
  Variant AsVariant() const { return isInteger ? Variant(integer) : Variant(real); }
};

// Plain decimal notation only: no "inf", "nan" or hexadecimal, whatever the C library would take,
// and the same result in every locale.
bool ReadNumber(std::string_view text, TNumber& number) {
  text = TrimBlanks(text);
  std::string digits;
  // std::from_chars takes a leading minus but no plus, so a plus is dropped and a minus is carried
  // over into digits.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') digits = "-";
    text.remove_prefix(1);
  }
  // Also stops a second sign: without this check "+-5" would lose its plus and be read as -5.
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return false;
  digits += text;
  const char* first = digits.data();
  const char* last = first + digits.size();
  auto [intEnd, intError] = std::from_chars(first, last, number.integer);
  // Both tests are needed. "12.5" parses as 12 but stops at the point, and "9223372036854775808"
  // is all digits but does not fit; either goes on to be read as a float.
  if (intError == std::errc() && intEnd == last) {
    number.isInteger = true;
    return true;
  }
  auto [realEnd, realError] = std::from_chars(first, last, number.real, std::chars_format::general);
  number.isInteger = false;
  // The whole text must be used up, so "12abc" fails, as does "1e400", which is beyond a double.
  // "1e3" succeeds as the float 1000, not as an integer.
  return realError == std::errc() && realEnd == last && std::isfinite(number.real);
}

// Rounds half to even, so that 0.5 steps do not all drift upwards; false outside int64.
bool RoundToInteger(double value, int64_t& result) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // The upper bound is excluded because it is 2^63, one more than the largest int64; the lower
  // bound is -2^63, which fits. Casting a value outside this range would be undefined behaviour,
  // so the test must come first.
  if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return false;
  result = static_cast<int64_t>(rounded);
  return true;
}

std::string FormatFloat(double value) {
  char text[64];
  // 15 digits give the short text people expect, and are kept only if they read back as the same
  // double: 0.1 gives "0.1". The sum 0.1 + 0.2 would read back differently from "0.3", so it takes
  // 17 digits, which are enough for any double: "0.30000000000000004".
  for (int precision : {15, 17}) {
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    if (error != std::errc()) break;
    double back = 0;
    auto [backEnd, backError] = std::from_chars(text, end, back, std::chars_format::general);
    if (precision == 17 || (backError == std::errc() && backEnd == end && back == value)) return std::string(text, end);
  }
  return "0";  // not reached: 64 characters hold any double at 17 digits
}

// The month indexes the array, so callers must have checked that it is 1 to 12. February 2000 has
// 29 days, February 1900 has 28.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Reads one to maxDigits digits.
bool ReadField(std::string_view& text, size_t minDigits, size_t maxDigits, int& value) {
  size_t n = 0;
  value = 0;
  while (n < text.size() && n < maxDigits && IsDigit(text[n])) value = value * 10 + (text[n++] - '0');
  // With too few digits the text is left as it was. Digits past maxDigits stay in the text for the
  // next step to refuse: "20245-01-01" gives the year 2024, then fails on the 5 where a separator
  // is due.
  if (n < minDigits) return false;
  text.remove_prefix(n);
  return true;
}

bool ReadSeparator(std::string_view& text, char separator) {
  if (text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  return true;
}

// Seconds are required, so "7:05:09" is read and "7:05" is not. Whatever follows the seconds is
// left in text, and the callers check that nothing does.
bool ReadTime(std::string_view& text, TDateTimeParts& parts) {
  return ReadField(text, 1, 2, parts.hour) && ReadSeparator(text, ':') && ReadField(text, 1, 2, parts.minute) &&
         ReadSeparator(text, ':') && ReadField(text, 1, 2, parts.second) && parts.hour <= 23 && parts.minute <= 59 &&
         parts.second <= 59;
}

int Sign(long double a, long double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A Boolean counts as 0 or 1, so True compares equal to 1 and can be added up.
bool IsIntegerLike(TVarType t) { return t == TVarType::Integer || t == TVarType::Boolean; }

// Integers and Booleans exactly, the rest through long double, which holds every int64 exactly.
int CompareScalars(const Variant& a, const Variant& b) {
  if (IsIntegerLike(a.Type()) && IsIntegerLike(b.Type())) return Sign(a.AsInteger(), b.AsInteger());
  const auto value = [](const Variant& v) -> long double {
    return IsIntegerLike(v.Type()) ? static_cast<long double>(v.AsInteger()) : static_cast<long double>(v.AsFloat());
  };
  return Sign(value(a), value(b));
}

int CompareStrings(const std::string& a, const std::string& b) {
  const int c = CompareText(a, b, false);
  // Brought down to -1, 0 or 1, like the results of the other comparisons here.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A string against a number or date-time: by value when the string reads as one, else as texts.
int CompareStringWith(const std::string& text, const Variant& other) {
  if (other.Type() == TVarType::DateTime) {
    double days = 0;
    if (TextToDateTime(text, days)) return Sign(static_cast<long double>(days), static_cast<long double>(other.AsFloat()));
  } else {
    TNumber number;
    // By value "10" is greater than 9, though as text it would sort before "9".
    if (ReadNumber(text, number)) return CompareScalars(number.AsVariant(), other);
  }
  // The other value is turned into its own text: "True" against a Boolean is compared here with
  // "True" or "False", since it does not read as a number.
  return CompareStrings(text, other.AsString());
}

enum class TArith { Add, Sub, Mul, Div };

// A string operand of arithmetic is read as a number, or else as a date-time: the filter function
// GETDATE gives its date as text, and GETDATE() + 1 should be tomorrow.
Variant ArithOperand(const Variant& value, const Variant& other) {
  // The other operand serves only to choose the type named in the error.
  if (value.Type() != TVarType::String) return value;
  const std::string text = value.AsString();
  TNumber number;
  // Trying the number first does not swallow dates: in "2024-01-31" the number stops at the first
  // hyphen, so ReadNumber refuses it.
  if (ReadNumber(text, number)) return number.AsVariant();
  double days = 0;
  if (TextToDateTime(text, days)) return Variant::DateTime(days);
  ConvertError(TVarType::String, other.Type() == TVarType::DateTime ? TVarType::DateTime : TVarType::Float);
}

Variant Arithmetic(TArith op, const Variant& a, const Variant& b) {
  // Tested before arrays, so a null with an array gives null rather than an error.
  if (a.IsNull() || b.IsNull()) return Variant();
  if (a.IsArray() || b.IsArray()) ConvertError(TVarType::Array, TVarType::Float);
  // Only the addition of two strings joins them: "1" + "2" is "12", while "1" - "2" reads both as
  // numbers and gives -1.
  if (op == TArith::Add && a.Type() == TVarType::String && b.Type() == TVarType::String) return a.AsString() + b.AsString();
  const Variant x = ArithOperand(a, b);
  const Variant y = ArithOperand(b, a);
  if (op == TArith::Div) {
    // Division goes through floats whatever the operands are: 7 / 2 is 3.5, 6 / 2 is the float 3,
    // and a date divided by a number is a plain number.
    const double divisor = y.AsFloat();
    if (divisor == 0) DatabaseError(msg::DivisionByZero);
    return x.AsFloat() / divisor;
  }
  const bool xDate = x.Type() == TVarType::DateTime;
  const bool yDate = y.Type() == TVarType::DateTime;
  if (xDate || yDate) {
    const double l = x.AsFloat();
    const double r = y.AsFloat();
    const double result = op == TArith::Add ? l + r : (op == TArith::Sub ? l - r : l * r);
    // A date moved by a number stays a date; a difference of dates or a product is a number.
    const bool isDate = op == TArith::Add || (op == TArith::Sub && xDate && !yDate);
    // Day 10 minus day 3 is the number 7, while day 10 minus the number 3 is the date of day 7.
    return isDate ? Variant::DateTime(result) : Variant(result);
  }
  // Kept apart from the float path so that integers beyond 2^53, which a double cannot all hold,
  // stay exact.
  if (IsIntegerLike(x.Type()) && IsIntegerLike(y.Type())) {
    const int64_t l = x.AsInteger();
    const int64_t r = y.AsInteger();
    int64_t result = 0;
    const bool overflow = op == TArith::Add   ? __builtin_add_overflow(l, r, &result)
                          : op == TArith::Sub ? __builtin_sub_overflow(l, r, &result)
                                              : __builtin_mul_overflow(l, r, &result);
    // Past the range of int64 the result goes on as a float rather than wrapping around.
    if (!overflow) return Variant(result);
  }
  // Reached with a float operand, or when the integers overflowed: the largest int64 plus 1 comes
  // out as 9223372036854775808.0.
  const double l = x.AsFloat();
  const double r = y.AsFloat();
  return Variant(op == TArith::Add ? l + r : (op == TArith::Sub ? l - r : l * r));
}

}  // namespace

bool DecodeDateTime(double days, TDateTimeParts& parts) {
  if (!std::isfinite(days)) return false;
  // floor, not truncation, keeps the time of day positive before day 0: -1.25 is day -2 plus 0.75,
  // that is 18:00 on day -2.
  const double whole = std::floor(days);
  const double first = 1 - kDelphiEpochDay;
  const double last = DateToDayNumber(9999, 12, 31) - kDelphiEpochDay;
  // Must precede the cast to int32_t below, which a huge day count would overflow. As with the
  // other failures, parts is then left untouched.
  if (whole < first || whole > last) return false;
  int32_t dayNumber = kDelphiEpochDay + static_cast<int32_t>(whole);
  int64_t seconds = std::llround((days - whole) * 86400.0);
  // Rounding to whole seconds can reach the next midnight: 0.999999 of a day is 86399.91 seconds,
  // which rounds to 86400 and so becomes 0:00:00 a day later. The last day allowed has no next
  // day, so there it fails.
  if (seconds >= 86400) {
    if (whole >= last) return false;
    ++dayNumber;
    seconds = 0;
  }
  DayNumberToDate(dayNumber, parts.year, parts.month, parts.day);
  parts.hour = int(seconds / 3600);
  parts.minute = int(seconds / 60 % 60);
  parts.second = int(seconds % 60);
  return true;
}

// The time is added to the day even before day 0, which matches the floor in DecodeDateTime.
// Nothing is checked here; TextToDateTime checks the parts before it calls.
double EncodeDateTime(const TDateTimeParts& parts) {
  return double(DateToDayNumber(parts.year, parts.month, parts.day) - kDelphiEpochDay) +
         (parts.hour * 3600 + parts.minute * 60 + parts.second) / 86400.0;
}

bool TextToDateTime(std::string_view text, double& days) {
  text = TrimBlanks(text);
  TDateTimeParts parts;
  // A time alone has its colon within the first three characters; a date starts with four digits.
  const size_t colon = text.find(':');
  // In "7:30:00" the colon is at 1, in "2024-01-31 07:30:00" at 13. A time alone becomes a
  // fraction of day 0: 7:30:00 is 27000 / 86400 = 0.3125.
  if (colon != std::string_view::npos && colon <= 2) {
    if (!ReadTime(text, parts) || !text.empty()) return false;
    days = (parts.hour * 3600 + parts.minute * 60 + parts.second) / 86400.0;
    return true;
  }
  if (!ReadField(text, 4, 4, parts.year) || !ReadSeparator(text, '-') || !ReadField(text, 1, 2, parts.month) ||
      !ReadSeparator(text, '-') || !ReadField(text, 1, 2, parts.day))
    return false;
  // The month is tested before DaysInMonth is called, since that uses it as an index.
  if (parts.year < 1 || parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      parts.day > DaysInMonth(parts.year, parts.month))
    return false;
  if (!text.empty()) {
    // Only spaces may part the date from the time; with a "T" between them the text is refused.
    if (text.front() != ' ') return false;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!ReadTime(text, parts) || !text.empty()) return false;
  }
  days = EncodeDateTime(parts);
  return true;
}

Variant Variant::DateTime(double days) {
  Variant v;
  // Wrapped in TDateTime because a bare double would make the value a Float.
  v.value_ = TDateTime{days};
  return v;
}

Variant Variant::Array(std::vector<Variant> elements) {
  Variant v;
  v.value_ = std::move(elements);
  return v;
}

TVarType Variant::Type() const {
  // The numbers are the positions of the alternatives in value_: if those are reordered or added
  // to, these cases must follow.
  switch (value_.index()) {
    case 1: return TVarType::Integer;
    case 2: return TVarType::Float;
    case 3: return TVarType::String;
    case 4: return TVarType::Boolean;
    case 5: return TVarType::DateTime;
    case 6: return TVarType::Array;
    default: return TVarType::Null;
  }
}

const std::vector<Variant>& Variant::Elements() const {
  // The reference points into this Variant, so it must not be used after the Variant is changed or
  // destroyed.
  if (const auto* elements = std::get_if<std::vector<Variant>>(&value_)) return *elements;
  ConvertError(Type(), TVarType::Array);
}

std::string Variant::TypeName() const { return std::string(TypeNameOf(Type())); }

int64_t Variant::AsInteger() const {
  int64_t result = 0;
  switch (Type()) {
    case TVarType::Integer: return std::get<int64_t>(value_);
    case TVarType::Boolean: return std::get<bool>(value_) ? 1 : 0;
    case TVarType::Float:
      // Rounds rather than cuts off, so 1.75 gives 2; the same holds for date-times and for text
      // such as "1.75". Out of range, the break leads to the error at the end.
      if (RoundToInteger(std::get<double>(value_), result)) return result;
      break;
    case TVarType::DateTime:
      if (RoundToInteger(std::get<TDateTime>(value_).days, result)) return result;
      break;
    case TVarType::String: {
      TNumber number;
      if (ReadNumber(std::get<std::string>(value_), number)) {
        if (number.isInteger) return number.integer;
        if (RoundToInteger(number.real, result)) return result;
      }
      break;
    }
    default: break;
  }
  ConvertError(Type(), TVarType::Integer);
}

double Variant::AsFloat() const {
  switch (Type()) {
    case TVarType::Integer: return double(std::get<int64_t>(value_));
    case TVarType::Float: return std::get<double>(value_);
    case TVarType::Boolean: return std::get<bool>(value_) ? 1 : 0;
    case TVarType::DateTime: return std::get<TDateTime>(value_).days;
    case TVarType::String: {
      TNumber number;
      // Only number text is taken: "2024-01-31" raises the error here, which is why ArithOperand
      // tries dates itself.
      if (ReadNumber(std::get<std::string>(value_), number)) return number.isInteger ? double(number.integer) : number.real;
      break;
    }
    default: break;
  }
  ConvertError(Type(), TVarType::Float);
}

std::string Variant::AsString() const {
  switch (Type()) {
    // Null has a text, the empty one, whereas the conversions to numbers, Booleans and date-times
    // raise an error for it.
    case TVarType::Null: return {};
    case TVarType::Integer: return std::to_string(std::get<int64_t>(value_));
    case TVarType::Float: return FormatFloat(std::get<double>(value_));
    case TVarType::String: return std::get<std::string>(value_);
    case TVarType::Boolean: return std::get<bool>(value_) ? "True" : "False";
    case TVarType::DateTime: {
      TDateTimeParts p;
      // A day count outside the calendar range has no text and ends in the error below.
      if (!DecodeDateTime(std::get<TDateTime>(value_).days, p)) break;
      const std::string date = DayNumberText(DateToDayNumber(p.year, p.month, p.day));
      // Midnight is written as the date alone, and TextToDateTime reads that form back.
      if (p.hour == 0 && p.minute == 0 && p.second == 0) return date;
      return date + " " + TimeOfDayText(((p.hour * 60 + p.minute) * 60 + p.second) * 1000);
    }
    case TVarType::Array: break;
  }
  ConvertError(Type(), TVarType::String);
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case TVarType::Boolean: return std::get<bool>(value_);
    case TVarType::Integer: return std::get<int64_t>(value_) != 0;
    case TVarType::Float: return std::get<double>(value_) != 0;
    case TVarType::DateTime: return std::get<TDateTime>(value_).days != 0;
    case TVarType::String: {
      const std::string& text = std::get<std::string>(value_);
      // The words are compared without trimming, while ReadNumber ignores blanks around a number:
      // " 1 " is true, but " True " raises an error.
      if (EqualsIgnoringCase(text, "True")) return true;
      if (EqualsIgnoringCase(text, "False")) return false;
      TNumber number;
      if (ReadNumber(text, number)) return number.isInteger ? number.integer != 0 : number.real != 0;
      break;
    }
    default: break;
  }
  ConvertError(Type(), TVarType::Boolean);
}

// Numbers are day counts as they are; only a string reads otherwise than as a float: as a
// date-time text.
double Variant::AsDateTime() const {
  switch (Type()) {
    case TVarType::String: {
      double days = 0;
      // Number text is not taken as a day count: the string "45000" raises an error, though the
      // integer 45000 is day 45000.
      if (TextToDateTime(std::get<std::string>(value_), days)) return days;
      break;
    }
    case TVarType::Null:
    case TVarType::Array: break;
    default: return AsFloat();
  }
  ConvertError(Type(), TVarType::DateTime);
}

int CompareVariants(const Variant& a, const Variant& b) {
  // Null sorts before everything else and equals another null: null against 5 gives 0 - 1 = -1.
  // Coming first, it also spares null the error an array raises against a scalar.
  if (a.IsNull() || b.IsNull()) return (a.IsNull() ? 0 : 1) - (b.IsNull() ? 0 : 1);
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray()) ConvertError(a.Type(), TVarType::Array);
    if (!b.IsArray()) ConvertError(b.Type(), TVarType::Array);
    const auto& x = a.Elements();
    const auto& y = b.Elements();
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (const int c = CompareVariants(x[i], y[i]); c != 0) return c;
    }
    // With all shared elements equal, the shorter array comes first: [1, 2] is less than [1, 2,
    // 0].
    return Sign(int64_t(x.size()), int64_t(y.size()));
  }
  const bool aString = a.Type() == TVarType::String;
  const bool bString = b.Type() == TVarType::String;
  if (aString && bString) return CompareStrings(a.AsString(), b.AsString());
  if (aString) return CompareStringWith(a.AsString(), b);
  // The string has to be the first argument, so the operands are swapped and the sign is turned
  // back.
  if (bString) return -CompareStringWith(b.AsString(), a);
  return CompareScalars(a, b);
}

Variant operator+(const Variant& a, const Variant& b) { return Arithmetic(TArith::Add, a, b); }
Variant operator-(const Variant& a, const Variant& b) { return Arithmetic(TArith::Sub, a, b); }
Variant operator*(const Variant& a, const Variant& b) { return Arithmetic(TArith::Mul, a, b); }
Variant operator/(const Variant& a, const Variant& b) { return Arithmetic(TArith::Div, a, b); }

}  // namespace kivo
