#include "tools/reserved_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The pattern that a filled range maps again and again: a file in memory
// holding 0xFF bytes, written once per process.
constexpr size_t kPatternSize = size_t{1} << 20;

int writtenPattern() {
  const int fd = memfd_create("korvel-ff", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::array<uint8_t, 65536> ff;
  ff.fill(0xFF);
  for (size_t done = 0; done < kPatternSize; done += ff.size()) {
    if (pwrite(fd, ff.data(), ff.size(), static_cast<off_t>(done)) != static_cast<ssize_t>(ff.size())) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

int patternFile() {
  static const int fd = writtenPattern();
  return fd;
}

[[noreturn]] void lost(const char* what) {
  std::fprintf(stderr, "%s: Cannot reserve the memory\n", what);
  std::abort();
}

void* mapAnonymous(void* at, size_t size, int flags) {
  return mmap(at, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | flags, -1, 0);
}

}  // namespace

uint8_t* reservememory(size_t size, const char* what) {
  void* p = mapAnonymous(nullptr, size, 0);
  if (p == MAP_FAILED) lost(what);
  return static_cast<uint8_t*>(p);
}

uint8_t* reservetable(size_t size, const char* what) {
  uint8_t* p = reservememory(size, what);
  madvise(p, size, MADV_HUGEPAGE);  // only a hint: without huge pages the table works the same
  return p;
}

void fillreservedmemory(uint8_t* p, size_t size) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t mapped = (size + page - 1) / page * page;
  const int fd = patternFile();
  size_t done = 0;
  for (; fd >= 0 && done < mapped; done += kPatternSize) {
    const size_t n = std::min(kPatternSize, mapped - done);
    if (mmap(p + done, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED | MAP_NORESERVE, fd, 0) == MAP_FAILED) {
      // A failed replacement may have left a hole: plain pages go there.
      if (mapAnonymous(p + done, mapped - done, MAP_FIXED) == MAP_FAILED) lost("fillreservedmemory");
      break;
    }
  }
  // Without the pattern the bytes are written.
  if (done < size) std::memset(p + done, 0xFF, size - done);
}

uint8_t* mapbuffer(size_t size) {
  void* p = mapAnonymous(nullptr, size, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, size, MADV_HUGEPAGE);  // only a hint, as for a table
  return static_cast<uint8_t*>(p);
}

uint8_t* growbuffer(uint8_t* p, size_t size, size_t newSize) {
  void* q = mremap(p, size, newSize, MREMAP_MAYMOVE);
  if (q == MAP_FAILED) return nullptr;
  madvise(q, newSize, MADV_HUGEPAGE);
  return static_cast<uint8_t*>(q);
}

void unmapbuffer(uint8_t* p, size_t size) {
  if (p != nullptr) munmap(p, size);
}
