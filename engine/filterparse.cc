// SPDX-License-Identifier: GPL-3.0-or-later
// The filter language's parsing half: the scanner, the grammar with its depth limits, and the
// type rules that refuse a mismatch before any record is read. The tree it builds is evaluated by
// engine/filtereval.cc.
#include "engine/filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/filtertext.h"

namespace kivo {

using namespace filtertext;

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes 0x80 and up are parts of UTF-8 characters, which count as letters in names.
bool IsSymbolStart(unsigned char c) { return IsLetter(c) || c == '_' || (c >= 0x81 && c <= 0xFE); }
// Dots, brackets and digits may follow the first character, so "Orders.Id" and "Item[2]" are each
// read as one symbol.
bool IsSymbolChar(unsigned char c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '[' || c == ']' || c >= 0x80;
}
// The sizes are compared first because std::equal is given no end for b and would otherwise read
// past a shorter one.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

bool IsStringGroup(int type) { return IsStringLike(type); }
// Boolean and unknown types are left out, so TypeArithmetic refuses both "(A > 1) + 1" and "NULL +
// 1".
bool IsNumericGroup(int type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint: return true;
    default: return false;
  }
}
bool IsDateGroup(int type) { return type == ftDate || type == ftTime || type == ftDateTime; }
// ftBytes is counted with the blobs because neither can be compared, but TypeComparison singles it
// out again, as LIKE is allowed on the others.
bool IsBlobGroup(int type) { return type == ftBytes || IsBlobType(type); }

// Keeps the nesting of the recursive descent within the depth limit.
class TNestingGuard {
 public:
  explicit TNestingGuard(int& nesting) : nesting_(nesting) {
    // Level 256 is still accepted and level 257 raises.
    if (++nesting_ > kMaxFilterDepth) {
      // The destructor does not run for an object whose constructor throws, so the count has to be
      // put back here.
      --nesting_;
      DatabaseError(msg::FilterTooComplex);
    }
  }
  ~TNestingGuard() { --nesting_; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

 private:
  int& nesting_;
};

// The names IsFunction accepts. A new one also needs a branch in TFilterParser::CallFunction, and
// one in FunctionType unless its result is text.
const char* const kFunctions[] = {"UPPER",  "LOWER", "SUBSTRING", "TRIM",   "TRIMLEFT", "TRIMRIGHT", "YEAR",
                                  "MONTH",  "DAY",   "HOUR",      "MINUTE", "SECOND",   "GETDATE"};

// The result type the type rules see for a call. Names not listed count as text, which covers
// UPPER, LOWER, SUBSTRING and the TRIM functions.
TFieldType FunctionType(const std::string& name) {
  const std::string upper = UpperCase(name);
  if (upper == "YEAR" || upper == "MONTH" || upper == "DAY" || upper == "HOUR" || upper == "MINUTE" ||
      upper == "SECOND")
    return ftInteger;
  if (upper == "GETDATE") return ftDateTime;
  return ftString;
}

}  // namespace

// ---- TExprNodes ----

TExprNode* TExprNodes::NewNode(TExprNodeKind kind, TExprOperator op, const Variant& data, TExprNode* left,
                               TExprNode* right) {
  // A node is one level deeper than its deeper operand: "A + B + C" becomes (A + B) + C, which has
  // depth 3.
  int depth = 1;
  if (left) depth = std::max(depth, left->Depth + 1);
  if (right) depth = std::max(depth, right->Depth + 1);
  // The nesting guard does not see long chains, since the grammar's loops build them without
  // recursing, yet each link deepens the tree that evaluation descends. A chain of 255 comparisons
  // such as "A = 1 OR A = 2 ..." has depth 256 and fits; one more is refused. The check precedes
  // the allocation, so a refused node leaves the list unchanged.
  if (depth > kMaxFilterDepth || nodes_.size() >= kMaxFilterNodes) DatabaseError(msg::FilterTooComplex);
  auto node = std::make_unique<TExprNode>();
  node->Owner = this;
  node->Kind = kind;
  node->Operator = op;
  node->Data = data;
  node->Left = left;
  node->Right = right;
  node->Depth = depth;
  node->Next = Head;
  // The list owns the node through a pointer, so growing the vector moves the pointers but not the
  // nodes, and Left, Right, Next and Args stay valid.
  nodes_.push_back(std::move(node));
  Head = nodes_.back().get();
  return Head;
}

