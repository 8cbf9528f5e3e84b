#include "tools/text_buffer.h"

Bytes cpu_TextBuffer;
