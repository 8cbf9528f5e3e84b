// Texts and BASIC token information read from 65xx emulated memory for the
// coprocessor services.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// count characters from address on, each byte AND $7F; a zero byte stays in
// the text as U+0000. Address 0, a count below 1 or a count beyond the 24-bit
// address space ($1000000) give the empty text.
String cpu65_StringFromMemory(int64_t address, int64_t count);

// A file name of count characters at address with the default extension
// (given without its dot, "fpbas") applied in lower case: PROG and PROG.FPBAS
// both give PROG.fpbas. A name that is only the extension gives "".
String cpu65_FileNameFromMemory(int64_t address, int64_t count, const String& extension);
// The same rule for a name already read.
String cpu65_WithExtension(String name, const String& extension);

struct cpu65_BasicToken {
  int64_t Address;  // the token's entry in the ROM's BASIC word tables, 0 for none
  int64_t Word;     // the little-endian word stored there, 0 when unreadable
  String Kind;      // "Befehl", "Trennzeichen", "Operator", "Funktion (alt)", "Funktion (neu)"
};

// Classifies a BASIC token; bit 7 is taken as set whatever the byte holds.
cpu65_BasicToken cpu65_BasicTokenKind(uint8_t token);
