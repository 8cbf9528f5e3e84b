// Emulated memory: the page table, the memories it maps and the accessors
// through which every emulated access goes.
//
// All accessors take a virtual address and the supervisor flag and return the
// value read (or 0 for a store), -1 for an address outside the virtual range,
// an unmapped page, a memory type the accessor does not serve or an offset
// beyond the memory, and -2 for a missing access right. Only the page of the
// first byte is translated; its rights and limit hold for the whole access,
// and every check comes before the first store.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

// ---- Page size ---------------------------------------------------------------
// Changed only by mmu_Init; the accessors read mmu_PageBits once per access and
// derive the mask, the virtual top and the page index from that one value.
extern std::atomic<int64_t> mmu_PageBits;    // 8 .. 32, 8 at start
extern std::atomic<int64_t> mmu_OffsetMask;  // 2^mmu_PageBits - 1
extern std::atomic<int64_t> mmu_topV;        // (0x1000000 << mmu_PageBits) - 1

inline constexpr int64_t mmu_VirtualPages = 0x1000000;
inline constexpr int64_t mmu_PageTableSize = 0x4000000;

// ---- Page table ----------------------------------------------------------------
// Element p is the entry of virtual page p (only 0 .. 0xFFFFFF are reachable by
// address). Cores read it while core 0 rewrites it: access the entries through
// std::atomic_ref with relaxed order (mmu_LoadEntry / mmu_StoreEntry). The
// table is reserved at start-up (zero pages cost nothing until touched) and
// never moves.
extern uint32_t* const mmu_PageTable;

// Entry: bits 0-2 memory type, bit 3 reserved (0), bits 4-7 rights, bits 8-31
// physical page number.
inline constexpr uint32_t mmu_TypeMask = 0x07;
inline constexpr uint32_t mmu_UserWrite = 0x10;
inline constexpr uint32_t mmu_UserRead = 0x20;
inline constexpr uint32_t mmu_SupervisorWrite = 0x40;
inline constexpr uint32_t mmu_SupervisorRead = 0x80;

inline constexpr uint32_t mmu_TypeUnmapped = 0;
inline constexpr uint32_t mmu_TypeCPU = 1;        // cpu_memory
inline constexpr uint32_t mmu_TypeTerminal = 2;   // t_memory
inline constexpr uint32_t mmu_TypeROM = 3;        // rom_memory
inline constexpr uint32_t mmu_TypePageTable = 4;  // read-only byte view of mmu_PageTable
inline constexpr uint32_t mmu_TypeIo = 5;         // the eight io slots

// Low bytes of the entries the system builds (the physical page number goes above).
inline constexpr uint32_t mmu_EntryCPU = 0xF1;
inline constexpr uint32_t mmu_EntryTerminal = 0xF2;
inline constexpr uint32_t mmu_EntryROM = 0xF3;
inline constexpr uint32_t mmu_EntryPageTable = 0xC4;  // supervisor read and write only
inline constexpr uint32_t mmu_EntryIo = 0xC5;         // supervisor read and write only

// Highest offset that each memory type serves (by type number).
inline constexpr uint64_t mmu_MemoryLast[8] = {0, 0x3FFFFFF, 0xFFFFFF, 0xFFFFFF,
                                               0x3FFFF,  0x7FFFF, 0, 0};

// Counts the changes of the page table and the page size: a processor may
// keep a translation (the page it fetches from) while this stays the same.
// Read it (acquire) before the entries the translation comes from.
extern std::atomic<uint64_t> mmu_MapGeneration;

namespace mmu_detail {
// One past the highest entry set since a 65xx mapping last cleared those
// above its own: the entries that clearing must visit, so that it need not
// walk (and take pages for) the whole table.
extern std::atomic<int64_t> mappedEnd;
inline void noteMapped(int64_t end) {
  int64_t seen = mappedEnd.load(std::memory_order_relaxed);
  while (seen < end && !mappedEnd.compare_exchange_weak(seen, end, std::memory_order_relaxed)) {
  }
}
}  // namespace mmu_detail