// Updates the depth of this node only, not of nodes above it. All arguments must therefore be
// added before the node becomes an operand of another, as ParseIn and ParseFunction do.
void TExprNodes::AddArg(TExprNode* node, TExprNode* arg) {
  if (arg->Depth + 1 > kMaxFilterDepth) DatabaseError(msg::FilterTooComplex);
  node->Args.push_back(arg);
  node->Depth = std::max(node->Depth, arg->Depth + 1);
}

// Every node pointer taken from the tree, including one from Root(), is invalid after this.
void TExprNodes::Clear() {
  Root = nullptr;
  Head = nullptr;
  nodes_.clear();  // the nodes do not own each other, so this never recurses
}

// ---- TSyntaxParserBase ----

void TSyntaxParserBase::SkipBlanks() {
  const auto skip = [this] {
    while (Position < Text.size() && IsBlankByte(Text[Position])) ++Position;
  };
  skip();
  // At the end of the text this compares an empty piece and returns. Position must not exceed
  // Text.size(), or compare would throw.
  if (Text.compare(Position, 2, "/*") != 0) return;
  // A comment ends at its first "*", which must be followed by "/".
  const size_t star = Text.find('*', Position + 2);
  if (star == std::string::npos) {
    Position = Text.size();
    DatabaseError(msg::FilterInvalidChar, {""});
  }
  if (star + 1 >= Text.size() || Text[star + 1] != '/') {
    Position = star;
    DatabaseError(msg::FilterInvalidChar, {"*"});
  }
  Position = star + 2;
  skip();
}

// Setting PrevToken to etEnd matters for the first token: it makes a leading "-" the sign of a
// number rather than a subtraction.
void TSyntaxParserBase::SetText(const std::string& text) {
  Text = text;
  TokenText.clear();
  Token = etEnd;
  PrevToken = etEnd;
  TokenStart = 0;
  Position = 0;
  TokenIsString = false;
}

void TSyntaxParserBase::NextToken() {
  // Saved before ReadToken replaces Token, because the meaning of "-" depends on the token before
  // it.
  PrevToken = Token;
  // ReadStringLiteral appends to TokenText, so it has to start empty.
  TokenText.clear();
  SkipBlanks();
  // Taken after the blanks, so that TokenDescription quotes the token without them.
  TokenStart = Position;
  ReadToken();
}

// AND, OR, NOT, NULL, True and False are recognised here and not by the scanner. A name in
// brackets is etName and a quoted text etLiteral, so "[AND]" is a field and 'AND' a text.
bool TSyntaxParserBase::TokenIs(std::string_view keyword) const {
  return Token == etSymbol && SameText(TokenText, keyword);
}

std::string TSyntaxParserBase::TokenDescription() const {
  if (Token == etEnd) return "nothing";
  std::string text = "'";
  // Copied from the source rather than TokenText, so brackets, quotes and doubled quotes appear as
  // written. This relies on Position still being at the end of the token.
  text.append(Text, TokenStart, Position - TokenStart);
  return text.append("'");
}

// ---- TExprParserBase: tokens ----

