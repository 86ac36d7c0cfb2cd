// kivodb: the command-line tool over a KivoDB database file. It creates databases, tables and
// indexes, shows the schema, adds, lists, changes and deletes records, and checks a file for
// damage. Records travel as JSON, one object a line, so scripts can read and write them.
//
// Exit codes: 0 done, 1 the database refused or the input was bad, 2 the command line was wrong.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.h"
#include "database.h"
#include "errors.h"
#include "fieldtypes.h"
#include "format.h"
#include "medium.h"
#include "table.h"

namespace {

using kivo::TFieldLayout;
using kivo::TKDOpenTable;
using kivo::TRecordBuffer;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;  // output keeps the table's field order

// ---- errors ----

// The command line does not match the command's form: exit 2 with the command's usage line.
struct UsageError {
  std::string message;  // may be empty
  std::string usage;
};

// A refusal of the tool's own (bad input, unknown record): exit 1, like an engine error.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A bad value for one field; the caller adds where it came from.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

constexpr int32_t kMsPerDay = 86400000;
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

std::string DateText(int32_t dayNumber) {
  int y, m, d;
  kivo::DayNumberToDate(dayNumber, y, m, d);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::string TimeText(int32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return text;
}

// ---- field values ----

bool IsTextType(int type) {
  return type == kivo::ftString || type == kivo::ftFixedChar || type == kivo::ftGuid || type == kivo::ftMemo ||
         type == kivo::ftFmtMemo || type == kivo::ftOraClob;
}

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

void SetField(TKDOpenTable& table, TRecordBuffer& buffer, int index, const Json& value) {
  const TFieldLayout& f = table.Fields()[size_t(index)];
  if (f.IsBlob()) {
    auto& blob = *buffer.Blobs[size_t(f.BlobSlot)];
    if (IsTextType(f.Type)) {
      blob.SetValue(TextOf(value, "text"));
    } else {
      const auto bytes = DecodeBase64(TextOf(value, "base64 text"));
      if (!bytes) throw FieldError("'" + value.get<std::string>() + "' is not base64 text");
      blob.SetValue(*bytes);
    }
    return;
  }
  uint8_t* p = buffer.Data.data() + f.BufferOffset;
  if (value.is_null() && AcceptsNull(f.Type)) {
    std::fill(p, p + f.Width, 0);
    return;
  }
  switch (f.Type) {
    case kivo::ftString:
    case kivo::ftFixedChar:
    case kivo::ftGuid: kivo::PutText(p, size_t(f.Width), TextOf(value, "text")); return;
    case kivo::ftSmallint: kivo::StoreValue<int16_t>(p, int16_t(IntegerIn(value, f.Type, INT16_MIN, INT16_MAX))); return;
    case kivo::ftWord: kivo::StoreValue<uint16_t>(p, uint16_t(IntegerIn(value, f.Type, 0, UINT16_MAX))); return;
    case kivo::ftInteger:
    case kivo::ftAutoInc: kivo::StoreValue<int32_t>(p, int32_t(IntegerIn(value, f.Type, INT32_MIN, INT32_MAX))); return;
    case kivo::ftLargeint: kivo::StoreValue<int64_t>(p, IntegerIn(value, f.Type, INT64_MIN, INT64_MAX)); return;
    case kivo::ftBoolean:
      if (!value.is_boolean()) throw FieldError("expected true or false, got " + value.dump());
      kivo::StoreValue<uint16_t>(p, value.get<bool>() ? 1 : 0);
      return;
    case kivo::ftFloat:
    case kivo::ftCurrency:
      if (!value.is_number()) throw FieldError("expected a number, got " + value.dump());
      kivo::StoreValue<double>(p, value.get<double>());
      return;
    case kivo::ftBCD: {
      const auto bytes = DecodeBase64(TextOf(value, "base64 text"));
      if (!bytes || bytes->size() != size_t(f.Width))
        throw FieldError("expected base64 text of " + std::to_string(f.Width) + " bytes, got " + value.dump());
      std::memcpy(p, bytes->data(), bytes->size());
      return;
    }
    case kivo::ftDate: {
      const std::string& text = TextOf(value, "a date YYYY-MM-DD");
      size_t pos = 0;
      int32_t day = 0;
      if (!ReadDate(text, pos, day) || pos != text.size())
        throw FieldError("'" + text + "' is not a date YYYY-MM-DD from 0001-01-01 to 9999-12-31");
      kivo::StoreValue<int32_t>(p, day);
      return;
    }
    case kivo::ftTime: {
      const std::string& text = TextOf(value, "a time HH:MM:SS.mmm");
      size_t pos = 0;
      int32_t ms = 0;
      if (!ReadTime(text, pos, ms) || pos != text.size())
        throw FieldError("'" + text + "' is not a time HH:MM:SS.mmm");
      kivo::StoreValue<int32_t>(p, ms);
      return;
    }
    case kivo::ftDateTime: {
      const std::string& text = TextOf(value, "a date and time YYYY-MM-DDTHH:MM:SS.mmm");
      size_t pos = 0;
      int32_t day = 0, ms = 0;
      const bool ok = ReadDate(text, pos, day) &&
                      (pos == text.size() || ((ReadChar(text, pos, 'T') || ReadChar(text, pos, ' ')) &&
                                              ReadTime(text, pos, ms) && pos == text.size()));
      if (!ok) throw FieldError("'" + text + "' is not a date and time YYYY-MM-DDTHH:MM:SS.mmm");
      kivo::StoreValue<double>(p, double(day) * kMsPerDay + ms);
      return;
    }
    default: throw FieldError("fields of type " + TypeName(f.Type) + " cannot be set");
  }
}

OrderedJson FieldJson(TKDOpenTable& table, TRecordBuffer& buffer, int index) {
  const TFieldLayout& f = table.Fields()[size_t(index)];
  if (f.IsBlob()) {
    const std::string_view value = buffer.Blobs[size_t(f.BlobSlot)]->Value();
    return IsTextType(f.Type) ? OrderedJson(std::string(value)) : OrderedJson(EncodeBase64(value));
  }
  const uint8_t* p = buffer.Data.data() + f.BufferOffset;
  switch (f.Type) {
    case kivo::ftString:
    case kivo::ftFixedChar:
    case kivo::ftGuid: return kivo::GetText(p, size_t(f.Width));
    case kivo::ftSmallint: return kivo::LoadValue<int16_t>(p);
    case kivo::ftWord: return kivo::LoadValue<uint16_t>(p);
    case kivo::ftInteger:
    case kivo::ftAutoInc: return kivo::LoadValue<int32_t>(p);
    case kivo::ftLargeint: return kivo::LoadValue<int64_t>(p);
    case kivo::ftBoolean: return kivo::LoadValue<uint16_t>(p) != 0;
    case kivo::ftFloat:
    case kivo::ftCurrency: return kivo::LoadValue<double>(p);
    case kivo::ftBCD: return EncodeBase64({reinterpret_cast<const char*>(p), size_t(f.Width)});
    case kivo::ftDate: {
      const int32_t day = kivo::LoadValue<int32_t>(p);
      return day >= 1 && day <= kLastDay ? OrderedJson(DateText(day)) : OrderedJson(nullptr);
    }
    case kivo::ftTime: {
      const int32_t ms = kivo::LoadValue<int32_t>(p);
      return ms >= 0 && ms < kMsPerDay ? OrderedJson(TimeText(ms)) : OrderedJson(nullptr);
    }
    case kivo::ftDateTime: {
      const double v = kivo::LoadValue<double>(p);
      if (!std::isfinite(v)) return nullptr;
      const double days = std::floor(v / kMsPerDay);
      if (days < 1 || days > kLastDay) return nullptr;
      auto day = int32_t(days);
      auto ms = int32_t(std::llround(v - days * kMsPerDay));
      if (ms >= kMsPerDay) {  // rounded up to the next midnight
        ++day;
        ms -= kMsPerDay;
      }
      if (day > kLastDay) return nullptr;
      return DateText(day) + "T" + TimeText(ms);
    }
    default: return nullptr;
  }
}

// A record as one JSON object: its record number, then every field in the table's order.
OrderedJson RecordJson(TKDOpenTable& table, TRecordBuffer& buffer) {
  OrderedJson record;
  record["_recno"] = buffer.Bookmark;
  for (int i = 0; i < int(table.Fields().size()); ++i) record[table.Fields()[size_t(i)].Name] = FieldJson(table, buffer, i);
  return record;
}

void PrintJson(const OrderedJson& value) {
  // Damaged or foreign text may not be valid UTF-8; it is shown with replacement characters.
  std::cout << value.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Sets the fields an input object names; field names are matched as the engine matches them,
// without regard to letter case. "_recno" is what dump adds, so dump output can be fed back in.
void ApplyObject(TKDOpenTable& table, TRecordBuffer& buffer, const Json& object) {
  if (!object.is_object()) throw ToolError("expected a JSON object, got " + object.dump());
  std::vector<bool> seen(table.Fields().size(), false);
  for (const auto& [name, value] : object.items()) {
    const int index = table.FieldIndex(name);
    if (index < 0) {
      if (name == "_recno") continue;
      throw ToolError("field '" + name + "' not found in table '" + table.Descriptor().TableName + "'");
    }
    if (seen[size_t(index)]) throw ToolError("field '" + name + "' is given twice");
    seen[size_t(index)] = true;
    try {
      SetField(table, buffer, index, value);
    } catch (const FieldError& e) {
      throw ToolError("field '" + name + "': " + e.what());
    }
  }
}

// ---- opening ----

std::unique_ptr<TKDOpenTable> OpenTable(const std::string& file, const std::string& tableName) {
  kivo::TKivoDB db;
  db.SetDatabaseName(file);
  const int at = db.TableDefs().Find(tableName);
  if (at < 0) kivo::DatabaseError(kivo::msg::TableNotFound, {tableName});
  auto table = std::make_unique<TKDOpenTable>(kivo::OpenMedium(file, kivo::mtDisk), db.TableDefs().Items(at).TableNumber);
  if (!table->HasAccess()) kivo::DatabaseError(kivo::msg::AccessDenied);
  return table;
}

// A record number from the command line: digits only, within the engine's range.
std::optional<int32_t> ParseRecordNumber(std::string_view text) {
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int64_t n = std::stoll(std::string(text));
  if (n > INT32_MAX) return std::nullopt;
  return int32_t(n);
}

std::optional<int64_t> ParseSmallNumber(std::string_view text, int64_t max) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int64_t n = std::stoll(std::string(text));
  return n <= max ? std::optional<int64_t>(n) : std::nullopt;
}

// The row of a live record, looked for with the table freshly read.
int64_t RowOfLiveRecord(TKDOpenTable& table, int32_t record) {
  const int64_t row = table.RowOfRecord(record);
  if (row < 0) throw ToolError("Record " + std::to_string(record) + " not found");
  return row;
}

// ---- commands ----

using Args = std::vector<std::string>;

struct Command {
  std::string_view name;
  std::string_view usage;
  int (*run)(const Args& args, const Command& self);
};

[[noreturn]] void Usage(const Command& command, const std::string& message = "") {
  throw UsageError{message, "kivodb " + std::string(command.name) + " " + std::string(command.usage)};
}

int CmdCreate(const Args& args, const Command& self) {
  if (args.size() != 1) Usage(self);
  // The engine would replace the file; a tool run by hand must not wipe a database by a typo.
  std::error_code ec;
  if (std::filesystem::exists(args[0], ec)) throw ToolError("File '" + args[0] + "' already exists");
  kivo::TKivoDB db;
  if (!db.CreateDatabase(args[0])) throw ToolError("Cannot create database file '" + args[0] + "'");
  return 0;
}

int CmdCreateTable(const Args& args, const Command& self) {
  if (args.size() < 3) Usage(self);
  std::vector<kivo::TFieldItem> fields;
  for (size_t i = 2; i < args.size(); ++i) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = args[i].find(':', start)) != std::string::npos; start = colon + 1)
      parts.push_back(args[i].substr(start, colon - start));
    parts.push_back(args[i].substr(start));
    if (parts.size() < 2 || parts.size() > 4) Usage(self, "'" + args[i] + "' is not FIELD:TYPE[:SIZE[:DPMODE]]");
    const auto type = kivo::ParseFieldType(parts[1]);
    if (!type) Usage(self, "unknown field type '" + parts[1] + "'");
    std::optional<int64_t> size = 0, mode = 0;
    if (parts.size() > 2) size = ParseSmallNumber(parts[2], INT32_MAX);
    if (!size) Usage(self, "invalid size '" + parts[2] + "' of field '" + parts[0] + "'");
    if (parts.size() > 3) mode = ParseSmallNumber(parts[3], UINT8_MAX);
    if (!mode) Usage(self, "invalid data-process mode '" + parts[3] + "' of field '" + parts[0] + "'");
    fields.push_back(kivo::FieldItem(parts[0], uint8_t(*type), int32_t(*size), uint8_t(*mode)));
  }
  kivo::TKivoDB db;
  db.SetDatabaseName(args[0]);
  if (!db.CreateTable(args[1], fields)) kivo::DatabaseError(kivo::msg::AccessDenied);
  return 0;
}

