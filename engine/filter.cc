/*
 * Parses a filter expression into a tree of nodes and evaluates that tree to a Variant. Parse
 * pulls tokens one at a time through NextToken and descends from OR through AND, NOT, comparison,
 * sums and products to single operands, setting result types as it builds nodes. Calculate then
 * walks the tree from Root, and TFilterParser passes fields and nodes to its host while computing
 * the built-in functions itself. The nodes belong to TExprNodes and refer to each other by plain
 * pointers, so they last only until the next Clear or Parse. Errors are thrown as exceptions, and
 * depth and node limits bound the recursion.
 */
#include "engine/filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"

namespace kivo {

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes 0x80 and up are parts of UTF-8 characters, which count as letters in names.
bool IsSymbolStart(unsigned char c) { return IsLetter(c) || c == '_' || (c >= 0x81 && c <= 0xFE); }
// Dots and brackets may continue a name though they cannot start a symbol, so "Orders.Total" is
// one token.
bool IsSymbolChar(unsigned char c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '[' || c == ']' || c >= 0x80;
}
// Continuation bytes of UTF-8 do not start a character.
bool StartsCharacter(unsigned char c) { return c < 0x80 || c > 0xBF; }

// Only ASCII letters change. The bytes of a UTF-8 letter such as "é" pass through, so ignoring
// case does not make it equal to "É".
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
  return text;
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
  return text;
}

// The sizes must be compared first, because std::equal reads as many characters from b as a has.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

bool IsStringGroup(int type) { return IsStringLike(type); }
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
// Raw bytes are grouped with the blobs here, although IsBlobType leaves them out; TypeComparison
// separates the two again for LIKE.
bool IsBlobGroup(int type) { return type == ftBytes || IsBlobType(type); }

[[noreturn]] void TypeMismatch() { DatabaseError(msg::FilterTypeMismatch); }

Variant IntegerResult(bool value) { return Variant(int64_t(value ? 1 : 0)); }

// Every operand the parser makes is there; a hand-made node without one is refused, not followed.
TExprNode& Operand(TExprNode* node) {
  if (node == nullptr) TypeMismatch();
  return *node;
}

