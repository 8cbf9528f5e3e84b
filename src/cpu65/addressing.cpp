// The out-of-line parts of operand fetch.
#include "cpu65/addressing.h"

int64_t cpu65_FetchReadMask = 0xFFFF;

uint16_t cpu65_FetchWordWrapped() {
  const uint8_t lo = cpu65_FetchByte();
  return static_cast<uint16_t>(lo | (cpu65_FetchByte() << 8));
}
