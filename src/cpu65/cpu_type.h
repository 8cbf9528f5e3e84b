// The processor type number shared by the assemblers, the 65xx emulator, the
// memory layer and the run command.
#pragma once

#include <cstdint>

using cpu_CPUType = uint8_t;

inline constexpr cpu_CPUType cpu_Type6502 = 0;
inline constexpr cpu_CPUType cpu_Type6502Bits = 1;    // 6502 with RMB, SMB, BBR, BBS
inline constexpr cpu_CPUType cpu_Type65C02 = 2;
inline constexpr cpu_CPUType cpu_Type65C02Bits = 3;   // 65C02 with RMB, SMB, BBR, BBS
inline constexpr cpu_CPUType cpu_Type65816 = 4;       // all registers 8 bits wide
inline constexpr cpu_CPUType cpu_Type65QV24 = 5;      // 65816 page plus prefixed pages 1-3
inline constexpr cpu_CPUType cpu_Type68QV64 = 6;      // the other processor family
inline constexpr cpu_CPUType cpu_TypeNone = 255;      // no processor chosen yet