// Keeps the nesting of the recursive descent within the depth limit.
class TNestingGuard {
 public:
  explicit TNestingGuard(int& nesting) : nesting_(nesting) {
    // The destructor does not run when a constructor throws, so the count has to be taken back
    // here before the error leaves.
    if (++nesting_ > kMaxFilterDepth) {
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

// Names are upper case because IsFunction compares them with the upper-cased token. A name added
// here also needs its result type in FunctionType and a branch in CallFunction.
const char* const kFunctions[] = {"UPPER",  "LOWER", "SUBSTRING", "TRIM",   "TRIMLEFT", "TRIMRIGHT", "YEAR",
                                  "MONTH",  "DAY",   "HOUR",      "MINUTE", "SECOND",   "GETDATE"};

TFieldType FunctionType(const std::string& name) {
  const std::string upper = UpperCase(name);
  if (upper == "YEAR" || upper == "MONTH" || upper == "DAY" || upper == "HOUR" || upper == "MINUTE" ||
      upper == "SECOND")
    return ftInteger;
  if (upper == "GETDATE") return ftDateTime;
  // The text functions, from UPPER to TRIMRIGHT, end up here.
  return ftString;
}

bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Counts UTF-8 characters; start is 1-based and clamped to 1, a count below 1 gives nothing.
std::string Substring(const std::string& text, int64_t start, int64_t count) {
  // A start below 1 moves to 1 without shortening the count: start -2 with count 3 still gives the
  // first three characters.
  if (start < 1) start = 1;
  if (count <= 0) return {};
  size_t pos = 0;
  int64_t character = 0;  // characters begun before pos
  // Steps over one byte at least, then over the continuation bytes behind it, so even malformed
  // UTF-8 makes progress and no character is split.
  auto skipCharacter = [&] {
    ++pos;
    while (pos < text.size() && !StartsCharacter(static_cast<unsigned char>(text[pos]))) ++pos;
  };
  while (pos < text.size() && character < start - 1) {
    skipCharacter();
    ++character;
  }
  // When start lies past the end, from equals the size of the text, for which substr gives an
  // empty string rather than throwing.
  const size_t from = pos;
  for (int64_t taken = 0; pos < text.size() && taken < count; ++taken) skipCharacter();
  return text.substr(from, pos - from);
}

}  // namespace

// ---- TExprNodes ----

TExprNode* TExprNodes::NewNode(TExprNodeKind kind, TExprOperator op, const Variant& data, TExprNode* left,
                               TExprNode* right) {
  // A chain such as "a OR b OR c" grows to the left without nesting the parser, here to depth 3.
  // Depth is therefore measured on the tree too, as evaluation recurses along it.
  int depth = 1;
  if (left) depth = std::max(depth, left->Depth + 1);
  if (right) depth = std::max(depth, right->Depth + 1);
  // Checked before anything is allocated or linked, so a refused node leaves the list as it was.
  if (depth > kMaxFilterDepth || nodes_.size() >= kMaxFilterNodes) DatabaseError(msg::FilterTooComplex);
  auto node = std::make_unique<TExprNode>();
  node->Owner = this;
  node->Kind = kind;
  node->Operator = op;
  node->Data = data;
  node->Left = left;
  node->Right = right;
  node->Depth = depth;
  // Links each node to the one made before it, so the list from Head runs from newest to oldest.
  node->Next = Head;
  // The vector holds pointers to the nodes, so the raw pointers kept in the tree stay valid when
  // it grows.
  nodes_.push_back(std::move(node));
  Head = nodes_.back().get();
  return Head;
}

void TExprNodes::AddArg(TExprNode* node, TExprNode* arg) {
  // Only this node's depth is updated, not that of any parent. Arguments therefore have to be
  // added before the node becomes an operand of another, as ParseIn and ParseFunction do.
  if (arg->Depth + 1 > kMaxFilterDepth) DatabaseError(msg::FilterTooComplex);
  node->Args.push_back(arg);
  node->Depth = std::max(node->Depth, arg->Depth + 1);
}

// Every node pointer handed out earlier is invalid after this call.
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
  // At most one comment is skipped in a call. Position never passes the end of the text here,
  // which compare needs in order not to throw.
  if (Text.compare(Position, 2, "/*") != 0) return;
  // A comment ends at its first "*", which must be followed by "/".
  const size_t star = Text.find('*', Position + 2);
  if (star == std::string::npos) {
    Position = Text.size();
    DatabaseError(msg::FilterInvalidChar, {""});
  }
  if (star + 1 >= Text.size() || Text[star + 1] != '/') {
    // Position moves to the offending character before the throw, so it shows where reading
    // stopped.
    Position = star;
    DatabaseError(msg::FilterInvalidChar, {"*"});
  }
  Position = star + 2;
  skip();
}

// Does not read a token yet; NextToken must follow. With PrevToken at etEnd, a "-" that opens the
// text counts as a sign.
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
  // The old token has to be saved before ReadToken replaces it, because the meaning of "-" depends
  // on it.
  PrevToken = Token;
  TokenText.clear();
  SkipBlanks();
  // Taken after the blanks, so that TokenDescription quotes the token alone.
  TokenStart = Position;
  ReadToken();
}

bool TSyntaxParserBase::TokenIs(std::string_view keyword) const {
  // Only bare symbols count as keywords: the literal 'OR' and the bracketed name [OR] do not.
  return Token == etSymbol && SameText(TokenText, keyword);
}

std::string TSyntaxParserBase::TokenDescription() const {
  if (Token == etEnd) return "nothing";
  std::string text = "'";
  // Copies from the source rather than from TokenText, so brackets and quotes appear as they were
  // typed.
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
      // The longer operator is tried first; otherwise "<=" would split into "<" and "=".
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
        // So "a -1" is a subtraction, while "(-1)" holds a negative number.
        single(etSUB);
      } else {
        // With no digits behind it, as in "-x", the literal is a bare "-", which ParsePrimary
        // refuses as a number.
        ReadNumberLiteral();
      }
      return;
    case '[': {
      // Everything up to the first "]" is the name, blanks and keywords included, so [Order Date]
      // and [AND] are plain fields. A name cannot contain "]" itself.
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
      // A single quote ends the literal and a doubled one adds a quote to it: 'It''s' is read as
      // It's.
      if (Position >= Text.size() || Text[Position] != '\'') break;
      ++Position;  // two quotes stand for one
    }
    // Decided only where a character starts, so the length limit never cuts one in half. The rest
    // of an overlong literal is dropped, yet still read up to its closing quote.
    if (StartsCharacter(static_cast<unsigned char>(c))) keeping = ++characters <= kMaxFilterStringLength;
    if (keeping) TokenText += c;
  }
  Token = etLiteral;
  TokenIsString = true;
}

