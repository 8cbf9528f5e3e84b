#include "coprocessor/cop65_monitor.h"

#include <algorithm>
#include <array>
#include <string>

#include "coprocessor/cop65_dialogs.h"
#include "coprocessor/cop65_direct.h"
#include "coprocessor/cop65_registers.h"
#include "coprocessor/monitor_commands.h"
#include "coprocessor/monitor_files.h"
#include "cpu65/addressing.h"
#include "cpu65/disassembler.h"
#include "tools/bell.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/text_buffer.h"
#include "windows/key_codes.h"
#include "windows/memory_map.h"

namespace {

constexpr int64_t kLine = 0x200, kLineLast = 0x2FF;  // the input line in the data bank
constexpr uint8_t kReentry = 0x7F;  // at $200: a called routine returned; the rest of the line follows
constexpr int64_t kMask = 0xFFFFFF;
constexpr int kListedInstructions = 20;
constexpr int64_t kUserRoutine = 0x3F8;

constexpr cpu_MonitorLogs kLogs = {
    .CalcWithoutValue = "cpu65_COP_1A: Calc Param < 0",
    .CalcAtRangeStart = "cpu65_COP_1A: Calc . = $",
    .RangeStart = "cpu65_COP_1A: Set param2 . = $",
    .StoreAddress = "cpu65_COP_1A: Set cpu_Monitor_SetAdr = $",
    .TopAddress = nullptr,
    .Destination = "cpu65_COP_1A: Set param3 = $",
    .CalcStep = "cpu65_COP_1A: Calc ",
    .Operator = "cpu65_COP_1A: Operator ",
    .Store = "cpu65_COP_1A: Set Memory Adr = $",
    .DumpEnd = "cpu65_COP_1A: Dump endadr = $",
};

// 24-bit addresses; a failed read counts as 0 and a refused store is dropped.
constexpr cpu_MonitorFamily kFamily = {
    .Cpu = 5, .AddressMask = kMask, .Top = kMask, .LineDigits = 6, .FailedReadIsZero = true, .Logs = &kLogs};

void log(const std::string& text) { printlog("cpu65_COP_1A: " + text); }

std::string hex6(int64_t value) { return cpu_MonitorHex(value, 6); }

// Whether the line goes on after a key.
enum class Next { Go, End };
using Key = Next (*)(const Bytes& line, size_t at);

// ---- Leaving the monitor ----

// The ROM resumes at the address instead of returning to the prompt.
void resumeAt(int64_t address) {
  cpu65_FlagV = 1;
  cpu65_SetDirect24(cpu65_DPSavedPC, address);
}

// Calls the routine at target like a JSR from the COP instruction: when it
// returns there, the monitor runs again and the marker at $200 makes it save
// the registers and go on with the rest of the line.
Next callWithRestOfLine(const Bytes& line, size_t at, int64_t target) {
  const Bytes rest(line.begin() + static_cast<std::ptrdiff_t>(at) + 1, line.end());
  const int64_t marker = cpu65_DBR + kLine;
  cpu65_WriteByte(marker, kReentry);
  if (rest.size() == 1) {
    cpu65_WriteByte(marker + 1, 0);
    cpu65_WriteByte(marker + 2, 0);
  } else {
    // The line buffer ends at $2FF: a longer rest is cut there.
    const size_t room = std::min<size_t>(rest.size(), kLineLast - kLine);
    for (size_t i = 0; i < room; ++i) cpu65_WriteByte(marker + 1 + static_cast<int64_t>(i), rest[i]);
  }
  log("Address = " + hexstring(target) + ", line = '" + stringfrombytes(rest) + "'");
  const int64_t back = cpu65_PC - 3;  // RTS continues after it: at the COP instruction
  cpu65_PushByte(back >> 8);
  cpu65_PushByte(back);
  resumeAt(target);
  return Next::End;
}

// A ROM entry of the program bank: the first probe whose byte matches. Else
// the byte at $1000 decides: 0 rings the bell, $FF does nothing, anything
// else resumes at the fallback.
struct Probe {
  int64_t Address;
  uint8_t Byte, OrByte;
};
Next resumeAtRomEntry(const Probe (&probes)[2], int64_t fallback) {
  const int64_t bank = cpu65_PC & 0xFF0000;
  for (const Probe& probe : probes) {
    const uint8_t byte = cpu65_ReadByte(bank + probe.Address);
    if (byte == probe.Byte || byte == probe.OrByte) {
      resumeAt(bank + probe.Address);
      return Next::End;
    }
  }
  switch (cpu65_ReadByte(bank + 0x1000)) {
    case 0x00: sysbeep(); break;
    case 0xFF: break;
    default: resumeAt(bank + fallback); break;
  }
  return Next::End;
}

// ---- Keys ----

// The keys that both monitors share.
template <void (*Shared)(const cpu_MonitorFamily&)>
Next sharedKey(const Bytes&, size_t) {
  Shared(kFamily);
  return Next::Go;
}

void examine(int64_t address) {
  cpu_Monitor_NextAdr = address;
  cpu_MonitorAppend("\r" + hex6(address) + ": " + hexbyte(cpu65_ReadByte(address)));
  cpu_Monitor_NextAdr = (address + 1) & kMask;
}

// CR or blank: deposit, calculator result, examine or dump.
Next itemEnd(const Bytes&, size_t) {
  if (cpu_MonitorStoreMode) {
    cpu_MonitorStoreValue(kFamily);
    return Next::Go;
  }
  if (cpu_MonitorCalcPending) {
    if (cpu_MonitorParam1 < 0) log("Calc Param < 0");
    log("Calc = $" + hexstring(cpu_MonitorParam2));
    cpu_MonitorParam2 = cpu_MonitorPendingResult();
    cpu_MonitorAppend("=" + hexstring(cpu_MonitorParam2));
  } else if (cpu_MonitorLineLength < 2) {
    cpu_MonitorDumpRow(kFamily);
  } else if (cpu_MonitorParam2 < 0) {
    if (cpu_MonitorParam1 >= 0) examine(cpu_MonitorParam1 & kMask);
  } else {
    const int64_t end = cpu_MonitorParam1 >= 0 ? cpu_MonitorParam1 & kMask : cpu_MonitorParam2;
    log("Dump endadr = $" + hexstring(end));
    cpu_MonitorDump(kFamily, cpu_MonitorParam2, end);
    cpu_MonitorParam2 = -1;
  }
  cpu_MonitorResetValue();
  return Next::Go;
}

// One listing line at cpu_Monitor_NextAdr; the instruction's length.
int64_t listInstruction() {
  const cpu65_Disassembly line = cpu65_DisassembleLine(cpu_Monitor_NextAdr);
  const int64_t length = std::max<int64_t>(line.Length, 1);
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  cpu_MonitorAppend(line.Text);
  cpu_Monitor_NextAdr = (cpu_Monitor_NextAdr + length) & kMask;
  return length;
}

Next list(const Bytes&, size_t) {
  if (cpu_MonitorParam2 < 0) {
    if (cpu_MonitorParam1 >= 0) cpu_Monitor_NextAdr = cpu_MonitorParam1 & kMask;
    for (int i = 0; i < kListedInstructions; ++i) listInstruction();
  } else {
    cpu_Monitor_NextAdr = cpu_MonitorParam2 & kMask;
    const int64_t end = cpu_MonitorParam1 >= 0 ? cpu_MonitorParam1 & kMask : cpu_MonitorParam2;
    // The listing stops at the top of memory rather than wrapping to 0.
    for (int64_t a = cpu_Monitor_NextAdr; a <= end; a += listInstruction()) {
      if (cpu_MonitorTextFull()) {
        cpu_MonitorStoppedAtLimit();
        break;
      }
    }
    cpu_MonitorParam2 = -1;
  }
  cpu_MonitorResetValue();
  return Next::Go;
}

template <cpu_MonitorRangeAction Action>
Next rangeCommand(const Bytes&, size_t) {
  cpu_MonitorRangeCommand(kFamily, Action);
  return Next::Go;
}

Next go(const Bytes& line, size_t at) {
  if (cpu_MonitorParam1 >= 0) cpu_Monitor_NextAdr = cpu_MonitorParam1 & kMask;
  return callWithRestOfLine(line, at, cpu_Monitor_NextAdr);
}

Next userRoutine(const Bytes& line, size_t at) { return callWithRestOfLine(line, at, kUserRoutine); }

Next read(const Bytes&, size_t) {
  cpu65_Monitor_Read(cpu_MonitorParam1);
  cpu_MonitorResetValue();
  return Next::Go;
}

Next write(const Bytes&, size_t) {
  cpu65_Monitor_Write(cpu_MonitorParam2, cpu_MonitorParam1);
  cpu_MonitorParam2 = -1;
  cpu_MonitorResetValue();
  return Next::Go;
}

Next memoryMap(const Bytes&, size_t) {
  cpu_MonitorAppend(bytesfromutf8(t_MemoryMap("")));
  cpu_MonitorResetValue();
  return Next::Go;
}

template <uint8_t Code>
Next screenCode(const Bytes&, size_t) {
  cpu_MonitorAppend(Code);
  cpu_MonitorResetValue();
  return Next::Go;
}

Next romStart(const Bytes&, size_t) { return resumeAtRomEntry({{0xE000, 0x4C, 0x20}, {0xD000, 0xA0, 0xA0}}, 0xFA62); }
Next romWarmStart(const Bytes&, size_t) {
  return resumeAtRomEntry({{0xE003, 0x4C, 0x4C}, {0xD113, 0xA9, 0xA9}}, 0x1000);
}
Next romMonitor(const Bytes&, size_t) {
  resumeAt((cpu65_PC & 0xFF0000) + 0xF82B);
  return Next::End;
}

Next registers(const Bytes&, size_t) {
  cpu_MonitorAppend(uint8_t{t_CodeReturn});
  cpu_MonitorAppend(cpu65_RegInfo());
  // Values stored next (":" and values) change the saved registers.
  cpu_Monitor_SetAdr = cpu65_DirectAddress(cpu65_DPSavedA) & kMask;
  cpu_MonitorResetValue();
  return Next::Go;
}

// Ctrl-P and Ctrl-K: slot 0 is the ROM's own routine, 1-15 a row of entries
// three bytes apart in page $F9.
template <uint8_t Cell, uint16_t Own, uint8_t FirstEntry>
Next slot(const Bytes&, size_t) {
  if (cpu_MonitorParam1 >= 0) {
    const int64_t n = cpu_MonitorParam1 & 15;
    cpu65_SetDirectWord(Cell, n == 0 ? Own : 0xF900 | ((FirstEntry + 3 * n) & 0xFF));
  }
  cpu_MonitorResetValue();
  return Next::Go;
}

constexpr std::array<Key, 128> buildKeys() {
  std::array<Key, 128> keys{};
  keys['.'] = sharedKey<cpu_MonitorRangeStartKey>;
  keys[':'] = sharedKey<cpu_MonitorStoreAddressKey>;
  keys['<'] = sharedKey<cpu_MonitorDestinationKey>;
  for (const char c : {'%', '&', '*', '+', '-', '/', '^', '|'})
    keys[static_cast<size_t>(c)] = sharedKey<cpu_MonitorOperatorKey>;
  keys[t_CodeReturn] = itemEnd;
  keys[' '] = itemEnd;
  keys['G'] = go;
  keys['L'] = list;
  keys['M'] = rangeCommand<cpu_MonitorMove>;
  keys['V'] = rangeCommand<cpu_MonitorVerify>;
  keys['S'] = rangeCommand<cpu_MonitorSearch>;
  keys['R'] = read;
  keys['W'] = write;
  keys['X'] = memoryMap;
  keys['@'] = screenCode<t_CodeClearArea>;
  keys['I'] = screenCode<t_CodeInverse>;
  keys['N'] = screenCode<t_CodeNormal>;
  keys[2] = romStart;      // Ctrl-B
  keys[3] = romWarmStart;  // Ctrl-C
  keys[5] = registers;     // Ctrl-E
  keys[11] = slot<cpu65_DPInputRoutine, 0xFD1B, 0xA0>;   // Ctrl-K
  keys[16] = slot<cpu65_DPOutputRoutine, 0xFDF0, 0x70>;  // Ctrl-P
  keys[25] = userRoutine;  // Ctrl-Y
  keys['!'] = romMonitor;
  return keys;
}
constexpr std::array<Key, 128> kKeys = buildKeys();

// A control character is shown as "^" and a letter, so the message cannot
// act on the screen.
void illegalCharacter(uint8_t c) {
  std::string shown;
  if (c < 32 || c == 127)
    shown = {'^', static_cast<char>(c ^ 64)};
  else
    shown = {static_cast<char>(c)};
  cpu_MonitorAppend("\r*** Error: Illegal character '" + shown + "' in line.\a");
}

void saveRegisters() {
  cpu65_SetDirectLong(cpu65_DPSavedA, cpu65_AccumulatorLong());
  cpu65_SetDirectLong(cpu65_DPSavedX, (cpu65_Z & 0xFFFF) << 16 | cpu65_Y << 8 | cpu65_X);
  cpu65_SetDirectByte(cpu65_DPSavedP, cpu65_GetP());
  cpu65_SetDirect24(cpu65_DPSavedS, cpu65_S);
  cpu65_SetDirect24(cpu65_DPSavedD, cpu65_D);
}

// The typed characters up to the CR (at most to $2FF), seven bits each.
Bytes typedLine(int64_t first) {
  Bytes line;
  for (int64_t a = first; a <= cpu65_DBR + kLineLast; ++a) {
    const uint8_t c = cpu65_ReadByte(a) & 0x7F;
    if (c == t_CodeReturn) break;
    line.push_back(c);
  }
  return line;
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

}  // namespace

void cpu65_COP_1A() {
  cpu_TextBuffer.clear();
  cpu65_FlagV = 0;
  const int64_t marker = cpu65_DBR + kLine;
  const bool reentry = cpu65_ReadByte(marker) == kReentry;
  if (reentry) saveRegisters();
  const int64_t first = reentry ? marker + 1 : marker;
  if (cpu65_ReadByte(first) == 0) return;
  Bytes line = compressblanks(typedLine(first));
  log("Input line = " + stringfrombytes(line));
  line.push_back(t_CodeReturn);
  cpu_MonitorStartLine(static_cast<int64_t>(line.size()));
  for (size_t at = 0; at < line.size(); ++at) {
    const uint8_t c = line[at];
    cpu_MonitorOpChar = c;
    if (cpu_MonitorDigit(c)) continue;
    const Key key = kKeys[upper(c)];
    if (!key) {
      illegalCharacter(c);
      return;
    }
    if (key(line, at) == Next::End) return;
  }
}

void cpu65_Monitor_Read(int64_t address) {
  const int64_t at = address < 0 ? -1 : address & kMask;
  if (at >= 0) cpu_Monitor_NextAdr = at;
  const String path = cpu65_OpenDialog("Binärdatei laden", "DIR,BIN,OBJ");
  if (path.empty()) {
    cpu_TextBuffer = B("\rCancel.");
    return;
  }
  printlog("cpu65_Monitor_Read: Start = " + hex6(at));
  cpu_MonitorReportRead(cpu_MonitorLoad(path, at, 5), 6);
}

void cpu65_Monitor_Write(int64_t start, int64_t end) {
  if (start < 0) return;
  // A range without an end is refused like an end below the start, rather
  // than running to the top of memory.
  const bool typedEnd = end >= 0;
  start &= kMask;
  end &= kMask;
  cpu_Monitor_NextAdr = start;
  const int64_t length = end - start + 1;
  printlog("cpu65_Monitor_Write: Start = " + hexstring(start) + ", end = " + hexstring(end) +
           ", length = " + hexstring(length));
  if (!typedEnd || end < start) {
    cpu_MonitorAppend("\r*** End address must be greater than start address\a");
    return;
  }
  const String path = cpu65_PathWithExtension(cpu65_SaveDialog("Binärdatei speichern"), "bin");
  if (path.empty()) {
    cpu_MonitorAppend("\rCancel.");
    return;
  }
  cpu_MonitorReportWrite(start, end, cpu_MonitorSaveHex(path, start, length, "65x", 5), 6);
}
