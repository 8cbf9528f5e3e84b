// Text results of the 65xx services for the ROM BASIC: the current folder's
// length and text, a byte as hex digits, printed or written.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// Writes count characters of text from the address in D+158/159 of the data
// bank on, one byte each (a character's first scalar, low 8 bits); positions
// beyond the text get 0. No length byte, no terminator.
void cpu65_WriteStringResult(const String& text, int64_t count);

void cpu65_COP_52();  // PrefixLen
void cpu65_COP_53();  // PREFIX$
void cpu65_COP_54();  // HEXBYTE$
void cpu65_COP_58();  // PrintHex
