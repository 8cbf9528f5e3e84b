// A core's software TLB for the data of its short forms: per virtual page
// the host bytes for reads, and those for reads and writes (every operand
// that is written is read first), taken from the page table on a miss. Only
// pages of plain memory (cpu_memory, t_memory, rom_memory) that grant the
// state the right over their whole extent get an entry; io pages, the
// page-table view, unmapped, refused and partly served pages never do, so
// their accesses always take the command-table entry with the accessors'
// checks, side effects and log lines. An access must also be aligned to its
// size, so that it never crosses the end of its page.
//
// The entries stand for one key, as the code window's (map generation * 2 +
// supervisor flag): a window refilled under another key empties the TLB, and
// so does a miss that finds the key moved. A short form runs only after its
// read-ahead found the window's key current, so it finds the TLB current too.
#pragma once

#include <cstdint>

struct cpu68_TlbEntry {
  uint64_t Page = ~uint64_t{0};  // virtual page number; all ones: empty
  uintptr_t Bias = 0;            // host address of the page minus its virtual address
};

struct cpu68_DataTlb {
  static constexpr int kEntries = 256;  // direct-mapped by page number

  cpu68_TlbEntry Read[kEntries];
  cpu68_TlbEntry Modify[kEntries];  // pages that grant reading and writing
  uint64_t Bits = 8;                // the page size the entries were taken at
  uint64_t Key = ~uint64_t{0};
};

// Whether the table holds the page of an access of Bytes bytes and the
// access is aligned; then host is its host bytes.
template <int Bytes>
[[gnu::always_inline]] inline bool cpu68_TlbLookup(const cpu68_TlbEntry* entries, uint64_t bits, uint64_t address,
                                                  uint8_t*& host) {
  const uint64_t page = address >> bits;
  const cpu68_TlbEntry& e = entries[page % cpu68_DataTlb::kEntries];
  host = reinterpret_cast<uint8_t*>(e.Bias + address);
  return ((e.Page ^ page) | (address & (Bytes - 1))) == 0;
}

// Empties the TLB when its entries stand for another key, and takes this one.
void cpu68_TlbEmptyOnNewKey(cpu68_DataTlb& tlb, uint64_t key);

// A miss: enters the page of the address when it qualifies and gives the
// host byte of the address, else nullptr. Nothing is logged.
[[gnu::noinline]] uint8_t* cpu68_TlbEnter(cpu68_DataTlb& tlb, uint64_t address, bool supervisor, bool modify);
