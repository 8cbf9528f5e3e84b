// Immediates: the monitor writes hex digits with an optional sign, the file
// assembler expressions with an optional width prefix.
#include "asm68/immediates.h"

#include <optional>
#include <string>

#include "asm68/number_fields.h"
#include "asm68/operand_numbers.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "assembler/symbols.h"

namespace {

constexpr cpu68_EffectiveAddress kRefused = cpu68_RefusedOperand;
constexpr int kX = 0xC0;

// The largest value of a size code's width.
uint64_t Largest(int size) { return cpu68_FieldBits(-1, 8 * cpu68_SizeBytesOf(size)); }

cpu68_EffectiveAddress Quick(uint64_t nibble) { return {static_cast<int64_t>(nibble & 15), -1, -1}; }

// Whether v is one of the top eight values of a width below .X, which the
// quick forms 0x08-0x0F give when the core sign-extends them to that width.
bool TopEight(uint64_t v, int size) { return size != kX && v + 8 > Largest(size); }

// v (zero or more) in the smallest form: a quick immediate 0-7, or a field of
// 1, 2, 4 or 8 bytes.
cpu68_EffectiveAddress Smallest(uint64_t v) {
  if (v < 8) return Quick(v);
  const int field = v <= 0xFF ? 0x00 : v <= 0xFFFF ? 0x40 : v <= 0xFFFFFFFF ? 0x80 : 0xC0;
  return {0x1F + 0x10 * (field >> 6), static_cast<int64_t>(v), field};
}

// A negative value below -8 at an instruction size: its two's complement in
// that size, or nothing when the size cannot hold it.
std::optional<uint64_t> Negative(int64_t v, int size) {
  if (size == kX) return static_cast<uint64_t>(v);
  if (!cpu68_FitsSigned(v, 8 * cpu68_SizeBytesOf(size))) return std::nullopt;
  return cpu68_FieldBits(v, 8 * cpu68_SizeBytesOf(size));
}

// "#" in the monitor: hex digits, or "-" and a hex magnitude.
cpu68_EffectiveAddress MonitorImmediate(std::string_view text, int size) {
  std::string t = cpu68_CollapseBlanks(text);
  if (!t.empty() && t[0] == '+') t = cpu68_CollapseBlanks(std::string_view(t).substr(1));
  if (!t.empty() && t[0] == '-') {
    const auto m = cpu68_HexNumber(std::string_view(t).substr(1));
    if (!m) return kRefused;
    if (*m >= 1 && *m <= 8) return Quick(0x10 - *m);
    // -m must lie within the size's signed range.
    if (*m > (size == kX ? uint64_t{1} << 63 : (Largest(size) >> 1) + 1)) return kRefused;
    const auto v = Negative(static_cast<int64_t>(0 - *m), size);
    if (!v) return kRefused;
    if (size == kX && *m != 0) return {0x4F, static_cast<int64_t>(*v), kX};
    return TopEight(*v, size) ? Quick(*v) : Smallest(*v);
  }
  const auto v = cpu68_HexNumber(t);
  if (!v) return kRefused;
  if (size == kX) {
    const auto s = static_cast<int64_t>(*v);
    if (s >= -8 && s < 0) return Quick(*v);
    if (s < 0) return {0x4F, s, kX};
  } else if (*v > Largest(size)) {
    return kRefused;
  }
  return TopEight(*v, size) ? Quick(*v) : Smallest(*v);
}

std::string_view WidthName(int size) {
  switch (size) {
    case 0x00: return "Byte";
    case 0x40: return "Word";
    default: return "Long";
  }
}

cpu68_EffectiveAddress OutOfRange(int64_t v, int width) {
  const std::string name(WidthName(width));
  std::string lower = name;
  lower[0] = static_cast<char>(lower[0] + 32);
  asm_errorText = "*** " + name + "-constant (#$" + cpu68_HexFewest(static_cast<uint64_t>(v)) + ") is out of " +
                  lower + "-range";
  return kRefused;
}

// The width of an immediate not yet known, from asm_unresolvedBits; -1 for
// 24 bits, which no immediate field has.
int UnresolvedImmediateSize() {
  switch (asm_unresolvedBits) {
    case 64: return 0xC0;
    case 32: return 0x80;
    case 16: return 0x40;
    default: return -1;
  }
}

// A known value of the file assembler with the width prefix .B, .W or .L:
// within that width's range, a negative value as its two's complement.
cpu68_EffectiveAddress InWidth(int64_t v, int width, const cpu68_OperandContext& c) {
  // A negative value below the width's signed range is refused, not wrapped
  // into a positive one (-200 is no byte, though -200 + 256 is 56).
  const int bits = 8 * cpu68_SizeBytesOf(width);
  if (v < 0 ? !cpu68_FitsSigned(v, bits) : static_cast<uint64_t>(v) > Largest(width)) return OutOfRange(v, width);
  const uint64_t u = cpu68_FieldBits(v, bits);
  // A quick form is sign-extended to the size the core decodes at: only where
  // that is not wider than the prefix does it give the value back (#:B:$FF in
  // a .L instruction must load $FF, not $FFFFFFFF).
  return TopEight(u, width) && width >= c.Size ? Quick(u) : Smallest(u);
}

// "#" in the file assembler: an expression, with an optional width prefix.
cpu68_EffectiveAddress FileImmediate(std::string_view text, const cpu68_OperandContext& c) {
  const cpu68_WidthPrefix p = cpu68_ReadWidthPrefix(text);
  if (!p.Ok) return kRefused;
  // A value still unknown takes the width of its prefix, else the assumed width.
  const int fieldSize = p.Size >= 0 ? p.Size : UnresolvedImmediateSize();
  // The link phase must know a value without a width, which it refuses below -8 as this does.
  const cpu68_Number n =
      cpu68_EvaluateField(p.Rest, fieldSize, c, fieldSize < 0, p.Size < 0 ? asm_FixupBareImmediate : 0);
  if (!n.Ok) return kRefused;
  if (!n.Resolved)
    return {0x1F + 0x10 * (fieldSize >> 6), static_cast<int64_t>(Largest(fieldSize)), fieldSize};
  const int64_t v = n.Value;
  if (v >= -8 && v < 0) return Quick(static_cast<uint64_t>(v));
  if (p.Size == kX) return v < 0 ? cpu68_EffectiveAddress{0x4F, v, kX} : Smallest(static_cast<uint64_t>(v));
  // Without a prefix nothing says in which width a negative value is meant.
  if (p.Size < 0) return v < 0 ? kRefused : Smallest(static_cast<uint64_t>(v));
  return InWidth(v, p.Size, c);
}

}  // namespace

cpu68_EffectiveAddress cpu68_ParseImmediate(std::string_view text, const cpu68_OperandContext& c) {
  return c.FrontEnd == cpu68_FrontEnd::Monitor ? MonitorImmediate(text, c.InstructionSize) : FileImmediate(text, c);
}
