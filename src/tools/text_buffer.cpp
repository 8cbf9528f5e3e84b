#include "tools/text_buffer.h"

TextBuffer cpu_TextBuffer;
