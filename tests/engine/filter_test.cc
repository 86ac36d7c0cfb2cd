// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of filter expressions: the language, the type rules of the fields, and hostile texts.
#include "engine/filter.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/fieldtypes.h"
#include "engine/variant.h"

namespace kivo {
namespace {

using TRecord = std::map<std::string, Variant>;

// EXPECT_TRUE records a failure without leaving the helper, so a text that does not parse fails
// the test but still yields a DateTime; days starts at 0 so that value is never uninitialized.
// ASSERT_TRUE could not stand here, because it returns without a value.
Variant Date(const char* text) {
  double days = 0;
  EXPECT_TRUE(TextToDateTime(text, days)) << text;
  return Variant::DateTime(days);
}

// A cursor over a few records, as the table cursor will drive the parser.
class TFakeCursor : public TFilterHost {
 public:
  // The parser gets this cursor as its host, so evaluating a field comes back into the two
  // overrides below. parser_ is declared last and is therefore built after records_ and current_.
  TFakeCursor() : parser_(*this) {}

  // Reads from the record that Filter's loop has reached, so it is valid only while current_ is
  // below the number of records. Names must match the map key exactly, including case.
  Variant GetFieldValue(const std::string& name) override {
    const auto it = records_[current_].find(name);
    // The call has to throw, since the next line dereferences the iterator. Names are checked
    // here, during evaluation, and not while parsing, which is why "Rating > 100 AND Nope = 1"
    // yields "(none)": the left side is false for each record and Nope is never looked up.
    if (it == records_[current_].end()) DatabaseError(msg::FieldNotFound, {name});
    return it->second;
  }

  // Answers for the field "Magic" itself, which shows that every operand comes through here.
  Variant EvaluateFilterNode(TExprNode& node) override {
    // No sample record has a field "Magic", so "Magic + 1 = 8" can hold only if the parser asks
    // the host for the operand and gets 7 from here. Other nodes go back to the parser's own
    // evaluation.
    if (node.Kind == enField && node.Data.AsString() == "Magic") return Variant(7);
    return parser_.EvaluateNodeValue(node);
  }

  // The names of the accepted records, "(none)", or the message of the error raised.
  std::string Filter(const std::string& expression, TFilterOptions options) {
    // One parse serves all the records; only the evaluation is repeated. The result is a single
    // string so that a table row can expect names or an error in the same column.
    std::string names;
    try {
      parser_.Parse(expression);
      for (current_ = 0; current_ < records_.size(); ++current_) {
        // Calculate may return a value of another type than Boolean, as for the bare expression
        // "Rating"; FilterAccepts turns it into the decision. "Rating" alone rejects just B%l,
        // whose rating is 0.
        if (!FilterAccepts(parser_.Calculate(options))) continue;
        names += (names.empty() ? "" : " ") + records_[current_].at("Name").AsString();
      }
    } catch (const EDatabaseError& e) {
      // An error on a later record also ends here, and the names gathered before it are dropped.
      // "Rating / (Rating - Rating) > 1" gives just the message.
      return e.what();
    }
    // The placeholder keeps an empty selection distinct from an empty string, so the random test
    // can demand a non-empty outcome for any text.
    return names.empty() ? "(none)" : names;
  }

  // Gives access to the tree of the last Parse, which Filter leaves in place for the caller to
  // inspect.
  TFilterParser& Parser() { return parser_; }
  void SetRecords(std::vector<TRecord> records) { records_ = std::move(records); }

