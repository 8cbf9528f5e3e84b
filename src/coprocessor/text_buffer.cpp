/*
 * Defines cpu_TextBuffer, the text that monitor commands leave for printing back.
 */
#include "coprocessor/text_buffer.h"

Bytes cpu_TextBuffer;
