#include "coprocessor/cop65_basic_helpers.h"

#include <stdlib.h>

#include "coprocessor/cop65_clock.h"
#include "coprocessor/cop65_direct.h"
#include "cpu65/memory_strings.h"
#include "windows/terminal_memory.h"

namespace {

// One random byte: bits 16-23 of a random 16-bit number times the low 16 bits
// of the clock in nanoseconds, neither of them 0 (at most 100 tries).
uint8_t randomByte() {
  uint32_t r1 = 0, r2 = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    r1 = arc4random() & 0xFFFF;
    r2 = static_cast<uint32_t>(cpu65_AbsoluteNanoseconds()) & 0xFFFF;
    if (r1 != 0 && r2 != 0) break;
  }
  return static_cast<uint8_t>((r1 * r2) >> 16);
}

}  // namespace

void cpu65_COP_4D() {
  const cpu65_BasicToken token = cpu65_BasicTokenKind(static_cast<uint8_t>(cpu65_Y >> 1));
  cpu65_SetDirectWord(cpu65_DPFunctionWord, token.Word);
}

// X is one of $D0 to $D4, the tokens of the comparison operators.
void cpu65_COP_4E() { cpu65_FlagZ = static_cast<uint8_t>(cpu65_X + 0x30) < 5; }

void cpu65_COP_55() {
  const int64_t top = t_param_topMemory.load(std::memory_order_relaxed);
  cpu65_A = static_cast<uint8_t>(top);
  cpu65_B = static_cast<uint8_t>(top >> 8);
  cpu65_C = (top >> 16) & 0xFFFF;
}

void cpu65_COP_56() {
  cpu65_A = randomByte();
  cpu65_B = randomByte();
  const uint8_t high = randomByte();
  cpu65_C = high << 8 | randomByte();
}
