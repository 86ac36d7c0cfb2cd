// SPDX-License-Identifier: GPL-3.0-or-later
// Key prefixes: wherever two prefixes decide, they must decide as the full comparison of the keys
// does, for every pair of a table of awkward values (accents, case, shared starts, empty texts,
// signed zeros, NaN, several fields); and they must decide often enough to be worth having.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/collation.h"
#include "engine/fieldtypes.h"
#include "engine/keyprefix.h"

namespace kivo {
namespace {

using namespace std::string_literals;

// Texts that collate close to one another, or that ICU treats in special ways.
const std::vector<std::string> kTexts = {
    "", " ", "a", "A", "b", "B", "á", "Á", "à", "a\xCC\x81" /* a + combining acute */, "ä", "ae", "æ", "Æ",
    "ß", "ss", "SS", "Straße", "strasse", "STRASSE", "résumé", "resume", "Resume", "RÉSUMÉ", "résume",
    "a b", "ab", "a-b", "a_b", "-", "9", "10", "01", "Zebra", "zebra", "zèbre", "Ωμέγα", "ωμέγα", "Яблоко",
    "яблоко", "日本語", "日本", "한국어", "😀", "😀a", "a\xE2\x80\x8B" "b" /* zero-width space */, "a\0b"s,
    "a\0c"s, "\xFF\xFE", "a\xC3", "The wisdom of the ages is great", "The wisdom of the ages is greater",
    "The wisdom of the ages is Great", "The wisdom of the ages", "the wisdom of the ages is great",
    "The wisdom of the áges is great", "The wisdom of the ages is great!", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "aaaaaaaaaaaaaaa", "aaaaaaaaaaaaaab",
};

int TextSign(const std::string& a, const std::string& b, bool caseInsensitive) {
  const int c = CompareText(a, b, caseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TKeyPrefix TextPrefix(const std::string& text, bool caseInsensitive) {
  TKeyPrefixBuilder builder;
  builder.AddText(text, caseInsensitive);
  return builder.Prefix();
}

TEST(KeyPrefixTest, TextPrefixesDecideAsTheCollationDoes) {
  for (const bool caseInsensitive : {false, true}) {
    int decided = 0, pairs = 0;
    for (const std::string& a : kTexts) {
      const TKeyPrefix pa = TextPrefix(a, caseInsensitive);
      for (const std::string& b : kTexts) {
        const int c = ComparePrefixes(pa, TextPrefix(b, caseInsensitive));
        ++pairs;
        if (c == kUndecided) continue;
        ++decided;
        EXPECT_EQ(c, TextSign(a, b, caseInsensitive)) << '"' << a << "\" against \"" << b << '"' << " case-blind "
                                                      << caseInsensitive;
      }
    }
    // Ties of long shared starts fall back; nearly all other pairs are decided by the prefixes.
    EXPECT_GT(decided, pairs * 8 / 10) << caseInsensitive;
  }
}

TEST(KeyPrefixTest, ShortTextsAreWholeAndEqualUnderTheirRule) {
  EXPECT_EQ(TextPrefix("apple", false).State(), TKeyPrefix::psWhole);
  EXPECT_EQ(ComparePrefixes(TextPrefix("apple", true), TextPrefix("APPLE", true)), 0);
  EXPECT_EQ(ComparePrefixes(TextPrefix("apple", false), TextPrefix("APPLE", false)), -1);
  EXPECT_EQ(ComparePrefixes(TextPrefix("résumé", true), TextPrefix("RÉSUMÉ", true)), 0);
  EXPECT_EQ(ComparePrefixes(TextPrefix("résumé", true), TextPrefix("resume", true)), 1);  // accents still count
  // Text that is not UTF-8 is left to the full comparison.
  EXPECT_EQ(TextPrefix("\xFF", false).State(), TKeyPrefix::psNone);
  EXPECT_EQ(ComparePrefixes(TextPrefix("\xFF", false), TextPrefix("a", false)), kUndecided);
  EXPECT_EQ(TextPrefix(std::string(40, 'x'), false).State(), TKeyPrefix::psPartial);
}

// A value of a fixed-width field, as stored.
struct Value {
  int type;
  std::vector<uint8_t> bytes;
};

template <class T>
Value Of(int type, T v) {
  Value value{type, std::vector<uint8_t>(sizeof(T))};
  std::memcpy(value.bytes.data(), &v, sizeof(T));
  return value;
}

TKeyPrefix ValuePrefix(const Value& v) {
  TKeyPrefixBuilder builder;
  builder.AddValue(v.type, v.bytes.data(), int(v.bytes.size()));
  return builder.Prefix();
}

TEST(KeyPrefixTest, ValuePrefixesDecideAsTheValueComparisonDoes) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  std::vector<std::vector<Value>> byType = {
      {Of<int16_t>(ftSmallint, -32768), Of<int16_t>(ftSmallint, -1), Of<int16_t>(ftSmallint, 0),
       Of<int16_t>(ftSmallint, 1), Of<int16_t>(ftSmallint, 255), Of<int16_t>(ftSmallint, 256),
       Of<int16_t>(ftSmallint, 32767)},
      {Of<uint16_t>(ftWord, 0), Of<uint16_t>(ftWord, 1), Of<uint16_t>(ftWord, 255), Of<uint16_t>(ftWord, 65535)},
      {Of<uint16_t>(ftBoolean, 0), Of<uint16_t>(ftBoolean, 1), Of<uint16_t>(ftBoolean, 2),
       Of<uint16_t>(ftBoolean, 256)},
      {Of<int32_t>(ftInteger, INT32_MIN), Of<int32_t>(ftInteger, -500), Of<int32_t>(ftInteger, -1),
       Of<int32_t>(ftInteger, 0), Of<int32_t>(ftInteger, 1), Of<int32_t>(ftInteger, 2025),
       Of<int32_t>(ftInteger, 65536), Of<int32_t>(ftInteger, INT32_MAX)},
      {Of<int32_t>(ftDate, -1), Of<int32_t>(ftDate, 693594), Of<int32_t>(ftDate, 739000)},
      {Of<int64_t>(ftLargeint, INT64_MIN), Of<int64_t>(ftLargeint, -1), Of<int64_t>(ftLargeint, 0),
       Of<int64_t>(ftLargeint, int64_t(1) << 40), Of<int64_t>(ftLargeint, INT64_MAX)},
      {Of<double>(ftFloat, -inf), Of<double>(ftFloat, -1e300), Of<double>(ftFloat, -2.5), Of<double>(ftFloat, -1e-310),
       Of<double>(ftFloat, -0.0), Of<double>(ftFloat, 0.0), Of<double>(ftFloat, 1e-310), Of<double>(ftFloat, 2.5),
       Of<double>(ftFloat, 1e300), Of<double>(ftFloat, inf), Of<double>(ftFloat, nan)},
      {{ftFixedChar, {'a', 'b', 0, 0}}, {ftFixedChar, {'a', 'b', 0, 1}}, {ftFixedChar, {'B', 0, 0, 0}},
       {ftFixedChar, {0xC3, 0xA1, 0, 0}}},
  };
  for (const auto& values : byType) {
    for (const Value& a : values) {
      for (const Value& b : values) {
        const int c = ComparePrefixes(ValuePrefix(a), ValuePrefix(b));
        double x = 0, y = 0;
        if (a.type == ftFloat) std::memcpy(&x, a.bytes.data(), 8);
        if (b.type == ftFloat) std::memcpy(&y, b.bytes.data(), 8);
        if (std::isnan(x) || std::isnan(y)) {
          EXPECT_EQ(c, kUndecided);  // NaN compares equal to everything: only the full comparison says so
          continue;
        }
        EXPECT_EQ(c, CompareFieldValues(a.type, a.bytes.data(), b.bytes.data(), int(a.bytes.size())))
            << "type " << a.type;
      }
    }
  }
}

// A table of narrow prefixes keeps one word per record: for keys of numbers only that fit in it
// (one or several fields, up to 7 bytes) it must give back prefixes that decide every pair as the
// full prefixes do. A key too long for it is kept as one to compare in full, never wrongly.
TEST(KeyPrefixTest, ANarrowTableDecidesNumberKeysAsTheFullPrefixesDo) {
  const std::vector<Value> smallints = {Of<int16_t>(ftSmallint, -32768), Of<int16_t>(ftSmallint, -1),
                                        Of<int16_t>(ftSmallint, 0), Of<int16_t>(ftSmallint, 256)};
  const std::vector<Value> integers = {Of<int32_t>(ftInteger, INT32_MIN), Of<int32_t>(ftInteger, -1),
                                       Of<int32_t>(ftInteger, 0), Of<int32_t>(ftInteger, 2025),
                                       Of<int32_t>(ftInteger, INT32_MAX)};
  const std::vector<Value> booleans = {Of<uint16_t>(ftBoolean, 0), Of<uint16_t>(ftBoolean, 1)};
  const auto keyOf = [](const std::vector<Value>& fields) {
    TKeyPrefixBuilder builder;
    for (const Value& v : fields) builder.AddValue(v.type, v.bytes.data(), int(v.bytes.size()));
    return builder.Prefix();
  };
  const auto lengthOf = [](const std::vector<Value>& fields) {
    int length = 0;
    for (const Value& v : fields) length += OrderedValueLength(v.type);
    return length;
  };
  // Keys of one, two and three fields that fit, and one of two fields that does not (its last
  // byte is dropped unless it is zero, and then nothing is lost).
  std::vector<std::vector<std::vector<Value>>> sets(4);
  for (const Value& i : integers) sets[0].push_back({i});
  for (const Value& s : smallints)
    for (const Value& i : integers) sets[1].push_back({s, i});
  for (const Value& b : booleans)
    for (const Value& s : smallints)
      for (const Value& i : integers) sets[2].push_back({b, s, i});
  for (const Value& i : integers)
    for (const Value& j : integers) sets[3].push_back({i, j});  // 8 bytes: too long for one word
  for (const auto& keys : sets) {
    const bool fits = TKeyPrefixTable::Fits(lengthOf(keys[0]));
    EXPECT_EQ(fits, &keys != &sets[3]);
    TKeyPrefixTable table(true);
    EXPECT_EQ(table.Get(0).State(), TKeyPrefix::psUnfilled);
    // Record numbers past a block of the table, so that several blocks are met.
    for (size_t r = 0; r < keys.size(); ++r) table.Set(int32_t(r * 700), keyOf(keys[r]));
    for (size_t a = 0; a < keys.size(); ++a) {
      for (size_t b = 0; b < keys.size(); ++b) {
        const int c = ComparePrefixes(table.Get(int32_t(a * 700)), table.Get(int32_t(b * 700)));
        const int full = ComparePrefixes(keyOf(keys[a]), keyOf(keys[b]));
        if (fits || c != kUndecided) {
          EXPECT_EQ(c, full);
        }
      }
    }
    table.Forget(700);
    EXPECT_EQ(table.Get(700).State(), TKeyPrefix::psUnfilled);
    EXPECT_NE(table.Get(0).State(), TKeyPrefix::psUnfilled);
  }
}

// Keys of several fields: text then number, number then text, two texts. The prefix of each is
// the fields' bytes one after the other, and must decide as comparing field after field does.
TEST(KeyPrefixTest, KeysOfSeveralFieldsDecideFieldAfterField) {
  using Field = std::variant<std::string, int32_t>;
  const std::vector<Field> texts = {""s, "a"s, "A"s, "á"s, "ab"s, "a b"s, "b"s, "The wisdom of"s, "The wisdom"s};
  const std::vector<Field> numbers = {INT32_MIN, -1, 0, 1, 256, INT32_MAX};
  const auto sign = [](const Field& a, const Field& b, bool caseInsensitive) {
    if (const auto* s = std::get_if<std::string>(&a)) return TextSign(*s, std::get<std::string>(b), caseInsensitive);
    const int32_t x = std::get<int32_t>(a), y = std::get<int32_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  const auto prefix = [](const std::vector<Field>& key, bool caseInsensitive) {
    TKeyPrefixBuilder builder;
    for (const Field& f : key) {
      if (const auto* s = std::get_if<std::string>(&f)) {
        builder.AddText(*s, caseInsensitive);
      } else {
        const int32_t n = std::get<int32_t>(f);
        builder.AddValue(ftInteger, reinterpret_cast<const uint8_t*>(&n), 4);
      }
    }
    return builder.Prefix();
  };
  for (const auto& [first, second] : {std::pair{texts, numbers}, std::pair{numbers, texts}, std::pair{texts, texts}}) {
    std::vector<std::vector<Field>> keys;
    for (const Field& x : first)
      for (const Field& y : second) keys.push_back({x, y});
    for (const bool caseInsensitive : {false, true}) {
      int decided = 0;
      for (const auto& a : keys) {
        for (const auto& b : keys) {
          const int c = ComparePrefixes(prefix(a, caseInsensitive), prefix(b, caseInsensitive));
          if (c == kUndecided) continue;
          ++decided;
          int expected = sign(a[0], b[0], caseInsensitive);
          if (expected == 0) expected = sign(a[1], b[1], caseInsensitive);
          EXPECT_EQ(c, expected);
        }
      }
      EXPECT_GT(decided, int(keys.size() * keys.size()) / 2);
    }
  }
}

}  // namespace
}  // namespace kivo