int CmdCreateIndex(const Args& args, const Command& self) {
  if (args.size() < 4) Usage(self);
  kivo::TKDIndexOptions options = 0;
  std::vector<std::string> fields;
  bool optionsEnd = false;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnd || !a.starts_with("--")) fields.push_back(a);
    else if (a == "--") optionsEnd = true;
    else if (a == "--primary") options |= kivo::tiPrimary;
    else if (a == "--unique") options |= kivo::tiUnique;
    else if (a == "--descending") options |= kivo::tiDescending;
    else if (a == "--case-insensitive") options |= kivo::tiCaseInsensitive;
    else Usage(self, "unknown option '" + a + "'");
  }
  if (fields.empty()) Usage(self, "no key field given");
  kivo::TKivoDB db;
  db.SetDatabaseName(args[0]);
  if (!db.CreateIndex(args[1], args[2], options, fields)) kivo::DatabaseError(kivo::msg::AccessDenied);
  return 0;
}

int CmdDeleteTable(const Args& args, const Command& self) {
  if (args.size() != 2) Usage(self);
  kivo::TKivoDB db;
  db.SetDatabaseName(args[0]);
  if (!db.DeleteTable(args[1])) kivo::DatabaseError(kivo::msg::AccessDenied);
  return 0;
}

int CmdSchema(const Args& args, const Command& self) {
  if (args.size() != 1) Usage(self);
  kivo::TKivoDB db;
  db.SetDatabaseName(args[0]);
  OrderedJson schema;
  schema["version"] = db.Version();
  schema["compressed"] = db.Options().Compressed;
  schema["encrypted"] = db.Options().Encrypted;
  schema["tables"] = OrderedJson::array();
  for (int t = 0; t < db.TableDefs().Count(); ++t) {
    TKDOpenTable table(kivo::OpenMedium(args[0], kivo::mtDisk), db.TableDefs().Items(t).TableNumber);
    OrderedJson fields = OrderedJson::array();
    for (const TFieldLayout& f : table.Fields())
      fields.push_back({{"name", f.Name}, {"type", f.Type}, {"size", f.Size}, {"dpmode", f.DPMode}});
    OrderedJson indexes = OrderedJson::array();
    for (const kivo::TKDIndexDef& x : table.IndexDefs()) {
      OrderedJson words = OrderedJson::array();
      constexpr std::array<std::pair<kivo::TKDIndexOption, std::string_view>, 4> kWords{{
          {kivo::tiPrimary, "primary"},
          {kivo::tiUnique, "unique"},
          {kivo::tiDescending, "descending"},
          {kivo::tiCaseInsensitive, "caseinsensitive"},
      }};
      for (const auto& [bit, word] : kWords)
        if (x.Options & bit) words.push_back(word);
      OrderedJson keys = OrderedJson::array();
      for (int n : x.FieldNumbers) keys.push_back(table.Fields()[size_t(n)].Name);
      indexes.push_back({{"name", x.Name}, {"options", words}, {"fields", keys}});
    }
    schema["tables"].push_back({{"name", table.Descriptor().TableName},
                                {"fields", fields},
                                {"indexes", indexes},
                                {"records", table.LiveRecords().size()}});
  }
  PrintJson(schema);
  return 0;
}

