// The console services of the 65xx machine: printing into the text window
// that the direct-page cells describe, the keyboard, screen cells, the host
// text buffer, colours, cursor keys and the slot selection.
#pragma once

#include <optional>
#include <cstdint>

void cpu65_COP_01();      // ClearBuffer
void cpu65_COPPrintChar();  // 2, PrintChar: the character in A at the cursor of D+32..D+37
void cpu65_COP_03();      // KeyAvail
void cpu65_COP_05();      // InvCursor
void cpu65_COP_06();      // KeyPress
void cpu65_COP_07();      // ReadScrn
void cpu65_COP_08();      // WriteScrn
void cpu65_COP_09();      // ReadText
void cpu65_COP_0A();      // WriteText
void cpu65_COP_0B();      // BorderColor
void cpu65_COP_0C();      // COLOR
void cpu65_COP_12();      // Escape
void cpu65_COP_18();      // RegInfo
void cpu65_COP_20();      // PR#
void cpu65_COP_30();      // IN#

// Takes a key for a service that reads the keyboard: nothing while no key
// is announced; the key's low byte, or $FF when the announced key was gone.
std::optional<uint8_t> cpu65_TakeKey();
