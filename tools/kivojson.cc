// SPDX-License-Identifier: GPL-3.0-or-later
// The kivodb tool's JSON form of records: field values to and from JSON (dates and times as ISO
// texts, binary values as base64), and JSON values as the cursor's search keys.
#include "tools/kivojson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fieldtypes.h"

namespace kivodb {

using kivo::TField;
using kivo::TKivoTable;
using kivo::Variant;

namespace {

// A bad value for one field; the caller adds where it came from.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- JSON input ----

// Records are flat: a value nested deeper than this is refused before it is parsed, since very
// deep nesting would exhaust the stack of whatever walks it.
constexpr int kMaxJsonDepth = 64;

int JsonDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// ---- base64, for binary blobs and BCD values ----

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? uint8_t(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      uint32_t value = 0;
      if (c == '=') {
        // Padding only in the last two places of the last group.
        if (i + 4 != text.size() || k < 2) return std::nullopt;
        ++padding;
      } else {
        const size_t at = kBase64.find(c);
        if (at == std::string_view::npos || padding > 0) return std::nullopt;
        value = uint32_t(at);
      }
      group = group << 6 | value;
    }
    for (int k = 0; k < 3 - padding; ++k) out += char((group >> (16 - 8 * k)) & 0xFF);
  }
  return out;
}

// ---- dates and times ----

const int32_t kLastDay = kivo::DateToDayNumber(9999, 12, 31);

// Reads exactly count digits at text[pos], moving pos past them.
bool ReadDigits(std::string_view text, size_t& pos, size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool ReadChar(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool ReadDate(std::string_view text, size_t& pos, int32_t& dayNumber) {
  int y, m, d;
  if (!ReadDigits(text, pos, 4, y) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, m) ||
      !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, d))
    return false;
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  dayNumber = kivo::DateToDayNumber(y, m, d);
  // A day past the month's end comes back as another date.
  int y2, m2, d2;
  kivo::DayNumberToDate(dayNumber, y2, m2, d2);
  return y2 == y && m2 == m && d2 == d;
}

// HH:MM:SS with an optional fraction of one to three digits.
bool ReadTime(std::string_view text, size_t& pos, int32_t& ms) {
  int h, m, s;
  if (!ReadDigits(text, pos, 2, h) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, m) ||
      !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, s))
    return false;
  if (h > 23 || m > 59 || s > 59) return false;
  int fraction = 0;
  if (ReadChar(text, pos, '.')) {
    size_t digits = 0;
    while (pos < text.size() && digits < 3 && text[pos] >= '0' && text[pos] <= '9') {
      fraction = fraction * 10 + (text[pos++] - '0');
      ++digits;
    }
    if (digits == 0) return false;
    for (; digits < 3; ++digits) fraction *= 10;
  }
  ms = ((h * 60 + m) * 60 + s) * 1000 + fraction;
  return true;
}

// ---- field values ----

// Blobs of these types hold text, which travels as a JSON string; other blobs travel as base64.
// (Fixed text fields are told apart by their type codes below.)
bool IsTextBlob(int type) { return type == kivo::ftMemo || type == kivo::ftFmtMemo || type == kivo::ftOraClob; }

// Date and time fields hold a number in a record that is zero until set; the zero of a date is no
// day of the calendar, so it is shown as null and null sets it.
bool AcceptsNull(int type) { return type == kivo::ftDate || type == kivo::ftTime || type == kivo::ftDateTime; }

std::string TypeName(int type) { return std::string(kivo::FieldTypeName(type)); }

// A JSON integer within [low, high]; anything else is a FieldError naming what was wanted.
int64_t IntegerIn(const Json& value, int type, int64_t low, int64_t high) {
  if (!value.is_number_integer()) throw FieldError("expected an integer, got " + value.dump());
  const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(high)
                                               : value.get<int64_t>() >= low && value.get<int64_t>() <= high;
  if (!fits)
    throw FieldError(value.dump() + " is out of range for " + TypeName(type) + " (" + std::to_string(low) + ".." +
                     std::to_string(high) + ")");
  return value.get<int64_t>();
}

