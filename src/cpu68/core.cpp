// The four cores' state and the set-up of core 0.
#include "cpu68/core.h"

#include <algorithm>

#include "cpu68/command_table.h"

// Only Number differs between the four cores; registers start at 0 and every command entry at the
// illegal handler until a build replaces the table.
cpu68_Core cpu68_Cores[cpu68_CoreCount] = {
    {.Number = 0, .Code = {}, .Data = {}}, {.Number = 1, .Code = {}, .Data = {}},
    {.Number = 2, .Code = {}, .Data = {}}, {.Number = 3, .Code = {}, .Data = {}}};

void cpu68_ClearRegisters(cpu68_Core& core) {
  std::fill(std::begin(core.Registers), std::end(core.Registers), 0);
}

void cpu68_InitCore0() {
  cpu68_Core& core = cpu68_Cores[0];
  cpu68_InitCommands();
  cpu68_ClearRegisters(core);
  // Set after the clear, which would otherwise wipe it: supervisor state with the Running-Flag
  // clear, so core 0 is stopped.
  cpu68_PutSR(core, cpu68_FlagS);
}

// Core 2 gives "_Core02".
std::string cpu68_CoreTag(const cpu68_Core& core) { return "_Core0" + std::to_string(core.Number); }

std::string cpu68_HandlerName(const cpu68_Core& core, std::string_view entry) {
  return "cpu68_CMD0" + std::to_string(core.Number) + "_" + std::string(entry);
}