void TExprParserBase::ReadToken() {
  TokenIsString = false;
  if (Position >= Text.size()) {
    Token = etEnd;
    return;
  }
  const unsigned char c = static_cast<unsigned char>(Text[Position]);
  const auto single = [this](TExprToken token) {
    ++Position;
    Token = token;
  };
  switch (c) {
    case '\'': ReadStringLiteral(); return;
    case '(': single(etLParen); return;
    case ')': single(etRParen); return;
    case ',': single(etComma); return;
    case '*': single(etMUL); return;
    case '/': single(etDIV); return;
    case '+': single(etADD); return;
    case '=': single(etEQ); return;
    case '<':
      ++Position;
      Token = etLT;
      // The two-character operators are tried first; "<" followed by anything else stays etLT, and
      // that next character is left for the next token.
      if (Position < Text.size() && Text[Position] == '=') {
        ++Position;
        Token = etLE;
      } else if (Position < Text.size() && Text[Position] == '>') {
        ++Position;
        Token = etNE;
      }
      return;
    case '>':
      ++Position;
      Token = etGT;
      if (Position < Text.size() && Text[Position] == '=') {
        ++Position;
        Token = etGE;
      }
      return;
    case '-':
      // After an operand "-" subtracts; elsewhere it is the sign of a number.
      if (PrevToken == etSymbol || PrevToken == etName || PrevToken == etLiteral || PrevToken == etRParen) {
        single(etSUB);
      } else {
        // A minus before a name, as in "-Rating", yields the lone literal "-", which ParsePrimary
        // then refuses as a number.
        ReadNumberLiteral();
      }
      return;
    case '[': {
      // The name runs to the first "]" and is taken as it stands, so it may hold blanks and other
      // characters that would end a plain symbol.
      const size_t close = Text.find(']', Position + 1);
      if (close == std::string::npos) {
        Position = Text.size();
        DatabaseError(msg::FilterUnterminatedFieldName);
      }
      TokenText = Text.substr(Position + 1, close - Position - 1);
      Position = close + 1;
      Token = etName;
      return;
    }
    default: break;
  }
  // A number starts with a digit or, in the case above, a minus, so "0.5" is read but ".5" is
  // refused as an invalid character.
  if (IsDigit(c)) {
    ReadNumberLiteral();
  } else if (IsSymbolStart(c)) {
    ReadSymbol();
  } else {
    ++Position;
    DatabaseError(msg::FilterInvalidChar, {std::string(1, char(c))});
  }
}

void TExprParserBase::ReadStringLiteral() {
  ++Position;
  size_t characters = 0;
  bool keeping = true;
  for (;;) {
    if (Position >= Text.size()) DatabaseError(msg::FilterUnterminatedString);
    const char c = Text[Position++];
    if (c == '\'') {
      // Position is already past the quote, so this looks at the character after it: 'O''Brien'
      // gives O'Brien, while a quote followed by anything else ends the literal.
      if (Position >= Text.size() || Text[Position] != '\'') break;
      ++Position;  // two quotes stand for one
    }
    // The decision changes only where a character starts, so a UTF-8 character is kept or dropped
    // whole. Scanning goes on past the limit to find the closing quote: of 300 characters the
    // first 256 are kept.
    if (StartsCharacter(static_cast<unsigned char>(c))) keeping = ++characters <= kMaxFilterStringLength;
    if (keeping) TokenText += c;
  }
  Token = etLiteral;
  TokenIsString = true;
}

// Collects the run of characters that can occur in a number without checking its form;
// ParsePrimary does that. "1.2.3" thus becomes one token and is reported whole.
void TExprParserBase::ReadNumberLiteral() {
  const size_t start = Position;
  while (Position < Text.size()) {
    const char c = Text[Position];
    // A sign belongs to the number at its start or right after the exponent letter: "1E+5" is one
    // token, whereas "1+5" stops after the 1.
    const bool sign = (c == '+' || c == '-') &&
                      (Position == start || Text[Position - 1] == 'E' || Text[Position - 1] == 'e');
    if (!IsDigit(static_cast<unsigned char>(c)) && c != 'E' && c != 'e' && c != '.' && !sign) break;
    ++Position;
  }
  TokenText = Text.substr(start, Position - start);
  Token = etLiteral;
}

