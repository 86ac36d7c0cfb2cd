// SPDX-License-Identifier: GPL-3.0-or-later
// The filter expression language of table cursors: a text such as
//   [Rating] >= 50 AND UPPER(AuthorName) LIKE 'SH%'
// is parsed once into a tree of nodes (engine/filterparse.cc), and the tree is evaluated against
// each record (engine/filtereval.cc).
//
// The parser keeps every node of one parse in a single list owned by TExprNodes, so that freeing a
// tree never recurses. Trees deeper than kMaxFilterDepth levels are refused, which bounds the
// recursion of parsing and evaluation whatever the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fieldtypes.h"
#include "engine/variant.h"

namespace kivo {

namespace msg {
inline constexpr std::string_view FilterInvalidChar = KIVO_TEXT("KivoDB", "Invalid filter expression character: '%s'");
inline constexpr std::string_view FilterUnterminatedString = KIVO_TEXT("KivoDB", "Unterminated string constant");
inline constexpr std::string_view FilterUnterminatedFieldName = KIVO_TEXT("KivoDB", "Unterminated field name");
inline constexpr std::string_view FilterInvalidKeywordUse = KIVO_TEXT("KivoDB", "Invalid use of keyword");
inline constexpr std::string_view FilterLParenExpected = KIVO_TEXT("KivoDB", "'(' expected but %s found");
inline constexpr std::string_view FilterEmptyInList = KIVO_TEXT("KivoDB", "IN predicate list may not be empty");
inline constexpr std::string_view FilterRParenOrCommaExpected = KIVO_TEXT("KivoDB", "')' or ',' expected but %s found");
inline constexpr std::string_view FilterRParenExpected = KIVO_TEXT("KivoDB", "')' expected but %s found");
inline constexpr std::string_view FilterExpressionExpected = KIVO_TEXT("KivoDB", "Expression expected but %s found");
inline constexpr std::string_view FilterIncorrectlyTerminated = KIVO_TEXT("KivoDB", "Filter expression incorrectly terminated");
inline constexpr std::string_view FilterTypeMismatch = KIVO_TEXT("KivoDB", "Type mismatch in expression");
// Our own: a number literal such as "1.2.3" or a lone "-", and texts past the limits below.
inline constexpr std::string_view FilterInvalidNumber = KIVO_TEXT("KivoDB", "%s is not a valid number");
inline constexpr std::string_view FilterTooComplex = KIVO_TEXT("KivoDB", "Filter expression is too complex");
}  // namespace msg

// Levels of nesting a filter may have: of its tree, and of parentheses, calls and IN lists.
inline constexpr int kMaxFilterDepth = 256;
// Nodes a filter may have, so that a huge text cannot take memory without bound.
inline constexpr size_t kMaxFilterNodes = 500000;
// Characters of a string literal that are kept; the rest are dropped.
inline constexpr size_t kMaxFilterStringLength = 256;

enum TFilterOption : uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = uint8_t;

enum TExprNodeKind : uint8_t { enField = 0, enConst = 1, enFunc = 2, enOperator = 3 };

// The operator codes, in their fixed order; 16 is not used.
enum TExprOperator : uint8_t {
  toNone = 0, toIsNull = 1, toIsNotNull = 2, toEQ = 3, toNE = 4, toGT = 5, toLT = 6, toGE = 7, toLE = 8,
  toNOT = 9, toAND = 10, toOR = 11, toADD = 12, toSUB = 13, toMUL = 14, toDIV = 15, toLIKE = 17, toIN = 18,
};

enum TExprToken : uint8_t {
  etEnd, etSymbol, etName, etLiteral, etLParen, etRParen, etEQ, etNE, etGE, etLE, etGT, etLT,
  etADD, etSUB, etMUL, etDIV, etComma, etLIKE, etISNULL, etISNOTNULL, etIN,
};

class TExprNodes;
class TExprParserBase;

struct TExprNode {
  TExprNode* Next = nullptr;  // the node made before this one in the same parse
  TExprNodes* Owner = nullptr;
  TExprNodeKind Kind = enField;
  TExprOperator Operator = toNone;
  // Field operand: the field name; constant: the value; function call: the name as written.
  Variant Data;
  // The left operand, or the only operand of NOT, IS NULL, IS NOT NULL and IN.
  TExprNode* Left = nullptr;
  TExprNode* Right = nullptr;
  TFieldType DataType = ftUnknown;
  // The arguments of a function call, or the value list of IN.
  std::vector<TExprNode*> Args;
  // Levels of the subtree that starts here (1 for a leaf).
  int Depth = 1;
};

// Owns every node of one parse; nodes are only ever freed all together.
class TExprNodes {
 public:
  explicit TExprNodes(TExprParserBase* parser) : Parser(parser) {}
  TExprNodes(const TExprNodes&) = delete;
  TExprNodes& operator=(const TExprNodes&) = delete;

  // Raises "Filter expression is too complex" past the depth or node limits.
  TExprNode* NewNode(TExprNodeKind kind, TExprOperator op, const Variant& data, TExprNode* left, TExprNode* right);
  // Adds an argument of a function call or an element of an IN list, with the same limits.
  void AddArg(TExprNode* node, TExprNode* arg);
  void Clear();

