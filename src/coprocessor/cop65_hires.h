// The hi-res pen of the 65xx ROM BASIC on window 0's pixel memory: the pen
// position and colour live in the direct page (D+224 to D+228).
#pragma once

void cpu65_COP_46();  // HFill: clears the picture area above the text lines
void cpu65_COP_47();  // HFill2: clears the whole window
void cpu65_COP_49();  // HPLOT
void cpu65_COP_4A();  // HPLOTTO
