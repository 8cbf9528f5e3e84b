// Hex digits for the core's log lines.
#pragma once

#include <cstdint>

#include "tools/bytes.h"
#include "tools/number_text.h"

// The low 4 * digits bits of the value as that many upper-case hex digits.
inline String cpu65_Hex(int64_t value, int digits) {
  String text(static_cast<size_t>(digits), '0');
  auto v = static_cast<uint64_t>(value);
  for (int i = digits - 1; i >= 0; --i, v >>= 4) text[static_cast<size_t>(i)] = hexdigits[v & 0xF];
  return text;
}
