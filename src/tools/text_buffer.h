// The host text buffer: a byte string in the system's own 8-bit character
// set, lines separated by CR (13). Text services, the monitors and the
// catalogue write into it; emulated programs read it back from the front.
// Used on the emulated processor's thread only.
#pragma once

#include "tools/bytes.h"

extern Bytes cpu_TextBuffer;