const std::string& TextOf(const Json& value, std::string_view wanted) {
  if (!value.is_string()) throw FieldError("expected " + std::string(wanted) + ", got " + value.dump());
  return value.get_ref<const std::string&>();
}

// The JSON forms are checked here, so that a bad value gets the tool's message naming the form
// wanted; the value then goes in through the field, as every other user of the cursor sets it.
// Date-times go in as the field's day counts (days since 1899-12-30, the time as the fraction).
void SetField(TKivoTable& table, TField& field, const Json& value) {
  const int type = field.DataType();
  if (field.IsBlob()) {
    if (IsTextBlob(type)) return field.SetAsString(TextOf(value, "text"));
    const auto bytes = DecodeBase64(TextOf(value, "base64 text"));
    if (!bytes) throw FieldError("'" + value.get<std::string>() + "' is not base64 text");
    return field.SetAsString(*bytes);
  }
  if (value.is_null() && AcceptsNull(type)) return field.Clear();
  switch (type) {
    case kivo::ftString:
    case kivo::ftFixedChar:
    case kivo::ftGuid: {
      // The stored text ends at its first NUL: the rest would be lost without a word.
      const std::string& text = TextOf(value, "text");
      if (text.find('\0') != std::string::npos) throw FieldError("text holds a NUL character");
      return field.SetAsString(text);
    }
    case kivo::ftSmallint: return field.SetAsInteger(IntegerIn(value, type, INT16_MIN, INT16_MAX));
    case kivo::ftWord: return field.SetAsInteger(IntegerIn(value, type, 0, UINT16_MAX));
    case kivo::ftInteger:
    case kivo::ftAutoInc: return field.SetAsInteger(IntegerIn(value, type, INT32_MIN, INT32_MAX));
    case kivo::ftLargeint: return field.SetAsInteger(IntegerIn(value, type, INT64_MIN, INT64_MAX));
    case kivo::ftBoolean:
      if (!value.is_boolean()) throw FieldError("expected true or false, got " + value.dump());
      return field.SetAsBoolean(value.get<bool>());
    case kivo::ftFloat:
    case kivo::ftCurrency:
      if (!value.is_number()) throw FieldError("expected a number, got " + value.dump());
      return field.SetAsFloat(value.get<double>());
    case kivo::ftBCD: {
      // A field has no conversion for BCD values: their stored bytes travel as they are.
      const auto bytes = DecodeBase64(TextOf(value, "base64 text"));
      if (!bytes || bytes->size() != size_t(kivo::FieldWidth(type, field.Size())))
        throw FieldError("expected base64 text of " + std::to_string(kivo::FieldWidth(type, field.Size())) +
                         " bytes, got " + value.dump());
      return table.SetFieldData(field, reinterpret_cast<const uint8_t*>(bytes->data()));
    }
    case kivo::ftDate: {
      const std::string& text = TextOf(value, "a date YYYY-MM-DD");
      size_t pos = 0;
      int32_t day = 0;
      if (!ReadDate(text, pos, day) || pos != text.size())
        throw FieldError("'" + text + "' is not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31");
      return field.SetAsDateTime(double(day - kivo::kDelphiEpochDay));
    }
    case kivo::ftTime: {
      const std::string& text = TextOf(value, "a time HH:MM:SS.mmm");
      size_t pos = 0;
      int32_t ms = 0;
      if (!ReadTime(text, pos, ms) || pos != text.size())
        throw FieldError("'" + text + "' is not a time HH:MM:SS.mmm");
      return field.SetAsDateTime(ms / kivo::kMsPerDay);
    }
    case kivo::ftDateTime: {
      const std::string& text = TextOf(value, "a date and time YYYY-MM-DDTHH:MM:SS.mmm");
      size_t pos = 0;
      int32_t day = 0, ms = 0;
      const bool ok = ReadDate(text, pos, day) &&
                      (pos == text.size() || ((ReadChar(text, pos, 'T') || ReadChar(text, pos, ' ')) &&
                                              ReadTime(text, pos, ms) && pos == text.size()));
      if (!ok) throw FieldError("'" + text + "' is not a date and time YYYY-MM-DDTHH:MM:SS.mmm");
      return field.SetAsDateTime(double(day - kivo::kDelphiEpochDay) + ms / kivo::kMsPerDay);
    }
    default: throw FieldError("fields of type " + TypeName(type) + " cannot be set");
  }
}

