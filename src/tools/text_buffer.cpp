#include "tools/text_buffer.h"

// Never destroyed: the program thread may still write to it while exit()
// runs.
TextBuffer& cpu_TextBuffer = *new TextBuffer();
