/*
 * Moves single characters between the core and the slot devices. Put commands send the low byte of
 * R0. Get commands prefer a waiting key, then the slot's device, and answer in R0 and the byte
 * result flags, with 255 when neither has anything.
 */
#include "coprocessor/cop68_slots.h"

#include "coprocessor/coprocessor68.h"
#include "coprocessor/slot_devices.h"

namespace {

constexpr int64_t kNothing = 0xFF;

uint8_t outputCharacter(const cpu68_Core& core) { return static_cast<uint8_t>(core.Registers[0]); }

void answer(cpu68_Core& core, int64_t value) {
  core.Registers[0] = value;
  cpu68_SetByteResult(core, value);
}

}  // namespace

void cpu68_COP_21(cpu68_Core& core) { cpu_PrinterPut(outputCharacter(core)); }
void cpu68_COP_22(cpu68_Core& core) { cpu_PasteboardPut(outputCharacter(core)); }
void cpu68_COP_23(cpu68_Core& core) { cpu_StandardOutputPut(outputCharacter(core)); }

void cpu68_COP_31(cpu68_Core& core) {
  if (const std::optional<uint8_t> key = cpu_TakeKey())
    answer(core, *key);
  else
    answer(core, cpu_PrinterTake().value_or(kNothing));
}

void cpu68_COP_32(cpu68_Core& core) {
  if (const std::optional<uint8_t> key = cpu_TakeKey())
    answer(core, *key);
  else if (const std::optional<char32_t> c = cpu_PasteboardTake())
    answer(core, *c & 0xFF);
  else
    answer(core, kNothing);
}
