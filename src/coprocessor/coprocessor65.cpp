// The 65xx COP dispatcher and its set-up.
#include "coprocessor/coprocessor65.h"

#include "cpu65/cop_names_65.h"
#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

[[gnu::noinline]] void logUnknown(uint8_t command) {
  printlog("cpu65_Coprocessor: Unknown command #" + hexbyte(command) + ".");
}

void stop(const char* line) {
  printlog(line);
  cpu65_Running.store(false, std::memory_order_relaxed);
}

}  // namespace

void cpu65_InitCoprocessor() {
  cpu65_CoprocessorHook = cpu65_Coprocessor;
  for (size_t n = 0; n < cpu65_COPTable.size(); ++n) cpu65_COPNames[n] = cpu65_COPTable[n].Name;
}

void cpu65_Coprocessor() {
  const uint8_t command = cpu65_ReadByte(cpu65_PC);  // unreadable: command 0
  cpu65_PC = (cpu65_PC + 1) & 0xFFFFFF;
  const cpu65_COPService service = cpu65_COPTable[command].Service;
  if (service == nullptr) [[unlikely]] {
    logUnknown(command);
    return;
  }
  service();
  // A service may have changed what a page maps (file loads reach io pages).
  cpu65_ForgetCodePage();
}

void cpu65_COPNothing() {}

void cpu65_COP_00() { stop("cpu65_COP_00: Open Explorer Window and stop execution"); }
void cpu65_COP_04() { stop("cpu65_COP_04: Illegal COP command"); }
void cpu65_COP_7F() { stop("cpu65_COP_7F: STOP instruction"); }
