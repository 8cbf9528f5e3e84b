/*
 * Defines the shared store address; it starts at zero.
 */
#include "tools/monitor_address.h"

int64_t cpu_Monitor_SetAdr = 0;
