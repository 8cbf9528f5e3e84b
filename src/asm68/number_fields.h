// Small helpers for the 68QV64 assemblers and the disassembler: hex texts and
// the arithmetic of data fields, all on 64-bit patterns.
#pragma once

#include <cstdint>
#include <string>

#include "tools/number_text.h"

// The low 4 * digits bits of v as exactly that many upper-case hex digits.
inline std::string cpu68_Hex(uint64_t v, int digits) {
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) text[static_cast<size_t>(i)] = hexdigits[v & 15];
  return text;
}

// v in the fewest upper-case hex digits, at least one.
inline std::string cpu68_HexFewest(uint64_t v) {
  int digits = 1;
  while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
  return cpu68_Hex(v, digits);
}

// A field of bits bits (1 to 64) read as a two's-complement number.
inline int64_t cpu68_SignExtendField(uint64_t v, int bits) {
  if (bits >= 64) return static_cast<int64_t>(v);
  const uint64_t sign = uint64_t{1} << (bits - 1);
  const uint64_t field = v & ((sign << 1) - 1);
  return static_cast<int64_t>((field ^ sign) - sign);
}

// Whether d fits a two's-complement field of bits bits.
inline bool cpu68_FitsSigned(int64_t d, int bits) {
  if (bits >= 64) return true;
  const int64_t limit = int64_t{1} << (bits - 1);
  return d >= -limit && d < limit;
}

// The low bits bits of v (the field a value is stored in).
inline uint64_t cpu68_FieldBits(int64_t v, int bits) {
  return bits >= 64 ? static_cast<uint64_t>(v) : static_cast<uint64_t>(v) & ((uint64_t{1} << bits) - 1);
}

// a + b as addresses add: wrapping, never overflowing.
inline int64_t cpu68_AddressPlus(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// Bytes of a data field of a size code (0x00, 0x40, 0x80, 0xC0): 1, 2, 4, 8.
inline int cpu68_SizeBytesOf(int size) { return 1 << ((size >> 6) & 3); }