void TExprParserBase::ReadSymbol() {
  // ReadToken has already checked the first character, which follows a narrower rule than the
  // rest.
  const size_t start = Position++;
  while (Position < Text.size() && IsSymbolChar(static_cast<unsigned char>(Text[Position]))) ++Position;
  TokenText = Text.substr(start, Position - start);
  Token = etSymbol;
  if (SameText(TokenText, "LIKE")) {
    Token = etLIKE;
  } else if (SameText(TokenText, "IN")) {
    Token = etIN;
  } else if (SameText(TokenText, "IS")) {
    // IS and the words after it form a single token, with blanks or a comment allowed between
    // them. A word ends at the first character that is not a letter, so the ")" in "IS NULL)" is
    // left for the next token.
    const auto readWord = [this] {
      SkipBlanks();
      const size_t from = Position;
      while (Position < Text.size() && IsLetter(static_cast<unsigned char>(Text[Position]))) ++Position;
      return Text.substr(from, Position - from);
    };
    const std::string word = readWord();
    if (SameText(word, "NULL")) {
      Token = etISNULL;
    } else if (SameText(word, "NOT") && SameText(readWord(), "NULL")) {
      Token = etISNOTNULL;
    } else {
      DatabaseError(msg::FilterInvalidKeywordUse);
    }
  }
}

// ---- TExprParserBase: grammar ----

void TExprParserBase::Parse(const std::string& text) {
  ++parseCount_;
  Nodes.Clear();
  nesting_ = 0;
  try {
    SetText(text);
    NextToken();
    TExprNode* root = ParseExpression();
    CheckEnd();
    // Set last, so HasTree is true only after the whole text has been accepted.
    Nodes.Root = root;
  } catch (...) {
    // Frees the nodes made before the error, which no tree refers to.
    Nodes.Clear();
    throw;
  }
}

// Catches what the grammar could not use, such as a surplus ")" or the second "=" in "A = 1 = 2",
// since a comparison takes one operator.
void TExprParserBase::CheckEnd() {
  if (Token != etEnd) DatabaseError(msg::FilterIncorrectlyTerminated);
}

// The new node has the type ftUnknown until the caller sets it or runs one of the type rules on
// it.
TExprNode* TExprParserBase::NewOperator(TExprOperator op, TExprNode* left, TExprNode* right) {
  return Nodes.NewNode(enOperator, op, Variant(), left, right);
}

// The weakest level of the grammar; AND, NOT, comparisons, "+ -" and "* /" bind tighter in that
// order. "A = 1 OR B = 2 AND C = 3" is read as A = 1 OR (B = 2 AND C = 3).
TExprNode* TExprParserBase::ParseExpression() {
  // Parentheses, call arguments and IN elements all re-enter the grammar through this method, so
  // one guard here bounds the whole recursion.
  const TNestingGuard guard(nesting_);
  TExprNode* left = ParseAnd();
  while (TokenIs("OR")) {
    NextToken();
    TExprNode* right = ParseAnd();
    left = NewOperator(toOR, left, right);
    left->DataType = ftBoolean;
  }
  return left;
}

// Repeated operators group to the left: "A AND B AND C" becomes (A AND B) AND C, so evaluation
// tests the conditions in written order.
TExprNode* TExprParserBase::ParseAnd() {
  TExprNode* left = ParseNot();
  while (TokenIs("AND")) {
    NextToken();
    TExprNode* right = ParseNot();
    left = NewOperator(toAND, left, right);
    left->DataType = ftBoolean;
  }
  return left;
}

TExprNode* TExprParserBase::ParseNot() {
  if (!TokenIs("NOT")) return ParseComparison();
  NextToken();
  // The operand is a whole comparison, so "NOT A = 1 AND B = 2" means (NOT (A = 1)) AND (B = 2).
  TExprNode* node = NewOperator(toNOT, ParseComparison(), nullptr);
  node->DataType = ftBoolean;
  return node;
}

