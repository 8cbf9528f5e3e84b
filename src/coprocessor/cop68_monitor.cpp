#include "coprocessor/cop68_monitor.h"

#include <algorithm>
#include <array>
#include <string>

#include "asm68/disassembler.h"
#include "coprocessor/cop68_assemble.h"
#include "coprocessor/cop68_registers.h"
#include "coprocessor/cop68_services.h"
#include "coprocessor/coprocessor68.h"
#include "coprocessor/monitor_commands.h"
#include "coprocessor/monitor_files.h"
#include "coprocessor/monitor_memory_map.h"
#include "coprocessor/monitor_state.h"
#include "cpu68/machine.h"
#include "cpu68/run_loop.h"
#include "memory/mmu.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"
#include "tools/date_time.h"
#include "tools/number_text.h"
#include "tools/text_buffer.h"
#include "windows/cursor_screen.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

namespace {

constexpr uint8_t kFamily68 = 6;
constexpr int kListedInstructions = 20;

// Whether the line goes on after a key.
enum class Next { Go, End };
using Key = Next (*)(cpu68_Core& core);

void appendMessage(const char* text) {
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  cpu_MonitorAppend(text);
  cpu_MonitorAppend(uint8_t{t_CodeBell});
}

bool running(cpu68_Core& core) { return (cpu68_GetSR(core) & cpu68_RunningFlag) != 0; }

// The typed value, or the core's PC when none was typed.
int64_t addressOrPC(cpu68_Core& core) {
  return cpu_MonitorParam1 >= 0 ? cpu_MonitorParam1 : core.Registers[cpu68_PC];
}

uint8_t standardWindow() { return t_StandardWindow.load(std::memory_order_relaxed); }

// Where the ROM puts its cursor back after code ran.
void saveCursor() {
  mmu_SetByte(cpu68_CellCursorColumn, t_Hpos(standardWindow()) - 1, true);
  mmu_SetByte(cpu68_CellCursorLine, t_Vpos(standardWindow()) - 1, true);
}

// ---- Keys ----

template <void (*Shared)()>
Next sharedKey(cpu68_Core&) {
  Shared();
  return Next::Go;
}

template <uint8_t Cpu, void (*Files)(uint8_t)>
Next fileKey(cpu68_Core&) {
  Files(Cpu);
  return Next::Go;
}

Next writeHex(cpu68_Core&) {
  cpu_Monitor_57("68QV64", kFamily68);
  return Next::Go;
}

Next memoryMap(cpu68_Core&) {
  cpu_MonitorAppend(bytesfromutf8(cpu_MonitorMemoryMap("")));
  cpu_MonitorResetValue();
  return Next::Go;
}

template <uint8_t Code>
Next screenCode(cpu68_Core&) {
  cpu_MonitorAppend(Code);
  cpu_MonitorResetValue();
  return Next::Go;
}

Next keepValue(cpu68_Core&) { return Next::Go; }

// Ctrl-E, "#" and Ctrl-F: the display of the typed core, else of this one.
template <String (*Display)(int64_t)>
Next registers(cpu68_Core& core) {
  if (cpu_MonitorParam1 < 0) cpu_MonitorParam1 = core.Number;
  if (cpu_MonitorParam1 >= cpu68_CoreCount) {
    appendMessage("*** Illegal CPU core");
  } else {
    cpu_MonitorAppend(uint8_t{t_CodeReturn});
    cpu_MonitorAppend(bytesfromutf8(Display(cpu_MonitorParam1)));
  }
  cpu_MonitorResetValue();
  return Next::Go;
}

// Ctrl-K and Ctrl-P: the ROM reads and writes characters through the entry
// the slot vector names.
template <int64_t Cell, int64_t Entries>
Next slot(cpu68_Core&) {
  const uint64_t s = static_cast<uint64_t>(cpu_MonitorParam1);
  if (s <= 7)
    mmu_SetExtended(Cell, Entries + 4 * static_cast<int64_t>(s), true);
  else
    appendMessage(Cell == cpu68_CellInputSlot ? "*** Illegal input slot" : "*** Illegal output slot");
  cpu_MonitorResetValue();
  return Next::Go;
}

void printStatistics(int64_t count, int64_t microseconds) {
  const uint8_t window = standardWindow();
  if (t_Hpos(window) != 1) t_Cr(window);
  // A run too short to measure has no rate.
  const double mips = microseconds > 0 ? static_cast<double>(count) / static_cast<double>(microseconds) : 0.0;
  t_Print(window, formatnumber(' ', 1, 1, true, mips) + " MIPS, " + padnumber(count, ' ', 1, true) +
                      " instructions, " + padnumber(microseconds / 1000, ' ', 1, true) + " ms.");
  t_Cr(window);
}

int64_t nowMicroseconds() { return static_cast<int64_t>(absolutetime() * 1000000); }

// Ctrl-G runs from the address until the core stops, "G" calls the
// subroutine there. Inside a running program the ROM does it: it finds the
// address at the procedure pointer and V set.
template <int64_t (*Run)(int64_t)>
Next go(cpu68_Core& core) {
  saveCursor();
  const int64_t address = addressOrPC(core);
  cpu_Monitor_NextAdr = address;
  if (running(core)) {
    cpu68_SetResultFlags(core, cpu68_FlagV, 0);
    if (mmu_SetExtended(cpu68_CellProcedure, address, true) >= 0)
      cpu68_SetResultFlags(core, 0, cpu68_FlagV);
    else
      appendMessage("*** Exception while setting procedure-pointer");
  } else {
    core.Registers[cpu68_PC] = address;
    const int64_t start = nowMicroseconds();
    const int64_t count = Run(core.Number);
    printStatistics(count, nowMicroseconds() - start);
  }
  cpu_MonitorResetValue();
  return Next::Go;
}

void appendListingLine(int64_t address) {
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  cpu_MonitorAppend(cpu68_DisAsmLine(address, cpu68_ListingWidth()).Line);
}

// "S" steps one instruction, "T" traces the subroutine at the address; both
// show the next instruction and the registers.
template <bool Trace>
Next step(cpu68_Core& core) {
  if (running(core)) {
    appendMessage(Trace ? "*** Tracing not available while running cpu-code"
                        : "*** Stepping not available while running cpu-code");
    cpu_MonitorResetValue();
    return Next::Go;
  }
  saveCursor();
  const int64_t address = addressOrPC(core);
  cpu_Monitor_NextAdr = address;
  core.Registers[cpu68_PC] = address;
  if (Trace)
    cpu68_TraceCore(core.Number);
  else
    cpu68_Step();
  appendListingLine(core.Registers[cpu68_PC]);
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  cpu_MonitorAppend(bytesfromutf8(cpu68_RegInfo(core.Number)));
  cpu_MonitorResetValue();
  return Next::Go;
}

// One listing line at cpu_Monitor_NextAdr, which moves past the instruction
// (at least one byte, so a listing always gets on).
void listInstruction() {
  const cpu68_DisAsmListing line = cpu68_DisAsmLine(cpu_Monitor_NextAdr, cpu68_ListingWidth());
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  cpu_MonitorAppend(line.Line);
  cpu_Monitor_NextAdr += std::max<int64_t>(line.Length, 1);
}

// A range is listed up to the top of memory and the monitor's text limit.
Next list(cpu68_Core&) {
  if (cpu_MonitorParam2 < 0) {
    if (cpu_MonitorParam1 >= 0) cpu_Monitor_NextAdr = cpu_MonitorParam1;
    for (int i = 0; i < kListedInstructions; ++i) listInstruction();
  } else {
    cpu_Monitor_NextAdr = cpu_MonitorParam2;
    if (cpu_MonitorParam1 >= 0) cpu_MonitorParam2 = cpu_MonitorParam1;
    const int64_t end = std::min(cpu_MonitorParam2, mmu_topV.load(std::memory_order_relaxed));
    do {
      if (cpu_MonitorTextFull()) {
        cpu_MonitorStoppedAtLimit();
        break;
      }
      listInstruction();
    } while (end >= cpu_Monitor_NextAdr);
    cpu_MonitorParam2 = -1;
  }
  cpu_MonitorResetValue();
  return Next::Go;
}

// ---- The instruction-set list ----

constexpr int kColumn = 10;

// The mnemonic of the instruction at address 0, with its size suffix.
Bytes mnemonicAtZero() {
  cpu68_DisAsmLine(0, 90);
  const String& text = cpu68_DisAsmText;
  return B(std::string_view(text).substr(0, text.find(' ')));
}

bool startsWith(const Bytes& text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

void appendEntry(Bytes mnemonic, bool renameConditions) {
  if (std::find(mnemonic.begin(), mnemonic.end(), '?') != mnemonic.end()) return;
  if (renameConditions) {
    // One entry stands for all conditions of a family.
    if (startsWith(mnemonic, "BRA"))
      mnemonic = B("Bcc" + std::string(mnemonic.begin() + 3, mnemonic.end()));
    else if (startsWith(mnemonic, "DBT"))
      mnemonic = B("DBcc" + std::string(mnemonic.begin() + 3, mnemonic.end()));
    else if (startsWith(mnemonic, "SETT"))
      mnemonic = B("SETcc");
  }
  mnemonic.resize(kColumn, ' ');
  cpu_MonitorAppend(mnemonic);
}

// The list takes every opcode through the disassembler at address 0, whose
// first four bytes are put back afterwards.
Next instructionSet(cpu68_Core&) {
  const int64_t saved = mmu_GetLong(0, true);
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  mmu_SetLong(0, 0, true);
  appendEntry(B("NOP"), false);
  for (int b = 2; b <= 255; ++b) {
    mmu_SetByte(0, b, true);
    appendEntry(mnemonicAtZero(), true);
  }
  mmu_SetByte(0, 1, true);  // the extension page
  for (int x = 0; x <= 255; ++x) {
    mmu_SetByte(1, x, true);
    appendEntry(mnemonicAtZero(), false);
  }
  if (saved >= 0) mmu_SetLong(0, saved, true);
  cpu_MonitorParam1 = -1;
  cpu_MonitorResetValue();
  return Next::Go;
}

// "!": the following lines are instructions until an empty one.
Next assembleMode(cpu68_Core&) {
  cpu68_MonitorEnterAssembleMode();
  cpu_MonitorResetValue();
  return Next::End;
}

constexpr std::array<Key, 128> buildKeys() {
  std::array<Key, 128> keys{};
  keys['.'] = sharedKey<cpu_Monitor_46>;
  keys[':'] = sharedKey<cpu_Monitor_3A>;
  keys['<'] = sharedKey<cpu_Monitor_3C>;
  for (const char c : {'%', '&', '*', '+', '-', '/', '^', '|'}) keys[static_cast<size_t>(c)] = sharedKey<cpu_MonitorCalc>;
  keys[t_CodeReturn] = sharedKey<cpu_Monitor_20>;
  keys[' '] = sharedKey<cpu_Monitor_20>;
  keys[19] = sharedKey<cpu_Monitor_13>;  // Ctrl-S
  keys['M'] = sharedKey<cpu_Monitor_4D>;
  keys['V'] = sharedKey<cpu_Monitor_56>;
  keys['R'] = fileKey<kFamily68, cpu_Monitor_52>;
  keys[23] = fileKey<kFamily68, cpu_Monitor_17>;  // Ctrl-W
  keys['W'] = writeHex;
  keys['X'] = memoryMap;
  keys['@'] = screenCode<t_CodeClearArea>;
  keys['I'] = screenCode<t_CodeInverse>;
  keys['N'] = screenCode<t_CodeNormal>;
  keys[5] = registers<cpu68_RegInfo>;  // Ctrl-E
  keys['#'] = registers<cpu68_RegInfo>;
  keys[6] = registers<cpu68_FPRegInfo>;  // Ctrl-F
  keys[7] = go<cpu68_RunCore>;           // Ctrl-G
  keys['G'] = go<cpu68_CallCore>;
  keys['S'] = step<false>;
  keys['T'] = step<true>;
  keys['L'] = list;
  keys['$'] = instructionSet;
  keys['!'] = assembleMode;
  keys[11] = slot<cpu68_CellInputSlot, cpu68_InputSlotEntries>;    // Ctrl-K
  keys[16] = slot<cpu68_CellOutputSlot, cpu68_OutputSlotEntries>;  // Ctrl-P
  for (const char c : {'H', 'J', 'K', 'O', 'P', 'Q', 'U', 'Y', 'Z'}) keys[static_cast<size_t>(c)] = keepValue;
  return keys;
}
constexpr std::array<Key, 128> kKeys = buildKeys();

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

}  // namespace

void cpu68_MonitorLine(cpu68_Core& core, const Bytes& typed) {
  cpu_MonitorStartLine(0);
  cpu_TextBuffer.clear();
  if (cpu68_AssembleMode) {
    cpu68_MonitorAssembleLine(typed);
    return;
  }
  Bytes line = compressblanks(typed);
  line.push_back(t_CodeReturn);
  cpu_MonitorLineLength = static_cast<int64_t>(line.size());
  for (const uint8_t c : line) {
    cpu_MonitorOpChar = c;
    if (cpu_MonitorDigit(c)) continue;
    const Key key = c < kKeys.size() ? kKeys[upper(c)] : nullptr;
    if (!key) {
      cpu_MonitorSyntaxError();
      continue;
    }
    if (key(core) == Next::End) return;
  }
}
