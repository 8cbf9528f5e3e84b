/*
 * Reads the numbers inside operands for both front ends. The monitor takes hex digits only, with
 * an optional sign for displacements. The file assembler evaluates expressions, optionally behind
 * a width prefix, and may defer a value not yet known. A file read detects failure only through
 * asm_errorText, so that text must be empty when the read begins.
 */
#include "asm68/operand_numbers.h"

#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "assembler/options.h"

namespace {

bool IsFile(const cpu68_OperandContext& c) { return c.FrontEnd == cpu68_FrontEnd::File; }

cpu68_Number Known(int64_t value) { return {true, true, value, -1}; }
cpu68_Number Refused() { return {}; }

// The width of a field whose value is not yet known, as asm_unresolvedBits announces it.
int UnresolvedFieldSize() {
  switch (asm_unresolvedBits) {
    // A 24-bit unresolved width still gets a four-byte field, and every width other than 24, 32
    // and 64 gets two bytes.
    case 24: case 32: return 0x80;
    case 64: return 0xC0;
    default: return 0x40;
  }
}

// A monitor displacement: an optional sign, then hex digits (none: 0 when empty is allowed).
cpu68_Number SignedHex(std::string_view text, bool emptyIsZero) {
  const std::string t = cpu68_CollapseBlanks(text);
  if (t.empty()) return emptyIsZero ? Known(0) : Refused();
  const bool negative = t[0] == '-';
  // "-10" reads 0x10 and yields 0 - 16 = -16; a leading "+" is skipped just like the minus sign.
  const size_t start = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  const auto m = cpu68_HexNumber(std::string_view(t).substr(start));
  if (!m) return Refused();
  // Addresses add modulo 2^64, so every 64-bit pattern is a displacement.
  return Known(static_cast<int64_t>(negative ? 0 - *m : *m));
}

// A file expression with its optional width prefix.
cpu68_Number Expression(std::string_view text, const cpu68_OperandContext& c, bool mustResolve) {
  const cpu68_WidthPrefix p = cpu68_ReadWidthPrefix(text);
  if (!p.Ok) return Refused();
  // Without a prefix, the field width comes from asm_unresolvedBits; a prefix with an unknown
  // letter refuses the whole operand.
  return cpu68_EvaluateField(p.Rest, p.Size >= 0 ? p.Size : UnresolvedFieldSize(), c, mustResolve);
}

}  // namespace

std::optional<uint64_t> cpu68_HexNumber(std::string_view text) {
  const std::string t = cpu68_CollapseBlanks(text);
  if (!cpu68_IsHexText(t)) return std::nullopt;
  uint64_t value = 0;
  int digits = 0;
  for (char c : t) {
    // The text has passed cpu68_IsHexText, so clearing bit 0x20 maps a-f onto A-F.
    const int v = c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
    // Leading zeros don't count toward the 16-digit limit, so sixteen zeros followed by 1 are
    // accepted, while 17 significant digits are refused.
    if (digits > 0 || v != 0) ++digits;
    if (digits > 16) return std::nullopt;
    value = (value << 4) | static_cast<uint64_t>(v);
  }
  return value;
}

cpu68_WidthPrefix cpu68_ReadWidthPrefix(std::string_view text) {
  // A prefix needs exactly one letter between two colons; anything shorter or shaped otherwise is
  // plain text with no size.
  if (text.size() < 3 || text[0] != ':' || text[2] != ':') return {true, -1, text};
  switch (text[1]) {
    case 'B': case 'b': return {true, 0x00, text.substr(3)};
    case 'W': case 'w': return {true, 0x40, text.substr(3)};
    case 'L': case 'l': return {true, 0x80, text.substr(3)};
    case 'X': case 'x': return {true, 0xC0, text.substr(3)};
    default: return {false, -1, text};
  }
}

cpu68_Number cpu68_EvaluateField(std::string_view term, int size, const cpu68_OperandContext& c, bool mustResolve,
                                 int64_t relative) {
  const asm_TermValue v =
      mustResolve ? asm_EvaluateTerm(term, false) : asm_EvaluateOrDefer(term, size, relative, c.PatchAddress);
  // Failure is seen only through asm_errorText, never through v.
  if (!asm_errorText.empty()) return Refused();
  return {true, !v.Unresolved, v.Value, size};
}

cpu68_Number cpu68_ReadAddress(std::string_view text, const cpu68_OperandContext& c) {
  if (IsFile(c)) return Expression(text, c, false);
  const auto v = cpu68_HexNumber(text);
  return v ? Known(static_cast<int64_t>(*v)) : Refused();
}

cpu68_Number cpu68_ReadDisplacement(std::string_view text, const cpu68_OperandContext& c) {
  return IsFile(c) ? Expression(text, c, false) : SignedHex(text, false);
}

cpu68_Number cpu68_ReadIndexDisplacement(std::string_view text, const cpu68_OperandContext& c) {
  // An empty index displacement is 0 in both front ends. The file assembler must resolve it at
  // once rather than defer it.
  if (text.empty()) return Known(0);
  return IsFile(c) ? Expression(text, c, true) : SignedHex(text, true);
}

cpu68_Number cpu68_ReadScale(std::string_view text, const cpu68_OperandContext& c) {
  // A file scale is evaluated as a four-byte field and must resolve immediately.
  if (IsFile(c)) return cpu68_EvaluateField(text, 0x80, c, true);
  const auto v = cpu68_HexNumber(text);
  return v ? Known(static_cast<int64_t>(*v)) : Refused();
}