inline uint32_t mmu_LoadEntry(int64_t page) {
  return std::atomic_ref<uint32_t>(mmu_PageTable[page]).load(std::memory_order_relaxed);
}
inline void mmu_StoreEntry(int64_t page, uint32_t entry) {
  mmu_detail::noteMapped(page + 1);
  std::atomic_ref<uint32_t>(mmu_PageTable[page]).store(entry, std::memory_order_relaxed);
  mmu_MapGeneration.fetch_add(1, std::memory_order_release);
}

// ---- Memories ------------------------------------------------------------------
// Main memory of the 68QV64 machine and the memory of ROM windows, reserved
// at start-up and never moved. Each is created (every byte 0xFF) on first use:
// by mmu_Init or mmu_AllocateHardware when they map it, by the first access
// through a page that maps it, or by mmu_Memory. Code that indexes them
// directly calls mmu_Memory first.
inline constexpr int64_t cpu_memorySize = 0x4000000;
inline constexpr int64_t rom_memorySize = 0x1000000;
extern uint8_t* const cpu_memory;
extern uint8_t* const rom_memory;

// The host memory of type 1, 2 or 3, created if it was not yet; nullptr for
// any other type.
uint8_t* mmu_Memory(uint32_t type);

// ---- Machine mapping -------------------------------------------------------------
// Sets the page size (8 to 32 bits) and maps one machine: cpu 0 to 5 (the 65xx
// types) map the first 16 MiB onto t_memory, cpu 6 (68QV64) the first 64 MiB
// onto cpu_memory; the entries above keep what was there. False for a bad
// page size or processor type.
bool mmu_Init(uint8_t cpu, int64_t pageBits);
// Unmaps every page from firstPage on: the 65xx machine set-up, so that
// nothing a 68QV64 mapped above the 65xx memory stays reachable.
void mmu_UnmapFrom(int64_t firstPage);

// Sets every byte of cpu_memory to 0. keepOn, when given, is asked after each
// mmu_ClearChunk bytes whether to go on: a run's set-up gives up the clear
// (false returned, the memory partly cleared) once the end of the process
// has begun, so that the end never waits for tens of megabytes of stores.
inline constexpr int64_t mmu_ClearChunk = 0x100000;
bool mmu_ClearMemory(bool (*keepOn)() = nullptr);
// The same for the size bytes at memory (a multiple of eight).
bool mmu_ClearBytes(uint8_t* memory, int64_t size, bool (*keepOn)() = nullptr);

// ---- Accessors -------------------------------------------------------------------
inline int64_t mmu_GetByte(int64_t address, bool supervisor);
inline int64_t mmu_SetByte(int64_t address, int64_t value, bool supervisor);
inline int64_t mmu_GetWord(int64_t address, bool supervisor);                 // big-endian
inline int64_t mmu_GetLong(int64_t address, bool supervisor);                 // big-endian
inline std::pair<int64_t, int64_t> mmu_GetExtended(int64_t address, bool supervisor);
inline int64_t mmu_SetWord(int64_t address, int64_t value, bool supervisor);  // big-endian
inline int64_t mmu_SetLong(int64_t address, int64_t value, bool supervisor);  // big-endian
inline int64_t mmu_SetExtended(int64_t address, int64_t value, bool supervisor);
inline int64_t mmu_GetWordLittleEndin(int64_t address, bool supervisor);
inline int64_t mmu_GetLongLittleEndian(int64_t address, bool supervisor);
inline int64_t mmu_SetLongLittleEndian(int64_t address, int64_t value, bool supervisor);
// Whether mmu_SetByte would store at the address, asked without storing or
// logging: for a caller that must write all of several bytes or none.
inline bool mmu_CanSetByte(int64_t address, bool supervisor);

// ---- Fast path for processors ----------------------------------------------------
// The host byte behind a virtual address when its page maps plain memory
// (cpu_memory, t_memory or rom_memory) and grants the right; nullptr for
// everything else (out of range, unmapped, no right, beyond the memory, io and
// page-table pages). Nothing is logged: on nullptr, call the accessor for the
// full result. Read and write the byte with mmu_HostLoad and mmu_HostStore.
inline uint8_t* mmu_HostReadPointer(int64_t address, bool supervisor);
inline uint8_t* mmu_HostWritePointer(int64_t address, bool supervisor);

