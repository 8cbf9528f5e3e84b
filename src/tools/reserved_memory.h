// Address space taken from the system as mappings, paid for in host memory
// only where a program or the system touches it: for the emulated memories,
// reserved once and never moved; and for buffers that grow by moving their
// mapping (mapbuffer, growbuffer), whose address changes when they grow.
#pragma once

#include <cstddef>
#include <cstdint>

// Reserves size bytes that read as 0 until filled; no page is taken yet.
// Ends the process when the address space is not there.
uint8_t* reservememory(size_t size, const char* what);

// As reservememory, for a table written in long runs: the system may back it
// with huge pages, so that filling it takes a fault per 2 MiB rather than
// one per 4 KiB page.
uint8_t* reservetable(size_t size, const char* what);

// Every byte of the reserved range [p, p + size) reads 0xFF from now on.
// The pages stay untaken: a read sees one shared page of 0xFF bytes, and
// only a page that is written gets a copy of its own. p must be the start of
// a reservation; no other thread may use the range during the call.
void fillreservedmemory(uint8_t* p, size_t size);

// Room for a buffer that one owner writes from end to end and grows by
// doubling (a listing text): taken in huge pages where the system has them,
// so filling it takes a fault per 2 MiB, and grown by moving its mapping, so
// growing copies no byte and takes no page again. nullptr when there is no
// room; the old buffer then stays as it was.
uint8_t* mapbuffer(size_t size);
uint8_t* growbuffer(uint8_t* p, size_t size, size_t newSize);
void unmapbuffer(uint8_t* p, size_t size);