// Each line is added as it comes; a bad line stops the run, and the lines before it stay added.
int CmdInsert(const Args& args, const Command& self) {
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--bulk")) Usage(self);
  const bool bulk = args.size() == 3;
  auto table = OpenTable(args[0], args[1]);
  // In a bulk run the table is not read again before each record, so no other writer may come
  // between: the file stays locked for the whole run, and is flushed once at its end.
  std::optional<kivo::TMediumLock> lock;
  if (bulk) {
    lock.emplace(table->Medium());
    table->ReloadTable();
    table->BeginUpdate();
  }
  struct EndBulk {
    TKDOpenTable* table;
    ~EndBulk() {
      if (!table) return;
      table->EndUpdate();
      try {
        table->Medium().Flush();
      } catch (const std::exception& e) {
        std::cerr << "kivodb: " << e.what() << '\n';
      }
    }
  } endBulk{bulk ? table.get() : nullptr};

  auto buffer = table->NewRecordBuffer();
  std::string line;
  for (int64_t number = 1; std::getline(std::cin, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    Json object;
    try {
      object = Json::parse(line);
    } catch (const Json::exception& e) {
      throw ToolError(where + "invalid JSON: " + e.what());
    }
    try {
      table->InitRecord(*buffer);
      ApplyObject(*table, *buffer, object);
      table->PostNewRecord(*buffer);
    } catch (const std::exception& e) {
      throw ToolError(where + e.what());
    }
    PrintJson(RecordJson(*table, *buffer));
  }
  return 0;
}

int CmdDump(const Args& args, const Command& self) {
  std::optional<std::string> index;
  if (args.size() == 4 && args[2] == "--index") index = args[3];
  else if (args.size() != 2) Usage(self);
  auto table = OpenTable(args[0], args[1]);
  auto buffer = table->NewRecordBuffer();
  std::vector<int64_t> rows;
  if (index) {
    if (table->IndexIndex(*index) < 0) kivo::DatabaseError("Index '%s' not found", {*index});
    table->ApplyOrderRule(*index);
    for (int64_t row = 0; row < int64_t(table->RowOrder().size()); ++row) rows.push_back(row);
  } else {
    // The row order follows the primary index when there is one; record-number order is the
    // rows sorted by their record numbers.
    std::vector<std::pair<int32_t, int64_t>> byNumber;
    const kivo::TRowOrder& order = table->RowOrder();
    for (size_t row = 0; row < order.size(); ++row) byNumber.emplace_back(order[row].RecordNumber, int64_t(row));
    std::sort(byNumber.begin(), byNumber.end());
    for (const auto& entry : byNumber) rows.push_back(entry.second);
  }
  for (int64_t row : rows) {
    table->FetchRecord(row, *buffer);
    PrintJson(RecordJson(*table, *buffer));
  }
  return 0;
}

Json ReadWholeInput() {
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    throw ToolError(std::string("invalid JSON: ") + e.what());
  }
}

