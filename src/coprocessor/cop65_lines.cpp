/*
 * Serves the ROM's line prompts. Addresses come and go in C:B:A or Y:A, and text results go to
 * cpu_TextBuffer. COP 17 assembles the typed line and then calls COP 13 to list what it wrote, so
 * both leave C:B:A, X and the flags in the same shape. COP 14 rewrites the input line in place,
 * and COP 16 renders dump lines up to the end address held in the direct page.
 */
#include "coprocessor/cop65_lines.h"

#include "coprocessor/cop65_direct.h"
#include "coprocessor/monitor_dump.h"
#include "cpu65/disassembler.h"
#include "cpu65/line_assembler.h"
#include "tools/conversion.h"
#include "tools/text_buffer.h"
#include "windows/key_codes.h"

namespace {

constexpr int64_t kInputLine = 0x200;  // in the data bank
constexpr uint8_t kCR = 13, kBlank = 32, kQuote = 34;

int64_t inputLine() { return cpu65_DBR + kInputLine; }

// A 24-bit address in C:B:A: bits 16-23 in the low byte of C.
int64_t addressInCBA() { return (cpu65_C & 0xFF) << 16 | cpu65_B << 8 | cpu65_A; }

void setCBA(int64_t address) {
  cpu65_A = static_cast<uint8_t>(address);
  cpu65_B = static_cast<uint8_t>(address >> 8);
  // C gets only bits 16-23: address $012345 gives A=$45, B=$23, C=$01.
  cpu65_C = (address >> 16) & 0xFF;
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The typed instruction: up to the CR or 256 characters, without blanks.
String typedInstruction() {
  String line;
  const int64_t start = inputLine();
  for (int64_t i = 0; i < 256; ++i) {
    // Bit 7 is stripped so characters stored with it set still match CR and blank.
    const uint8_t c = cpu65_ReadByte(start + i) & 0x7F;
    if (c == kCR) break;
    if (c != kBlank) line.push_back(static_cast<char>(upper(c)));
  }
  return line;
}

}  // namespace

void cpu65_COP_13() {
  const int64_t address = addressInCBA();
  const cpu65_Disassembly line = cpu65_DisassembleLine(address);
  cpu_TextBuffer = line.Text;
  setCBA(address + line.Length);
  cpu65_X = static_cast<uint8_t>(line.Length);
  // Z and N are set as if the length had been loaded into X; length 3 gives Z=0, N=0.
  cpu65_FlagZ = (line.Length & 0xFF) == 0;
  cpu65_FlagN = (line.Length >> 7) & 1;
}

void cpu65_COP_14() {
  const int64_t start = inputLine();
  const int count = cpu65_X + 1;
  uint8_t bytes[256];
  for (int i = 0; i < count; ++i) bytes[i] = cpu65_ReadByte(start + i);
  bool inQuote = false;
  int rem = 0;  // R, E, M seen in a row outside quotes; 4 once the REM text begins
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t c = bytes[i] & 0x7F;
    // True for an opening quote or any character inside quotes. A closing quote fails the test and
    // goes through the normal path below, which clears inQuote.
    if (inQuote != (c == kQuote)) {
      // An opening quote and everything inside quotes stay as typed.
      cpu65_WriteByte(start + written++, c | 0x80);
      inQuote = true;
      continue;
    }
    inQuote = false;
    if (rem >= 3) {
      // While rem is 3, every blank is skipped. The first other character moves rem to 4, and from
      // then on blanks and lower case are kept; "REM  hi" becomes "REMhi".
      if (rem == 3 && c == kBlank) continue;
      cpu65_WriteByte(start + written++, c | 0x80);
      rem = 4;
      continue;
    }
    const uint8_t u = upper(c);
    cpu65_WriteByte(start + written++, u | 0x80);
    constexpr char kRem[] = "REM";
    // A mismatch resets the count to 0 without testing the current character as a new R.
    rem = u == kRem[rem] ? rem + 1 : 0;
  }
  // X again holds the count minus one, now of the bytes actually written.
  cpu65_X = static_cast<uint8_t>(written - 1);
}

void cpu65_COP_16() {
  const int64_t start = cpu65_Y << 8 | cpu65_A;
  const int64_t end = cpu65_GetDirectWord(cpu65_DPDumpEnd);
  cpu_TextBuffer = cpu_DumpText(start, end, 5);
  // Y:A becomes end+1: end $12FF gives A=$00, Y=$13.
  cpu65_A = static_cast<uint8_t>(end + 1);
  cpu65_Y = static_cast<uint8_t>((end + 1) >> 8);
}

void cpu65_COP_17() {
  const String line = typedInstruction();
  // An empty line sets V, keeps C:B:A, and takes the failure path with an empty message, so only
  // BEL and CR are printed.
  cpu65_FlagV = line.empty();
  const cpu65_AsmResult result =
      line.empty() ? cpu65_AsmResult{addressInCBA(), false, ""} : cpu65_AsmCommand(addressInCBA(), line);
  setCBA(result.Address);
  if (result.Ok) {
    // C:B:A now holds result.Address, so COP 13 lists the instruction there and moves C:B:A past
    // it for the next line. The cursor-up code in front prints the listing one line higher.
    cpu65_COP_13();
    Bytes text{t_CodeCursorUp};
    text.insert(text.end(), cpu_TextBuffer.begin(), cpu_TextBuffer.end());
    cpu_TextBuffer = std::move(text);
    return;
  }
  Bytes text = bytesfromstring(result.Message);
  text.push_back(7);
  text.push_back(kCR);
  cpu_TextBuffer = std::move(text);
  // X=0, Z=1 and N=0, as if a zero length had been loaded.
  cpu65_X = 0;
  cpu65_FlagZ = 1;
  cpu65_FlagN = 0;
}
