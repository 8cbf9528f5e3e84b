/*
 * Builds the texts the ROM BASIC prints: the start-up banner with RAM and free program bytes,
 * error messages looked up by number, and a string copied out of emulated memory. Each service
 * replaces the whole host text buffer with its text, taking its inputs from registers and
 * direct-page cells.
 */
#include "coprocessor/cop65_basic.h"

#include <string>

#include "coprocessor/cop65_direct.h"
#include "filesystem/file_table.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "tools/text_buffer.h"
#include "windows/key_codes.h"

namespace {

constexpr uint8_t kBell = 7;

// The ROM BASIC's own errors; the file errors have their texts in the file
// system.
struct BasicErrorRow {
  int64_t Number;
  const char* Text;
};
constexpr BasicErrorRow kBasicErrors[] = {
    {0, "NEXT without FOR Error"},
    {16, "Syntax Error"},
    {22, "RETURN without GOSUB Error"},
    {42, "Out of DATA Error"},
    {53, "Illegal quantity Error"},
    {60, "Path not found"},
    {69, "Overflow Error"},
    {77, "Out of memory Error"},
    {90, "Undefined statement Error"},
    {107, "Bad subscript Error"},
    {120, "Re-DIM'd array Error"},
    {133, "Division by zero Error"},
    {163, "Type mismatch Error"},
    {191, "Formula too complex Error"},
    {224, "Undefined function Error"},
};

// The ROM table is searched first, so its text wins over a file-system text with the same number;
// a number n found in neither table becomes "Unknown (n) Error".
String errorText(int64_t number) {
  for (const BasicErrorRow& row : kBasicErrors)
    if (row.Number == number) return row.Text;
  if (String text = FSErrorText(number); !text.empty()) return text;
  return "Unknown (" + std::to_string(number) + ") Error";
}

}  // namespace

Bytes cpu65_BasicErrorMessage(int64_t number) {
  Bytes message = bytesfromstring(errorText(number));
  message.push_back(kBell);
  return message;
}

void cpu65_COP_19() {
  // Free bytes are the top of BASIC memory minus the program start minus 3; with top $9600 and
  // start $0801 that is 38400 - 2049 - 3 = 36348.
  const int64_t free =
      int64_t{cpu65_GetDirectWord(cpu65_DPBasicTop)} - cpu65_GetDirectWord(cpu65_DPProgramStart) - 3;
  // The "7" is shown in display mode 1.
  cpu_TextBuffer = bytesfromstring("QV65x Basic Interpreter\r65QV24 CPU " + String{t_CodeDisplayHigh, '7', t_CodeDisplayNormal, ' '} +
                                   padnumber(16384, ' ', 5, false) + "K RAM\r" + padnumber(free, ' ', 5, false) +
                                   " Basic Bytes frei\r");
}

void cpu65_COP_42() { cpu_TextBuffer = cpu65_BasicErrorMessage(cpu65_X); }

void cpu65_COP_44() {
  const int64_t address = cpu65_DirectBankAddress(cpu65_DPNameAddress);
  cpu_TextBuffer.clear();
  // Copies A bytes from the address in D+94/95 of the data bank, clearing bit 7 of each; A = 0
  // leaves the buffer empty.
  for (int64_t i = 0; i < cpu65_A; ++i) cpu_TextBuffer.push_back(cpu65_ReadByte(address + i) & 0x7F);
}
