// The direct-page cells that the 65xx ROM and the coprocessor services share,
// and how the services read their parameters. Offsets count from cpu65_D and
// wrap inside the 256 bytes of the direct page; multi-byte values are stored
// low byte first. Every access has supervisor rights; a failed read counts as
// 0 and a refused write is dropped.
#pragma once

#include <cstdint>

#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"

// Cells of the direct page.
enum cpu65_DirectCell : uint8_t {
  cpu65_DPParam0 = 0,            // parameter block: first value (32 bits)
  cpu65_DPParam4 = 4,            // second value
  cpu65_DPParam8 = 8,            // third value
  cpu65_DPParam12 = 12,          // byte parameters after three pointers
  cpu65_DPTextLeft = 32,         // text window: first column, 0-based
  cpu65_DPTextRight = 33,        // last column, 1-based
  cpu65_DPTextTop = 34,          // first line, 0-based
  cpu65_DPTextBottom = 35,       // last line, 1-based
  cpu65_DPCursorColumn = 36,     // 0-based, from the left edge
  cpu65_DPCursorLine = 37,       // 0-based, from the top of the window
  cpu65_DPHLinEnd = 44,          // second column of HLIN
  cpu65_DPVLinEnd = 45,          // second line of VLIN
  cpu65_DPColor = 48,            // low nibble foreground and lo-res colour, high background
  cpu65_DPInverseMask = 50,      // 63 inverse, 255 normal
  cpu65_DPOutputRoutine = 54,    // 16-bit address of the character output routine
  cpu65_DPInputRoutine = 56,     // 16-bit address of the character input routine
  cpu65_DPSavedPC = 58,          // monitor register save area: PC (24 bits) ...
  cpu65_DPBinaryFirst = 60,      // first address of the last BLOAD or BSAVE
  cpu65_DPBinaryLast = 62,       // last address of the last BLOAD or BSAVE
  cpu65_DPSavedA = 62,           // ... A, B, C (32 bits)
  cpu65_DPDumpEnd = 62,          // 16-bit last address of HexDump
  cpu65_DPSavedX = 66,           // X, Y, Z (32 bits)
  cpu65_DPSavedP = 70,
  cpu65_DPSavedS = 71,           // 24 bits
  cpu65_DPSavedD = 74,           // 24 bits
  cpu65_DPBasicTop = 80,         // top of the BASIC memory
  cpu65_DPNameAddress = 94,      // 16-bit address of a name or CAT argument
  cpu65_DPProgramStart = 103,    // start of the BASIC program
  cpu65_DPLoadedEnd = 105,       // address behind a loaded program
  cpu65_DPFunctionWord = 145,    // word of FuncAdr
  cpu65_DPStringTarget = 158,    // 16-bit result address of the string services
  cpu65_DPProgramEnd = 175,      // end of the BASIC program (behind its last byte)
  cpu65_DPFileError = 222,       // error number of the BASIC file services
  cpu65_DPPenX = 224,            // hi-res pen (16 bits each)
  cpu65_DPPenY = 226,
  cpu65_DPHiResColor = 228,
};

inline int64_t cpu65_DirectAddress(uint8_t offset) { return cpu65_D + offset; }

inline uint8_t cpu65_GetDirectByte(uint8_t offset) { return cpu65_ReadByte(cpu65_DirectAddress(offset)); }

inline uint16_t cpu65_GetDirectWord(uint8_t offset) {
  return static_cast<uint16_t>(cpu65_GetDirectByte(offset) |
                               cpu65_GetDirectByte(static_cast<uint8_t>(offset + 1)) << 8);
}

inline void cpu65_SetDirectWord(uint8_t offset, int64_t value) {
  cpu65_SetDirectByte(offset, value);
  cpu65_SetDirectByte(static_cast<uint8_t>(offset + 1), value >> 8);
}

// A 24-bit address held in a 32-bit parameter (P0, P4, P8 of the file calls).
inline int64_t cpu65_DirectPointer(uint8_t offset) { return cpu65_GetDirectLong(offset) & 0xFFFFFF; }

// A 16-bit address of the direct page placed in the data bank.
inline int64_t cpu65_DirectBankAddress(uint8_t offset) { return cpu65_DBR + cpu65_GetDirectWord(offset); }

// The 32-bit accumulator C:B:A.
inline int64_t cpu65_AccumulatorLong() { return (cpu65_C & 0xFFFF) << 16 | cpu65_B << 8 | cpu65_A; }

// The flags of a service that hands back a byte in A.
inline void cpu65_SetZN(uint8_t value) {
  cpu65_FlagZ = value == 0;
  cpu65_FlagN = value >> 7;
}