TExprNode* TExprParserBase::ParseComparison() {
  TExprNode* left = ParseAdditive();
  TExprOperator op = toNone;
  switch (Token) {
    case etEQ: op = toEQ; break;
    case etNE: op = toNE; break;
    case etGT: op = toGT; break;
    case etLT: op = toLT; break;
    case etGE: op = toGE; break;
    case etLE: op = toLE; break;
    case etLIKE: op = toLIKE; break;
    case etISNULL: op = toIsNull; break;
    case etISNOTNULL: op = toIsNotNull; break;
    case etIN: return ParseIn(left);
    // Without a comparison operator the operand stands by itself, which lets a bare field,
    // constant or sum be a condition.
    default: return left;
  }
  NextToken();
  // The null tests come after their operand and have nothing on the right, so TypeComparison must
  // expect a null Right.
  TExprNode* right = op == toIsNull || op == toIsNotNull ? nullptr : ParseAdditive();
  TExprNode* node = NewOperator(op, left, right);
  TypeComparison(node);
  return node;
}

TExprNode* TExprParserBase::ParseIn(TExprNode* value) {
  NextToken();
  if (Token != etLParen) DatabaseError(msg::FilterLParenExpected, {TokenDescription()});
  NextToken();
  if (Token == etRParen) DatabaseError(msg::FilterEmptyInList);
  // Made before the elements are read, so its depth covers only the value at first and grows with
  // each AddArg.
  TExprNode* node = NewOperator(toIN, value, nullptr);
  node->DataType = ftBoolean;
  for (;;) {
    TExprNode* element = ParseExpression();
    // In a list tested against a date, every element takes the date's type, whatever its own was.
    if (IsDateGroup(value->DataType)) element->DataType = value->DataType;
    Nodes.AddArg(node, element);
    if (Token == etComma) {
      NextToken();
      if (Token == etEnd) DatabaseError(msg::FilterRParenExpected, {TokenDescription()});
    } else if (Token == etRParen) {
      NextToken();
      return node;
    } else {
      DatabaseError(msg::FilterRParenOrCommaExpected, {TokenDescription()});
    }
  }
}

TExprNode* TExprParserBase::ParseAdditive() {
  TExprNode* left = ParseMultiplicative();
  // Looping instead of recursing on the right keeps subtraction left to right: "10 - 4 - 3" is (10
  // - 4) - 3 = 3, not 10 - (4 - 3) = 9.
  while (Token == etADD || Token == etSUB) {
    const TExprOperator op = Token == etADD ? toADD : toSUB;
    NextToken();
    TExprNode* right = ParseMultiplicative();
    left = NewOperator(op, left, right);
    // Typed at each step, because the result is the left operand of the next one.
    TypeArithmetic(left);
  }
  return left;
}

// Its operands are primaries and its result is an operand of ParseAdditive, so "2 + 3 * 4" is 2 +
// (3 * 4) = 14.
TExprNode* TExprParserBase::ParseMultiplicative() {
  TExprNode* left = ParsePrimary();
  while (Token == etMUL || Token == etDIV) {
    const TExprOperator op = Token == etMUL ? toMUL : toDIV;
    NextToken();
    TExprNode* right = ParsePrimary();
    left = NewOperator(op, left, right);
    TypeArithmetic(left);
  }
  return left;
}

