// Random numbers for the io slots of the emulated machines.
#pragma once

#include <atomic>
#include <cstdint>

// The last result of randomnumber; 0 at start.
extern std::atomic<int64_t> g_LastRandom;

// A number in 0 ... n; for n = 0 (or below) the previous result.
int64_t randomnumber(int64_t n);
