// Whole ranges of emulated memory, one translation per page.
#include "memory/ranges.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "memory/mmu.h"
#include "memory/mmu_internal.h"

namespace {

using namespace mmu_detail;

// The bytes from an address on that one translation covers: up to the end
// of its page, or of its memory when that comes first.
struct Run {
  uint8_t* host;   // plain memory: the first byte
  int64_t status;  // otherwise -1 or -2 for every byte, or kSpecial or kOutOfRange (each byte by the accessor)
  uint64_t count;  // 1 to the count asked for
};

// The steps of locate (mmu.h), in the same order, for a run instead of one byte.
template <bool Write, uint32_t Served>
Run runAt(uint64_t a, uint64_t want, bool supervisor) {
  const uint64_t bits = static_cast<uint64_t>(mmu_PageBits.load(std::memory_order_relaxed));
  // Every address from here up to the wrap to 0 lies beyond the range too.
  if (a >> (bits + 24)) [[unlikely]]
    return {nullptr, kOutOfRange, std::min(want, 0 - a)};
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  uint64_t n = std::min(want, mask + 1 - (a & mask));
  const uint32_t entry = mmu_LoadEntry(static_cast<int64_t>(a >> bits));
  const uint32_t type = entry & mmu_TypeMask;
  if (!((Served >> type) & 1)) return {nullptr, -1, n};
  const uint32_t right = (Write ? mmu_UserWrite : mmu_UserRead) << (supervisor ? 2 : 0);
  if (!(entry & right)) return {nullptr, -2, n};
  const uint64_t offset = (a & mask) | (uint64_t{entry >> 8} << bits);
  const uint64_t last = mmu_MemoryLast[type];
  if (offset > last) return {nullptr, -1, n};
  n = std::min(n, last - offset + 1);
  if (type > mmu_TypeROM) return {nullptr, kSpecial, n};
  uint8_t* base = memoryBase[type].load(std::memory_order_acquire);
  if (!base) [[unlikely]]
    base = createdBase(type);
  return {base + offset, 0, n};
}

// Cores may read and write the same memory meanwhile: relaxed atomic
// accesses, eight bytes at a time where the host bytes are aligned.
bool aligned8(const uint8_t* p) { return (reinterpret_cast<uintptr_t>(p) & 7) == 0; }

uint64_t loadWord(const uint8_t* p) {
  return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(const_cast<uint8_t*>(p)))
      .load(std::memory_order_relaxed);
}
void storeWord(uint8_t* p, uint64_t w) {
  std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(p)).store(w, std::memory_order_relaxed);
}

void copyOut(const uint8_t* host, uint64_t n, int16_t* out) {
  uint64_t i = 0;
  for (; i < n && !aligned8(host + i); ++i) out[i] = mmu_HostLoad(host + i);
  for (; i + 8 <= n; i += 8) {
    const uint64_t w = loadWord(host + i);
    uint8_t bytes[8];
    std::memcpy(bytes, &w, 8);
    for (unsigned k = 0; k < 8; ++k) out[i + k] = bytes[k];
  }
  for (; i < n; ++i) out[i] = mmu_HostLoad(host + i);
}

// The bytes to store: a buffer, or one value repeated.
struct FromBuffer {
  const uint8_t* bytes;
  uint8_t at(uint64_t i) const { return bytes[i]; }
  uint64_t word(uint64_t i) const {
    uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    return w;
  }
};
struct Repeated {
  uint8_t value;
  uint8_t at(uint64_t) const { return value; }
  uint64_t word(uint64_t) const { return value * 0x0101010101010101ull; }
};

template <class Source>
void copyIn(uint8_t* host, uint64_t n, const Source& source, uint64_t from) {
  uint64_t i = 0;
  for (; i < n && !aligned8(host + i); ++i) mmu_HostStore(host + i, source.at(from + i));
  for (; i + 8 <= n; i += 8) storeWord(host + i, source.word(from + i));
  for (; i < n; ++i) mmu_HostStore(host + i, source.at(from + i));
}

// One byte of an io page by the accessor's own steps, without the range
// line: true when it was stored.
bool storeOne(uint64_t a, uint8_t value, bool supervisor) {
  const auto w = locate<1, true, kServedBySetByte>(static_cast<int64_t>(a), supervisor);
  if (w.host) {
    mmu_HostStore(w.host, value);
    return true;
  }
  if (w.status != kSpecial) return false;
  setByteSpecial("mmu_SetByte", static_cast<int64_t>(a), w.status, w.offset, value);
  return true;
}

template <class Source>
int64_t setRange(int64_t address, const Source& source, int64_t count, bool supervisor) {
  uint64_t a = static_cast<uint64_t>(address);
  const uint64_t total = count > 0 ? static_cast<uint64_t>(count) : 0;
  uint64_t refused = 0;
  for (uint64_t done = 0; done < total;) {
    const Run r = runAt<true, kServedBySetByte>(a, total - done, supervisor);
    if (r.host) {
      copyIn(r.host, r.count, source, done);
    } else if (r.status == kSpecial) [[unlikely]] {
      for (uint64_t k = 0; k < r.count; ++k) refused += !storeOne(a + k, source.at(done + k), supervisor);
    } else {
      refused += r.count;
    }
    a += r.count;
    done += r.count;
  }
  return static_cast<int64_t>(refused);
}

}  // namespace

void mmu_GetBytes(int64_t address, int64_t count, bool supervisor, int16_t* out) {
  uint64_t a = static_cast<uint64_t>(address);
  uint64_t left = count > 0 ? static_cast<uint64_t>(count) : 0;
  while (left > 0) {
    const Run r = runAt<false, kServedByGetByte>(a, left, supervisor);
    if (r.host) {
      copyOut(r.host, r.count, out);
    } else if (r.status == -1 || r.status == -2) {
      std::fill_n(out, r.count, static_cast<int16_t>(r.status));
    } else [[unlikely]] {
      for (uint64_t k = 0; k < r.count; ++k)
        out[k] = static_cast<int16_t>(mmu_GetByte(static_cast<int64_t>(a + k), supervisor));
    }
    out += r.count;
    a += r.count;
    left -= r.count;
  }
}

int64_t mmu_SetBytes(int64_t address, const uint8_t* bytes, int64_t count, bool supervisor) {
  return setRange(address, FromBuffer{bytes}, count, supervisor);
}

int64_t mmu_FillBytes(int64_t address, uint8_t value, int64_t count, bool supervisor) {
  return setRange(address, Repeated{value}, count, supervisor);
}
