// The run loop's registers around its full accesses (cpu65/loop_core.h).
#include <tuple>
#include <utility>

#include "cpu65/loop_core.h"

bool cpu65_FullAccessPending = false;

namespace {

// The registers the loop keeps, in the globals.
auto registers() {
  return std::tie(cpu65_PC, cpu65_S, cpu65_D, cpu65_DBR, cpu65_A, cpu65_X, cpu65_Y, cpu65_FlagC, cpu65_FlagV,
                  cpu65_FlagZ, cpu65_FlagN, cpu65_FlagI, cpu65_FlagD);
}
using Values = std::tuple<int64_t, int64_t, int64_t, int64_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                          uint8_t, uint8_t, uint8_t>;

// The loop's registers at the last full access of the instruction, and the
// registers as the access left them. The 65xx machine runs on one thread.
Values atAccess;
Values left;

// The globals hold the loop's registers: those equal to what they were at
// the last access take what the access left.
template <size_t... I>
void takeWhatTheAccessLeft(std::index_sequence<I...>) {
  auto now = registers();
  ((std::get<I>(now) == std::get<I>(atAccess) ? void(std::get<I>(now) = std::get<I>(left)) : void()), ...);
}
void settle() { takeWhatTheAccessLeft(std::make_index_sequence<std::tuple_size_v<Values>>()); }

void beginAccess() {
  const Values now = registers();
  if (cpu65_FullAccessPending) settle();
  atAccess = now;
  cpu65_FullAccessPending = true;
}

}  // namespace

uint8_t cpu65_LoopFullRead(int64_t address) {
  beginAccess();
  const uint8_t value = cpu65_ReadByteSlow(address);
  left = registers();
  return value;
}

void cpu65_LoopFullWrite(int64_t address, int64_t value) {
  beginAccess();
  cpu65_WriteByteSlow(address, value);
  left = registers();
}

void cpu65_SettleRegisters() {
  settle();
  cpu65_FullAccessPending = false;
}
