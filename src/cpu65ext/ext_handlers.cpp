// Handlers of opcode pages 1 to 3. Only the 65QV24 STP is here so far; every
// other slot runs as a no-operation.
#include "cpu65ext/ext_handlers.h"

#include "cpu65ext/prefix_dispatch.h"

cpu65_Handler cpu65_ExtHandler(int slot) {
  if (slot == 0x140) return cpu65_65QV24_140;
  return nullptr;
}
