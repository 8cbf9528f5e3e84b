// The effective-address parser shared by both 68QV64 assemblers. The checks
// run in a fixed order and the first that applies decides; the front end
// decides only how a number is read and a few rules named where they apply.
#include "asm68/effective_address.h"

#include <optional>

#include "asm68/immediates.h"
#include "asm68/number_fields.h"
#include "asm68/operand_numbers.h"
#include "tools/log.h"

namespace {

using Ctx = cpu68_OperandContext;
constexpr auto kRefused = cpu68_RefusedOperand;

bool IsFile(const Ctx& c) { return c.FrontEnd == cpu68_FrontEnd::File; }

// The mode of a family (absolute 0xAE, indirect 0xAF, displacement 0x60 + r,
// indexed 0xA0 + r) for a field of a size code: one row of 16 further per width.
cpu68_EffectiveAddress Field(int base, int size, int64_t data) {
  return {base + 0x10 * (size >> 6), data, size};
}

// An unresolved value's field: all ones in the width of its size code.
cpu68_EffectiveAddress Placeholder(int base, int size) {
  return Field(base, size, static_cast<int64_t>(cpu68_FieldBits(-1, 8 * cpu68_SizeBytesOf(size))));
}

// Absolute and absolute indirect: the smallest field that holds the address.
cpu68_EffectiveAddress Address(int base, const cpu68_Number& n, const Ctx& c) {
  if (!n.Resolved) return Placeholder(base, n.Size);
  const auto v = static_cast<uint64_t>(n.Value);
  if (n.Value < 0 && IsFile(c)) return kRefused;
  const int size = v < 0x100 ? 0x00 : v < 0x10000 ? 0x40 : v <= 0xFFFFFFFF ? 0x80 : 0xC0;
  return Field(base, size, n.Value);
}

// d(Rr): the smallest signed field of 8, 16, 32 or 64 bits.
cpu68_EffectiveAddress Displaced(int r, const cpu68_Number& n) {
  if (!n.Resolved) return Placeholder(0x60 + r, n.Size);
  for (int size = 0; size < 0xC0; size += 0x40) {
    const int bits = 8 * cpu68_SizeBytesOf(size);
    if (cpu68_FitsSigned(n.Value, bits)) return Field(0x60 + r, size, static_cast<int64_t>(cpu68_FieldBits(n.Value, bits)));
  }
  return Field(0x60 + r, 0xC0, n.Value);
}

// d(Xi,Rr): Xi in the top nibble of a field of 1, 2, 4 or 8 bytes, d in the
// 4, 12, 28 or 60 bits below it. A displacement beyond 60 bits is refused
// rather than cut.
cpu68_EffectiveAddress Indexed(int x, int r, int64_t d, const Ctx& c) {
  for (int size = 0; size <= 0xC0; size += 0x40) {
    const int bits = 8 * cpu68_SizeBytesOf(size) - 4;
    if (!cpu68_FitsSigned(d, bits)) continue;
    const uint64_t field = (static_cast<uint64_t>(x) << bits) | cpu68_FieldBits(d, bits);
    if (size == 0x40 && !IsFile(c))
      printlog("EA: offset = " + std::to_string(cpu68_FieldBits(d, bits)) + ", reg1 = " + std::to_string(x) +
               "full = " + std::to_string(field));
    return Field(0xA0 + r, size, static_cast<int64_t>(field));
  }
  return kRefused;
}

bool IsRegister(int r, int highest) { return r >= 0 && r <= highest; }

// (Xi,Rr*S): S a register 0-13 or "#" and a scale of up to 24 bits.
cpu68_EffectiveAddress Scaled(std::string_view t, size_t open, size_t close, size_t comma, size_t star, const Ctx& c) {
  if (open != 0 || close != t.size() - 1 || comma > star) return kRefused;
  const int x = cpu68_ParseRegister(t.substr(1, comma - 1));
  const int r = cpu68_ParseRegister(t.substr(comma + 1, star - comma - 1));
  if (!IsRegister(x, 15) || !IsRegister(r, 13)) return kRefused;
  const std::string_view s = t.substr(star + 1, t.size() - star - 2);
  if (s.empty() || s.front() != '#') {
    const int scale = cpu68_ParseRegister(s);
    return IsRegister(scale, 13) ? cpu68_EffectiveAddress{0x50 + r, x * 16 + scale, 0} : kRefused;
  }
  const cpu68_Number v = cpu68_ReadScale(s.substr(1), c);
  if (!v.Ok || v.Value < 0) return kRefused;
  const auto scale = static_cast<uint64_t>(v.Value), xi = static_cast<uint64_t>(x);
  if (scale <= 0xFF) return {0x50 + r, static_cast<int64_t>((xi << 12) | 0xE00 | scale), 0x40};
  if (scale <= 0xFFFFFF) return {0x50 + r, static_cast<int64_t>((xi << 28) | 0xF000000 | scale), 0x80};
  return kRefused;
}

// The operand begins with "(": absolute indirect, register indirect or
// postincrement; anything else goes on to the later checks (nullopt).
std::optional<cpu68_EffectiveAddress> Parenthesised(std::string_view t, size_t close, const Ctx& c) {
  const size_t n = t.size();
  const bool commaOrStar = cpu68_FindChar(t, ',', c.FrontEnd) != std::string_view::npos ||
                           cpu68_FindChar(t, '*', c.FrontEnd) != std::string_view::npos;
  if (close == n - 1 && !commaOrStar) {
    const std::string_view inside = t.substr(1, n - 2);
    // The monitor reads "(" hex digits ")" as an address, the file assembler
    // "(" register ")" as register indirect: each looks first for what its
    // own syntax writes there.
    if (!IsFile(c) && cpu68_IsHexText(cpu68_CollapseBlanks(inside))) return Address(0xAF, cpu68_ReadAddress(inside, c), c);
    const int r = cpu68_ParseRegister(inside);
    if (IsRegister(r, 14)) return cpu68_EffectiveAddress{0x20 + r, -1, -1};
    if (!IsFile(c)) return kRefused;
    const cpu68_Number v = cpu68_ReadAddress(inside, c);
    return v.Ok ? Address(0xAF, v, c) : kRefused;
  }
  if (n >= 3 && t.back() == '+' && close == n - 2) {
    const int r = cpu68_ParseRegister(t.substr(1, n - 3));
    return IsRegister(r, 14) ? cpu68_EffectiveAddress{0x30 + r, -1, -1} : kRefused;
  }
  return std::nullopt;
}

// What neither a name nor a bracket form decides: immediates, absolute
// addresses, displacements, indexed and scaled forms.
cpu68_EffectiveAddress Composite(std::string_view t, const Ctx& c) {
  const size_t n = t.size();
  const auto at = [&](char ch) { return cpu68_FindChar(t, ch, c.FrontEnd); };
  constexpr size_t none = std::string_view::npos;
  const size_t open = at('('), close = at(')'), comma = at(','), star = at('*'), hash = at('#');
  if (hash == 0) return c.Role == cpu68_RoleSource ? cpu68_ParseImmediate(t.substr(1), c) : kRefused;
  if (comma == none && hash == none && open == none && close == none && star == none) {
    const cpu68_Number v = cpu68_ReadAddress(t, c);
    return v.Ok ? Address(0xAE, v, c) : kRefused;
  }
  if (star == none && comma == none && open != none && open >= 1 && close == n - 1) {
    const int r = cpu68_ParseRegister(t.substr(open + 1, n - open - 2));
    if (!IsRegister(r, 15)) return kRefused;
    const cpu68_Number d = cpu68_ReadDisplacement(t.substr(0, open), c);
    return d.Ok ? Displaced(r, d) : kRefused;
  }
  if (star == none && comma != none && open != none && close == n - 1 && open < comma) {
    const int x = cpu68_ParseRegister(t.substr(open + 1, comma - open - 1));
    const int r = cpu68_ParseRegister(t.substr(comma + 1, n - comma - 2));
    if (!IsRegister(x, 15) || !IsRegister(r, 13)) return kRefused;
    const cpu68_Number d = cpu68_ReadIndexDisplacement(t.substr(0, open), c);
    return d.Ok ? Indexed(x, r, d.Value, c) : kRefused;
  }
  if (star != none && comma != none) return Scaled(t, open, close, comma, star, c);
  return kRefused;
}

}  // namespace

