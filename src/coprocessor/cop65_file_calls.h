// The file calls of emulated 65xx programs (commands 128 to 158): each reads
// its parameters from the parameter block in the direct page, calls the file
// system and answers in the flags: Z from bit 0 of the result word (success)
// and, for the calls that can meet the end of a file, V from bit 8.
// Strings, values and dialog answers go to the absolute address $200.
#pragma once

#include <cstdint>

#include "coprocessor/cop65_direct.h"
#include "filesystem/buffer_ops.h"
#include "filesystem/file_table.h"
#include "filesystem/whole_file_calls.h"

// Where an argument of a file call comes from.
struct cpu65_FileParam {
  enum Kind : uint8_t { Pointer, Long, Byte, ResultAddress, Family } kind;
  uint8_t offset = 0;
};

// P0, P4, P8: 24-bit addresses; L0, L4: the 32-bit values as they stand;
// Bn: the byte at D+n; $200: the result address; the 65xx family number.
inline constexpr cpu65_FileParam cpu65_P0{cpu65_FileParam::Pointer, 0};
inline constexpr cpu65_FileParam cpu65_P4{cpu65_FileParam::Pointer, 4};
inline constexpr cpu65_FileParam cpu65_P8{cpu65_FileParam::Pointer, 8};
inline constexpr cpu65_FileParam cpu65_L0{cpu65_FileParam::Long, 0};
inline constexpr cpu65_FileParam cpu65_L4{cpu65_FileParam::Long, 4};
inline constexpr cpu65_FileParam cpu65_B0{cpu65_FileParam::Byte, 0};
inline constexpr cpu65_FileParam cpu65_B1{cpu65_FileParam::Byte, 1};
inline constexpr cpu65_FileParam cpu65_B2{cpu65_FileParam::Byte, 2};
inline constexpr cpu65_FileParam cpu65_B4{cpu65_FileParam::Byte, 4};
inline constexpr cpu65_FileParam cpu65_B5{cpu65_FileParam::Byte, 5};
inline constexpr cpu65_FileParam cpu65_B8{cpu65_FileParam::Byte, 8};
inline constexpr cpu65_FileParam cpu65_B9{cpu65_FileParam::Byte, 9};
inline constexpr cpu65_FileParam cpu65_B12{cpu65_FileParam::Byte, 12};
inline constexpr cpu65_FileParam cpu65_B13{cpu65_FileParam::Byte, 13};
inline constexpr cpu65_FileParam cpu65_At200{cpu65_FileParam::ResultAddress};
inline constexpr cpu65_FileParam cpu65_Family65{cpu65_FileParam::Family};

template <cpu65_FileParam P>
auto cpu65_FileArgument() {
  if constexpr (P.kind == cpu65_FileParam::Pointer) return cpu65_DirectPointer(P.offset);
  else if constexpr (P.kind == cpu65_FileParam::Long) return int64_t{cpu65_GetDirectLong(P.offset)};
  else if constexpr (P.kind == cpu65_FileParam::Byte) return cpu65_GetDirectByte(P.offset);
  else if constexpr (P.kind == cpu65_FileParam::ResultAddress) return int64_t{0x200};
  else return uint8_t{5};
}

// Which flags a call's result word sets.
enum class cpu65_FileFlags { Z, ZV };

template <auto Call, cpu65_FileFlags Flags, cpu65_FileParam... Params>
void cpu65_FileCall() {
  const FSResult result = Call(cpu65_FileArgument<Params>()...);
  cpu65_FlagZ = result & FSSuccess;
  if constexpr (Flags == cpu65_FileFlags::ZV) cpu65_FlagV = (result & FSEndOfFile) != 0;
}

void cpu65_COP_80();  // FSError
void cpu65_COP_81();  // FSGetPrefix
void cpu65_COP_82();  // FSSetPrefix
void cpu65_COP_9E();  // FSBinRun
