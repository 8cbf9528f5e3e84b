/*
 * Keeps the assembler's options and listing widths as globals with their defaults, and maps each
 * meta-command word to a small action that changes them. asm_ResetOptions puts all of these
 * globals back to the same values as their initializers and clears the selected processor.
 * asm_MetaCommand removes blanks, upper-cases the word and runs the table entry whose word equals
 * it exactly; otherwise it leaves an error in asm_errorText.
 */
#include "assembler/options.h"

#include <string_view>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "windows/printer.h"

bool asm_optSource = true;
bool asm_optList = true;
bool asm_optSymbols = true;
bool asm_optStatistic = true;
bool asm_optBinary = true;
bool asm_optBinarySave = true;
bool asm_optPrinter = true;
bool asm_optModulesAuto = true;
bool asm_optDecimal = true;
bool asm_objectFileBesideSource = true;
int64_t asm_unresolvedBits = 16;
int64_t asm_linkSizeCode = -1;
int64_t asm_listCodeWidth = 100;
int64_t asm_listBannerWidth = 51;
int64_t asm_listMnemonicWidth = 9;
int64_t asm_listBytesPerLine = 16;

namespace {

// A word paired with a captureless lambda, which turns into a plain function pointer, so the table
// can stay constexpr.
struct MetaCommand {
  std::string_view Word;
  void (*Execute)();
};

// Tested in this order; the whole word must match.
constexpr MetaCommand kMetaCommands[] = {
    {"BINARYOFF", [] { asm_optBinary = false; }},
    {"BINARYON", [] { asm_optBinary = true; }},
    {"BINARYSAVE", [] { asm_optBinarySave = true; }},
    {"BINARYEDIT", [] { asm_optBinarySave = false; }},
    {"DECIMALOFF", [] { asm_optDecimal = false; }},
    {"DECIMALON", [] { asm_optDecimal = true; }},
    {"LISTOFF", [] { asm_optList = false; }},
    {"LISTON", [] { asm_optList = true; }},
    {"PRINTEROFF", [] { asm_optPrinter = false; }},
    {"PRINTERON", [] { asm_optPrinter = true; }},
    {"PRINTERCLEAR",
     [] {
       // The buffer first, so the printer task cannot bring the old text back.
       p_PrinterBuffer.Clear();
       p_SetPrinter("");
     }},
    {"SOURCEOFF", [] { asm_optSource = false; }},
    {"SOURCEON", [] { asm_optSource = true; }},
    {"STATISTICOFF", [] { asm_optStatistic = false; }},
    {"STATISTICON", [] { asm_optStatistic = true; }},
    {"SYMBOLSOFF", [] { asm_optSymbols = false; }},
    {"SYMBOLSON", [] { asm_optSymbols = true; }},
    {"MODULESAUTO", [] { asm_optModulesAuto = true; }},
    {"MODULESON", [] { asm_optModulesAuto = false; }},
    {"UNRESOLVED16",
     [] {
       asm_unresolvedBits = 16;
       printlog("asm_unresolvedBits = 16");
     }},
    {"UNRESOLVED24", [] { asm_unresolvedBits = 24; }},
    {"UNRESOLVED32", [] { asm_unresolvedBits = 32; }},
    {"UNRESOLVED64", [] { asm_unresolvedBits = 64; }},
};

}  // namespace

void asm_ResetOptions() {
  asm_optSource = asm_optList = asm_optSymbols = asm_optStatistic = true;
  asm_optBinary = asm_optBinarySave = asm_optPrinter = true;
  asm_optModulesAuto = asm_optDecimal = true;
  asm_objectFileBesideSource = true;
  asm_unresolvedBits = 16;
  asm_linkSizeCode = -1;
  asm_listCodeWidth = 100;
  asm_listBannerWidth = 51;
  asm_listMnemonicWidth = 9;
  asm_listBytesPerLine = 16;
  asm_ClearCPU();
}

void asm_MetaCommand(const Bytes& text) {
  Bytes word;
  // The word can never be longer than the text, so one reservation is enough.
  word.reserve(text.size());
  for (uint8_t b : text)
    if (b != ' ') word.push_back(b);
  const String name = stringfromutf8bytes(uppercasebytes(word));
  for (const MetaCommand& command : kMetaCommands) {
    // The match is on the whole word, so "LISTONX" matches no entry rather than running LISTON.
    if (command.Word == name) {
      command.Execute();
      return;
    }
  }
  // The error shows the word as it was compared, so "@foo bar" reports "FOOBAR".
  asm_errorText = "*** Error: Illegal meta-command: " + name;
}