void TExprParserBase::ReadNumberLiteral() {
  const size_t start = Position;
  while (Position < Text.size()) {
    const char c = Text[Position];
    // A sign belongs to the number at its start or right after an exponent letter: "1e-5" is one
    // token, while "1-5" stops after the 1.
    const bool sign = (c == '+' || c == '-') &&
                      (Position == start || Text[Position - 1] == 'E' || Text[Position - 1] == 'e');
    if (!IsDigit(static_cast<unsigned char>(c)) && c != 'E' && c != 'e' && c != '.' && !sign) break;
    // This collects characters without checking their order, so "1.2.3" becomes one token;
    // ParsePrimary refuses it when converting.
    ++Position;
  }
  TokenText = Text.substr(start, Position - start);
  Token = etLiteral;
}

void TExprParserBase::ReadSymbol() {
  const size_t start = Position++;
  while (Position < Text.size() && IsSymbolChar(static_cast<unsigned char>(Text[Position]))) ++Position;
  TokenText = Text.substr(start, Position - start);
  Token = etSymbol;
  // Operator words get tokens of their own here, whereas AND, OR and NOT stay symbols that the
  // grammar recognises through TokenIs.
  if (SameText(TokenText, "LIKE")) {
    Token = etLIKE;
  } else if (SameText(TokenText, "IN")) {
    Token = etIN;
  } else if (SameText(TokenText, "IS")) {
    // Reads the words after IS directly from the text, so that "IS NULL" and "IS NOT NULL" each
    // become one token. The second word is read only after NOT.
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
    // Set only when the whole text has parsed. After a failure the tree is empty and Calculate
    // gives an empty Variant.
    Nodes.Root = root;
  } catch (...) {
    Nodes.Clear();
    throw;
  }
}

void TExprParserBase::CheckEnd() {
  // Catches leftovers such as the second "=" in "a = 1 = 2", since a comparison takes a single
  // operator.
  if (Token != etEnd) DatabaseError(msg::FilterIncorrectlyTerminated);
}

TExprNode* TExprParserBase::NewOperator(TExprOperator op, TExprNode* left, TExprNode* right) {
  return Nodes.NewNode(enOperator, op, Variant(), left, right);
}

