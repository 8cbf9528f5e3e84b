// The character devices behind the output and input slots 1 to 7 of the 65xx
// machine: the virtual printer's text, the general pasteboard, the host's
// standard output and the keyboard. The ROM's slot entries call them with the
// character in A.
#pragma once

void cpu65_COP_21();  // PutSlot#1: printer text
void cpu65_COP_22();  // PutSlot#2: pasteboard
void cpu65_COP_23();  // PutSlot#3: standard output
void cpu65_COP_31();  // GetSlot#1: key, else printer text
void cpu65_COP_32();  // GetSlot#2: key, else pasteboard
void cpu65_COP_33();  // GetSlot#3 to GetSlot#7: key only