// Supervisor byte access to plain memory only: mmu_FastGetByte gives the byte
// 0 to 255, or -1 for "not handled here, call mmu_GetByte"; mmu_FastSetByte
// stores and gives true, or false for "call mmu_SetByte". Io, the page-table
// view and every failure are never handled here, so the full accessors keep
// their side effects and log lines.
inline int mmu_FastGetByte(int64_t address);
inline bool mmu_FastSetByte(int64_t address, uint8_t value);

// Relaxed atomic byte accesses, as std::atomic_ref<uint8_t> makes them (a
// plain move on x86-64), written with the builtin it wraps so that they inline
// even in the largest function, such as a processor's run loop.
[[gnu::always_inline]] inline uint8_t mmu_HostLoad(const uint8_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
[[gnu::always_inline]] inline void mmu_HostStore(uint8_t* p, uint8_t value) {
  __atomic_store_n(p, value, __ATOMIC_RELAXED);
}

// ---- Hardware windows and io slots -------------------------------------------------
// Start of the last successful window of each kind, indexed by the kind (2 to
// 5: t_memory, rom_memory, page-table view, io slots); -1 while none was made.
// Elements 0 and 1 are unused and stay -1.
extern std::atomic<int64_t> mmu_HardwareStart[6];

// Maps size bytes (whole pages only) of the memory of kind index at the page
// that holds start. False for an index outside 2 to 5 or a start below 0x10000.
bool mmu_AllocateHardware(int64_t index, int64_t size, int64_t start);

// An io handler takes its register from mmu_IoRegister and leaves a read's
// value in (or takes a write's byte from) mmu_IoData. Both are shared by all
// slots and are touched only while an io access runs, under the io lock, so
// one access never interleaves with another.
using mmu_IoHandler = void (*)();
extern std::atomic<mmu_IoHandler> mmu_IoReadSlots[8];
extern std::atomic<mmu_IoHandler> mmu_IoWriteSlots[8];
extern int64_t mmu_IoRegister;
extern int64_t mmu_IoData;

void mmu_IoDefaultHandler();               // a random value 0 to 255
void mmu_IoSlot0Get();                     // the keyboard
void mmu_IoSlotGet(std::string_view slotName);
void mmu_IoSlotSet(std::string_view slotName);

// ---- Inline definitions ---------------------------------------------------------------
namespace mmu_detail {

// Memory types that each accessor family serves, as bit sets over the type.
inline constexpr uint32_t kServedByGetByte = 0b111110;  // 1 to 5
inline constexpr uint32_t kServedBySetByte = 0b101110;  // 1, 2, 3, 5
inline constexpr uint32_t kServedPlain = 0b001110;      // 1 to 3

// Status of a translation that found no plain host byte.
inline constexpr int64_t kOutOfRange = -3;  // outside the virtual range: the accessor logs
inline constexpr int64_t kSpecial = 1;      // page-table view or io page: out of line

// Host base of memory types 1 to 3 once created (nullptr before).
extern std::atomic<uint8_t*> memoryBase[4];

struct Where {
  uint8_t* host;   // the first byte, when the access goes to plain memory
  int64_t status;  // otherwise -1, -2, kOutOfRange or kSpecial
  uint64_t offset; // the physical offset (for kSpecial)
  uint32_t type;   // the memory type (for kSpecial)
};

[[gnu::noinline]] uint8_t* createdBase(uint32_t type);

// One access of n bytes: one read of the page size, one table load, a type and
// a rights test by bit operations, the limit of the type, the base pointer.
template <unsigned N, bool Write, uint32_t Served>
[[gnu::always_inline]] inline Where locate(int64_t address, bool supervisor) {
  const uint64_t bits = static_cast<uint64_t>(mmu_PageBits.load(std::memory_order_relaxed));
  const uint64_t a = static_cast<uint64_t>(address);
  // Below (2^24 << bits) the page index a >> bits stays below 2^24, inside the table.
  if (a >> (bits + 24)) [[unlikely]]
    return {nullptr, kOutOfRange, 0, 0};
  const uint32_t entry = mmu_LoadEntry(static_cast<int64_t>(a >> bits));
  const uint32_t type = entry & mmu_TypeMask;
  if (!((Served >> type) & 1)) return {nullptr, -1, 0, 0};
  const uint32_t right = (Write ? mmu_UserWrite : mmu_UserRead) << (supervisor ? 2 : 0);
  if (!(entry & right)) return {nullptr, -2, 0, 0};
  const uint64_t offset = (a & ((uint64_t{1} << bits) - 1)) | (uint64_t{entry >> 8} << bits);
  if (offset + (N - 1) > mmu_MemoryLast[type]) return {nullptr, -1, 0, 0};
  if (type > mmu_TypeROM) [[unlikely]]
    return {nullptr, kSpecial, offset, type};
  uint8_t* base = memoryBase[type].load(std::memory_order_acquire);
  if (!base) [[unlikely]]
    base = createdBase(type);
  return {base + offset, 0, 0, 0};
}

// The rare endings of an access: the range log line, the page-table view, io.
// (Scalars rather than a Where, so that the fast path keeps them in registers.)
[[gnu::noinline]] int64_t failed(std::string_view name, int64_t address, int64_t status);
[[gnu::noinline]] int64_t getByteSpecial(std::string_view name, int64_t address, int64_t status,
                                         uint64_t offset, uint32_t type);
[[gnu::noinline]] int64_t setByteSpecial(std::string_view name, int64_t address, int64_t status,
                                         uint64_t offset, uint8_t value);

// Multi-byte values: one atomic load or store when the host bytes are aligned
// (the usual case), byte by byte otherwise; multi-byte accesses are not atomic
// as a whole, only free of data races.
template <unsigned N>
using Word = std::conditional_t<N == 2, uint16_t, std::conditional_t<N == 4, uint32_t, uint64_t>>;

template <class W>
inline W byteSwapped(W w) {
  if constexpr (sizeof(W) == 2)
    return __builtin_bswap16(w);
  else if constexpr (sizeof(W) == 4)
    return __builtin_bswap32(w);
  else
    return __builtin_bswap64(w);
}

template <unsigned N>
inline bool aligned(const uint8_t* p) {
  return (reinterpret_cast<uintptr_t>(p) & (N - 1)) == 0;
}

template <unsigned N, bool BigEndian>
inline uint64_t load(const uint8_t* p) {
  if (aligned<N>(p)) [[likely]] {
    const Word<N> w =
        std::atomic_ref<Word<N>>(*reinterpret_cast<Word<N>*>(const_cast<uint8_t*>(p))).load(std::memory_order_relaxed);
    return BigEndian ? byteSwapped(w) : w;
  }
  uint64_t v = 0;
  for (unsigned i = 0; i < N; ++i) v |= uint64_t{mmu_HostLoad(p + i)} << (8 * (BigEndian ? N - 1 - i : i));
  return v;
}

template <unsigned N, bool BigEndian>
inline void store(uint8_t* p, uint64_t v) {
  if (aligned<N>(p)) [[likely]] {
    const auto w = static_cast<Word<N>>(v);
    std::atomic_ref<Word<N>>(*reinterpret_cast<Word<N>*>(p))
        .store(BigEndian ? byteSwapped(w) : w, std::memory_order_relaxed);
    return;
  }
  for (unsigned i = 0; i < N; ++i) mmu_HostStore(p + i, static_cast<uint8_t>(v >> (8 * (BigEndian ? N - 1 - i : i))));
}

template <unsigned N, bool BigEndian>
[[gnu::always_inline]] inline int64_t get(std::string_view name, int64_t address, bool supervisor) {
  const Where w = locate<N, false, kServedPlain>(address, supervisor);
  if (w.host) [[likely]]
    return static_cast<int64_t>(load<N, BigEndian>(w.host));
  return failed(name, address, w.status);
}

template <unsigned N, bool BigEndian>
[[gnu::always_inline]] inline int64_t set(std::string_view name, int64_t address, int64_t value,
                                          bool supervisor) {
  const Where w = locate<N, true, kServedPlain>(address, supervisor);
  if (w.host) [[likely]] {
    store<N, BigEndian>(w.host, static_cast<uint64_t>(value));
    return 0;
  }
  return failed(name, address, w.status);
}

}  // namespace mmu_detail

[[gnu::always_inline]] inline int64_t mmu_GetByte(int64_t address, bool supervisor) {
  const auto w = mmu_detail::locate<1, false, mmu_detail::kServedByGetByte>(address, supervisor);
  if (w.host) [[likely]]
    return mmu_HostLoad(w.host);
  return mmu_detail::getByteSpecial("mmu_GetByte", address, w.status, w.offset, w.type);
}

[[gnu::always_inline]] inline int64_t mmu_SetByte(int64_t address, int64_t value, bool supervisor) {
  const auto w = mmu_detail::locate<1, true, mmu_detail::kServedBySetByte>(address, supervisor);
  if (w.host) [[likely]] {
    mmu_HostStore(w.host, static_cast<uint8_t>(value));
    return 0;
  }
  return mmu_detail::setByteSpecial("mmu_SetByte", address, w.status, w.offset,
                                    static_cast<uint8_t>(value));
}

inline bool mmu_CanSetByte(int64_t address, bool supervisor) {
  const auto w = mmu_detail::locate<1, true, mmu_detail::kServedBySetByte>(address, supervisor);
  return w.host != nullptr || w.status == mmu_detail::kSpecial;
}

[[gnu::always_inline]] inline int64_t mmu_GetWord(int64_t address, bool supervisor) {
  return mmu_detail::get<2, true>("mmu_GetWord", address, supervisor);
}
[[gnu::always_inline]] inline int64_t mmu_GetLong(int64_t address, bool supervisor) {
  return mmu_detail::get<4, true>("mmu_GetLong", address, supervisor);
}
[[gnu::always_inline]] inline std::pair<int64_t, int64_t> mmu_GetExtended(int64_t address, bool supervisor) {
  const auto w = mmu_detail::locate<8, false, mmu_detail::kServedPlain>(address, supervisor);
  if (w.host) [[likely]]
    return {static_cast<int64_t>(mmu_detail::load<8, true>(w.host)), 0};
  const int64_t status = mmu_detail::failed("mmu_GetExtended", address, w.status);
  return {status, status};
}
[[gnu::always_inline]] inline int64_t mmu_SetWord(int64_t address, int64_t value, bool supervisor) {
  return mmu_detail::set<2, true>("mmu_SetWord", address, value, supervisor);
}
[[gnu::always_inline]] inline int64_t mmu_SetLong(int64_t address, int64_t value, bool supervisor) {
  return mmu_detail::set<4, true>("mmu_SetLong", address, value, supervisor);
}
[[gnu::always_inline]] inline int64_t mmu_SetExtended(int64_t address, int64_t value, bool supervisor) {
  return mmu_detail::set<8, true>("mmu_SetExtended", address, value, supervisor);
}
[[gnu::always_inline]] inline int64_t mmu_GetWordLittleEndin(int64_t address, bool supervisor) {
  return mmu_detail::get<2, false>("mmu_GetWordLittleEndin", address, supervisor);
}
[[gnu::always_inline]] inline int64_t mmu_GetLongLittleEndian(int64_t address, bool supervisor) {
  return mmu_detail::get<4, false>("mmu_GetLongLittleEndian", address, supervisor);
}
[[gnu::always_inline]] inline int64_t mmu_SetLongLittleEndian(int64_t address, int64_t value, bool supervisor) {
  return mmu_detail::set<4, false>("mmu_SetLongLittleEndian", address, value, supervisor);
}

[[gnu::always_inline]] inline uint8_t* mmu_HostReadPointer(int64_t address, bool supervisor) {
  return mmu_detail::locate<1, false, mmu_detail::kServedPlain>(address, supervisor).host;
}
[[gnu::always_inline]] inline uint8_t* mmu_HostWritePointer(int64_t address, bool supervisor) {
  return mmu_detail::locate<1, true, mmu_detail::kServedPlain>(address, supervisor).host;
}

[[gnu::always_inline]] inline int mmu_FastGetByte(int64_t address) {
  const uint8_t* p = mmu_HostReadPointer(address, true);
  return p ? mmu_HostLoad(p) : -1;
}
[[gnu::always_inline]] inline bool mmu_FastSetByte(int64_t address, uint8_t value) {
  uint8_t* p = mmu_HostWritePointer(address, true);
  if (!p) return false;
  mmu_HostStore(p, value);
  return true;
}
