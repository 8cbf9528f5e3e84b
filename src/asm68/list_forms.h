// The floating-point register-list forms of FPMOVEM: the prefix 0x01 and the
// extension code at A = cpu_Monitor_SetAdr, then the list word and an address
// operand in the order of the entry (0x83 stores the registers, 0x84 loads
// them). The store form lists all sixteen registers FP0-FPF, the load form
// FP0-FP7. The file assembler's forms also leave their message in asm_errorText.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/bytes.h"

String cpu68_AsmFPListStore(std::string_view operand, uint8_t code);
String cpu68_AsmFPListLoad(std::string_view operand, uint8_t code);
String asm_Asm68FPListStore(std::string_view operand, uint8_t code);
String asm_Asm68FPListLoad(std::string_view operand, uint8_t code);
