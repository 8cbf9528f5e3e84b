// The hex-text format of object files, ROM images, BASIC programs and saved
// memory: five header lines, an empty line, then 16 bytes per data line, all
// lines ending in CR.
#include <algorithm>
#include <string>

#include "memory/binary_files.h"
#include "memory/mmu_internal.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "tools/unicode_text.h"

namespace {

constexpr uint8_t kCR = 13;
constexpr char kDigits[] = "0123456789ABCDEF";

void append(Bytes& text, std::string_view s) { text.insert(text.end(), s.begin(), s.end()); }
void append(Bytes& text, const Bytes& b) { text.insert(text.end(), b.begin(), b.end()); }

// A CR would end the header line early and an LF would be read as part of the
// next one: a name never carries either into the file.
Bytes headerSafe(Bytes name) {
  std::replace_if(name.begin(), name.end(), [](uint8_t b) { return b == 13 || b == 10; }, uint8_t{'_'});
  return name;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Bytes cpu_BinHexText(const Bytes& name, int64_t start, int64_t length, const Bytes& cpuName, uint8_t cpu) {
  if (length > cpu_MaxHexTextLength) return {};
  const int64_t count = std::max<int64_t>(length, 0);
  const uint64_t first = static_cast<uint64_t>(start);
  Bytes text;
  text.reserve(80 + name.size() + cpuName.size() + static_cast<size_t>(count) * 3 +
               static_cast<size_t>(count / 16 + 1) * 10);
  append(text, "Filename: ");
  append(text, headerSafe(name));
  text.push_back(kCR);
  append(text, "Start   : ");
  append(text, hex8bytes(start));
  text.push_back(kCR);
  append(text, "End     : ");
  append(text, hex8bytes(static_cast<int64_t>(first + static_cast<uint64_t>(length) - 1)));
  text.push_back(kCR);
  append(text, "Length  : ");
  append(text, hex8bytes(length));
  text.push_back(kCR);
  append(text, "CPU     : ");
  append(text, cpuName);
  text.push_back(kCR);
  text.push_back(kCR);
  for (int64_t i = 0; i < count; ++i) {
    const int64_t address = static_cast<int64_t>(first + static_cast<uint64_t>(i));
    if (i % 16 == 0) {
      append(text, hex8bytes(address));
      append(text, ": ");
    }
    int64_t r = mmu_GetByte(address, true);
    // The 65xx side shows an unreadable byte as 00; the 68QV64 side shows the
    // failure code's own low byte (FF, FE).
    if (r < 0 && cpu <= 5) r = 0;
    text.push_back(static_cast<uint8_t>(kDigits[(r >> 4) & 15]));
    text.push_back(static_cast<uint8_t>(kDigits[r & 15]));
    text.push_back((i + 1) % 16 == 0 ? kCR : uint8_t{' '});
  }
  return text;
}

String cpu_SaveBinHex(const HostFile& file, int64_t start, int64_t length, const String& cpuName, uint8_t cpu) {
  const String name = hostdisplayname(lastpathcomponent(file.Path));
  if (name.empty()) return "";
  if (length < 1 || length > cpu_MaxHexTextLength) {
    printlog("cpu_SaveBinHex: '" + name + "' not written, length $" + stringfrombytes(hexbytes(length)) +
             " is not 1 to $" + stringfrombytes(hexbytes(cpu_MaxHexTextLength)) + ".");
    return "";
  }
  const uint64_t last = static_cast<uint64_t>(start) + static_cast<uint64_t>(length) - 1;
  printlog("cpu_SaveBinHex: '" + name + "' with " + stringfrombytes(hexbytes(length)) + " Bytes from " +
           stringfrombytes(hexbytes(start)) + " to " + stringfrombytes(hexbytes(static_cast<int64_t>(last))) + ".");
  const Bytes text = cpu_BinHexText(bytesfromstringescaped(name, true), start, length, bytesfromutf8(cpuName), cpu);
  // The name line holds the name as byte codes, the rest is ASCII and the
  // UTF-8 of the processor text: decode each part by its own rule.
  const auto nameEnd = std::find(text.begin(), text.end(), kCR);
  const String content = stringfrombytes(Bytes(text.begin(), nameEnd)) + stringfromutf8bytes(Bytes(nameEnd, text.end()));
  if (setstringtofile(file, content) != 0) return "";
  return name;
}

namespace mmu_detail {

cpu_LoadResult loadHexText(const String& name, const String& text, int64_t start) {
  std::vector<std::string_view> lines;
  for (size_t from = 0;;) {
    const size_t cr = text.find('\r', from);
    lines.push_back(std::string_view(text).substr(from, cr == String::npos ? String::npos : cr - from));
    if (cr == String::npos) break;
    from = cr + 1;
  }
  if (lines.size() < 6) {
    printlog("cpu_LoadBinary: File has invalid header.");
    return {"", -1, -1, ""};
  }
  auto afterKey = [](std::string_view line) { return mid(String(line), 11); };
  const int64_t fileStart = hexvaluestring(afterKey(lines[1]));
  const String cpuName = left(String(lines[4]), 9) == "CPU     :" ? afterKey(lines[4]) : String();
  const int64_t loadStart = start >= 0 ? start : fileStart;

  // Without a CPU line the empty line is line 5 and the data begin at line 6.
  size_t firstData = 5;
  if (!lines[4].empty()) {
    size_t empty = 5;
    while (empty < lines.size() && !lines[empty].empty()) ++empty;
    if (empty + 1 >= lines.size()) {
      printlog("cpu_LoadBinary: File has no binary data.");
      return {"", -1, -1, cpuName};
    }
    firstData = empty + 1;
  }

  uint64_t address = static_cast<uint64_t>(loadStart);
  RefusedBytes refused;
  for (size_t n = firstData; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view data = line.substr(colon + 1);
    // Characters as a reader sees them: only a lone ASCII character can be a
    // digit or a blank (a digit carrying a combining mark is neither).
    std::vector<size_t> bounds;
    if (!isasciitext(data)) bounds = graphemebounds(data);
    const size_t characters = bounds.empty() ? data.size() : bounds.size() - 1;
    int pending = -1;
    for (size_t k = 0; k < characters; ++k) {
      const bool single = bounds.empty() || bounds[k + 1] - bounds[k] == 1;
      const char c = data[bounds.empty() ? k : bounds[k]];
      if (single && c == ' ') continue;
      const int digit = single ? hexDigitValue(c) : -1;
      if (digit < 0) {
        refused.report();
        printlog("cpu_LoadBinary: File has invalid binary data.");
        return {"", loadStart, -1, cpuName};
      }
      if (pending < 0) {
        pending = digit * 16;  // a digit left pending at the end of the line is dropped
      } else {
        refused.store(address++, static_cast<uint8_t>(pending + digit));
        pending = -1;
      }
    }
  }
  refused.report();
  const int64_t end = static_cast<int64_t>(address - 1);
  printlog("cpu_LoadBinary: Start = $" + stringfrombytes(hexbytes(loadStart)) + " (File-Default = $" +
           stringfrombytes(hexbytes(fileStart)) + "), End = $" + stringfrombytes(hexbytes(end)));
  return {name, loadStart, end, cpuName};
}

}  // namespace mmu_detail
