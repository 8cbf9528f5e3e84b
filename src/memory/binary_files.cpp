// Loading files into emulated memory (hex text or raw bytes) and saving raw
// memory images.
#include <string>

#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "memory/mmu_internal.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "tools/unicode_text.h"

namespace {

// The beginning of the text that holds at least its first `characters`
// characters (or the whole text): the tests below need only the head, and a
// whole image of saved memory can be hundreds of megabytes.
String textHead(const String& text, size_t characters) {
  for (size_t bytes = 4096;; bytes *= 2) {
    if (bytes >= text.size()) return text;
    String head = text.substr(0, bytes);
    // One more than needed: the cut may have split the last character.
    if (graphemebounds(head).size() > characters + 1) return head;
  }
}

// Hex text begins with the Filename key and has its Start key near the top
// (a long file name pushes it down, but not past character 511).
bool isHexText(const String& text) {
  constexpr int64_t kLastKeyStart = 511;
  const String head = textHead(text, kLastKeyStart + 9);
  if (left(head, 9) != "Filename:") return false;
  const int64_t start = findfrom(head, "Start   :", 1);
  return start >= 1 && start <= kLastKeyStart;
}

cpu_LoadResult loadRaw(const String& name, const HostFile& file, int64_t start) {
  const int64_t loadStart = start >= 0 ? start : 0x1000;
  const Bytes bytes = getbinaryfromfile(file);
  uint64_t address = static_cast<uint64_t>(loadStart);
  mmu_detail::RefusedBytes refused;
  for (uint8_t b : bytes) refused.store(address++, b);
  refused.report();
  const int64_t end = static_cast<int64_t>(address - 1);
  printlog("cpu_LoadBinary: Start = $" + stringfrombytes(hexbytes(loadStart)) + ", End = $" +
           stringfrombytes(hexbytes(end)));
  return {name, loadStart, end, ""};
}

}  // namespace

void mmu_detail::RefusedBytes::report() const {
  if (count_ > 0)
    printlog("cpu_LoadBinary: " + std::to_string(count_) + " bytes not stored (unmapped or protected pages, or beyond the virtual range).");
}

cpu_LoadResult cpu_LoadBinary(const HostFile& file, int64_t start, uint8_t cpu) {
  const String name = hostdisplayname(lastpathcomponent(file.Path));
  if (name.empty()) {
    printlog("cpu_LoadBinary: FileName is an empty string.");
    return {"", -1, -1, ""};
  }
  const String text = getstringfromfile(file);
  if (text.empty()) {
    printlog("cpu_LoadBinary: File is empty.");
    return {"", -1, -1, ""};
  }
  if (!isHexText(text)) return loadRaw(name, file, start);
  return mmu_detail::loadHexText(name, text, start);
}

String cpu_SaveBinary(const HostFile& file, int64_t start, int64_t length, uint8_t cpu) {
  const String name = hostdisplayname(lastpathcomponent(file.Path));
  if (name.empty()) return "";
  // Raw images cover only the first 16 MiB of virtual space.
  constexpr int64_t kLimit = 0x1000000;
  if (length <= 0 || start < 0 || start >= kLimit || length > kLimit - start) return "";
  const int64_t last = start + length - 1;
  printlog("cpu_SaveBinary: '" + name + "' with " + stringfrombytes(hexbytes(length)) + " Bytes from " +
           stringfrombytes(hexbytes(start)) + " to " + stringfrombytes(hexbytes(last)) + ".");
  Bytes bytes(static_cast<size_t>(length));
  for (int64_t i = 0; i < length; ++i) {
    const int64_t r = mmu_GetByte(start + i, true);
    bytes[static_cast<size_t>(i)] = r < 0 ? 0 : static_cast<uint8_t>(r);
  }
  if (setbinarytofile(file, bytes) != 0) return "";
  return name;
}
