#include "coprocessor/cop65_slots.h"

#include "coprocessor/cop65_console.h"
#include "coprocessor/cop65_direct.h"
#include "coprocessor/slot_devices.h"

namespace {

// The character of an output slot: bit 7 is not part of it.
uint8_t outputCharacter() { return cpu65_A & 0x7F; }

// The input slots that read a device answer with bit 7 set and Z = 0, N = 1.
void answerWithBit7() {
  cpu65_A |= 0x80;
  cpu65_FlagZ = 0;
  cpu65_FlagN = 1;
}

}  // namespace

void cpu65_COP_21() { cpu_PrinterPut(outputCharacter()); }
void cpu65_COP_22() { cpu_PasteboardPut(outputCharacter()); }
void cpu65_COP_23() { cpu_StandardOutputPut(outputCharacter()); }

void cpu65_COP_31() {
  if (const std::optional<uint8_t> key = cpu_TakeKey())
    cpu65_A = *key;
  else
    cpu65_A = cpu_PrinterTake().value_or(0);
  answerWithBit7();
}

void cpu65_COP_32() {
  if (const std::optional<uint8_t> key = cpu_TakeKey())
    cpu65_A = *key;
  else if (const std::optional<char32_t> c = cpu_PasteboardTake())
    cpu65_A = static_cast<uint8_t>(*c & 0x7F);
  else
    cpu65_A = 0xFF;
  cpu65_SetZN(cpu65_A);
}

void cpu65_COP_33() {
  if (const std::optional<uint8_t> key = cpu_TakeKey()) cpu65_A = *key;
  answerWithBit7();
}
