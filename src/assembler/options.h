// The assembler's options (which reports, where they go, the object file,
// what a term may hold, the width assumed for a value not yet known), the
// listing layout widths, and the meta-commands that change them in a source.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

extern bool asm_optSource;       // the source report
extern bool asm_optList;         // the listing report
extern bool asm_optSymbols;      // the symbol report
extern bool asm_optStatistic;    // the statistics report and the console text
extern bool asm_optBinary;       // the binary data report
extern bool asm_optBinarySave;   // write the object file
extern bool asm_optPrinter;      // send the reports to the virtual printer
extern bool asm_optModulesAuto;  // skip modules that nothing refers to
extern bool asm_optDecimal;      // plain decimal numbers allowed in terms
// Whether the object file is written beside the source (the application's
// assembly). The command-line assembler turns it off after the reset: it
// writes only the output its command line names, whatever BINARYSAVE says.
extern bool asm_objectFileBesideSource;

// Width in bits assumed for a value not yet known: 16, 24, 32 or 64.
extern int64_t asm_unresolvedBits;
// During the link phase the 68QV64 size code of the reference being
// assembled again; -1 otherwise.
extern int64_t asm_linkSizeCode;

extern int64_t asm_listCodeWidth;      // columns of a listing line before "// "
extern int64_t asm_listBannerWidth;    // width of the hex column after the address
extern int64_t asm_listMnemonicWidth;  // mnemonic field of generated listing text
extern int64_t asm_listBytesPerLine;   // data bytes per listing line

// Every option and width to its default; no processor selected.
void asm_ResetOptions();

// Executes the meta-command of a line "@word" (the text after the "@"), or
// sets asm_errorText. Blanks and case do not matter.
void asm_MetaCommand(const Bytes& text);
