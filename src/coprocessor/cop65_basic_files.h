// The file services of the 65xx ROM BASIC: its program loaded and saved,
// memory images loaded and saved, files deleted and renamed. Names come from
// memory or the host text buffer and are taken in the current folder; without
// a name a catalogue dialog asks for one. The outcome is the error number in
// D+222 (0: done); the host text buffer is left empty, except by DEL.
#pragma once

void cpu65_COP_40();  // LOAD
void cpu65_COP_41();  // SAVE
void cpu65_COP_43();  // DEL
void cpu65_COP_45();  // RENAME
void cpu65_COP_4B();  // BLOAD
void cpu65_COP_4C();  // BSAVE
