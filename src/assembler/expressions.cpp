/*
 * Evaluates assembler terms to 64-bit values. asm_EvaluateTerm strips an optional "<" or ">" byte
 * selector and hands the rest to Scan. Scan cuts the text at operator characters outside double
 * quotes and folds the operands left to right, with no precedence, through Apply. Each operand is
 * read by Leaf as a hex, decimal, character or symbol value. Errors go into the shared
 * asm_errorText and do not stop evaluation, so a value may come back together with an error. An
 * unresolved symbol makes the whole term the width-dependent placeholder, which
 * asm_EvaluateOrDefer can record as a fix-up.
 */
#include "assembler/expressions.h"

#include <array>
#include <string>

#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "assembler/symbols.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"

namespace {

// Set both for an undefined symbol when unresolved terms are not allowed and for an empty operand
// in that mode.
const char* const kUnresolved = "*** Symbol could not be resolved";

// Character values keep at most this many characters between the quotes.
constexpr size_t kMaxCharacters = 16;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }

// Gives the digit's value 0 to 15, or -1 for any other byte, which ends a hex number.
int HexDigit(uint8_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Characters that belong to an operand; every other one outside double
// quotes is an operator.
constexpr std::array<bool, 256> kOperandChars = [] {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c)
    chars[c] = c == '"' || c == '$' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z');
  return chars;
}();
bool IsOperandChar(uint8_t c) { return kOperandChars[c]; }