// The day number (1 is 0001-01-01) of a field's day count, when it falls within the calendar.
std::optional<int32_t> CalendarDay(double days) {
  const double day = days + kivo::kDelphiEpochDay;
  if (!std::isfinite(day) || day < 1 || day > kLastDay) return std::nullopt;
  return int32_t(day);
}

OrderedJson FieldJson(TKivoTable& table, const TField& field) {
  const int type = field.DataType();
  if (field.IsBlob()) {
    const std::string value = field.AsString();
    return IsTextBlob(type) ? OrderedJson(value) : OrderedJson(EncodeBase64(value));
  }
  switch (type) {
    case kivo::ftString:
    case kivo::ftFixedChar:
    case kivo::ftGuid: return field.AsString();
    case kivo::ftSmallint:
    case kivo::ftWord:
    case kivo::ftInteger:
    case kivo::ftAutoInc:
    case kivo::ftLargeint: return field.AsInteger();
    case kivo::ftBoolean: return field.AsBoolean();
    case kivo::ftFloat:
    case kivo::ftCurrency: return field.AsFloat();
    case kivo::ftBCD: {
      std::string bytes(size_t(kivo::FieldWidth(type, field.Size())), '\0');
      table.GetFieldData(const_cast<TField&>(field), reinterpret_cast<uint8_t*>(bytes.data()));
      return EncodeBase64(bytes);
    }
    case kivo::ftDate: {
      const auto day = CalendarDay(field.AsDateTime());
      return day ? OrderedJson(kivo::DayNumberText(*day)) : OrderedJson(nullptr);
    }
    case kivo::ftTime: {
      const double fraction = field.AsDateTime();
      if (!(fraction >= 0 && fraction < 1)) return nullptr;
      const auto ms = int32_t(std::llround(fraction * kivo::kMsPerDay));
      return ms < kivo::kMsPerDay ? OrderedJson(kivo::TimeOfDayText(ms, true)) : OrderedJson(nullptr);
    }
    case kivo::ftDateTime: {
      const double v = field.AsDateTime();
      if (!std::isfinite(v)) return nullptr;
      const double days = std::floor(v);
      auto day = CalendarDay(days);
      if (!day) return nullptr;
      auto ms = int32_t(std::llround((v - days) * kivo::kMsPerDay));
      if (ms >= kivo::kMsPerDay) {  // rounded up to the next midnight
        day = CalendarDay(days + 1);
        if (!day) return nullptr;
        ms -= int32_t(kivo::kMsPerDay);
      }
      return kivo::DayNumberText(*day) + "T" + kivo::TimeOfDayText(ms, true);
    }
    default: return nullptr;
  }
}

}  // namespace

Json ParseJson(std::string_view text) {
  if (JsonDepth(text) > kMaxJsonDepth)
    throw ToolError("invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    throw ToolError(std::string("invalid JSON: ") + e.what());
  }
}

