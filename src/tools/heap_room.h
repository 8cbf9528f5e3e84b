// Room in the C heap ahead of a burst of small allocations.
#pragma once

#include <cstddef>

// Makes at least bytes of the heap ready at once, in huge pages where the
// system has them, and keeps freed heap memory for the next burst. An
// assembly makes tens of thousands of small allocations (listing entries,
// symbols, fix-ups); taking each fresh page of the heap by its own page fault
// cost more than the assembly itself. Small requests do nothing.
void prepareheap(size_t bytes);

// Makes the whole huge pages inside a block just allocated ready at once,
// for a large block that is about to be written from end to end.
void prefault(const void* block, size_t bytes);