 private:
  std::vector<TRecord> records_;
  // Index of the record under evaluation. Filter's loop sets it and GetFieldValue reads it; after
  // a complete run it equals the number of records and points at none.
  size_t current_ = 0;
  TFilterParser parser_;
};

// Each record is there for some rule: "Sm*" and "B%l" hold wildcard characters as plain text,
// "O'Hara" needs a doubled quote in a literal, and "Zürich" tells characters from bytes in
// SUBSTRING. Changing a value or the order means checking the expected names of the tests again,
// and kAll with them.
std::vector<TRecord> SampleRecords() {
  auto record = [](const char* name, int rating, int year, const char* born, const char* city, const char* note) {
    // The C++ types matter: Rating and Year are stored as integers, Born as a DateTime and the
    // others as text, so comparisons such as Rating = '80' have to convert. An empty Note is an
    // empty string, not null.
    return TRecord{{"Name", Variant(name)}, {"Rating", Variant(rating)}, {"Year", Variant(year)},
                   {"Born", Date(born)},    {"City", Variant(city)},     {"Note", Variant(note)}};
  };
  // Born is given without a time in five rows. Only Smith, Bill and B%l have one, which the HOUR,
  // MINUTE and SECOND cases rely on.
  return {
      record("Smith", 80, 2001, "1970-05-17 08:30:00", "Zürich", "  padded  "),
      record("Smythe", 45, 1999, "1985-12-01", "Bern", ""),
      record("Bill", 50, 2001, "2001-02-03 14:00:00", "Basel", ""),
      record("Gillian", 95, 2010, "1992-07-04", "Genève", ""),
      record("Sm*", 10, 1990, "1960-01-01", "Chur", ""),
      record("B%l", 0, 2001, "2001-12-31 23:59:59", "Biel", ""),
      record("O'Hara", 60, 1985, "1985-03-15", "Cork", ""),
  };
}

// Supplies the operator spelling for Render. An operator without a case prints as "?", so it shows
// up as a mismatch in the compared tree.
const char* OperatorText(TExprOperator op) {
  switch (op) {
    case toIsNull: return "IS NULL";
    case toIsNotNull: return "IS NOT NULL";
    case toEQ: return "=";
    case toNE: return "<>";
    case toGT: return ">";
    case toLT: return "<";
    case toGE: return ">=";
    case toLE: return "<=";
    case toNOT: return "NOT";
    case toAND: return "AND";
    case toOR: return "OR";
    case toADD: return "+";
    case toSUB: return "-";
    case toMUL: return "*";
    case toDIV: return "/";
    case toLIKE: return "LIKE";
    case toIN: return "IN";
    default: return "?";
  }
}

// The tree with each node's type after a colon: (op:type left right), [field]:type, 'text':type,
// NAME:type(args).
std::string Render(const TExprNode* node) {
  // An untyped node prints without a colon. That is how "(+ '2001-01-01':DateTime
  // [Rating]:Integer)" shows that this sum was given no type of its own.
  const std::string type = node->DataType == ftUnknown ? "" : ":" + std::string(FieldTypeName(node->DataType));
  switch (node->Kind) {
    case enField: return "[" + node->Data.AsString() + "]" + type;
    case enConst:
      // Null is tested before the variant's type so that it prints as the bare word NULL,
      // different from a string constant 'NULL'.
      if (node->Data.IsNull()) return "NULL" + type;
      // Only string constants get quotes, which tells '5' from 5 in the expected trees. Quotes
      // inside the text are not doubled.
      if (node->Data.Type() == TVarType::String) return "'" + node->Data.AsString() + "'" + type;
      return node->Data.AsString() + type;
    case enFunc: {
      // The function name keeps the spelling of the expression, as in "upper:String(" and
      // "Year:Integer(". Arguments are separated by a blank, not by a comma.
      std::string text = node->Data.AsString() + type + "(";
      for (size_t i = 0; i < node->Args.size(); ++i) text += (i ? " " : "") + Render(node->Args[i]);
      return text + ")";
    }
    case enOperator: {
      // Left is followed without a test, so each operator node must have one; the unary NOT and IS
      // NULL keep their operand there too.
      std::string text = std::string("(") + OperatorText(node->Operator) + type + " " + Render(node->Left);
      // Right is absent for NOT, IS NULL and IN. The values of an IN list are in Args and print
      // after the tested operand, as in "(IN:Boolean [Born]:Integer '2001-12-31 23:59:59':String
      // 5:Integer)".
      if (node->Right) text += " " + Render(node->Right);
      for (const TExprNode* arg : node->Args) text += " " + Render(arg);
      return text + ")";
    }
  }
  // Reached only for a node kind without a case above, and then spoils the comparison visibly.
  return "?";
}

struct FilterCase {
  std::string expression;
  TFilterOptions options;
  std::string expected;  // accepted names, "(none)", or the error text
  // The default lets a row end after the expected outcome; an empty tree means that the shape is
  // not compared.
  std::string tree = {};  // when given, the parsed tree must render so
};

// The options are bit flags: they are joined with "|", as in kCase | kWhole, and 0 stands for the
// plain rules.
constexpr TFilterOptions kNone = 0;
constexpr TFilterOptions kCase = foCaseInsensitive;
constexpr TFilterOptions kWhole = foNoPartialCompare;

// Same names, same order and same single blanks as Filter produces from SampleRecords. Rows about
// constants expect it too, since a constant condition that holds accepts each record.
const std::string kAll = "Smith Smythe Bill Gillian Sm* B%l O'Hara";

// Each row runs through the whole path of parse, evaluation and acceptance. Where the outcome
// alone could not tell two parses apart, the row also gives the tree. An error row does not say at
// which stage it was raised: a type mismatch may come from the parser or from the evaluation.
TEST(FilterTest, Language) {
  // Used for the limit on literals: one side has these 256 characters plus "zzz", 259 in all, the
  // other exactly 256. They compare equal because the longer one is cut to 256.
  const std::string a256(256, 'a');
  // Two rows worked out: "Rating - 10 - 20 = 50" finds Smith because 80 - 10 is 70 and 70 - 20 is
  // 50, while grouping from the right would mean Rating + 10 and find nobody. In "Year = 2001 OR
  // Rating = 10 AND Year = 2010" AND binds tighter, no record meets both of its sides, and the
  // three records of 2001 remain.
  const std::vector<FilterCase> cases = {
      // Comparisons, precedence and associativity.
      {"[Rating] >= 50", kNone, "Smith Bill Gillian O'Hara"},
      {"Rating > 50 AND Rating < 90", kNone, "Smith O'Hara"},
      {"Rating < 20 OR Rating > 90", kNone, "Gillian Sm* B%l"},
      {"Rating <> 80", kNone, "Smythe Bill Gillian Sm* B%l O'Hara"},
      {"Rating <= 10", kNone, "Sm* B%l"},
      {"NOT Rating > 10", kNone, "Sm* B%l", "(NOT:Boolean (>:Boolean [Rating]:Integer 10:Integer))"},
      {"NOT (NOT Rating > 10)", kNone, "Smith Smythe Bill Gillian O'Hara"},
      {"NOT NOT Rating > 10", kNone, "Filter expression incorrectly terminated"},
      {"Year = 2001 OR Rating = 10 AND Year = 2010", kNone, "Smith Bill B%l",
       "(OR:Boolean (=:Boolean [Year]:Integer 2001:Integer) (AND:Boolean (=:Boolean [Rating]:Integer 10:Integer) "
       "(=:Boolean [Year]:Integer 2010:Integer)))"},
      {"(Year = 2001 OR Rating = 10) AND Year = 1990", kNone, "Sm*"},
      {"Rating + 10 * 2 = 100", kNone, "Smith"},
      {"Rating - 10 - 20 = 50", kNone, "Smith",
       "(=:Boolean (-:Float (-:Float [Rating]:Integer 10:Integer) 20:Integer) 50:Integer)"},
      {"Rating / 4 = 12.5", kNone, "Bill"},
      {"Rating * 2.5 / 1e1 > 20", kNone, "Gillian",
       "(>:Boolean (/:Float (*:Float [Rating]:Integer 2.5:Float) 10:Float) 20:Integer)"},
      {"Rating > 1e1 AND Rating < 5.05E1", kNone, "Smythe Bill"},
      // "-" after an operand subtracts; elsewhere it signs a number.
      {"5-3 = 2", kNone, kAll, "(=:Boolean (-:Float 5:Integer 3:Integer) 2:Integer)"},
      {"Rating - 13 = -3", kNone, "Sm*", "(=:Boolean (-:Float [Rating]:Integer 13:Integer) -3:Integer)"},
      {"Rating = -10 + 20", kNone, "Sm*"},
      {"-Rating > 1", kNone, "'-' is not a valid number"},
      {"Rating > 0 AND -1 < Rating", kNone, "Expression expected but '-' found"},
      {"Rating = 1.2.3", kNone, "'1.2.3' is not a valid number"},
      {"Rating = 1e999", kNone, "'1e999' is not a valid number"},
      // The value of the whole expression: accepted unless it equals the integer 0.
      {"Rating", kNone, "Smith Smythe Bill Gillian Sm* O'Hara"},
      {"'abc'", kNone, kAll},
      {"TRUE", kNone, kAll, "1:Integer"},
      {"false", kNone, "(none)"},
      {"tRuE AND Rating = 0", kNone, "B%l"},
      {"Rating > FALSE", kNone, "Smith Smythe Bill Gillian Sm* O'Hara"},
      {"NULL", kNone, kAll, "NULL"},
      // IS NULL: a field never is, the null constant always is, anything else is tested.
      {"null IS NULL", kNone, kAll},
      {"NULL IS NOT NULL", kNone, "(none)"},
      {"Name IS NULL", kNone, "(none)"},
      {"NOT Name is not null", kNone, "(none)", "(NOT:Boolean (IS NOT NULL:Boolean [Name]:Integer))"},
      {"Nope IS NOT NULL", kNone, kAll},
      {"UPPER(Note) IS NULL", kNone, "(none)"},
      {"Name IS NUL", kNone, "Invalid use of keyword"},
      {"Name IS NOT", kNone, "Invalid use of keyword"},
      {"Name IS", kNone, "Invalid use of keyword"},
      // "=" on text: a trailing "*" matches a beginning unless foNoPartialCompare.
      {"[Name] = 'Sm*'", kNone, "Smith Smythe Sm*", "(=:Boolean [Name]:Integer 'Sm*':Integer)"},
      {"[Name] = 'Sm*'", kWhole, "Sm*"},
      {"'Sm*' = Name", kNone, "Smith Smythe Sm*"},
      {"Name = 'smith'", kNone, "(none)"},
      {"Name = 'smith'", kCase, "Smith"},
      {"Name = 'sm*'", kCase, "Smith Smythe Sm*"},
      {"Name = UPPER(Name)", kNone, "(none)"},
      {"Name = UPPER(Name)", kCase, kAll},
      {"Name = 'O''Hara'", kNone, "O'Hara"},
      {"Rating = '80'", kNone, "Smith"},
      {"Born = '2001-12-31 23:59:59'", kNone, "B%l"},
      // LIKE: "%" is a wildcard only at the ends.
      {"Name LIKE '%ill%'", kNone, "Bill Gillian"},
      {"Name LIKE '%ill'", kNone, "Bill"},
      {"Name LIKE 'Bi%'", kNone, "Bill"},
      {"Name LIKE 'B%l'", kNone, "B%l"},
      {"Name LIKE 'B_ll'", kNone, "(none)"},
      {"Name LIKE '%'", kNone, kAll},
      {"Name LIKE '%%'", kNone, kAll},
      {"Name LIKE 'sm%'", kCase | kWhole, "Smith Smythe Sm*"},
      {"upper(Name) LIKE 'Bi%'", kNone, "(none)", "(LIKE:Boolean upper:String([Name]:Integer) 'Bi%':String)"},
      {"UPPER(AuthorName) LIKE 'SH%'", kNone, "Field 'AuthorName' not found"},
      // Operands are evaluated left first, except for LIKE; AND and OR stop early.
      {"Nope1 = Nope2", kNone, "Field 'Nope1' not found"},
      {"Nope1 LIKE Nope2", kNone, "Field 'Nope2' not found"},
      {"Rating > 100 AND Nope = 1", kNone, "(none)"},
      {"Rating >= 0 OR Nope = 1", kNone, kAll},
      {"Magic + 1 = 8", kNone, kAll},
      // IN.
      {"Rating IN (10, 45, 80)", kNone, "Smith Smythe Sm*"},
      {"Name IN ('Bill', 'Gillian')", kNone, "Bill Gillian"},
      {"Born IN ('2001-12-31 23:59:59', 5)", kNone, "B%l",
       "(IN:Boolean [Born]:Integer '2001-12-31 23:59:59':String 5:Integer)"},
      {"Rating IN (5 * 2, Rating, Nope)", kNone, kAll},
      {"Rating IN ()", kNone, "IN predicate list may not be empty"},
      {"Rating IN (1, 2", kNone, "')' or ',' expected but nothing found"},
      {"Rating IN (1 2)", kNone, "')' or ',' expected but '2' found"},
      {"Rating IN (1,", kNone, "')' expected but nothing found"},
      {"Rating IN (1, )", kNone, "Expression expected but ')' found"},
      {"Rating IN 1", kNone, "'(' expected but '1' found"},
      // Functions.
      {"Year(Born) = 2001", kNone, "Bill B%l", "(=:Boolean Year:Integer([Born]:Integer) 2001:Integer)"},
      {"Year = 2001", kNone, "Smith Bill B%l"},
      {"MONTH(Born) = 12 AND DAY(Born) = 1", kNone, "Smythe"},
      {"hour(Born) = 8 AND Minute(Born) = 30 AND SECOND(Born) = 0", kNone, "Smith"},
      {"SECOND(Born) = 59", kNone, "B%l"},
      {"YEAR('2001-05-06') = 2001 AND HOUR('12:34:56') = 12", kNone, kAll},
      {"YEAR(Rating) = 1", kNone, "Could not convert variant of type (String) into type (DateTime)"},
      {"YEAR() = 1", kNone, "Type mismatch in expression", "(=:Boolean YEAR:Integer() 1:Integer)"},
      {"UPPER(Name, 1) = 'X'", kNone, "Type mismatch in expression"},
      {"GETDATE(1) = 1", kNone, "Type mismatch in expression"},
      {"SUBSTRING(Name, 2, 3) = 'mit'", kNone, "Smith"},
      {"SUBSTRING(City, 2, 1) = 'ü' AND SUBSTRING(City, 3, 99) = 'rich'", kNone, "Smith"},
      {"SUBSTRING(Name, 0, 2) = 'Sm'", kNone, "Smith Smythe Sm*"},
      {"SUBSTRING(Name, 2, -1) = ''", kNone, kAll},
      {"SUBSTRING(Name, 'x', 1) = 'a'", kNone, "Could not convert variant of type (String) into type (Integer)"},
      {"TRIM(Note) = 'padded' AND TRIMLEFT(Note) = 'padded  ' AND TRIMRIGHT(Note) = '  padded'", kNone, "Smith"},
      {"LOWER(Name) = 'bill'", kNone, "Bill"},
      {"UPPER (Name) = 'BILL'", kNone, "Bill"},
      {"UPPER /* call */ (Name) = 'BILL'", kNone, "Bill"},
      {"YEAR(GETDATE()) > 2000", kNone, kAll},
      {"Rating = TRIM(' 80 ',", kNone, "Smith", "(=:Boolean [Rating]:Integer TRIM:String(' 80 ':String))"},
      {"UPPER(Name", kNone, "')' or ',' expected but nothing found"},
      {"UPPER(Name Rating)", kNone, "')' or ',' expected but 'Rating' found"},
      {"COUNT(x)", kNone, "Filter expression incorrectly terminated"},
      // Type rules: a field counts as an integer; constants take the type of what they meet.
      {"Rating + 'x' = 1", kNone, "Type mismatch in expression"},
      {"UPPER(Name) + 'x' = 'BILLx'", kNone, "Bill"},
      {"UPPER(Name) - 'x' = 1", kNone, "Type mismatch in expression"},
      {"(Rating > 1) + 1 = 2", kNone, "Type mismatch in expression"},
      {"NULL + 1 = 1", kNone, "Type mismatch in expression"},
      {"'2001-01-01' + Rating > '2001-02-01'", kNone, "Smith Smythe Bill Gillian O'Hara",
       "(>:Boolean (+ '2001-01-01':DateTime [Rating]:Integer) '2001-02-01':String)"},
      {"'5' + Rating = 15", kNone, "Sm*"},
      {"'abc' * Rating = 1", kNone, "Could not convert variant of type (String) into type (Float)"},
      {"Rating / (Rating - Rating) > 1", kNone, "Division by zero"},
      {"GETDATE() > '2020-01-01'", kNone, kAll, "(>:Boolean GETDATE:DateTime() '2020-01-01':DateTime)"},
      {"GETDATE() + 1 > GETDATE()", kNone, kAll,
       "(>:Boolean (+:DateTime GETDATE:DateTime() 1:Integer) GETDATE:DateTime())"},
      {"GETDATE() - 1 < GETDATE()", kNone, kAll,
       "(<:Boolean (-:DateTime GETDATE:DateTime() 1:Integer) GETDATE:DateTime())"},
      {"'2001-01-01' - GETDATE() < 0", kNone, kAll,
       "(<:Boolean (-:Float '2001-01-01':DateTime GETDATE:DateTime()) 0:Integer)"},
      {"GETDATE() IN ('2001-01-01', 5)", kNone, "(none)",
       "(IN:Boolean GETDATE:DateTime() '2001-01-01':DateTime 5:DateTime)"},
      {"GETDATE() - '2001-01-01' > 1", kNone, "Type mismatch in expression"},
      {"GETDATE() + GETDATE() > 1", kNone, "Type mismatch in expression"},
      {"5 + GETDATE() > 1", kNone, "Type mismatch in expression"},
      {"Born - 1 > Born", kNone, "(none)"},
      // Scanning: names, literals, comments and the errors of each.
      {"Prénom = 'x'", kNone, "Field 'Prénom' not found"},
      {"T.Name = 'x'", kNone, "Field 'T.Name' not found"},
      {"[Rating = 1", kNone, "Unterminated field name"},
      {"Rating = 'abc", kNone, "Unterminated string constant"},
      {"'" + a256 + "zzz' = '" + a256 + "'", kNone, kAll},
      {"Rating # 1", kNone, "Invalid filter expression character: '#'"},
      {"/* note */ Rating > 90", kNone, "Gillian"},
      {"Rating/**/>90 /* trailing */", kNone, "Gillian"},
      {"/* a*b */ Rating > 1", kNone, "Invalid filter expression character: '*'"},
      {"/* open Rating > 1", kNone, "Invalid filter expression character: ''"},
      {"/* one */ /* two */ Rating > 1", kNone, "Expression expected but '/' found"},
      {"Rating =", kNone, "Expression expected but nothing found"},
      {"Rating = )", kNone, "Expression expected but ')' found"},
      {"", kNone, "Expression expected but nothing found"},
      {"(Rating = 1", kNone, "')' expected but nothing found"},
      {"(Rating = 1 Year", kNone, "')' expected but 'Year' found"},
      {"a = 1 b", kNone, "Filter expression incorrectly terminated"},
  };
  for (const FilterCase& c : cases) {
    // A new cursor for each row, so that no tree, option or record position is carried over from
    // the row before.
    TFakeCursor cursor;
    cursor.SetRecords(SampleRecords());
    // This must come before the tree check, because Filter does the parsing.
    EXPECT_EQ(cursor.Filter(c.expression, c.options), c.expected) << c.expression;
    if (!c.tree.empty()) {
      // Guards Root() below, as Render follows the pointer without a test. A tree can exist
      // although the outcome is an error: "YEAR() = 1" parses and fails only when it is
      // calculated. A failure here leaves the whole test, so later rows do not run.
      ASSERT_TRUE(cursor.Parser().HasTree()) << c.expression;
      EXPECT_EQ(Render(cursor.Parser().Root()), c.tree) << c.expression;
    }
  }
}

// The type rules for fields of declared types, which the cursor's parser never reports.
class TTypedParser : public TFilterParser {
 public:
  using TFilterParser::TFilterParser;

