// Immediates: the monitor writes hex digits with an optional sign, the file
// assembler expressions with an optional width prefix that may narrow the
// field (never widen it beyond the instruction's size).
#include "asm68/immediates.h"

#include <algorithm>
#include <optional>
#include <string>

#include "asm68/number_fields.h"
#include "asm68/operand_numbers.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"

namespace {

constexpr cpu68_EffectiveAddress kRefused = cpu68_RefusedOperand;
constexpr int kX = 0xC0;

// The largest value of a size code's width.
uint64_t Largest(int size) { return cpu68_FieldBits(-1, 8 * cpu68_SizeBytesOf(size)); }

cpu68_EffectiveAddress Quick(uint64_t nibble) { return {static_cast<int64_t>(nibble & 15), -1, -1}; }

// v (zero or more, as the instruction sees it at its size) in the smallest
// form: a quick immediate 0-7, the top eight values of the size as the quick
// forms 0x08-0x0F, or a field of 1, 2, 4 or 8 bytes.
cpu68_EffectiveAddress Smallest(uint64_t v, int size) {
  if (v < 8) return Quick(v);
  if (size != kX && v + 8 > Largest(size)) return Quick(v);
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
    return Smallest(*v, size);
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
  return Smallest(*v, size);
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

std::string_view SuffixLetter(int size) {
  static constexpr std::string_view kLetters[4] = {"B", "W", "L", "X"};
  return kLetters[(size >> 6) & 3];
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

// "#" in the file assembler: an expression, with an optional width prefix.
cpu68_EffectiveAddress FileImmediate(std::string_view text, const cpu68_OperandContext& c) {
  const int size = c.Size;
  const cpu68_WidthPrefix p = cpu68_ReadWidthPrefix(text);
  if (!p.Ok) return kRefused;
  if (p.Size > size) {
    asm_errorText = "*** Width prefix :" + std::string(SuffixLetter(p.Size)) + ": is wider than the operand size ." +
                    std::string(SuffixLetter(size));
    return kRefused;
  }
  const int width = p.Size >= 0 ? p.Size : size;
  // A value still unknown takes the width of its prefix, else the assumed
  // width, but never more than the operand's size.
  const int assumed = UnresolvedImmediateSize();
  const int fieldSize = p.Size >= 0 ? p.Size : assumed < 0 ? -1 : std::min(assumed, size);
  const cpu68_Number n = cpu68_EvaluateField(p.Rest, fieldSize, c, fieldSize < 0);
  if (!n.Ok) return kRefused;
  if (!n.Resolved)
    return {0x1F + 0x10 * (fieldSize >> 6), static_cast<int64_t>(Largest(fieldSize)), fieldSize};
  const int64_t v = n.Value;
  if (v >= -8 && v < 0) return Quick(static_cast<uint64_t>(v));
  if (v < 0) {
    if (size == kX && width == kX) return {0x4F, v, kX};
    const auto twos = Negative(v, size);
    if (!twos || (width != kX && *twos > Largest(width))) return OutOfRange(v, width);
    return Smallest(*twos, size);
  }
  if (width != kX && static_cast<uint64_t>(v) > Largest(width)) return OutOfRange(v, width);
  return Smallest(static_cast<uint64_t>(v), size);
}

}  // namespace

cpu68_EffectiveAddress cpu68_ParseImmediate(std::string_view text, const cpu68_OperandContext& c) {
  return c.FrontEnd == cpu68_FrontEnd::Monitor ? MonitorImmediate(text, c.Size) : FileImmediate(text, c);
}