OrderedJson RecordJson(TKivoTable& table) {
  OrderedJson record;
  record["_recno"] = table.GetBookmark();
  for (const auto& field : table.Fields()) record[field->FieldName()] = FieldJson(table, *field);
  return record;
}

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t EightBytes(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether one of the eight bytes of w is below 0x20, a quote or a backslash: tested eight at once,
// since record texts are long runs of bytes that need no escape.
bool NeedsEscape(uint64_t w) {
  const auto below = [w](unsigned n) { return (w - kEveryByte * n) & ~w & kHighBits; };
  const auto equal = [w](unsigned char c) {
    const uint64_t x = w ^ (kEveryByte * c);
    return (x - kEveryByte) & ~x & kHighBits;
  };
  return (below(0x20) | equal('"') | equal('\\')) != 0;
}

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): the
// text a JSON dump passes on unchanged.
bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    if (end - p >= 8 && (EightBytes(p) & kHighBits) == 0) {
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const unsigned char c = *p;
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the first
    if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c == 0xE0) more = 2, low = 0xA0;
    else if (c == 0xED) more = 2, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) more = 2;
    else if (c == 0xF0) more = 3, low = 0x90;
    else if (c == 0xF4) more = 3, high = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) more = 3;
    else return false;
    if (end - p <= more || p[1] < low || p[1] > high) return false;
    for (int k = 2; k <= more; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

// A JSON string as the compact dump writes it: quotes, backslashes and control characters escaped,
// everything else as it is. Text that is no valid UTF-8 goes through the dump itself, which
// replaces what it cannot read.
void AppendJsonString(std::string_view text, std::string& out) {
  if (!IsUtf8(text)) {
    out += OrderedJson(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t plain = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.size() - i >= 8 && !NeedsEscape(EightBytes(bytes + i))) {
      i += 7;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

}  // namespace

void AppendRecordLine(TKivoTable& table, std::string& out) {
  out += "{\"_recno\":";
  out += std::to_string(table.GetBookmark());
  for (const auto& field : table.Fields()) {
    out += ',';
    AppendJsonString(field->FieldName(), out);
    out += ':';
    const int type = field->DataType();
    if (IsTextBlob(type)) {
      AppendJsonString(table.BlobView(*field), out);
      continue;
    }
    switch (type) {
      case kivo::ftString:
      case kivo::ftFixedChar:
      case kivo::ftGuid: AppendJsonString(field->AsString(), out); break;
      case kivo::ftSmallint:
      case kivo::ftWord:
      case kivo::ftInteger:
      case kivo::ftAutoInc:
      case kivo::ftLargeint: out += std::to_string(field->AsInteger()); break;
      case kivo::ftBoolean: out += field->AsBoolean() ? "true" : "false"; break;
      default: out += FieldJson(table, *field).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  }
  out += "}\n";
}

void ApplyObject(TKivoTable& table, const Json& object) {
  if (!object.is_object()) throw ToolError("expected a JSON object, got " + object.dump());
  std::vector<bool> seen(table.Fields().size() + 1, false);
  for (const auto& [name, value] : object.items()) {
    TField* field = table.FindField(name);
    if (!field) {
      if (name == "_recno") continue;
      const kivo::TKDTableDefs& tables = table.TableDefs();
      throw ToolError("field '" + name + "' not found in table '" + tables.Items(tables.Find(table.TableName())).Name + "'");
    }
    if (seen[size_t(field->FieldNo())]) throw ToolError("field '" + name + "' is given twice");
    seen[size_t(field->FieldNo())] = true;
    try {
      SetField(table, *field, value);
    } catch (const FieldError& e) {
      throw ToolError("field '" + name + "': " + e.what());
    }
  }
}

std::optional<Variant> ToVariant(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return Variant();
    case Json::value_t::boolean: return Variant(value.get<bool>());
    case Json::value_t::string: return Variant(value.get<std::string>());
    case Json::value_t::number_integer: return Variant(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      if (value.get<uint64_t>() > uint64_t(INT64_MAX)) return std::nullopt;
      return Variant(value.get<int64_t>());
    case Json::value_t::number_float: return Variant(value.get<double>());
    case Json::value_t::array: {
      std::vector<Variant> elements;
      for (const Json& element : value) {
        auto v = ToVariant(element);
        if (!v) return std::nullopt;
        elements.push_back(std::move(*v));
      }
      return Variant::Array(std::move(elements));
    }
    default: return std::nullopt;
  }
}

}  // namespace kivodb
