// The tool library's host side: threads, host files, panels, random numbers,
// the bell and the host layer they stand on.
#pragma once

#include "tools/bell.h"
#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/panel.h"
#include "tools/random.h"
#include "tools/threads.h"