TExprNode* TExprParserBase::ParseExpression() {
  // Parentheses, function arguments and IN lists all return to this method, so one guard here
  // counts every level of nesting.
  const TNestingGuard guard(nesting_);
  TExprNode* left = ParseAnd();
  while (TokenIs("OR")) {
    NextToken();
    TExprNode* right = ParseAnd();
    // The tree so far becomes the left operand, so "a OR b OR c" groups as (a OR b) OR c. ParseAnd
    // has already gathered any AND, which therefore binds tighter.
    left = NewOperator(toOR, left, right);
    left->DataType = ftBoolean;
  }
  return left;
}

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
  // NOT covers one comparison: "NOT a = 1 AND b = 2" means (NOT a = 1) AND (b = 2).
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
    default: return left;
  }
  NextToken();
  // The null tests have no right operand, so TypeComparison has to cope with a null Right.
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
  TExprNode* node = NewOperator(toIN, value, nullptr);
  node->DataType = ftBoolean;
  for (;;) {
    TExprNode* element = ParseExpression();
    // An element compared with a date takes over the date type. Only the type label changes, not
    // the value held in the node.
    if (IsDateGroup(value->DataType)) element->DataType = value->DataType;
    Nodes.AddArg(node, element);
    if (Token == etComma) {
      NextToken();
      // Reports a list that breaks off after a comma as a missing ")", instead of letting
      // ParseExpression complain about a missing operand.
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
  while (Token == etADD || Token == etSUB) {
    const TExprOperator op = Token == etADD ? toADD : toSUB;
    NextToken();
    TExprNode* right = ParseMultiplicative();
    // Building leftwards makes "a - b - c" mean (a - b) - c.
    left = NewOperator(op, left, right);
    TypeArithmetic(left);
  }
  return left;
}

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
      SkipBlanks();
      const bool call = Position < Text.size() && Text[Position] == '(';
      // Position must go back to the end of the name, both for the next NextToken and for
      // TokenDescription.
      Position = after;
      // Without "(" a function name is an ordinary field, so "Year = 2024" reads a field called
      // Year.
      if (call && IsFunction(TokenText)) return ParseFunction();
      if (TokenIs("NULL")) {
        node = Nodes.NewNode(enConst, toNone, Variant(), nullptr, nullptr);
      } else if (!TrueText.empty() && TokenIs(TrueText)) {
        // The words for true and false become the integers 1 and 0, the same values that
        // comparisons produce.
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
        // The integer must use up the whole token. "12" passes, "12.5" stops at the dot and is
        // tried as a real, and so is a whole number too large for 64 bits.
        if (auto [end, error] = std::from_chars(first, last, integer); error == std::errc() && end == last) {
          node = Nodes.NewNode(enConst, toNone, Variant(integer), nullptr, nullptr);
          node->DataType = ftInteger;
        } else if (auto [realEnd, realError] = std::from_chars(first, last, real, std::chars_format::general);
                   realError == std::errc() && realEnd == last && std::isfinite(real)) {
          node = Nodes.NewNode(enConst, toNone, Variant(real), nullptr, nullptr);
          node->DataType = ftFloat;
        } else {
          // Malformed numbers such as "1.2.3" end here, as do those beyond the range of a double,
          // such as "1e999".
          DatabaseError(msg::FilterInvalidNumber, {TokenDescription()});
        }
      }
      break;
    case etLParen: {
      NextToken();
      // Parentheses leave no node of their own; their effect lies in the shape of the tree.
      node = ParseExpression();
      if (Token != etRParen) DatabaseError(msg::FilterRParenExpected, {TokenDescription()});
      break;
    }
    default: DatabaseError(msg::FilterExpressionExpected, {TokenDescription()});
  }
  // Steps past the last token of the operand, here the closing ")" in the parenthesised case.
  // ParseFunction has already done so, which is why it returns directly.
  NextToken();
  return node;
}

TExprNode* TExprParserBase::ParseFunction() {
  TExprNode* node = Nodes.NewNode(enFunc, toNone, Variant(TokenText), nullptr, nullptr);
  // The type comes from the name alone. The number of arguments is not checked until CallFunction
  // runs.
  node->DataType = FunctionType(TokenText);
  NextToken();  // the "("
  NextToken();
  if (Token == etRParen) {
    NextToken();
    return node;
  }
  for (;;) {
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
    // A constant takes the type of the field it faces. The value in Data stays as parsed, so any
    // conversion is left to the comparison.
    if (left->Kind == enField && right->Kind == enConst) right->DataType = left->DataType;
    else if (right->Kind == enField && left->Kind == enConst) left->DataType = right->DataType;
  }
  const bool nullTest = node->Operator == toIsNull || node->Operator == toIsNotNull;
  if (node->Operator == toLIKE && IsBlobGroup(left->DataType) && left->DataType != ftBytes) {
    // The step above gave the constant the blob type of the field, so it is set back to text for
    // the pattern.
    if (right->Kind == enConst) right->DataType = ftString;
  } else if (!nullTest && (IsBlobGroup(left->DataType) || (right != nullptr && IsBlobGroup(right->DataType)))) {
    // Blobs and raw bytes can be tested for null, and a blob may stand left of LIKE; other
    // comparisons with them are refused while parsing.
    TypeMismatch();
  }
  node->DataType = ftBoolean;
  if (right != nullptr) {
    // A text facing a date is labelled as a date, whichever side it is on.
    if (IsDateGroup(left->DataType) && IsStringGroup(right->DataType)) right->DataType = left->DataType;
    else if (IsDateGroup(right->DataType) && IsStringGroup(left->DataType)) left->DataType = right->DataType;
  }
}