 protected:
  // Replaces the type the parser assumes for a field; in the trees of the Language test each field
  // is an Integer, even Name. Names are compared exactly, and one not listed here counts as an
  // Integer.
  TFieldType GetFieldType(const std::string& name) override {
    if (name == "Memo") return ftMemo;
    if (name == "Raw") return ftBytes;
    if (name == "When") return ftDateTime;
    if (name == "Title") return ftString;
    return ftInteger;
  }
};

// Nothing is calculated here, so each mismatch expected must be raised by Parse itself. The
// constant 'x' is marked DateTime in "When = 'x'" although it is no date, which shows that parsing
// assigns the type without converting the text. The difference of two dates is a Float, but a date
// minus a number stays a DateTime.
TEST(FilterTest, TypeRulesOfDeclaredFieldTypes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Memo LIKE 'a%'", "(LIKE:Boolean [Memo]:Memo 'a%':String)"},
      {"Memo IS NULL", "(IS NULL:Boolean [Memo]:Memo)"},
      {"Memo = 'a'", "Type mismatch in expression"},
      {"Title LIKE Memo", "Type mismatch in expression"},
      {"Raw LIKE 'a'", "Type mismatch in expression"},
      {"Memo + 1 = 1", "Type mismatch in expression"},
      {"When = 'x'", "(=:Boolean [When]:DateTime 'x':DateTime)"},
      {"When = Title", "(=:Boolean [When]:DateTime [Title]:DateTime)"},
      {"When IN ('x', 1)", "(IN:Boolean [When]:DateTime 'x':DateTime 1:DateTime)"},
      {"When - 1", "(-:DateTime [When]:DateTime 1:Integer)"},
      {"When + 1", "(+:DateTime [When]:DateTime 1:Integer)"},
      {"When - When", "(-:Float [When]:DateTime [When]:DateTime)"},
      {"When + When", "Type mismatch in expression"},
      {"Title - When", "(-:Float [Title]:DateTime [When]:DateTime)"},
      {"Title + Title", "(+:String [Title]:String [Title]:String)"},
      {"Title + 1", "Type mismatch in expression"},
  };
  // Serves only as the host the constructor needs. It has no records, so evaluating a field
  // through it would read outside the vector.
  TFakeCursor cursor;
  // One parser takes all the rows in turn, so each Parse must also replace or drop whatever the
  // row before left behind.
  TTypedParser parser(cursor);
  for (const auto& [expression, expected] : cases) {
    std::string actual;
    try {
      parser.Parse(expression);
      actual = Render(parser.Root());
    } catch (const EDatabaseError& e) {
      // The message takes the place of the tree, so one expected column covers both outcomes.
      actual = e.what();
    }
    EXPECT_EQ(actual, expected) << expression;
  }
}

// The first parse succeeds so that there is a tree to lose; without it the later checks would also
// pass on a parser that had merely never held one.
TEST(FilterTest, FailedParseLeavesNoTree) {
  TFakeCursor cursor;
  cursor.SetRecords(SampleRecords());
  TFilterParser& parser = cursor.Parser();
  parser.Parse("Rating > 1");
  ASSERT_TRUE(parser.HasTree());
  EXPECT_THROW(parser.Parse("Rating >"), EDatabaseError);
  EXPECT_FALSE(parser.HasTree());
  // With no tree Calculate must return null instead of following a missing root. It still has to
  // store the options it was given, which the next line checks, so the two lines cannot change
  // places.
  EXPECT_TRUE(parser.Calculate(foCaseInsensitive).IsNull());
  EXPECT_EQ(parser.Options(), foCaseInsensitive);
}

// ---- Hostile input: an error or a result, never a crash ----

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  // Reserving the final length first avoids repeated copying, since some texts run to over a
  // million characters. With times at 0 the result is empty.
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// "1+1+...+1" with n terms: a left-leaning tree n levels deep.
std::string Chain(size_t terms) { return "1" + Repeat("+1", terms - 1); }

// The longest chain allowed has kMaxFilterDepth - 1 levels, and the "=" above it adds the last
// one. Its ones add up to kMaxFilterDepth - 1, the number on the right, so kAll also proves that
// the sum was calculated to the end.
TEST(FilterHostileTest, DepthIsLimited) {
  const std::string tooComplex = "Filter expression is too complex";
  TFakeCursor cursor;
  cursor.SetRecords(SampleRecords());
  // At the limit an expression still works; one level more is refused.
  EXPECT_EQ(cursor.Filter(Chain(kMaxFilterDepth - 1) + " = " + std::to_string(kMaxFilterDepth - 1), 0), kAll);
  EXPECT_EQ(cursor.Filter(Chain(kMaxFilterDepth + 1) + " = 1", 0), tooComplex);
  // Parentheses count towards the depth as well: one pair fewer than the limit still works, and
  // the next line adds one pair and is refused.
  EXPECT_EQ(cursor.Filter(Repeat("(", kMaxFilterDepth - 1) + "1" + Repeat(")", kMaxFilterDepth - 1), 0), kAll);
  EXPECT_EQ(cursor.Filter(Repeat("(", kMaxFilterDepth) + "1" + Repeat(")", kMaxFilterDepth), 0), tooComplex);
  // Each repeat nests a NOT and a parenthesis, so half as many repeats are enough to come near the
  // limit.
  EXPECT_EQ(cursor.Filter(Repeat("NOT (", kMaxFilterDepth / 2) + "1" + Repeat(")", kMaxFilterDepth / 2), 0), kAll);
  // Far past the limit, in every form of nesting.
  const size_t huge = 100000;
  // Several of these texts never close their parentheses. They must still be refused for their
  // depth, before the parser gets far enough to miss a ")", or the check below fails.
  for (const std::string& text : {Chain(huge), Repeat("(", huge) + "1" + Repeat(")", huge),
                                  Repeat("NOT (", huge) + "1" + Repeat(")", huge), Repeat("UPPER(", huge) + "'a'",
                                  Repeat("1 IN (", huge), "x = " + Repeat("1 OR x = ", huge) + "1",
                                  Repeat("-", huge) + "1", Repeat("(", huge)}) {
    const std::string outcome = cursor.Filter(text, 0);
    // The run of minus signs is the reason for the second outcome: a "-" where an operand is due
    // starts a number, so it can fail as a number before any nesting arises. The printed text is
    // cut because an error may quote the whole input.
    EXPECT_TRUE(outcome == tooComplex || outcome.find("not a valid number") != std::string::npos)
        << outcome.substr(0, 200);
  }
}

TEST(FilterHostileTest, WideAndLongTextsWork) {
  TFakeCursor cursor;
  cursor.SetRecords(SampleRecords());
  // A long IN list is wide, not deep.
  std::string list = "Rating IN (";
  // Adds 99,000 values from 1000 to 99999, none of which is a rating. Only the final 95 matches,
  // so the whole list has to be searched, and kMaxFilterNodes must leave room for a list of this
  // length.
  for (int i = 1000; i < 100000; ++i) list += std::to_string(i) + ", ";
  EXPECT_EQ(cursor.Filter(list + "95)", 0), "Gillian");
  // Huge literals: a string is cut to its first 256 characters; a number too large is refused.
  const std::string longText(1000000, 'b');
  // The left literal is cut to 256 characters and the right one has just that many, so both sides
  // are equal for each record.
  EXPECT_EQ(cursor.Filter("'" + longText + "' = '" + longText.substr(0, 256) + "'", 0), kAll);
  // The message quotes the number in full, so only its start is compared: the quote, the 1 and ten
  // zeros make 12 characters.
  EXPECT_EQ(cursor.Filter("Rating < 1" + std::string(100000, '0'), 0).substr(0, 12), "'10000000000");
  // Thousands of comments and blanks, one comment per gap.
  EXPECT_EQ(cursor.Filter(Repeat("/* c */ Rating > 90 AND ", 200) + "1", 0), "Gillian");
  // More nodes than a filter may have.
  EXPECT_EQ(cursor.Filter("Rating IN (" + Repeat("1,", kMaxFilterNodes) + "1)", 0), "Filter expression is too complex");
}

TEST(FilterHostileTest, RandomTextsGiveAnErrorOrAResult) {
  const std::vector<std::string> pieces = {
      "(",   ")",   ",",    " ",    "NOT ", " AND ", " OR ", "'",    "''",  "[",    "]",    "/*",  "*/", "*",
      "/",   "+",   "-",    "=",    "<",    ">",     "IN",   " IS ", "NULL", "NOT", "LIKE", "1",   "2.5", "e",
      ".",   "E-",  "x",    "Name", "Rating", "Born", "UPPER(", "SUBSTRING(", "YEAR(", "GETDATE()", "True",
      "%",   "'Sm*'", "\xC3\xBC", "\xFF", "\x80", std::string(1, '\0'), "\t", "#", "Magic"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated. The remainder
  // operator is used below because the results of the standard distributions differ between
  // libraries.
  std::mt19937 random(20261215);
  // The cursor is shared by all rounds, so each text also meets a parser that may just have
  // failed.
  TFakeCursor cursor;
  cursor.SetRecords(SampleRecords());
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // From 0 to 39 pieces; a length of 0 tests the empty text.
    const size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    // The conversion gives both entries the same type, which the braced list of a range loop
    // needs, as "|" may widen its operands to int.
    for (TFilterOptions options : {kNone, TFilterOptions(kCase | kWhole)}) {
      // Any outcome will do; a crash, a leak or a foreign exception fails the test.
      EXPECT_FALSE(cursor.Filter(text, options).empty()) << text;
    }
  }
}

}  // namespace
}  // namespace kivo
