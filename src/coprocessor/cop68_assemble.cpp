// The 68QV64 line assembler behind the Assemble service and the monitor's
// assemble mode ("!"): one line becomes one instruction at
// cpu_Monitor_SetAdr.
#include "coprocessor/cop68_assemble.h"

#include "asm68/disassembler.h"
#include "asm68/line_assembler.h"
#include "coprocessor/cop68_monitor.h"
#include "coprocessor/cop68_services.h"
#include "coprocessor/coprocessor68.h"
#include "coprocessor/monitor_state.h"
#include "memory/mmu.h"
#include "tools/text_buffer.h"
#include "windows/key_codes.h"

namespace {

constexpr uint8_t kBlank = 32;

// The line on the screen gives way to the listing of what was written there,
// and the next line goes after it.
void showAssembled() {
  cpu_MonitorAppend(uint8_t{t_CodeCursorUp});
  cpu_MonitorAppend(uint8_t{t_CodeClearLine});
  const cpu68_DisAsmListing listing = cpu68_DisAsmLine(cpu_Monitor_SetAdr, cpu68_ListingWidth());
  cpu_MonitorAppend(listing.Line);
  cpu_Monitor_SetAdr += listing.Length;
}

// Blanks removed, letters in upper case.
Bytes instructionOf(const Bytes& line) {
  Bytes text;
  for (const uint8_t c : line)
    if (c != kBlank) text.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
  return text;
}

}  // namespace

void cpu68_COP_05(cpu68_Core& core) {
  const Bytes line = instructionOf(cpu68_InputLine());
  if (line.empty()) {
    cpu68_SetResultFlags(core, 0, cpu68_FlagV);
  } else {
    cpu68_SetResultFlags(core, cpu68_FlagV, 0);
    cpu_Monitor_SetAdr = core.Registers[0];
    const Bytes message = cpu68_AsmLine(line);
    if (cpu68_AssembleMode && message.empty()) {
      showAssembled();
    } else {
      // Outside the assemble mode a good line only rings the bell.
      cpu_MonitorAppend(message);
      cpu_MonitorAppend(uint8_t{t_CodeBell});
      cpu_MonitorAppend(uint8_t{t_CodeReturn});
    }
  }
  core.Registers[0] = cpu_Monitor_SetAdr;
}

void cpu68_MonitorEnterAssembleMode() {
  cpu68_AssembleMode = true;
  const int64_t prompt = mmu_GetByte(cpu68_CellPrompt, true);
  cpu68_SavedPrompt = prompt < 0 ? 0 : static_cast<uint8_t>(prompt);
  mmu_SetByte(cpu68_CellPrompt, '!', true);
}

void cpu68_MonitorAssembleLine(const Bytes& line) {
  const Bytes message = cpu68_AsmLine(line);
  if (cpu68_AssembleMode && message.empty())
    showAssembled();
  else
    cpu_MonitorAppend(message);  // nothing when the empty line has just ended the mode
}