void TExprParserBase::TypeArithmetic(TExprNode* node) {
  TExprNode* left = node->Left;
  const int l = left->DataType;
  const int r = node->Right->DataType;
  const TExprOperator op = node->Operator;
  if (IsNumericGroup(l) && IsNumericGroup(r)) {
    // Arithmetic on two numbers is labelled as a real, even when both are integers.
    node->DataType = ftFloat;
  } else if (IsStringGroup(l) && IsStringGroup(r) && op == toADD) {
    node->DataType = ftString;
  } else if (IsDateGroup(l) && IsNumericGroup(r) && op == toADD) {
    node->DataType = ftDateTime;
  } else if (IsDateGroup(l) && IsNumericGroup(r) && op == toSUB) {
    // Subtracting a number keeps the type of the date operand, whereas adding one always gives a
    // date-time.
    node->DataType = left->DataType;
  } else if (IsDateGroup(l) && IsDateGroup(r) && op == toSUB) {
    node->DataType = ftFloat;
  } else if (IsStringGroup(l) && IsDateGroup(r) && op == toSUB) {
    // In a text minus a date, the text is taken as a date of the same type, and the difference is
    // a number.
    left->DataType = node->Right->DataType;
    node->DataType = ftFloat;
  } else if (IsStringGroup(l) && IsNumericGroup(r) && left->Kind == enConst) {
    left->DataType = ftDateTime;  // the node itself stays untyped
  } else {
    TypeMismatch();
  }
}

// ---- TExprParserBase: evaluation ----

Variant TExprParserBase::Calculate(TFilterOptions options) {
  // Kept in a member because StringMatches and LikeMatches read the options deep inside the
  // evaluation.
  options_ = options;
  if (Nodes.Root == nullptr) return Variant();
  return EvaluateNode(*Nodes.Root);
}

Variant TExprParserBase::EvaluateNode(TExprNode& node) { return EvaluateNodeValue(node); }

bool TExprParserBase::StringMatches(const Variant& value, const Variant& pattern) const {
  std::string v = value.AsString();
  std::string p = pattern.AsString();
  if (options_ & foCaseInsensitive) {
    v = UpperCase(std::move(v));
    p = UpperCase(std::move(p));
  }
  // One trailing "*" makes the pattern a prefix: "Sm*" accepts "Smith" and "*" alone accepts any
  // text. With foNoPartialCompare the star is an ordinary character.
  if (!(options_ & foNoPartialCompare) && !p.empty() && p.back() == '*') {
    p.pop_back();
    return v.starts_with(p);
  }
  return v == p;
}

bool TExprParserBase::LikeMatches(const Variant& value, const Variant& pattern) const {
  std::string v = value.AsString();
  std::string p = pattern.AsString();
  if (options_ & foCaseInsensitive) {
    v = UpperCase(std::move(v));
    p = UpperCase(std::move(p));
  }
  // Only a "%" at either end is a wildcard: "%son" tests the ending, "Sm%" the beginning and
  // "%mit%" any place. Inside the pattern, as in "a%b", it stands for itself.
  const bool atStart = !p.empty() && p.front() == '%';
  const bool atEnd = !p.empty() && p.back() == '%';
  // A pattern of only "%" or "%%" has nothing left to search for and accepts every text.
  if (atStart && atEnd) return p.size() <= 2 || v.find(std::string_view(p).substr(1, p.size() - 2)) != std::string::npos;
  if (atStart) return v.ends_with(std::string_view(p).substr(1));
  if (atEnd) return v.starts_with(std::string_view(p).substr(0, p.size() - 1));
  return v == p;
}

Variant TExprParserBase::EvaluateNodeValue(TExprNode& node) {
  switch (node.Kind) {
    case enField: return GetFieldValue(node.Data.AsString());
    case enConst: return node.Data;
    case enFunc: return CallFunction(node.Data.AsString(), node.Args);
    case enOperator: break;
  }
  // Operands go through EvaluateNode, not straight back into this method, so that an overriding
  // parser gets to see every node. Operand stops a missing one.
  const auto value = [this](TExprNode* operand) { return EvaluateNode(Operand(operand)); };
  switch (node.Operator) {
    case toEQ: {
      const Variant left = value(node.Left);
      const Variant right = value(node.Right);
      // Both Name = 'Sm*' and 'Sm*' = Name treat the constant as the pattern. Only "=" and only a
      // text on the left come this way; other comparisons rely on CompareVariants and know no "*".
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
      const Variant left = value(node.Left);
      // The left side is stored first, which fixes the order of evaluation from left to right.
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
    // The right side is not evaluated once the left is false, so an error in it does not appear;
    // OR likewise stops at a true left side.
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
      for (TExprNode* element : node.Args) {
        // Stops at the first equal element. The match is a plain CompareVariants, without the "*"
        // patterns and case option of StringMatches.
        if (CompareVariants(left, value(element)) == 0) return Variant(true);
      }
      return Variant(false);
    }
    case toIsNull:
    case toIsNotNull: {
      // A field here is never null; the null constant always is.
      const TExprNode& operand = Operand(node.Left);
      bool isNull = false;
      // A field is answered without fetching its value, so GetFieldValue is not called for a null
      // test.
      if (operand.Kind == enField) isNull = false;
      else if (operand.Kind == enConst && operand.Data.IsNull()) isNull = true;
      else isNull = value(node.Left).IsNull();
      return Variant(node.Operator == toIsNull ? isNull : !isNull);
    }
    case toNone: break;
  }
  // Reached by an operator node whose operator is toNone.
  TypeMismatch();
}

