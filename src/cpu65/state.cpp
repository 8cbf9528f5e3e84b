// The processor's registers, flags, settings and hooks, the status byte and
// the direct-page accessors of the coprocessor services and the monitor.
#include <array>

#include "cpu65/addressing.h"
#include "cpu65/cpu65.h"

int64_t cpu65_PC = 0;
uint8_t cpu65_A = 0;
uint8_t cpu65_B = 0;
int64_t cpu65_C = 0;
uint8_t cpu65_X = 0;
uint8_t cpu65_Y = 0;
int64_t cpu65_Z = 0;
int64_t cpu65_D = 0;
int64_t cpu65_S = 0x0100;
int64_t cpu65_DBR = 0;

uint8_t cpu65_FlagC = 0;
uint8_t cpu65_FlagZ = 0;
uint8_t cpu65_FlagI = 0;
uint8_t cpu65_FlagD = 0;
uint8_t cpu65_FlagV = 0;
uint8_t cpu65_FlagN = 0;
uint8_t cpu65_FlagE = 0;

cpu_CPUType cpu65_CPUType = cpu_Type6502;
int64_t cpu65_AddressMask = 0xFFFF;
std::atomic<bool> cpu65_Running{false};
bool cpu65_SizedMnemonics = true;

void cpu65_CoprocessorHookDefault() { cpu65_PC = cpu65_PC + 1; }

// Never destroyed: the program thread may still call them while exit() runs.
cpu65_Hook& cpu65_CoprocessorHook = *new cpu65_Hook(cpu65_CoprocessorHookDefault);
cpu65_Hook& cpu65_MenuEventHook = *new cpu65_Hook([] {});
cpu65_Hook& cpu65_MouseEventHook = *new cpu65_Hook([] {});

// ---- Status byte ------------------------------------------------------------------

uint8_t cpu65_GetP() {
  // Bit 5 is always set; bit 4 and FlagE are never part of the byte. Example: C=1 and N=1 give
  // 0x01|0x80|0x20 = 0xA1.
  return static_cast<uint8_t>(cpu65_FlagC | (cpu65_FlagZ << 1) | (cpu65_FlagI << 2) |
                              (cpu65_FlagD << 3) | 0x20 | (cpu65_FlagV << 6) | (cpu65_FlagN << 7));
}

// Bits 4 and 5 of p are ignored, and FlagE keeps its value.
void cpu65_SetP(uint8_t p) {
  cpu65_FlagC = p & 1;
  cpu65_FlagZ = (p >> 1) & 1;
  cpu65_FlagI = (p >> 2) & 1;
  cpu65_FlagD = (p >> 3) & 1;
  cpu65_FlagV = (p >> 6) & 1;
  cpu65_FlagN = (p >> 7) & 1;
}

String cpu65_PString(uint8_t p) {
  // Letters run from bit 7 down to bit 0; a clear bit shows as '.'. Example: 0xA1 gives
  // "n.x....c".
  static constexpr char kLetters[] = "nvxbdizc";
  String text(8, '.');
  for (int i = 0; i < 8; ++i)
    if (p & (0x80 >> i)) text[static_cast<size_t>(i)] = kLetters[i];
  return text;
}

// ---- Direct page -------------------------------------------------------------------

namespace {
// The offset plus k wraps in 8 bits, so the bytes stay within the 256 from D. Example: D=0x1000,
// offset 0xFF, k=1 gives 0x1000.
int64_t directAddress(uint8_t offset, int k) { return cpu65_D + static_cast<uint8_t>(offset + k); }

void setDirectBytes(uint8_t offset, int64_t value, int count) {
  // Little-endian: byte k of the value goes to the address of offset plus k.
  for (int k = 0; k < count; ++k) cpu65_WriteByte(directAddress(offset, k), value >> (8 * k));
}
}  // namespace

// Read from the highest byte down.
uint32_t cpu65_GetDirectLong(uint8_t offset) {
  uint32_t value = 0;
  // The byte at offset+3 ends up highest, so this reads the same little-endian layout that
  // setDirectBytes writes.
  for (int k = 3; k >= 0; --k) value = (value << 8) | cpu65_ReadByte(directAddress(offset, k));
  return value;
}

void cpu65_SetDirectLong(uint8_t offset, int64_t value) { setDirectBytes(offset, value, 4); }
// Only three bytes are written; the byte at offset+3 keeps its value.
void cpu65_SetDirect24(uint8_t offset, int64_t value) { setDirectBytes(offset, value, 3); }
void cpu65_SetDirectByte(uint8_t offset, int64_t value) { setDirectBytes(offset, value, 1); }