int CmdUpdate(const Args& args, const Command& self) {
  if (args.size() != 3) Usage(self);
  const auto record = ParseRecordNumber(args[2]);
  if (!record) Usage(self, "'" + args[2] + "' is not a record number");
  const Json changes = ReadWholeInput();
  auto table = OpenTable(args[0], args[1]);
  // The record is read and written under one lock, so the fields not given keep what is stored now.
  kivo::TMediumLock lock(table->Medium());
  table->ReloadTable();
  auto buffer = table->NewRecordBuffer();
  table->FetchRecord(RowOfLiveRecord(*table, *record), *buffer);
  ApplyObject(*table, *buffer, changes);
  table->PostChangedRecord(*buffer);
  PrintJson(RecordJson(*table, *buffer));
  return 0;
}

// Every record number is looked up before the first is deleted, so an unknown one deletes nothing.
int CmdDelete(const Args& args, const Command& self) {
  if (args.size() < 3) Usage(self);
  std::vector<int32_t> records;
  for (size_t i = 2; i < args.size(); ++i) {
    const auto record = ParseRecordNumber(args[i]);
    if (!record) Usage(self, "'" + args[i] + "' is not a record number");
    records.push_back(*record);
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  auto table = OpenTable(args[0], args[1]);
  kivo::TMediumLock lock(table->Medium());
  table->ReloadTable();
  for (int32_t record : records) RowOfLiveRecord(*table, record);
  for (int32_t record : records) table->MarkRecordDeleted(table->RowOfRecord(record));
  return 0;
}

int CmdCheck(const Args& args, const Command& self) {
  if (args.size() != 1) Usage(self);
  const auto problems = kivo::CheckDatabase(args[0], kivo::mtDisk);
  if (problems.empty()) {
    std::cout << "ok\n";
    return 0;
  }
  for (const std::string& problem : problems) std::cout << problem << '\n';
  return 1;
}

constexpr std::array<Command, 10> kCommands{{
    {"create", "FILE", CmdCreate},
    {"create-table", "FILE TABLE FIELD:TYPE[:SIZE[:DPMODE]]...", CmdCreateTable},
    {"create-index", "FILE TABLE INDEX [--primary] [--unique] [--descending] [--case-insensitive] FIELD...",
     CmdCreateIndex},
    {"delete-table", "FILE TABLE", CmdDeleteTable},
    {"schema", "FILE", CmdSchema},
    {"insert", "FILE TABLE [--bulk]  < JSON objects, one a line", CmdInsert},
    {"dump", "FILE TABLE [--index NAME]", CmdDump},
    {"update", "FILE TABLE RECNO  < JSON object", CmdUpdate},
    {"delete", "FILE TABLE RECNO...", CmdDelete},
    {"check", "FILE", CmdCheck},
}};

std::string AllUsage() {
  std::string text;
  for (const Command& c : kCommands) text += "  kivodb " + std::string(c.name) + " " + std::string(c.usage) + "\n";
  return text;
}

int Run(const Args& argv) {
  if (argv.size() == 1 && (argv[0] == "--help" || argv[0] == "help")) {
    std::cout << "usage:\n" << AllUsage();
    return 0;
  }
  if (argv.empty()) throw UsageError{"no command given", ""};
  for (const Command& c : kCommands)
    if (c.name == argv[0]) return c.run(Args(argv.begin() + 1, argv.end()), c);
  throw UsageError{"unknown command '" + argv[0] + "'", ""};
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    return Run(Args(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    if (!e.message.empty()) std::cerr << "kivodb: " << e.message << '\n';
    if (e.usage.empty())
      std::cerr << "usage:\n" << AllUsage();
    else
      std::cerr << "usage: " << e.usage << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "kivodb: " << e.what() << '\n';
    return 1;
  }
}
