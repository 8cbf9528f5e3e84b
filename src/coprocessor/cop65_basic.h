// Texts of the 65xx ROM BASIC: its start-up banner, its error messages and a
// string copied into the host text buffer. The ROM prints the buffer.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// The message of a BASIC or file error number, followed by the bell (7).
Bytes cpu65_BasicErrorMessage(int64_t number);

void cpu65_COP_19();  // BasicInfo
void cpu65_COP_42();  // BasicErr
void cpu65_COP_44();  // Str2Buf