uint8_t At(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

String CharacterText(uint8_t c) { return stringfrombytes(Bytes{c}); }

// "... #43 ('+') found"
void SetCharacterError(const char* head, uint8_t c) {
  // The byte is shown both as its decimal code and as itself.
  asm_errorText = std::string(head) + std::to_string(c) + " ('" + CharacterText(c) + "') found";
}

// Carries the caller's allowUnresolved flag down to every leaf.
struct Evaluation {
  bool AllowUnresolved;
};

asm_TermValue Resolved(int64_t value) { return {value, false}; }
asm_TermValue Flagged() { return {0, true}; }

asm_TermValue HexLeaf(std::string_view t) {
  uint64_t value = 0;
  size_t i = 1;
  // Each digit shifts the value four bits left, so digits beyond the sixteenth push the first ones
  // out of the 64 bits.
  for (; i < t.size() && HexDigit(At(t, i)) >= 0; ++i) value = (value << 4) | static_cast<uint64_t>(HexDigit(At(t, i)));
  // A bare "$" or a stray byte sets the error, but the digits read so far are still returned.
  if (t.size() == 1 || i < t.size()) asm_errorText = "*** Error: Illegal character in hexadecimal value";
  return Resolved(static_cast<int64_t>(value));
}

asm_TermValue DecimalLeaf(std::string_view t) {
  if (!asm_optDecimal) {
    asm_errorText = "*** Error: Decimal values not allowed";
    return Resolved(0);
  }
  const bool negative = !t.empty() && t[0] == '-';
  uint64_t value = 0;
  size_t i = negative ? 1 : 0;
  for (; i < t.size() && IsDigit(At(t, i)); ++i) value = value * 10 + (At(t, i) - '0');
  if (i < t.size()) asm_errorText = "*** Error: Illegal character in decimal value";
  // The negation is done unsigned, so it wraps instead of overflowing.
  auto result = static_cast<int64_t>(negative ? 0 - value : value);
  // Small negative numbers stand for their 16-bit two's complement.
  if (result >= -32768 && result <= -1) result += 65536;
  return Resolved(result);
}

asm_TermValue CharacterLeaf(std::string_view t) {
  if (t.size() < 2 || t.back() != '"') {
    asm_errorText = "*** Error: Quotation mark missing for character-byte-value";
    return Flagged();
  }
  const std::string_view characters = t.substr(1, t.size() - 2);
  if (characters.size() > kMaxCharacters) {
    asm_errorText = "*** Error: Illegal length (" + std::to_string(characters.size()) + ") for character-value";
    return Flagged();
  }
  uint64_t value = 0;
  // Each character shifts in one byte, with the first one highest: "AB" gives $4142. Past eight
  // characters, the earliest ones drop out of the 64 bits.
  for (char c : characters) value = (value << 8) | static_cast<uint8_t>(c);
  return Resolved(static_cast<int64_t>(value));
}

// Looks the symbol up under its table name (upper case, first 31 bytes).
asm_SymbolLookup FindUpperCased(std::string_view t) {
  // The name is built on the stack, so no string is made for the common ASCII case.
  char name[asm_SymbolLength];
  size_t length = 0;
  for (size_t i = 0; i < t.size() && length < asm_SymbolLength; ++i) {
    const uint8_t c = At(t, i);
    if (c >= 0x80) {
      // Beyond ASCII the program's character set has its own upper case.
      return asm_FindSymbol(asm_SymbolName(asm_Bytes(t)));
    }
    name[length++] = static_cast<char>(IsLower(c) ? c - 32 : c);
  }
  return asm_FindSymbol(std::string_view(name, length));
}

asm_TermValue SymbolLeaf(std::string_view t, const Evaluation& e) {
  const uint8_t first = At(t, 0);
  const uint8_t upperFirst = IsLower(first) ? first - 32 : first;
  // A bad first character is reported, but the lookup still runs and a found value is returned
  // with the error.
  if (!(IsUpper(upperFirst) || IsDigit(upperFirst) || upperFirst == '.' || upperFirst == '_'))
    asm_errorText = "*** Error: Illegal character in symbol";
  const asm_SymbolLookup found = FindUpperCased(t);
  if (found.Index >= 0) return Resolved(found.Value);
  if (!e.AllowUnresolved) asm_errorText = kUnresolved;
  return Flagged();
}

// A term without operators, by its first character.
asm_TermValue Leaf(std::string_view t, const Evaluation& e) {
  // A leading "-" can only reach here as a whole term or after a selector, since Scan treats it as
  // an operator otherwise.
  switch (t[0]) {
    case '$': return HexLeaf(t);
    case '"': return CharacterLeaf(t);
    case '-': return DecimalLeaf(t);
    default: return IsDigit(At(t, 0)) ? DecimalLeaf(t) : SymbolLeaf(t, e);
  }
}

asm_TermValue Operand(std::string_view t, const Evaluation& e) {
  if (!t.empty()) return Leaf(t, e);
  // An empty operand comes from two operators in a row, such as "$1++$2".
  asm_errorText = e.AllowUnresolved ? "*** Error: Empty symbol" : kUnresolved;
  return Flagged();
}

// acc op v in wrapping 64-bit arithmetic; false for an unknown operator.
bool Apply(uint8_t op, int64_t& acc, int64_t v) {
  // The arithmetic is done unsigned, so overflow wraps instead of being undefined.
  const auto a = static_cast<uint64_t>(acc);
  const auto b = static_cast<uint64_t>(v);
  switch (op) {
    case '+': acc = static_cast<int64_t>(a + b); return true;
    case '-': acc = static_cast<int64_t>(a - b); return true;
    case '*': acc = static_cast<int64_t>(a * b); return true;
    case '/':
      // The one quotient that does not fit wraps to itself.
      if (v == -1) acc = static_cast<int64_t>(0 - a);
      else if (v != 0) acc /= v;
      else acc = 0;
      return true;
    case '%':
    case '\\':
      // Dividing by -1 always leaves remainder 0. A zero divisor leaves the accumulator as it was.
      if (v == -1) acc = 0;
      else if (v != 0) acc %= v;
      return true;
    case '&': acc = static_cast<int64_t>(a & b); return true;
    case '|': acc = static_cast<int64_t>(a | b); return true;
    case '^': acc = static_cast<int64_t>(a ^ b); return true;
    case ':':
    // These operators join bytes: "$12:$34" gives $1234, and "<" shifts by 16, so "$12<$3456"
    // gives $123456.
    case '>': acc = static_cast<int64_t>((a << 8) + b); return true;
    case '<': acc = static_cast<int64_t>((a << 16) + b); return true;
    default: return false;
  }
}

// The term after the byte selector: operands and operators left to right.
asm_TermValue Scan(std::string_view t, const Evaluation& e) {
  int64_t acc = 0;
  uint8_t pending = 0;
  size_t start = 0;
  bool quoted = false;
  // The term is never empty here: asm_EvaluateTerm returns early for an empty term, and a selector
  // needs at least one byte after it.
  const size_t last = t.size() - 1;
  // Combines the operand t[start, end) into the accumulator.
  auto take = [&](size_t end) -> bool {
    const asm_TermValue v = Operand(t.substr(start, end - start), e);
    // One unresolved operand makes the whole term unresolved, so no partial value is folded.
    if (v.Unresolved) {
      if (!e.AllowUnresolved) asm_errorText = kUnresolved;
      return false;
    }
    if (pending == 0) {
      acc = v.Value;
    } else if (!Apply(pending, acc, v.Value)) {
      SetCharacterError("*** Error: Illegal symbol #", pending);
      return false;
    }
    return true;
  };
  for (size_t i = 0; i <= last; ++i) {
    const uint8_t c = At(t, i);
    // An opening quote hides operator characters until the closing one.
    if (c == '"') quoted = !quoted;
    if (quoted || IsOperandChar(c)) continue;
    // A sign in front applies to an accumulator of 0, so "-$5" is 0 - 5.
    if (i == 0) {
      if (c != '+' && c != '-') {
        SetCharacterError("*** Error: Illegal prefix-symbol #", c);
        return Flagged();
      }
      acc = DecimalLeaf("0").Value;
      pending = c;
      start = 1;
      continue;
    }
    // A trailing operator would have no operand to combine.
    if (i == last) {
      SetCharacterError("*** Error: Illegal suffix-symbol #", c);
      return Flagged();
    }
    // For example, "$2+$3*$4" folds to ($2+$3)*$4 = $14.
    if (!take(i)) return Flagged();
    pending = c;
    start = i + 1;
  }
  // A lone sign has no operand after it: it is a leaf, so "-" is the number 0.
  if (pending == 0 || quoted || t.size() == 1) return Leaf(t, e);
  if (!take(t.size())) return Flagged();
  return Resolved(acc);
}

}  // namespace

