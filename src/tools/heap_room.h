// Room in the C heap ahead of a burst of small allocations.
#pragma once

#include <cstddef>

// Makes bytes of the heap ready at once, in huge pages where the system has
// them, and keeps freed heap memory for the next burst, which then finds its
// room ready unless it is larger. An assembly makes tens of thousands of
// small allocations (listing entries, symbols, fix-ups); taking each fresh
// page of the heap by its own page fault cost more than the assembly itself.
// Small requests do nothing.
void prepareheap(size_t bytes);

// Brings the pages of a block just allocated in at once, its whole huge
// pages as huge pages, for a large block about to be written from end to
// end. The block's bytes stay as they are.
void prefault(const void* block, size_t bytes);
