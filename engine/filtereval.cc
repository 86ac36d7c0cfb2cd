// SPDX-License-Identifier: GPL-3.0-or-later
// The filter language's evaluating half: a parsed tree (engine/filterparse.cc) is evaluated
// against the current record, with the filter options, the operators and the cursor's functions.
#include "engine/filter.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/filtertext.h"

namespace kivo {

using namespace filtertext;

namespace {

// Gives the integers 1 and 0 rather than a Boolean variant. Equality of texts, LIKE, IN and the
// null tests return Boolean variants instead, so a caller has to accept both forms, as
// FilterAccepts does by comparing with 0.
Variant IntegerResult(bool value) { return Variant(int64_t(value ? 1 : 0)); }

// Every operand the parser makes is there; a hand-made node without one is refused, not followed.
TExprNode& Operand(TExprNode* node) {
  if (node == nullptr) TypeMismatch();
  return *node;
}

// Counts UTF-8 characters; start is 1-based and clamped to 1, a count below 1 gives nothing.
std::string Substring(const std::string& text, int64_t start, int64_t count) {
  // The clamp also keeps start - 1 below from overflowing for the lowest 64-bit value.
  if (start < 1) start = 1;
  if (count <= 0) return {};
  size_t pos = 0;
  int64_t character = 0;  // characters begun before pos
  auto skipCharacter = [&] {
    // Steps over the first byte unconditionally and then over the bytes that do not start a
    // character, so pos always rests on a character boundary or at the end of the text.
    ++pos;
    while (pos < text.size() && !StartsCharacter(static_cast<unsigned char>(text[pos]))) ++pos;
  };
  // For "Shelley" with start 3 and count 2 this loop skips "S" and "h", so from is 2 and the
  // result is "el". A start past the end leaves pos at text.size(), where substr gives an empty
  // text.
  while (pos < text.size() && character < start - 1) {
    skipCharacter();
    ++character;
  }
  const size_t from = pos;
  for (int64_t taken = 0; pos < text.size() && taken < count; ++taken) skipCharacter();
  return text.substr(from, pos - from);
}

}  // namespace

// ---- TExprParserBase: evaluation ----

Variant TExprParserBase::Calculate(TFilterOptions options) {
  // The options are kept in the object because StringMatches and LikeMatches read them deep inside
  // the evaluation, where they are not passed along.
  options_ = options;
  if (Nodes.Root == nullptr) return Variant();
  return EvaluateNode(*Nodes.Root);
}

// The hook that every operand passes through. An override must end in EvaluateNodeValue for the
// same node; that call descends to the operands only, so the two methods calling each other always
// make progress down the tree.
Variant TExprParserBase::EvaluateNode(TExprNode& node) { return EvaluateNodeValue(node); }

// With partial comparing on, the pattern "Sh*" accepts "Shelley", and "*" alone accepts every
// text. Only a star at the very end is special, and with foNoPartialCompare it is an ordinary
// character.
bool TExprParserBase::StringMatches(const Variant& value, const Variant& pattern) const {
  std::string v = value.AsString();
  std::string p = pattern.AsString();
  if (options_ & foCaseInsensitive) {
    v = UpperCase(std::move(v));
    p = UpperCase(std::move(p));
  }
  if (!(options_ & foNoPartialCompare) && !p.empty() && p.back() == '*') {
    p.pop_back();
    return v.starts_with(p);
  }
  return v == p;
}

// A percent sign is a wildcard only as the first or last character: "%ell%" looks for "ell"
// anywhere, "%ley" tests the end and "Sh%" the start. Elsewhere it is compared as it stands, so
// "a%b" matches just that text.
bool TExprParserBase::LikeMatches(const Variant& value, const Variant& pattern) const {
  std::string v = value.AsString();
  std::string p = pattern.AsString();
  if (options_ & foCaseInsensitive) {
    v = UpperCase(std::move(v));
    p = UpperCase(std::move(p));
  }
  const bool atStart = !p.empty() && p.front() == '%';
  const bool atEnd = !p.empty() && p.back() == '%';
  // The single character "%" is both first and last, so it arrives here too; it and "%%" accept
  // every value.
  if (atStart && atEnd) return p.size() <= 2 || v.find(std::string_view(p).substr(1, p.size() - 2)) != std::string::npos;
  if (atStart) return v.ends_with(std::string_view(p).substr(1));
  if (atEnd) return v.starts_with(std::string_view(p).substr(0, p.size() - 1));
  return v == p;
}

// Evaluates by what the values turn out to be at run time; the DataType that the parser set on the
// nodes is not consulted here.
Variant TExprParserBase::EvaluateNodeValue(TExprNode& node) {
  switch (node.Kind) {
    case enField: return GetFieldValue(node.Data.AsString());
    case enConst: return node.Data;
    case enFunc: return CallFunction(node.Data.AsString(), node.Args);
    case enOperator: break;
  }
  const auto value = [this](TExprNode* operand) { return EvaluateNode(Operand(operand)); };
  switch (node.Operator) {
    case toEQ: {
      const Variant left = value(node.Left);
      const Variant right = value(node.Right);
      // The type of the left value alone decides between pattern matching and CompareVariants.
      // Both operands have been through Operand by now, so node.Right can be followed below.
      if (left.Type() == TVarType::String) {
        // A constant on the right is the pattern; otherwise the left side is.
        return Variant(node.Right->Kind == enConst ? StringMatches(left, right) : StringMatches(right, left));
      }
      return IntegerResult(CompareVariants(left, right) == 0);
    }
    case toNE:
    case toGT:
    case toLT:
    case toGE:
    case toLE: {
      // These operators go straight to CompareVariants, without StringMatches, so the filter
      // options play no part in them.
      const Variant left = value(node.Left);
      const int c = CompareVariants(left, value(node.Right));
      switch (node.Operator) {
        case toNE: return IntegerResult(c != 0);
        case toGT: return IntegerResult(c > 0);
        case toLT: return IntegerResult(c < 0);
        case toGE: return IntegerResult(c >= 0);
        default: return IntegerResult(c <= 0);
      }
    }
    case toNOT: return IntegerResult(!value(node.Left).AsBoolean());
    // The right operand is evaluated only when the left one has not settled the result, so an
    // error it would raise does not appear for such a record. The same holds for OR.
    case toAND: return IntegerResult(value(node.Left).AsBoolean() && value(node.Right).AsBoolean());
    case toOR: return IntegerResult(value(node.Left).AsBoolean() || value(node.Right).AsBoolean());
    case toADD:
    case toSUB:
    case toMUL:
    case toDIV: {
      const Variant left = value(node.Left);
      const Variant right = value(node.Right);
      switch (node.Operator) {
        case toADD: return left + right;
        case toSUB: return left - right;
        case toMUL: return left * right;
        default: return left / right;
      }
    }
    case toLIKE: {
      const Variant pattern = value(node.Right);
      return Variant(LikeMatches(value(node.Left), pattern));
    }
    case toIN: {
      const Variant left = value(node.Left);
      // The elements are evaluated one by one up to the first match; those after it are not
      // evaluated.
      for (TExprNode* element : node.Args) {
        if (CompareVariants(left, value(element)) == 0) return Variant(true);
      }
      return Variant(false);
    }
    case toIsNull:
    case toIsNotNull: {
      // A field here is never null; the null constant always is.
      const TExprNode& operand = Operand(node.Left);
      bool isNull = false;
      // The field is not read at all here, so the host is not asked for its value.
      if (operand.Kind == enField) isNull = false;
      else if (operand.Kind == enConst && operand.Data.IsNull()) isNull = true;
      else isNull = value(node.Left).IsNull();
      return Variant(node.Operator == toIsNull ? isNull : !isNull);
    }
    case toNone: break;
  }
  // Reached for an operator node that carries no operator, or a code the switch does not know.
  TypeMismatch();
}

TFieldType TExprParserBase::GetFieldType(const std::string&) { return ftUnknown; }

// The base class knows no fields, so a parser that does not override this reports each name as not
// found.
Variant TExprParserBase::GetFieldValue(const std::string& name) { DatabaseError(msg::FieldNotFound, {name}); }

Variant TExprParserBase::CallFunction(const std::string&, const std::vector<TExprNode*>&) { TypeMismatch(); }

bool TExprParserBase::IsFunction(const std::string&) const { return false; }

// ---- TFilterParser: fields and functions ----

Variant TFilterParser::GetFieldValue(const std::string& name) { return DataSet.GetFieldValue(name); }

// Hands the node to the cursor, which calls back into EvaluateNodeValue; the operands found there
// return through this method in turn.
Variant TFilterParser::EvaluateNode(TExprNode& node) { return DataSet.EvaluateFilterNode(node); }

// The name is compared in upper case, as IsFunction does, so "Upper" and "UPPER" are one function.
// A name without a branch here ends in a type mismatch.
Variant TFilterParser::CallFunction(const std::string& name, const std::vector<TExprNode*>& args) {
  const std::string upper = UpperCase(name);
  // Must run before the first argument call: argument indexes args without a check of its own.
  const auto expect = [&](size_t count) {
    if (args.size() != count) TypeMismatch();
  };
  const auto argument = [&](size_t i) { return EvaluateNode(*args[i]); };
  if (upper == "UPPER" || upper == "LOWER") {
    expect(1);
    const std::string text = argument(0).AsString();
    return upper == "UPPER" ? UpperCase(text) : LowerCase(text);
  }
  if (upper == "SUBSTRING") {
    expect(3);
    const std::string text = argument(0).AsString();
    const int64_t start = argument(1).AsInteger();
    return Substring(text, start, argument(2).AsInteger());
  }
  if (upper == "TRIM" || upper == "TRIMLEFT" || upper == "TRIMRIGHT") {
    expect(1);
    std::string_view text;
    // Holds the bytes that the view text points into, so it has to live until the copy is
    // returned.
    const std::string value = argument(0).AsString();
    text = value;
    if (upper != "TRIMRIGHT") {
      while (!text.empty() && IsBlankByte(text.front())) text.remove_prefix(1);
    }
    if (upper != "TRIMLEFT") {
      while (!text.empty() && IsBlankByte(text.back())) text.remove_suffix(1);
    }
    return std::string(text);
  }
  const bool datePart = upper == "YEAR" || upper == "MONTH" || upper == "DAY";
  const bool timePart = upper == "HOUR" || upper == "MINUTE" || upper == "SECOND";
  if (datePart || timePart) {
    expect(1);
    // Through text, so that a date-time, a date text and a time text all read the same way.
    const double days = Variant(argument(0).AsString()).AsDateTime();
    TDateTimeParts parts;
    if (!DecodeDateTime(days, parts)) DatabaseError(msg::CannotConvertVariant, {"DateTime", "Integer"});
    int part = 0;
    // The first letter is enough only because dates and times are told apart first: "M" is MONTH
    // in one group and MINUTE in the other.
    if (datePart) part = upper[0] == 'Y' ? parts.year : (upper[0] == 'M' ? parts.month : parts.day);
    else part = upper[0] == 'H' ? parts.hour : (upper[0] == 'M' ? parts.minute : parts.second);
    return Variant(part);
  }
  if (upper == "GETDATE") {
    expect(0);
    // The clock is read at each evaluation, so two records of one scan can see different times.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TDateTimeParts parts;
    // The C library counts years from 1900 and months from 0, so 124 and 4 become 2024 and 5.
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    parts.second = std::min(local.tm_sec, 59);  // a leap second reads as the one before
    return Variant::DateTime(EncodeDateTime(parts)).AsString();
  }
  TypeMismatch();
}

// Any kind of value will do, not just the result of a comparison: the filter "[Rating]" alone
// accepts the records whose rating is not 0.
bool FilterAccepts(const Variant& value) { return CompareVariants(value, Variant(0)) != 0; }

}  // namespace kivo
