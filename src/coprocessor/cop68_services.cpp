/*
 * Serves the 68QV64 text-buffer and monitor commands. Results from the monitor, the hex dump, the
 * disassembly and the register display replace the contents of the shared cpu_TextBuffer, which
 * the program then drains byte by byte with ReadText. Input lines come from the 256 bytes at $200,
 * converted to UTF-8 first.
 */
#include "coprocessor/cop68_services.h"

#include <algorithm>

#include "asm68/disassembler.h"
#include "coprocessor/cop68_monitor.h"
#include "coprocessor/cop68_registers.h"
#include "coprocessor/coprocessor68.h"
#include "coprocessor/monitor_dump.h"
#include "coprocessor/monitor_state.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/text_buffer.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

constexpr int64_t kInputLine = 0x200, kInputLength = 256;
constexpr int64_t kRegInfoPC = 16;  // RegInfo shows the value here as the PC
constexpr int64_t kTextColumns = 6;  // t_WindowPos: the text width
constexpr uint8_t kReturn = 13;

// Each byte is taken as a code point below 256; example: 0xE9 gives 0xC0|3 = C3 and 0x80|0x29 =
// A9.
void appendCodePoint(Bytes& utf8, uint8_t c) {
  if (c < 0x80) {
    utf8.push_back(c);
  } else {
    utf8.push_back(static_cast<uint8_t>(0xC0 | c >> 6));
    utf8.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

Bytes cpu68_InputLine() {
  Bytes line;
  for (int64_t i = 0; i < kInputLength; ++i) {
    const int64_t c = mmu_GetByte(kInputLine + i, true);
    if (c == kReturn) break;
    // A byte that cannot be read (negative result) is skipped, while reading goes on up to the CR
    // or 256 bytes.
    if (c >= 0) appendCodePoint(line, static_cast<uint8_t>(c));  // an unreadable byte adds nothing
  }
  return line;
}

int64_t cpu68_ListingWidth() { return t_WindowPos(t_StandardWindow.load(std::memory_order_relaxed), kTextColumns); }

void cpu68_COP_1A(cpu68_Core& core) {
  const Bytes line = cpu68_InputLine();
  printlog("cpu68_COP_1A: Monitor Zeile = '" + String(line.begin(), line.end()) + "'");
  cpu68_MonitorLine(core, line);
}

void cpu68_COP_01(cpu68_Core& core) {
  const std::optional<uint8_t> c = cpu_TextBuffer.take();
  // An empty buffer gives R0 = 0 with V set; a byte that was taken clears V, so V and not R0 tells
  // the two apart.
  core.Registers[0] = c.value_or(0);
  cpu68_SetResultFlags(core, cpu68_FlagV, c ? 0 : cpu68_FlagV);
  cpu68_SetByteResult(core, core.Registers[0]);
}

void cpu68_COP_02(cpu68_Core& core) { cpu_TextBuffer.push_back(static_cast<uint8_t>(core.Registers[0])); }

// A dump of a range no memory holds would only fill the host's memory: the
// text stops at the top of memory and at the monitor's limits, and R0 tells
// where it stopped (after the end when it got there).
void cpu68_COP_03(cpu68_Core& core) {
  const int64_t start = core.Registers[0], end = core.Registers[1];
  cpu_TextBuffer.clear();
  if (end < start) {
    // An inverted range dumps nothing and leaves the buffer empty; example: R0 = $100, R1 = $FF
    // gives R0 = $100.
    core.Registers[0] = static_cast<int64_t>(static_cast<uint64_t>(end) + 1);
    return;
  }
  // A negative start is clamped to 0, and the end is clamped to the top of memory.
  const int64_t from = std::max<int64_t>(start, 0);
  int64_t last = std::min(end, mmu_topV.load(std::memory_order_relaxed));
  // Example: from = 0 with last far beyond gives last = cpu_MonitorMaxRange - 1, so at most that
  // many bytes are dumped.
  if (last >= from && last - from >= cpu_MonitorMaxRange) last = from + cpu_MonitorMaxRange - 1;
  Bytes text;
  core.Registers[0] = cpu_AppendDump(text, from, last, 6, cpu_MonitorTextLimit);
  cpu_TextBuffer = std::move(text);
}

void cpu68_COP_04(cpu68_Core& core) {
  const int64_t address = core.Registers[0];
  const cpu68_DisAsmListing listing = cpu68_DisAsmLine(address, cpu68_ListingWidth());
  cpu_TextBuffer = listing.Line;
  // The sum is done unsigned so that an address near the top wraps instead of overflowing. N flags
  // a negative length and Z a zero length.
  core.Registers[0] = static_cast<int64_t>(static_cast<uint64_t>(address) + static_cast<uint64_t>(listing.Length));
  core.Registers[1] = listing.Length;
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ,
                       listing.Length < 0 ? cpu68_FlagN : listing.Length == 0 ? cpu68_FlagZ : 0);
}

void cpu68_COP_06(cpu68_Core& core) {
  const int64_t pc = core.Registers[cpu68_PC];
  // RegInfo reads the core's registers, so the PC is swapped in only for the display and restored
  // before the program goes on.
  core.Registers[cpu68_PC] = cpu68_ParamExtended(kRegInfoPC);
  const String text = cpu68_RegInfo(core.Number);
  core.Registers[cpu68_PC] = pc;
  cpu_TextBuffer = bytesfromutf8(text);
  printlog(text);
}
