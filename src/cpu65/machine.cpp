// cpu65_Init: builds the 65xx machine for a processor type.
#include "cpu65/addressing.h"
#include "cpu65/cop_names_65.h"
#include "cpu65/cpu65.h"
#include "cpu65/opcode_table.h"
#include "filesystem/file_table.h"
#include "filesystem/root_folder.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/text_buffer.h"
#include "windows/menus.h"
#include "windows/printer.h"

namespace {

void clearRegisters() {
  cpu65_PC = cpu65_A = cpu65_B = cpu65_C = cpu65_D = cpu65_X = cpu65_Y = cpu65_Z = cpu65_DBR = 0;
  cpu65_S = 0x0100;
  cpu65_FlagC = cpu65_FlagZ = cpu65_FlagI = cpu65_FlagD = cpu65_FlagV = cpu65_FlagN = cpu65_FlagE = 0;
}

// The position of "BRK" in the "Execution" menu, looked up once so that the
// renamed item keeps its place.
int64_t executionMenuIndex() {
  static const int64_t index = t_MenuItemIndex("Execution", "BRK");
  return index;
}

}  // namespace

bool cpu65_Init(cpu_CPUType cpuType, bool loadROM) {
  cpu_TextBuffer.clear();
  // Sixteen default file records; what a program wrote to a file it still
  // holds open is written back first rather than lost.
  FSInitFileTable();
  FSInitRootFolder(5);
  p_StartPrinterTask();
  mmu_Init(5, 8);  // 256-byte pages over the terminal memory, for every 65xx type
  // A 65xx program, its assembly and its monitor reach no byte of what a
  // 68QV64 mapped above the 16 MiB (its memory, a window, a page it set).
  mmu_UnmapFrom(0x1000000 >> 8);
  cpu65_CPUType = cpuType;
  cpu65_ResetCOPNames();
  cpu65_BuildOpcodeTable(cpuType);
  cpu65_AddressMask = cpuType < cpu_Type65816 ? 0xFFFF : 0xFFFFFF;
  // The 24-bit types fetch at the PC as it stands (a fetch beyond $FFFFFF
  // reads nothing); the 16-bit types wrap every fetch at $FFFF.
  cpu65_FetchReadMask = cpuType < cpu_Type65816 ? 0xFFFF : ~int64_t{0};
  clearRegisters();
  cpu65_ForgetCodePage();
  t_MenuItemTitle("Execution", executionMenuIndex(), "BRK-Calls Trace");
  if (!loadROM) return false;
  const String path = host_ResourcesFolder() + "KorROM65.obj";
  if (pathkind(path) != 1) {
    printlog("cpu65_Init: KorROM65 file not found");
    return false;
  }
  cpu_LoadBinary(path, 0xF800, 5);
  return true;
}
