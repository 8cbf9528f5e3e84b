// Writing operand fields into emulated memory for the 68QV64 assemblers: the
// data field after a mode byte, and the "#" constants of TRAP, COP and RTD.
// Every field is big-endian and written with supervisor rights; a refused
// write is not reported (the callers' disassembly shows what memory holds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "asm68/operand_syntax.h"
#include "tools/bytes.h"

// Stores value at address in at least the width of the size hint (a data size
// code), wider when the value needs it: 1, 2, 4 or 8 bytes. Returns the bytes
// written; the address is the caller's to advance.
int64_t cpu68_StoreField(int64_t value, int64_t address, int64_t hint);
// The monitor's form logs each value it stores; the file assembler's does not.
int64_t cpu68_AsmStoreArgument(int64_t value, int64_t address, int64_t hint);
int64_t asm_Asm68StoreArgument(int64_t value, int64_t address, int64_t hint);

// A "#" constant from 0 to maximum after an opcode byte: writes the opcode at
// address (also when the operand is then refused) and the value behind it in
// the width the maximum needs. The message, empty on success.
String cpu68_WriteConstant(std::string_view operand, uint8_t opcode, int64_t maximum, int64_t address,
                           cpu68_FrontEnd frontEnd);
String cpu68_AsmConstant(std::string_view operand, uint8_t opcode, int64_t maximum, int64_t address);
String asm_Asm68Immediate(std::string_view operand, uint8_t opcode, int64_t maximum, int64_t address);
