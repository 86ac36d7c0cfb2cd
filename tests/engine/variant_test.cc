// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the variant type: its conversions, date-time texts, comparison and arithmetic.
#include "engine/variant.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errors.h"

namespace kivo {
namespace {

// A result as text, or the message of the error raised instead.
std::string Outcome(const std::function<std::string()>& f) {
  // Only EDatabaseError becomes text. Another exception escapes and fails the test, so it cannot
  // pass for an expected message.
  try {
    return f();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
}

// The shortest text that reads back as the same double; independent of Variant's own formatting.
std::string Exact(double value) {
  char text[64];
  // to_chars writes no terminating zero, so the string is built up to the returned end.
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// Null has an empty text and comes out as "Null " with the space kept. An array has no text form
// and raises an error, which is why callers wrap this in Outcome.
std::string Describe(const Variant& v) { return v.TypeName() + " " + v.AsString(); }

// Failure messages print the target as its number, from #0 for String to #4 for DateTime.
enum class TTo { String, Integer, Float, Boolean, DateTime };

// Expected holds either the converted value as text or the full error message, so both kinds of
// case fit one table.
struct ConversionCase {
  Variant value;
  TTo to;
  std::string expected;
};

// Turns any result into text so that one comparison serves every target. Float and DateTime go
// through Exact, which keeps Variant's own number formatting out of the check.
std::string Convert(const Variant& v, TTo to) {
  // The return type is spelled out because the branches yield both std::string and string
  // literals, from which no single type could be deduced.
  return Outcome([&]() -> std::string {
    switch (to) {
      case TTo::String: return v.AsString();
      case TTo::Integer: return std::to_string(v.AsInteger());
      case TTo::Float: return Exact(v.AsFloat());
      case TTo::Boolean: return v.AsBoolean() ? "true" : "false";
      case TTo::DateTime: return Exact(v.AsDateTime());
    }
    return "";
  });
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and the text "1.5" gives 2.
// Date-times count days from 1899-12-30, so 36892.5 is noon on 2001-01-01 and -0.25 is 18:00 on
// the day before the start. 36892.999999999 lies under a millisecond before midnight and rounds up
// into the next day. -693593 is 0001-01-01, the earliest date with a text; one day less is an
// error.
TEST(VariantTest, Conversions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ConversionCase> cases = {
      {Variant(), TTo::String, ""},
      {Variant(), TTo::Integer, "Could not convert variant of type (Null) into type (Integer)"},
      {Variant(), TTo::Boolean, "Could not convert variant of type (Null) into type (Boolean)"},
      {Variant(42), TTo::String, "42"},
      {Variant(int64_t(-9000000001)), TTo::Float, "-9000000001"},
      {Variant(0), TTo::Boolean, "false"},
      {Variant(-3), TTo::Boolean, "true"},
      // Floats: the shortest of 15 or 17 digits that reads back the same.
      {Variant(0.1), TTo::String, "0.1"},
      {Variant(100.0), TTo::String, "100"},
      {Variant(1.0 / 3), TTo::String, "0.33333333333333331"},
      {Variant(1e20), TTo::String, "1e+20"},
      {Variant(2.5), TTo::Integer, "2"},
      {Variant(3.5), TTo::Integer, "4"},
      {Variant(-2.5), TTo::Integer, "-2"},
      {Variant(1e300), TTo::Integer, "Could not convert variant of type (Float) into type (Integer)"},
      {Variant(nan), TTo::Integer, "Could not convert variant of type (Float) into type (Integer)"},
      {Variant(true), TTo::String, "True"},
      {Variant(false), TTo::String, "False"},
      {Variant(true), TTo::Integer, "1"},
      // Strings read as numbers in plain decimal notation only.
      {Variant(" 12 "), TTo::Integer, "12"},
      {Variant("1.5"), TTo::Integer, "2"},
      {Variant("-7"), TTo::Float, "-7"},
      {Variant("1e3"), TTo::Float, "1000"},
      {Variant("99999999999999999999"), TTo::Float, "1e+20"},
      {Variant("99999999999999999999"), TTo::Integer, "Could not convert variant of type (String) into type (Integer)"},
      {Variant("abc"), TTo::Integer, "Could not convert variant of type (String) into type (Integer)"},
      {Variant(""), TTo::Float, "Could not convert variant of type (String) into type (Float)"},
      {Variant("inf"), TTo::Float, "Could not convert variant of type (String) into type (Float)"},
      {Variant("0x10"), TTo::Float, "Could not convert variant of type (String) into type (Float)"},
      {Variant("1e999"), TTo::Float, "Could not convert variant of type (String) into type (Float)"},
      {Variant("tRUE"), TTo::Boolean, "true"},
      {Variant("False"), TTo::Boolean, "false"},
      {Variant("0"), TTo::Boolean, "false"},
      {Variant("0.5"), TTo::Boolean, "true"},
      {Variant("yes"), TTo::Boolean, "Could not convert variant of type (String) into type (Boolean)"},
      // Date-times: date alone at midnight, rounded to the second, linear before 1899-12-30.
      {Variant::DateTime(0), TTo::String, "1899-12-30"},
      {Variant::DateTime(36892.5), TTo::String, "2001-01-01 12:00:00"},
      {Variant::DateTime(36892.999999999), TTo::String, "2001-01-02"},
      {Variant::DateTime(-0.25), TTo::String, "1899-12-29 18:00:00"},
      {Variant::DateTime(-693593), TTo::String, "0001-01-01"},
      {Variant::DateTime(-693594), TTo::String, "Could not convert variant of type (DateTime) into type (String)"},
      {Variant::DateTime(1e300), TTo::String, "Could not convert variant of type (DateTime) into type (String)"},
      {Variant::DateTime(nan), TTo::String, "Could not convert variant of type (DateTime) into type (String)"},
      {Variant::DateTime(36892.5), TTo::Float, "36892.5"},
      {Variant("2001-01-01"), TTo::DateTime, "36892"},
      {Variant(" 2001-1-2 06:00:00 "), TTo::DateTime, "36893.25"},
      {Variant("12:00:00"), TTo::DateTime, "0.5"},
      {Variant("2000-02-29"), TTo::DateTime, "36585"},
      {Variant("2001-02-29"), TTo::DateTime, "Could not convert variant of type (String) into type (DateTime)"},
      {Variant("24:00:00"), TTo::DateTime, "Could not convert variant of type (String) into type (DateTime)"},
      {Variant("2001-01-01T12:00:00"), TTo::DateTime, "Could not convert variant of type (String) into type (DateTime)"},
      {Variant("2001-01-01 12:00"), TTo::DateTime, "Could not convert variant of type (String) into type (DateTime)"},
      {Variant("36892"), TTo::DateTime, "Could not convert variant of type (String) into type (DateTime)"},
      {Variant(7), TTo::DateTime, "7"},
      {Variant::Array({Variant(1)}), TTo::String, "Could not convert variant of type (Array) into type (String)"},
  };
  for (const ConversionCase& c : cases) {
    // The description goes through Outcome as well, because an array case has no text and its
    // error would otherwise end the test while the failure is being reported.
    EXPECT_EQ(Convert(c.value, c.to), c.expected) << Outcome([&] { return Describe(c.value); }) << " to #"
                                                  << int(c.to);
  }
  // Elements belongs to arrays alone; an integer is not treated as an array of one.
  EXPECT_THROW(Variant(1).Elements(), EDatabaseError);
}

TEST(VariantTest, DateTimeTextReadsBackTheSameInstant) {
  // Covers the start of the count, a plain date, noon, 13 seconds past midnight, a time before the
  // start (-1.75 is 1899-12-28 06:00:00), the first date and the last second of 9999-12-31.
  for (double days : {0.0, 36892.0, 36892.5, 45123.0 + 13.0 / 86400, -1.75, -693593.0, 2958465.0 + 86399.0 / 86400}) {
    double back = 0;
    ASSERT_TRUE(TextToDateTime(Variant::DateTime(days).AsString(), back)) << days;
    // The text carries whole seconds, so the instant may differ from the original double by
    // rounding. Half a second, written in days, is the most that is allowed.
    EXPECT_NEAR(back, days, 0.5 / 86400) << days;
  }
}

// One row of the table below. An arithmetic result is expected with its type name, so "Float 2"
// and "Integer 2" count as different.
struct OperationCase {
  Variant a;
  char op;  // '?' compares, else + - * /
  Variant b;
  std::string expected;  // -1/0/1, or the result's type and text, or the error
};

TEST(VariantTest, ComparisonAndArithmetic) {
  // The largest integer is 2^63 - 1, and as a double it would round to 2^63. Comparing it with
  // 9223372036854775808.0 must still give -1, so the comparison cannot simply turn both sides into
  // doubles. Adding 1 to it or multiplying it by -2 leaves the integer range and must give a
  // Float, not a wrapped number.
  const int64_t max = std::numeric_limits<int64_t>::max();
  // As a number this is 36892. Adding or subtracting a number gives a DateTime, subtracting
  // another date-time gives the days between them as a Float, and multiplying by 2 gives the plain
  // Float 73784.
  const Variant day = Variant::DateTime(36892);  // 2001-01-01
  const std::vector<OperationCase> cases = {
      // Null equals null and sorts first.
      {Variant(), '?', Variant(), "0"},
      {Variant(), '?', Variant(0), "-1"},
      {Variant(""), '?', Variant(), "1"},
      // Numbers, Booleans and date-times by value.
      {Variant(1), '?', Variant(1.0), "0"},
      {Variant(1), '?', Variant(1.5), "-1"},
      {Variant(true), '?', Variant(1), "0"},
      {Variant(false), '?', Variant(0.0), "0"},
      {Variant(max), '?', Variant(9223372036854775808.0), "-1"},
      {day, '?', Variant(36892), "0"},
      // A string meets a number or date-time by value when it reads as one, else as text.
      {Variant("10"), '?', Variant(9), "1"},
      {Variant(9), '?', Variant("10"), "-1"},
      {Variant("abc"), '?', Variant(5), "1"},
      {Variant("True"), '?', Variant(true), "0"},
      {Variant("2001-01-01"), '?', day, "0"},
      {day, '?', Variant("2001-01-02"), "-1"},
      {Variant("later"), '?', day, "1"},
      // Two strings in the collation, not by bytes.
      {Variant("a"), '?', Variant("B"), "-1"},
      {Variant("b"), '?', Variant("b"), "0"},
      {Variant::Array({Variant(1), Variant("a")}), '?', Variant::Array({Variant(1), Variant("b")}), "-1"},
      {Variant::Array({Variant(1)}), '?', Variant::Array({Variant(1), Variant(0)}), "-1"},
      {Variant::Array({Variant(1)}), '?', Variant(1), "Could not convert variant of type (Integer) into type (Array)"},
      // Arithmetic.
      {Variant(2), '+', Variant(3), "Integer 5"},
      {Variant(2), '+', Variant(0.5), "Float 2.5"},
      {Variant(true), '+', Variant(true), "Integer 2"},
      {Variant("a"), '+', Variant("b"), "String ab"},
      {Variant("2"), '+', Variant(3), "Integer 5"},
      {Variant("2"), '*', Variant("3.5"), "Float 7"},
      {Variant("abc"), '+', Variant(1), "Could not convert variant of type (String) into type (Float)"},
      {Variant(), '+', Variant(1), "Null "},
      {Variant(1), '-', Variant(), "Null "},
      {Variant(7), '/', Variant(2), "Float 3.5"},
      {Variant(6), '/', Variant(3), "Float 2"},
      {Variant(1), '/', Variant(0), "Division by zero"},
      {Variant(max), '+', Variant(1), "Float 9.2233720368547758e+18"},
      {Variant(max), '*', Variant(-2), "Float -1.8446744073709552e+19"},
      {day, '+', Variant(5), "DateTime 2001-01-06"},
      {Variant(5), '+', day, "DateTime 2001-01-06"},
      {day, '-', Variant(0.5), "DateTime 2000-12-31 12:00:00"},
      {Variant::DateTime(36892.75), '-', day, "Float 0.75"},
      {day, '*', Variant(2), "Float 73784"},
      {day, '+', Variant("1"), "DateTime 2001-01-02"},
      {Variant::DateTime(36894), '-', Variant("2001-01-01"), "Float 2"},
      // A date-time text that is not a number is read as a date-time.
      {Variant("2001-01-01"), '+', Variant(5), "DateTime 2001-01-06"},
      {Variant("2001-01-10"), '-', Variant("2001-01-01"), "Float 9"},
      {day, '+', Variant("x"), "Could not convert variant of type (String) into type (DateTime)"},
      {Variant::Array({}), '+', Variant(1), "Could not convert variant of type (Array) into type (Float)"},
  };
  for (const OperationCase& c : cases) {
    // Every branch yields a std::string, so errors such as "Division by zero" reach the comparison
    // in the same form as results.
    const std::string actual = Outcome([&] {
      switch (c.op) {
        // The result is compared as text, so CompareVariants must return exactly -1, 0 or 1;
        // another negative or positive number would fail.
        case '?': return std::to_string(CompareVariants(c.a, c.b));
        case '+': return Describe(c.a + c.b);
        case '-': return Describe(c.a - c.b);
        case '*': return Describe(c.a * c.b);
        default: return Describe(c.a / c.b);
      }
    });
    // Each operand is described on its own, so when one is an array its error text stands in its
    // place and the other operand is still shown.
    EXPECT_EQ(actual, c.expected) << Outcome([&] { return Describe(c.a); }) << " " << c.op << " "
                                  << Outcome([&] { return Describe(c.b); });
  }
}

}  // namespace
}  // namespace kivo
