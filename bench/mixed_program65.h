// A mixed 6502 program for the core's speed figures: a table-driven CRC-32,
// a sieve, a pseudo-random fill, copy loops and subroutine calls, the kind of
// work real programs do. Plain 6502 code, so it runs on every processor type.
//
// It is written as lines for the machine's own one-line assembler; "@name"
// stands for the address of the line labelled name. Each round builds the
// CRC tables, fills a buffer, takes its CRC, copies it and sieves; after
// $40 rounds the program ends in a jump to itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cpu65/line_assembler.h"
#include "cpu65/modes.h"
#include "cpu65/opcode_table.h"
#include "memory/mmu.h"

namespace mixed65 {

struct Line {
  const char* label;  // or ""
  const char* code;
};

// Zero page: $10/$11 and $12/$13 pointers, $14-$17 the CRC, $18/$19 the
// random state, $1B/$1C the sieve index, $1D/$1E the prime count, $20 rounds.
// Memory: CRC tables $1000-$13FF (one per result byte), buffers $2000-$2FFF
// and $3000-$3FFF, sieve flags $4000-$4FFF.
inline const std::vector<Line> kSource = {
    {"start", "LDA #01"},
    {"", "STA 18"},
    {"", "LDA #AC"},
    {"", "STA 19"},
    {"", "LDA #40"},
    {"", "STA 20"},
    {"round", "JSR @tables"},
    {"", "JSR @fill"},
    {"", "JSR @crc"},
    {"", "JSR @copy"},
    {"", "JSR @sieve"},
    {"", "DEC 20"},
    {"", "BNE @round"},
    {"end", "JMP @end"},

    // CRC-32 tables, bit by bit: entry n is n shifted eight times.
    {"tables", "LDX #00"},
    {"tb1", "STX 14"},
    {"", "LDA #00"},
    {"", "STA 15"},
    {"", "STA 16"},
    {"", "STA 17"},
    {"", "LDY #08"},
    {"tb2", "LSR 17"},
    {"", "ROR 16"},
    {"", "ROR 15"},
    {"", "ROR 14"},
    {"", "BCC @tb3"},
    {"", "LDA 17"},
    {"", "EOR #ED"},
    {"", "STA 17"},
    {"", "LDA 16"},
    {"", "EOR #B8"},
    {"", "STA 16"},
    {"", "LDA 15"},
    {"", "EOR #83"},
    {"", "STA 15"},
    {"", "LDA 14"},
    {"", "EOR #20"},
    {"", "STA 14"},
    {"tb3", "DEY"},
    {"", "BNE @tb2"},
    {"", "LDA 14"},
    {"", "STA 1000,X"},
    {"", "LDA 15"},
    {"", "STA 1100,X"},
    {"", "LDA 16"},
    {"", "STA 1200,X"},
    {"", "LDA 17"},
    {"", "STA 1300,X"},
    {"", "INX"},
    {"", "BNE @tb1"},
    {"", "RTS"},

    // 16 pages of pseudo-random bytes from a 16-bit shift register.
    {"fill", "LDA #00"},
    {"", "STA 10"},
    {"", "LDA #20"},
    {"", "STA 11"},
    {"", "LDX #10"},
    {"", "LDY #00"},
    {"fl1", "JSR @random"},
    {"", "STA (10),Y"},
    {"", "INY"},
    {"", "BNE @fl1"},
    {"", "INC 11"},
    {"", "DEX"},
    {"", "BNE @fl1"},
    {"", "RTS"},
    {"random", "LSR 19"},
    {"", "ROR 18"},
    {"", "BCC @rd1"},
    {"", "LDA 19"},
    {"", "EOR #B4"},
    {"", "STA 19"},
    {"rd1", "LDA 18"},
    {"", "RTS"},

    // CRC-32 of the filled buffer, one table look-up per byte.
    {"crc", "LDA #FF"},
    {"", "STA 14"},
    {"", "STA 15"},
    {"", "STA 16"},
    {"", "STA 17"},
    {"", "LDA #00"},
    {"", "STA 10"},
    {"", "LDA #20"},
    {"", "STA 11"},
    {"", "LDY #00"},
    {"cr1", "LDA (10),Y"},
    {"", "EOR 14"},
    {"", "TAX"},
    {"", "LDA 15"},
    {"", "EOR 1000,X"},
    {"", "STA 14"},
    {"", "LDA 16"},
    {"", "EOR 1100,X"},
    {"", "STA 15"},
    {"", "LDA 17"},
    {"", "EOR 1200,X"},
    {"", "STA 16"},
    {"", "LDA 1300,X"},
    {"", "STA 17"},
    {"", "INY"},
    {"", "BNE @cr1"},
    {"", "INC 11"},
    {"", "LDA 11"},
    {"", "CMP #30"},
    {"", "BNE @cr1"},
    {"", "RTS"},

    // The buffer to $3000 through pointers, then its last page by index.
    {"copy", "LDA #00"},
    {"", "STA 10"},
    {"", "STA 12"},
    {"", "LDA #20"},
    {"", "STA 11"},
    {"", "LDA #30"},
    {"", "STA 13"},
    {"", "LDX #10"},
    {"", "LDY #00"},
    {"cp1", "LDA (10),Y"},
    {"", "STA (12),Y"},
    {"", "INY"},
    {"", "BNE @cp1"},
    {"", "INC 11"},
    {"", "INC 13"},
    {"", "DEX"},
    {"", "BNE @cp1"},
    {"", "LDX #00"},
    {"cp2", "LDA 2F00,X"},
    {"", "STA 3E00,X"},
    {"", "DEX"},
    {"", "BNE @cp2"},
    {"", "RTS"},

    // Sieve of Eratosthenes over 4096 flags; the primes are counted in $1D/$1E.
    {"sieve", "LDA #00"},
    {"", "STA 10"},
    {"", "LDA #40"},
    {"", "STA 11"},
    {"", "LDX #10"},
    {"", "LDY #00"},
    {"", "TYA"},
    {"sv1", "STA (10),Y"},
    {"", "INY"},
    {"", "BNE @sv1"},
    {"", "INC 11"},
    {"", "DEX"},
    {"", "BNE @sv1"},
    {"", "LDA #02"},
    {"", "STA 1B"},
    {"", "LDA #00"},
    {"", "STA 1C"},
    {"", "STA 1D"},
    {"", "STA 1E"},
    {"sv2", "LDA 1B"},
    {"", "STA 10"},
    {"", "LDA 1C"},
    {"", "CLC"},
    {"", "ADC #40"},
    {"", "STA 11"},
    {"", "LDY #00"},
    {"", "LDA (10),Y"},
    {"", "BNE @sv5"},
    {"", "INC 1D"},
    {"", "BNE @sv3"},
    {"", "INC 1E"},
    {"sv3", "LDX #01"},
    {"sv4", "CLC"},
    {"", "LDA 10"},
    {"", "ADC 1B"},
    {"", "STA 10"},
    {"", "LDA 11"},
    {"", "ADC 1C"},
    {"", "STA 11"},
    {"", "CMP #50"},
    {"", "BCS @sv5"},
    {"", "TXA"},
    {"", "STA (10),Y"},
    {"", "JMP @sv4"},
    {"sv5", "INC 1B"},
    {"", "BNE @sv6"},
    {"", "INC 1C"},
    {"sv6", "LDA 1C"},
    {"", "CMP #10"},
    {"", "BNE @sv2"},
    {"", "RTS"},
};

inline constexpr int64_t kStart = 0x0400;

// The line with every "@name" replaced by four hex digits.
inline std::string Resolved(const std::string& code, const std::map<std::string, int64_t>& labels,
                            int64_t here) {
  const size_t at = code.find('@');
  if (at == std::string::npos) return code;
  const std::string name = code.substr(at + 1);
  const auto it = labels.find(name);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(it == labels.end() ? here : it->second));
  return code.substr(0, at) + digits;
}

// Assembles the program at kStart with the opcode table in force: a first
// pass finds the labels (every reference is four digits, so sizes do not
// change), the second writes the bytes. Returns an empty text or the first error.
inline std::string Assemble() {
  std::map<std::string, int64_t> labels;
  for (int pass = 0; pass < 2; ++pass) {
    int64_t address = kStart;
    for (const Line& line : kSource) {
      if (*line.label) labels[line.label] = address;
      const cpu65_AsmResult r = cpu65_AsmCommand(address, Resolved(line.code, labels, address));
      if (!r.Ok) return std::string(line.code) + ": " + r.Message;
      const int64_t opcode = mmu_GetByte(address, true);
      address += 1 + cpu65_OperandBytes(cpu65_OpOperandCode[static_cast<size_t>(opcode)]);
    }
  }
  return {};
}

}  // namespace mixed65
