// Loading files into emulated memory (hex text or raw bytes) and saving raw
// memory images.
#include <algorithm>
#include <string>

#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "memory/mmu_internal.h"
#include "memory/ranges.h"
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

// The file's bytes, a piece at a time.
HostContent filePieces(const HostFile& file, const String& prefix) {
  return [&file, prefix](const HostPiece& put) { return readfilepieces(file, put, prefix) == 0; };
}

cpu_LoadResult loadRaw(const String& name, const HostFile& file, int64_t start) {
  const int64_t loadStart = start >= 0 ? start : 0x1000;
  uint64_t count = 0;
  int64_t refused = 0;
  filePieces(file, "getbinaryfromfile: Error #")([&](std::string_view piece) {
    const auto n = static_cast<int64_t>(piece.size());
    refused += mmu_SetBytes(static_cast<int64_t>(static_cast<uint64_t>(loadStart) + count),
                            reinterpret_cast<const uint8_t*>(piece.data()), n, true);
    count += piece.size();
    return true;
  });
  mmu_detail::reportRefused(refused);
  const int64_t end = static_cast<int64_t>(static_cast<uint64_t>(loadStart) + count - 1);
  printlog("cpu_LoadBinary: Start = $" + stringfrombytes(hexbytes(loadStart)) + ", End = $" +
           stringfrombytes(hexbytes(end)));
  return {name, loadStart, end, ""};
}

// Hex text and raw images are ASCII as a rule: such a file is its own text
// (valid UTF-8) and is read a piece at a time, never held whole. Its head
// goes to head, enough for isHexText.
bool isAsciiFile(const HostFile& file, String& head, bool& empty) {
  constexpr size_t kHead = 8192;
  bool ascii = true;
  empty = true;
  const int err = readfilepieces(file, [&](std::string_view piece) {
    empty = false;
    if (head.size() < kHead) head.append(piece.substr(0, kHead - head.size()));
    ascii = isasciitext(piece);
    return ascii;
  }, "");
  return err == 0 && ascii;
}

}  // namespace

void mmu_detail::reportRefused(int64_t count) {
  if (count > 0)
    printlog("cpu_LoadBinary: " + std::to_string(count) +
             " bytes not stored (unmapped or protected pages, or beyond the virtual range).");
}

cpu_LoadResult cpu_LoadBinary(const HostFile& file, int64_t start, uint8_t cpu) {
  const String name = hostdisplayname(lastpathcomponent(file.Path));
  if (name.empty()) {
    printlog("cpu_LoadBinary: FileName is an empty string.");
    return {"", -1, -1, ""};
  }
  String head;
  bool empty = false;
  if (isAsciiFile(file, head, empty) && !empty) {
    if (!isHexText(head)) return loadRaw(name, file, start);
    return mmu_detail::loadHexText(name, filePieces(file, "getstringfromfile: Error #"), start);
  }
  // Anything else (also a file that cannot be read) is read whole as text,
  // UTF-8 or else Mac OS Roman.
  const String text = getstringfromfile(file);
  if (text.empty()) {
    printlog("cpu_LoadBinary: File is empty.");
    return {"", -1, -1, ""};
  }
  if (!isHexText(text)) return loadRaw(name, file, start);
  return mmu_detail::loadHexText(name, [&text](const HostPiece& put) { return put(text); }, start);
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
  constexpr int64_t kBlock = 4096;
  int16_t values[kBlock];
  for (int64_t done = 0; done < length; done += kBlock) {
    const int64_t n = std::min(kBlock, length - done);
    mmu_GetBytes(start + done, n, true, values);
    // A byte that cannot be read is written as 0.
    std::transform(values, values + n, bytes.begin() + done, [](int16_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v); });
  }
  if (setbinarytofile(file, bytes) != 0) return "";
  return name;
}