  TExprParserBase* Parser;
  TExprNode* Head = nullptr;  // the newest node
  TExprNode* Root = nullptr;

 private:
  std::vector<std::unique_ptr<TExprNode>> nodes_;
};

// The scanner: the text, the current token and where it lies.
class TSyntaxParserBase {
 public:
  virtual ~TSyntaxParserBase() = default;

 protected:
  // Skips characters up to code 32 and then at most one /* comment */ and the blanks after it.
  void SkipBlanks();
  virtual void ReadToken() = 0;
  void SetText(const std::string& text);
  void NextToken();
  // The current token is a symbol equal to the keyword, letter case ignored.
  bool TokenIs(std::string_view keyword) const;
  // The current token's source text in single quotes, or "nothing" at the end of the text.
  std::string TokenDescription() const;

  std::string Text;
  std::string TokenText;
  TExprToken Token = etEnd;
  TExprToken PrevToken = etEnd;
  size_t TokenStart = 0;
  size_t Position = 0;
  bool TokenIsString = false;  // for etLiteral: a string literal rather than a number
};

// The grammar, the type rules and the evaluator; what fields and functions are is left to the
// derived class.
class TExprParserBase : public TSyntaxParserBase {
 public:
  TExprParserBase() : Nodes(this) {}
  TExprParserBase(const TExprParserBase&) = delete;
  TExprParserBase& operator=(const TExprParserBase&) = delete;

  // Raises EDatabaseError on a syntax or type error; the previous tree is gone either way.
  void Parse(const std::string& text);
  // Texts parsed so far, failed ones included: parsing is the costly step, so its callers keep
  // a tree for as long as its text stands, and tests check that they do.
  uint64_t ParseCount() const { return parseCount_; }
  // Stores the options and evaluates the root through EvaluateNode; null when there is no tree.
  Variant Calculate(TFilterOptions options);
  // Evaluates one node; its operands go through EvaluateNode.
  Variant EvaluateNodeValue(TExprNode& node);
  bool HasTree() const { return Nodes.Root != nullptr; }
  TFilterOptions Options() const { return options_; }
  const TExprNode* Root() const { return Nodes.Root; }

 protected:
  void ReadToken() override;
  TExprNode* ParseExpression();
  virtual TFieldType GetFieldType(const std::string& name);
  virtual Variant GetFieldValue(const std::string& name);
  // Evaluates the arguments itself, so that a wrong count is found before any of them runs.
  virtual Variant CallFunction(const std::string& name, const std::vector<TExprNode*>& args);
  virtual bool IsFunction(const std::string& name) const;
  void CheckEnd();
  virtual Variant EvaluateNode(TExprNode& node);

  TExprNodes Nodes;
  // The symbols that stand for the integer constants 1 and 0; empty for none.
  std::string TrueText;
  std::string FalseText;

 private:
  void ReadStringLiteral();
  void ReadNumberLiteral();
  void ReadSymbol();
  TExprNode* ParseAnd();
  TExprNode* ParseNot();
  TExprNode* ParseComparison();
  TExprNode* ParseIn(TExprNode* value);
  TExprNode* ParseAdditive();
  TExprNode* ParseMultiplicative();
  TExprNode* ParsePrimary();
  TExprNode* ParseFunction();
  TExprNode* NewOperator(TExprOperator op, TExprNode* left, TExprNode* right);
  void TypeComparison(TExprNode* node);
  void TypeArithmetic(TExprNode* node);
  bool StringMatches(const Variant& value, const Variant& pattern) const;
  bool LikeMatches(const Variant& value, const Variant& pattern) const;

  TFilterOptions options_ = 0;
  int nesting_ = 0;
  uint64_t parseCount_ = 0;
};

// The cursor's side of a filter.
class TFilterHost {
 public:
  virtual ~TFilterHost() = default;
  // The current record's field of that name; raises "Field '%s' not found" for an unknown name.
  virtual Variant GetFieldValue(const std::string& name) = 0;
  // Every evaluation of a node (the root and each operand) goes through here; the cursor's
  // implementation calls parser.EvaluateNodeValue(node).
  virtual Variant EvaluateFilterNode(TExprNode& node) = 0;
};

// The filter parser of a cursor: fields come from the host, and the functions are UPPER, LOWER,
// SUBSTRING, TRIM, TRIMLEFT, TRIMRIGHT, YEAR, MONTH, DAY, HOUR, MINUTE, SECOND and GETDATE.
class TFilterParser : public TExprParserBase {
 public:
  explicit TFilterParser(TFilterHost& host);

  TFilterHost& DataSet;

 protected:
  // Every field operand counts as an integer for the type rules, whatever its declared type.
  TFieldType GetFieldType(const std::string& name) override;
  Variant GetFieldValue(const std::string& name) override;
  Variant CallFunction(const std::string& name, const std::vector<TExprNode*>& args) override;
  bool IsFunction(const std::string& name) const override;
  Variant EvaluateNode(TExprNode& node) override;
};

// True when a calculated filter value accepts the record: it does not compare equal to the integer 0.
bool FilterAccepts(const Variant& value);

}  // namespace kivo