TExprNode* TExprParserBase::ParsePrimary() {
  TExprNode* node = nullptr;
  switch (Token) {
    case etSymbol: {
      // A function call only when "(" follows the name; the scan ahead is not kept.
      const size_t after = Position;
      // Looking for the "(" lets a field share its name with a function: "Year = 5" reads a field,
      // "YEAR(D) = 5" calls.
      SkipBlanks();
      const bool call = Position < Text.size() && Text[Position] == '(';
      Position = after;
      // Returns at once because ParseFunction has already read the token after the call; the
      // NextToken at the end would skip one.
      if (call && IsFunction(TokenText)) return ParseFunction();
      // The constant keeps the type ftUnknown, unlike the other constants made here.
      if (TokenIs("NULL")) {
        node = Nodes.NewNode(enConst, toNone, Variant(), nullptr, nullptr);
      } else if (!TrueText.empty() && TokenIs(TrueText)) {
        node = Nodes.NewNode(enConst, toNone, Variant(1), nullptr, nullptr);
        node->DataType = ftInteger;
      } else if (!FalseText.empty() && TokenIs(FalseText)) {
        node = Nodes.NewNode(enConst, toNone, Variant(0), nullptr, nullptr);
        node->DataType = ftInteger;
      } else {
        node = Nodes.NewNode(enField, toNone, Variant(TokenText), nullptr, nullptr);
        node->DataType = GetFieldType(TokenText);
      }
      break;
    }
    case etName:
      // No keyword, function or True/False test applies to a bracketed name, so "[NULL]" is a
      // field called NULL.
      node = Nodes.NewNode(enField, toNone, Variant(TokenText), nullptr, nullptr);
      node->DataType = GetFieldType(TokenText);
      break;
    case etLiteral:
      if (TokenIsString) {
        node = Nodes.NewNode(enConst, toNone, Variant(TokenText), nullptr, nullptr);
        node->DataType = ftString;
      } else {
        const char* first = TokenText.data();
        const char* last = first + TokenText.size();
        int64_t integer = 0;
        double real = 0;
        // An integer is tried first and must use up the whole token. "1.5" and "1E3" stop early
        // and 9223372036854775808 overflows, so all three are then read as floating point. "1.2.3"
        // and "1E" fail there too, as characters are left over.
        if (auto [end, error] = std::from_chars(first, last, integer); error == std::errc() && end == last) {
          node = Nodes.NewNode(enConst, toNone, Variant(integer), nullptr, nullptr);
          node->DataType = ftInteger;
        } else if (auto [realEnd, realError] = std::from_chars(first, last, real, std::chars_format::general);
                   realError == std::errc() && realEnd == last && std::isfinite(real)) {
          node = Nodes.NewNode(enConst, toNone, Variant(real), nullptr, nullptr);
          node->DataType = ftFloat;
        } else {
          DatabaseError(msg::FilterInvalidNumber, {TokenDescription()});
        }
      }
      break;
    case etLParen: {
      NextToken();
      // Parentheses make no node of their own; they show only in the shape of the tree.
      node = ParseExpression();
      if (Token != etRParen) DatabaseError(msg::FilterRParenExpected, {TokenDescription()});
      break;
    }
    default: DatabaseError(msg::FilterExpressionExpected, {TokenDescription()});
  }
  // Every case that gets here leaves Token at the last token of the operand, a closing parenthesis
  // included.
  NextToken();
  return node;
}

TExprNode* TExprParserBase::ParseFunction() {
  // Uses TokenText before the next token overwrites it. The number of arguments is not checked
  // while parsing but in CallFunction, when the call is evaluated.
  TExprNode* node = Nodes.NewNode(enFunc, toNone, Variant(TokenText), nullptr, nullptr);
  node->DataType = FunctionType(TokenText);
  NextToken();  // the "("
  NextToken();
  if (Token == etRParen) {
    NextToken();
    return node;
  }
  for (;;) {
    // An argument is a whole expression, so it may itself hold comparisons, AND, OR or further
    // calls.
    Nodes.AddArg(node, ParseExpression());
    if (Token == etComma) {
      NextToken();
      if (Token == etEnd) return node;  // "f(x," ends the call as if ")" had followed
    } else if (Token == etRParen) {
      NextToken();
      return node;
    } else {
      DatabaseError(msg::FilterRParenOrCommaExpected, {TokenDescription()});
    }
  }
}

