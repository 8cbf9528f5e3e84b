// The operand forms of the 68QV64 assemblers: an instruction's encoder writes
// nothing itself but hands its opcode and operand text to one of these, which
// write the opcode (with the size suffix's size where the instruction is
// sized), then each operand's mode byte and data field in the order of the
// instruction format, from the current assembly address A = cpu_Monitor_SetAdr
// on. A stays where it is: the caller measures what was written.
//
// Every form returns a message, empty on success; the first refusal ends it
// and the bytes written before stay (the caller does not advance, so the next
// instruction overwrites them). The monitor's forms (cpu68_Asm...) and the
// file assembler's (asm_Asm68...) share one implementation and differ in their
// messages, their log lines and the front end's operand syntax; the file
// forms return an expression error left in asm_errorText in place of their
// own message.
//
// Each operand is read at the size the instruction's row gives it
// (cpu68/instruction_set.h), which for most instructions is the size suffix's;
// only the monitor checks an immediate against the instruction's own size (the
// suffix's, .X for an unsized form). Roles: cpu68_RoleSource, ...Destination, ...Address,
// cpu68_RoleList, and cpu68_RoleNone for the monitor's MOVEM memory operand,
// which takes a register too.
#pragma once

#include <cstdint>
#include <string_view>

#include "asm68/operand_syntax.h"
#include "tools/bytes.h"

// ---- Monitor ----------------------------------------------------------------------------------
String cpu68_Asm1Param(std::string_view operand, uint8_t opcode, int role, bool sized, bool longSR);
String cpu68_Asm2Param(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized, bool longSR);
// The second operand may be left out: one operand then stands for both.
String cpu68_Asm2OptParam(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized);
// thirdRequired false: a third operand left out is VOID when its role is destination.
String cpu68_Asm3Param(std::string_view operand, uint8_t opcode, int role1, int role2, int role3,
                       bool thirdRequired, bool sized, bool longSR);

// ---- File assembler ----------------------------------------------------------------------------------
String asm_Asm68OneParam(std::string_view operand, uint8_t opcode, int role, bool sized, bool longSR);
String asm_Asm68TwoParam(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized, bool longSR);
String asm_Asm68TwoOptParam(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized, bool longSR);
String asm_Asm68ThreeParam(std::string_view operand, uint8_t opcode, int role1, int role2, int role3,
                           bool thirdRequired, bool sized, bool longSR);

// ---- Extension page ---------------------------------------------------------------------------------
// Each writes the prefix 0x01 at A, runs the form behind it unsized, with A
// one further while it runs, and sets A back. The file assembler's wrappers
// put the message into asm_errorText.
void asm_Asm68ExtOneParam(std::string_view operand, uint8_t code, int role);
void asm_Asm68ExtSrcDst(std::string_view operand, uint8_t code);
void asm_Asm68ExtTwoParam(std::string_view operand, uint8_t code, int role1, int role2);
void asm_Asm68ExtTwoOptParam(std::string_view operand, uint8_t code);
// The operands of the extension entry 0x100 + code with the roles its row
// gives (the block moves: source, address, address; GPUCSET: three sources);
// secondOptional lets one operand stand for both of a two-operand entry.
void asm_Asm68ExtParams(std::string_view operand, uint8_t code, bool secondOptional);
String cpu68_AsmExtParams(std::string_view operand, uint8_t code, bool secondOptional);