int64_t asm_UnresolvedPlaceholder(bool byteSelected) {
  // A selected byte needs only one byte, so its placeholder is $FF whatever the width.
  if (byteSelected) return 0xFF;
  switch (asm_unresolvedBits) {
    case 24: return 0xFFFFFF;
    case 32: return 0xFFFFFFFF;
    case 64: return 0xFFFFFFFFFF;
    default: return 0xFFFF;
  }
}

asm_TermValue asm_EvaluateTerm(std::string_view term, bool allowUnresolved) {
  const Evaluation e{allowUnresolved};
  // A lone "<" or ">" is not a selector; Scan then reports it as an illegal prefix.
  const bool selected = term.size() >= 2 && (term[0] == '<' || term[0] == '>');
  const int64_t placeholder = asm_UnresolvedPlaceholder(selected);
  // Setting the error through Operand keeps one message for every empty-operand case.
  if (term.empty()) {
    Operand(term, e);
    return {placeholder, true};
  }
  const asm_TermValue v = Scan(selected ? term.substr(1) : term, e);
  if (v.Unresolved) return {placeholder, true};
  if (!selected) return v;
  const auto value = static_cast<uint64_t>(v.Value);
  // "<" keeps bits 0 to 7 and ">" keeps bits 8 to 15, so "<$1234" is $34 and ">$1234" is $12.
  return Resolved(static_cast<int64_t>(term[0] == '<' ? value & 0xFF : (value >> 8) & 0xFF));
}

asm_TermValue asm_EvaluateTerm(const Bytes& term, bool allowUnresolved) {
  return asm_EvaluateTerm(asm_View(term), allowUnresolved);
}

asm_TermValue asm_EvaluateOrDefer(std::string_view term, int64_t size, int64_t relative,
                                  int64_t address) {
  const asm_TermValue v = asm_EvaluateTerm(term, true);
  // A term with an error is not deferred; the statement's error reports it instead.
  if (v.Unresolved && asm_errorText.empty()) asm_AddFixup(term, size, relative, address);
  return v;
}

int asm_ValueBytes(int64_t value) {
  int digits = 1;
  while (digits < 16 && (static_cast<uint64_t>(value) >> (4 * digits)) != 0) ++digits;
  return (digits + 1) / 2;
}

void asm_ForEachSymbol(std::string_view term, const std::function<void(std::string_view)>& f) {
  for (size_t i = 0; i < term.size();) {
    if (!IsOperandChar(At(term, i))) {
      ++i;
      continue;
    }
    const size_t start = i;
    bool quoted = false;
    // The run takes quoted characters too, so operator bytes inside a character value do not split
    // it.
    for (; i < term.size() && (quoted || IsOperandChar(At(term, i))); ++i)
      if (term[i] == '"') quoted = !quoted;
    const uint8_t first = At(term, start);
    // Numbers, hex values and character values name no symbol.
    if (first == '$' || first == '"' || IsDigit(first)) continue;
    char name[asm_SymbolLength];
    size_t length = 0;
    for (size_t k = start; k < i && length < asm_SymbolLength; ++k) {
      const uint8_t c = At(term, k);
      // Bytes beyond ASCII are copied as they stand here.
      name[length++] = static_cast<char>(IsLower(c) ? c - 32 : c);
    }
    f(std::string_view(name, length));
  }
}
