// The operand syntax of the 68QV64 assemblers: register names, the size
// suffix, the operand splitter, register lists and condition names.
//
// The monitor's line assembler and the file assembler read one syntax through
// the same parsers. A cpu68_FrontEnd says which one asks, for the few places
// where they differ: numbers (hex digits, or expressions with forward
// references), blanks (single blanks in a monitor line; none in a source
// statement outside double quotes), double-quoted text, and the two-digit
// floating-point register names. Letter case never matters: registers,
// keywords, conditions and suffixes are read in either case, while the text of
// an expression keeps its own (a character value 'a' is not 'A').
//
// Each parser has a twin per front end (cpu68_AsmX for the monitor,
// asm_Asm68X for the file assembler) that takes the operand as text and
// gives the 1-based positions and -3 results its callers work with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class cpu68_FrontEnd : uint8_t { Monitor, File };

// ---- Text ------------------------------------------------------------------------------------
// Without blanks at either end, inner runs of blanks as one blank.
std::string cpu68_CollapseBlanks(std::string_view text);
// How a front end gets an operand piece ready: the monitor collapses blanks;
// a source statement has none outside double quotes, and inside them they count.
std::string cpu68_Tidy(std::string_view text, cpu68_FrontEnd frontEnd);
bool cpu68_IsHexDigit(char c);
// Not empty and hex digits only.
bool cpu68_IsHexText(std::string_view text);
// text equals word, letter case aside (word in capitals).
bool cpu68_IsWord(std::string_view text, std::string_view word);

// ---- Registers ---------------------------------------------------------------------------------
// R0-R9 and RA-RF (R10-R15 and R00-R09 too), SP 14, PC 15; -3 for anything else.
int cpu68_ParseRegister(std::string_view text);
// FP0-FPF; the file assembler also takes FP10-FP15. -3 for anything else.
int cpu68_ParseFPRegister(std::string_view text, cpu68_FrontEnd frontEnd);

// ---- Size suffix ---------------------------------------------------------------------------------
struct cpu68_Suffixed {
  std::string Rest;  // the text after the suffix, tidied
  int Size;          // size code, the default without a suffix, -1 for an unknown letter
};
// ".B", ".W", ".L" or ".X" at the start of the text.
cpu68_Suffixed cpu68_ParseSizeSuffix(std::string_view text, int defaultSize, cpu68_FrontEnd frontEnd);

// ---- Splitting ------------------------------------------------------------------------------------
// 0-based position of the first comma outside parentheses and angle brackets
// (and, for the file assembler, outside double quotes); npos when none.
size_t cpu68_FindComma(std::string_view text, cpu68_FrontEnd frontEnd);
// 0-based position of the first ch outside double quotes (the file
// assembler's quoted text hides operators and brackets); npos when none.
size_t cpu68_FindChar(std::string_view text, char ch, cpu68_FrontEnd frontEnd);

// ---- Register lists ---------------------------------------------------------------------------------
// <R0125,SP>: bit n for Rn, 14 SP, 15 PC; <0125E> and <R1,2,5> read the same.
// The mask, or -3.
int64_t cpu68_ParseRegisterList(std::string_view text);
// <FP01EF>: bit n for FPn. The mask, or -3.
int64_t cpu68_ParseFPRegisterList(std::string_view text);

// ---- Conditions ---------------------------------------------------------------------------------------
// Kinds of condition operand.
inline constexpr int cpu68_ConditionPlain = 0;      // SETcc
inline constexpr int cpu68_ConditionBranch = 1;     // Bcc: "RA" always, "SR" the subroutine call
inline constexpr int cpu68_ConditionDecrement = 2;  // DBcc: "RA" means "F"
struct cpu68_ConditionName {
  int Code;     // 0-15, or -3 for a name the kind does not have
  int Letters;  // letters the name took
};
// The condition named by the first one or two characters of text.
cpu68_ConditionName cpu68_ParseCondition(std::string_view text, int kind);

// ---- The twins of both front ends ---------------------------------------------------------------------
int cpu68_AsmRegister(std::string_view text);
int asm_Asm68Register(std::string_view text);
int cpu68_AsmFPRegister(std::string_view text);
int asm_Asm68FPRegister(std::string_view text);
cpu68_Suffixed cpu68_AsmSizeSuffix(std::string_view text, int defaultSize);
cpu68_Suffixed asm_Asm68SizeSuffix(std::string_view text, int defaultSize);
// 1-based position, 0 when none.
int64_t cpu68_AsmFindComma(std::string_view text);
int64_t asm_Asm68FindComma(std::string_view text);
int64_t cpu68_AsmRegisterList(std::string_view text);
int64_t asm_Asm68RegisterList(std::string_view text);
int64_t cpu68_AsmFPRegisterList(std::string_view text);
int64_t asm_Asm68FPRegisterList(std::string_view text);
cpu68_ConditionName cpu68_AsmCondition(std::string_view text, int kind);
cpu68_ConditionName asm_Asm68Condition(std::string_view text, int kind);
