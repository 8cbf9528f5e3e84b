// Small services of the 65xx ROM BASIC: random bytes, the top of the program
// memory, the word of a BASIC token and the string-comparison test.
#pragma once

void cpu65_COP_4D();  // FuncAdr
void cpu65_COP_4E();  // CPX#Str
void cpu65_COP_55();  // GetTPA
void cpu65_COP_56();  // Random