// ---- TExprParserBase: type rules ----

void TExprParserBase::TypeComparison(TExprNode* node) {
  TExprNode* left = node->Left;
  TExprNode* right = node->Right;
  if (right != nullptr) {
    // A constant compared with a field takes over the field's type. This changes DataType alone;
    // the value in Data stays what was written.
    if (left->Kind == enField && right->Kind == enConst) right->DataType = left->DataType;
    else if (right->Kind == enField && left->Kind == enConst) left->DataType = right->DataType;
  }
  // IS NULL and IS NOT NULL are exempt from the blob refusal below, as they do not compare
  // contents.
  const bool nullTest = node->Operator == toIsNull || node->Operator == toIsNotNull;
  // LIKE may search a blob but not an ftBytes value, which falls through to the mismatch below.
  if (node->Operator == toLIKE && IsBlobGroup(left->DataType) && left->DataType != ftBytes) {
    if (right->Kind == enConst) right->DataType = ftString;
  } else if (!nullTest && (IsBlobGroup(left->DataType) || (right != nullptr && IsBlobGroup(right->DataType)))) {
    TypeMismatch();
  }
  node->DataType = ftBoolean;
  if (right != nullptr) {
    // A text against a date counts as a date from here on, on whichever side it stands.
    if (IsDateGroup(left->DataType) && IsStringGroup(right->DataType)) right->DataType = left->DataType;
    else if (IsDateGroup(right->DataType) && IsStringGroup(left->DataType)) left->DataType = right->DataType;
  }
}

// The order of operands matters for dates: "GETDATE() + 1" is a date-time, while "1 + GETDATE()"
// fits no rule and is refused.
void TExprParserBase::TypeArithmetic(TExprNode* node) {
  TExprNode* left = node->Left;
  const int l = left->DataType;
  const int r = node->Right->DataType;
  const TExprOperator op = node->Operator;
  // Even two integers give ftFloat, for all four operators.
  if (IsNumericGroup(l) && IsNumericGroup(r)) {
    node->DataType = ftFloat;
  } else if (IsStringGroup(l) && IsStringGroup(r) && op == toADD) {
    node->DataType = ftString;
  } else if (IsDateGroup(l) && IsNumericGroup(r) && op == toADD) {
    node->DataType = ftDateTime;
  } else if (IsDateGroup(l) && IsNumericGroup(r) && op == toSUB) {
    // A date less a number of days keeps the kind of date it was, and a date less a date, in the
    // next branch, is a plain number.
    node->DataType = left->DataType;
  } else if (IsDateGroup(l) && IsDateGroup(r) && op == toSUB) {
    node->DataType = ftFloat;
  } else if (IsStringGroup(l) && IsDateGroup(r) && op == toSUB) {
    left->DataType = node->Right->DataType;
    node->DataType = ftFloat;
  } else if (IsStringGroup(l) && IsNumericGroup(r) && left->Kind == enConst) {
    left->DataType = ftDateTime;  // the node itself stays untyped
  } else {
    TypeMismatch();
  }
}

// ---- TFilterParser ----

TFilterParser::TFilterParser(TFilterHost& host) : DataSet(host) {
  // Makes the bare words True and False the integer constants 1 and 0, in any letter case.
  TrueText = "True";
  FalseText = "False";
}

// As a result a field compared with a constant passes TypeComparison whatever the column holds,
// and "[Price] + 1" passes TypeArithmetic as integer plus integer.
TFieldType TFilterParser::GetFieldType(const std::string&) { return ftInteger; }

// ParsePrimary asks this only when "(" follows the name; a name refused here is then read as a
// field, and the "(" after it is left over as an error.
bool TFilterParser::IsFunction(const std::string& name) const {
  const std::string upper = UpperCase(name);
  return std::any_of(std::begin(kFunctions), std::end(kFunctions), [&](const char* f) { return upper == f; });
}

}  // namespace kivo
