// The file calls of emulated 68QV64 programs (commands 128 to 158): each
// reads its parameters from the parameter block at address 0, calls the file
// system and answers in SR: Z from bit 0 of the result word (success) and,
// for the calls that can meet the end of a file, V from bit 8. Strings,
// values and dialog answers go to the absolute address $200.
#pragma once

#include <cstdint>

#include "coprocessor/coprocessor68.h"
#include "filesystem/buffer_ops.h"
#include "filesystem/file_table.h"
#include "filesystem/whole_file_calls.h"

// Where an argument of a file call comes from.
struct cpu68_FileParam {
  enum Kind : uint8_t { Extended, Byte, ResultAddress, Family } kind;
  uint8_t offset = 0;
};

// En: the 64-bit value at n; Bn: the byte at n; $200: the result address;
// the 68QV64 family number.
inline constexpr cpu68_FileParam cpu68_E0{cpu68_FileParam::Extended, 0};
inline constexpr cpu68_FileParam cpu68_E8{cpu68_FileParam::Extended, 8};
inline constexpr cpu68_FileParam cpu68_E16{cpu68_FileParam::Extended, 16};
inline constexpr cpu68_FileParam cpu68_B0{cpu68_FileParam::Byte, 0};
inline constexpr cpu68_FileParam cpu68_B1{cpu68_FileParam::Byte, 1};
inline constexpr cpu68_FileParam cpu68_B2{cpu68_FileParam::Byte, 2};
inline constexpr cpu68_FileParam cpu68_B8{cpu68_FileParam::Byte, 8};
inline constexpr cpu68_FileParam cpu68_B9{cpu68_FileParam::Byte, 9};
inline constexpr cpu68_FileParam cpu68_B16{cpu68_FileParam::Byte, 16};
inline constexpr cpu68_FileParam cpu68_B17{cpu68_FileParam::Byte, 17};
inline constexpr cpu68_FileParam cpu68_B24{cpu68_FileParam::Byte, 24};
inline constexpr cpu68_FileParam cpu68_B25{cpu68_FileParam::Byte, 25};
inline constexpr cpu68_FileParam cpu68_At200{cpu68_FileParam::ResultAddress};
inline constexpr cpu68_FileParam cpu68_Family68{cpu68_FileParam::Family};

inline constexpr uint8_t cpu68_FamilyNumber = 6;

template <cpu68_FileParam P>
auto cpu68_FileArgument() {
  if constexpr (P.kind == cpu68_FileParam::Extended) return cpu68_ParamExtended(P.offset);
  // A failed read (-1, -2) reaches the call as the byte it truncates to.
  else if constexpr (P.kind == cpu68_FileParam::Byte) return static_cast<uint8_t>(cpu68_ParamByte(P.offset));
  else if constexpr (P.kind == cpu68_FileParam::ResultAddress) return int64_t{0x200};
  else return cpu68_FamilyNumber;
}

// Which flags a call's result word sets.
enum class cpu68_FileFlags { Z, ZV };

template <auto Call, cpu68_FileFlags Flags, cpu68_FileParam... Params>
void cpu68_FileCall(cpu68_Core& core) {
  const FSResult result = Call(cpu68_FileArgument<Params>()...);
  if constexpr (Flags == cpu68_FileFlags::ZV)
    cpu68_SetFSFlags(core, result & FSSuccess, result & FSEndOfFile);
  else
    cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ, (result & FSSuccess) ? cpu68_FlagZ : 0);
}

void cpu68_COP_80(cpu68_Core& core);  // FSGetError
void cpu68_COP_81(cpu68_Core& core);  // FSGetPrefix
void cpu68_COP_82(cpu68_Core& core);  // FSSetPrefix
void cpu68_COP_9E(cpu68_Core& core);  // FSBinRun
