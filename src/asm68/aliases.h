// Alternative mnemonics of the 68QV64: names for encodings of an ordinary
// instruction with some operands fixed (INC d is ADD #1,d) or repeated (MODS
// s,d is DIVS s,d,d). The disassembler prints an alias wherever the encoding
// matches one; the assemblers expand an alias into its instruction by the same
// rule, putting the fixed operand texts where the alias leaves them out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "asm68/operand_syntax.h"
#include "cpu68/instruction_set.h"

struct cpu68_Alias {
  // The instruction: a page-0 opcode of size group .B (all its size groups
  // match) or an extension entry 0x100 + code; First to Last for a run of them.
  uint16_t First;
  uint16_t Last;
  // The alias's mnemonic, followed by the size suffix where the instruction
  // has one; empty: the instruction's own mnemonic with operands left out.
  std::string_view Mnemonic;
  // Operand texts the encoding must have ("" where any text goes), in the
  // disassembler's syntax.
  std::array<std::string_view, 3> Fixed;
  // Operands that must read the same (bit i: operand i), as in MODS s,d.
  uint8_t Same;
  // The operands the alias writes (bit i: operand i).
  uint8_t Kept;
};

namespace cpu68_alias_rows {
inline constexpr uint8_t Op0 = 1, Op1 = 2, Op2 = 4, None = 0;

// In the order the disassembler tries them; the first that matches is taken.
inline constexpr cpu68_Alias kAliases[] = {
    {0x40, 0x40, "PEA.X", {"", "-(SP)"}, None, Op0},
    {0x02, 0x02, "INC", {"#1"}, None, Op1},
    {0x1C, 0x1C, "DEC", {"#1"}, None, Op1},
    {0x47, 0x47, "CLRC", {"#0", "SR", "SR"}, None, None},
    {0x47, 0x47, "CLRV", {"#1", "SR", "SR"}, None, None},
    {0x47, 0x47, "CLRE", {"#18", "SR", "SR"}, None, None},
    {0x47, 0x47, "CLRS", {"#1F", "SR", "SR"}, None, None},
    {0x87, 0x87, "SETC", {"#0", "SR", "SR"}, None, None},
    {0x87, 0x87, "SETV", {"#1", "SR", "SR"}, None, None},
    {0x87, 0x87, "SETE", {"#18", "SR", "SR"}, None, None},
    {0x87, 0x87, "SETS", {"#1F", "SR", "SR"}, None, None},
    {0x0B, 0x0B, "MODS", {}, Op1 | Op2, Op0 | Op1},
    {0x0C, 0x0C, "MODU", {}, Op1 | Op2, Op0 | Op1},
    // A VOID third destination of a division or multiplication discards that result.
    {0x0B, 0x0C, "", {"", "", "VOID"}, None, Op0 | Op1},
    {0x16, 0x17, "", {"", "", "VOID"}, None, Op0 | Op1},
    {0x13, 0x13, "POP", {"(SP)+"}, None, Op1},
    {0x13, 0x13, "POPD", {"(RD)+"}, None, Op1},
    {0x13, 0x13, "PUSH", {"", "-(SP)"}, None, Op0},
    {0x13, 0x13, "PUSHD", {"", "-(RD)"}, None, Op0},
    {0x14, 0x14, "PUSHM", {"", "-(SP)"}, None, Op0},
    {0x15, 0x15, "POPM", {"(SP)+"}, None, Op1},
    {0x18B, 0x18B, "FPSQR", {}, Op0 | Op1, Op0},
    {0x183, 0x183, "FPPUSHM", {"", "-(SP)"}, None, Op0},
    {0x184, 0x184, "FPPOPM", {"(SP)+"}, None, Op1},
    // The floating-point conversions and functions of one operand, written once
    // when source and destination are the same register.
    {0x180, 0x181, "", {}, Op0 | Op1, Op0},
    {0x198, 0x19C, "", {}, Op0 | Op1, Op0},
    {0x1A0, 0x1AB, "", {}, Op0 | Op1, Op0},
    {0x1B0, 0x1B6, "", {}, Op0 | Op1, Op0},
};
}  // namespace cpu68_alias_rows

inline constexpr auto& cpu68_Aliases = cpu68_alias_rows::kAliases;

// Entries whose operands one assembler reads in other roles than the row the
// core decodes from. The roles decide which operand texts a parser takes: the
// file assembler reads CMP's second, TST's only and BITTST's second operand as
// destinations and so refuses an immediate there (CMP R1,#5, TST #5), which
// the monitor takes as the core reads it; the monitor in turn lets INC and DEC
// step SR at .L and .X, which ADD and SUB themselves refuse, and reads MOVEM's
// memory operand in no role, so that it takes a register there too.
struct cpu68_RoleOverride {
  std::string_view Mnemonic;  // as the mnemonic list has it (a stem is its own entry)
  cpu68_FrontEnd FrontEnd;
  std::array<cpu68_Field, 3> Roles;  // the row's operands in encoding order; None: no role
  bool LongSR;                       // SR may be a destination at .L and .X
  int Entry = -1;                    // the row it holds for when one name has two rows; -1: every row
};

namespace cpu68_alias_rows {
using F = cpu68_Field;
inline constexpr cpu68_RoleOverride kRoleOverrides[] = {
    {"INC", cpu68_FrontEnd::Monitor, {F::Source, F::Destination}, true},
    {"DEC", cpu68_FrontEnd::Monitor, {F::Source, F::Destination}, true},
    {"BITTST.X", cpu68_FrontEnd::File, {F::Source, F::Destination}, true},
    {"BITTST", cpu68_FrontEnd::File, {F::Source, F::Destination}, true},
    {"CMP", cpu68_FrontEnd::File, {F::Source, F::Destination}, true},
    {"TST", cpu68_FrontEnd::File, {F::Destination}, true},
    {"MOVEM", cpu68_FrontEnd::Monitor, {F::RegisterList, F::None}, false, 0x14},
    {"MOVEM", cpu68_FrontEnd::Monitor, {F::None, F::RegisterList}, false, 0x15},
};
}  // namespace cpu68_alias_rows

// The override of the mnemonic for the front end and the row of entry (the
// .B opcode of a sized row); nullptr: the row's roles hold.
constexpr const cpu68_RoleOverride* cpu68_RoleOverrideOf(std::string_view mnemonic, cpu68_FrontEnd frontEnd,
                                                         int entry = -1) {
  for (const cpu68_RoleOverride& o : cpu68_alias_rows::kRoleOverrides)
    if (o.Mnemonic == mnemonic && o.FrontEnd == frontEnd && (o.Entry < 0 || o.Entry == entry)) return &o;
  return nullptr;
}

// The three bytes of WAIT: BRA.B to itself.
inline constexpr std::array<uint8_t, 3> cpu68_WaitBytes = {0x06, 0x00, 0xFD};
