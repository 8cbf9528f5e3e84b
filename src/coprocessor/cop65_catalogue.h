// The CAT command of the 65xx ROM BASIC: lists the current folder into the
// host text buffer, or moves the current folder (to a named folder, the
// parent, the start folder or one chosen in a dialog).
#pragma once

void cpu65_COP_1F();  // CAT