// The base parser knows no fields or functions; this and the next three methods are the points
// where a derived parser supplies them.
TFieldType TExprParserBase::GetFieldType(const std::string&) { return ftUnknown; }

Variant TExprParserBase::GetFieldValue(const std::string& name) { DatabaseError(msg::FieldNotFound, {name}); }

Variant TExprParserBase::CallFunction(const std::string&, const std::vector<TExprNode*>&) { TypeMismatch(); }

bool TExprParserBase::IsFunction(const std::string&) const { return false; }

// ---- TFilterParser ----

TFilterParser::TFilterParser(TFilterHost& host) : DataSet(host) {
  // ParsePrimary compares symbols with these words, ignoring case, so they must be set before
  // parsing. Left empty, they are not recognised at all.
  TrueText = "True";
  FalseText = "False";
}

// Every field counts as an integer for the type rules, whatever it holds. Its actual value appears
// only during evaluation.
TFieldType TFilterParser::GetFieldType(const std::string&) { return ftInteger; }

Variant TFilterParser::GetFieldValue(const std::string& name) { return DataSet.GetFieldValue(name); }

// Hands each node to the host instead of evaluating it directly, which lets the host answer a node
// itself.
Variant TFilterParser::EvaluateNode(TExprNode& node) { return DataSet.EvaluateFilterNode(node); }

bool TFilterParser::IsFunction(const std::string& name) const {
  const std::string upper = UpperCase(name);
  return std::any_of(std::begin(kFunctions), std::end(kFunctions), [&](const char* f) { return upper == f; });
}

Variant TFilterParser::CallFunction(const std::string& name, const std::vector<TExprNode*>& args) {
  const std::string upper = UpperCase(name);
  const auto expect = [&](size_t count) {
    if (args.size() != count) TypeMismatch();
  };
  // Must be used only after expect has confirmed the count, as the index is not checked.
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
    // The view used for trimming points into this string, so it has to live until the result has
    // been copied out.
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
    // A value that does not decode as a date-time raises a conversion error rather than giving a
    // part of zero.
    if (!DecodeDateTime(days, parts)) DatabaseError(msg::CannotConvertVariant, {"DateTime", "Integer"});
    int part = 0;
    // MONTH and MINUTE share their first letter, so datePart has to separate the two groups before
    // the letter can decide.
    if (datePart) part = upper[0] == 'Y' ? parts.year : (upper[0] == 'M' ? parts.month : parts.day);
    else part = upper[0] == 'H' ? parts.hour : (upper[0] == 'M' ? parts.minute : parts.second);
    return Variant(part);
  }
  if (upper == "GETDATE") {
    expect(0);
    // The clock is read at each evaluation, so two calls within one filter can differ by a second.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TDateTimeParts parts;
    // The tm structure counts years from 1900 and months from 0, hence the two corrections.
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    parts.second = std::min(local.tm_sec, 59);  // a leap second reads as the one before
    // The result is a text, although FunctionType labels the node as a date-time; YEAR and its
    // relatives turn it back into a date.
    return Variant::DateTime(EncodeDateTime(parts)).AsString();
  }
  TypeMismatch();
}

// Any result that does not compare equal to 0 accepts, so a filter that yields the number 5
// accepts just as one that yields 1.
bool FilterAccepts(const Variant& value) { return CompareVariants(value, Variant(0)) != 0; }

}  // namespace kivo
