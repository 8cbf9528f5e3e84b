// The register displays of a 68QV64 core, for the monitor and the RegInfo
// service: text in the program's character set, UTF-8 encoded, with the
// toggle-inverse code 17 around the letters that stand for a set bit.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// R0-RD, the two stack pointers (the current one marked), PC, SR with its
// interrupt mask and flags, and the core number; no CR at the end.
String cpu68_RegInfo(int64_t core);
// FP0-FPF as decimal numbers in fields of 21 characters, three to a line,
// then the core number.
String cpu68_FPRegInfo(int64_t core);
