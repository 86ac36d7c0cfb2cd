// SPDX-License-Identifier: GPL-3.0-or-later
// The kivodb tool's JSON form of records: each record travels as one JSON object, its fields in
// the table's order, dates and times as ISO texts and binary values as base64.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/kivotable.h"
#include "engine/variant.h"

namespace kivodb {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;  // output keeps the table's field order

// A refusal of the tool's own (bad input, unknown record): exit 1, like an engine error.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses one JSON text; refuses bad JSON, and nesting deeper than any record needs, as a ToolError.
Json ParseJson(std::string_view text);

// The cursor's current record as one JSON object: its record number, then every field in the
// table's order.
OrderedJson RecordJson(kivo::TKivoTable& table);
// The same object as RecordJson, as the one line (newline included) its compact dump gives, with
// text that is no valid UTF-8 shown with replacement characters, appended to out. Written
// straight, without building the object: a dump of a whole table spends its time here.
void AppendRecordLine(kivo::TKivoTable& table, std::string& out);

// Sets the fields an input object names on the cursor's record being edited or added; field names
// are matched as the engine matches them, without regard to letter case. "_recno" is what dump
// adds, so dump output can be fed back in.
void ApplyObject(kivo::TKivoTable& table, const Json& object);

// A JSON value as the cursor's searches take it; nullopt for an object, or an integer no Variant holds.
std::optional<kivo::Variant> ToVariant(const Json& value);

}  // namespace kivodb