cpu68_EffectiveAddress cpu68_ParseEffectiveAddress(std::string_view operand, const cpu68_OperandContext& c) {
  const std::string text = cpu68_Tidy(operand, c.FrontEnd);
  const std::string_view t = text;
  const bool address = c.Role == cpu68_RoleAddress;
  // Names: registers, VOID, the status register and the user stack pointer.
  // R15 and PC have no register mode: their code is the byte immediate's.
  if (const int r = cpu68_ParseRegister(t); r >= 0) return r <= 14 && !address ? cpu68_EffectiveAddress{0x10 + r, -1, -1} : kRefused;
  if (const int f = cpu68_ParseFPRegister(t, c.FrontEnd); f >= 0) return address ? kRefused : cpu68_EffectiveAddress{0xE0 + f, -1, -1};
  if (cpu68_IsWord(t, "VOID")) return c.Role == cpu68_RoleDestination ? cpu68_EffectiveAddress{0x1F, -1, -1} : kRefused;
  if (cpu68_IsWord(t, "SR") || cpu68_IsWord(t, "CCR")) {
    const bool allowed = c.Role == cpu68_RoleSource || (!address && (c.Size < 0x80 || c.LongSR));
    return allowed ? cpu68_EffectiveAddress{0x5E, -1, -1} : kRefused;
  }
  if (cpu68_IsWord(t, "USP")) return address ? kRefused : cpu68_EffectiveAddress{0x5F, -1, -1};
  if (t.empty()) return IsFile(c) ? Composite(t, c) : kRefused;
  const size_t close = cpu68_FindChar(t, ')', c.FrontEnd);
  if (t.front() == '(') {
    if (const auto ea = Parenthesised(t, close, c)) return *ea;
  } else if (t.size() >= 4 && t[0] == '-' && t[1] == '(' && close == t.size() - 1) {
    const int r = cpu68_ParseRegister(t.substr(2, t.size() - 3));
    return IsRegister(r, 14) ? cpu68_EffectiveAddress{0x40 + r, -1, -1} : kRefused;
  }
  return Composite(t, c);
}

cpu68_EffectiveAddress cpu68_AsmEffectiveAddress(std::string_view operand, int role, int size, bool longSR) {
  return cpu68_ParseEffectiveAddress(operand, {cpu68_FrontEnd::Monitor, role, size, longSR, 0, size});
}

cpu68_EffectiveAddress asm_Asm68EffectiveAddress(std::string_view operand, int role, int size, bool longSR,
                                                 int64_t patchAddress) {
  return cpu68_ParseEffectiveAddress(operand, {cpu68_FrontEnd::File, role, size, longSR, patchAddress, size});
}
