// The memory map report: where the windows' video blocks lie in the terminal
// memory, in German for the user.
#include "windows/memory_map.h"

#include <string>
#include <vector>

#include "tools/byte_search.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "windows/terminal_memory.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

namespace {

// 0xD12000 as 00D1.2000.
String t_MapAddress(Int address) {
  // hex8bytes gives eight digits; a dot is put between the fourth and fifth.
  Bytes digits = hex8bytes(address);
  return String(digits.begin(), digits.begin() + 4) + "." + String(digits.begin() + 4, digits.end());
}

// A byte count in KiB, with up to two decimals and grouped thousands.
String t_MapKiB(Int bytes) { return formatnumber(32, 1, -2, true, static_cast<double>(bytes) / 1024); }

}  // namespace

// Waits for start-up so the window table is filled in. Lines are kept as UTF-8 bytes so they can
// be sorted as byte strings and joined with CR. highest records one past the end of a block found
// above it.
String t_MemoryMap(const String& prefix) {
  t_WaitForInit();
  std::vector<Bytes> lines;
  auto add = [&](const String& line) { lines.push_back(bytesfromutf8(prefix + line)); };

  Int highest = 0;
  for (uint8_t n = 0; n < 8; ++n) {
    const t_Window& w = t_WindowTable[n];
    if (!w.Initialized) continue;
    const std::string number = std::to_string(n);
    if (highest < w.MemoryEnd) highest = w.MemoryEnd + 1;
    add(t_MapAddress(w.MemoryStart) + "-" + t_MapAddress(w.MemoryEnd) + " = Grafik Fenster #" + number +
        ": " + std::to_string(w.Width) + " x " + std::to_string(w.Height) + " Pixeln x " +
        std::to_string(w.BitDepth) + " Bit (" + t_MapKiB(w.MemoryEnd - w.MemoryStart + 1) + " K)");
    if (w.TextMemoryStart >= 0) {
      if (highest < w.TextMemoryEnd) highest = w.TextMemoryEnd + 1;
      add(t_MapAddress(w.TextMemoryStart) + "-" + t_MapAddress(w.TextMemoryEnd) + " = Text   Fenster #" +
          number + ": " + std::to_string(w.TextWidth) + " x " + std::to_string(w.TextHeight) +
          " Zeichen (" + t_MapKiB(w.TextMemoryEnd - w.TextMemoryStart + 1) + " K)");
    }
  }
  // 16384 * 1024 bytes is 16 MiB, so this line reports 16,384 K.
  add(t_MapAddress(0xFFFFFF) + "           = Oberste Speicheradresse (t_param_topMemory) (" +
      t_MapKiB(16384 * 1024) + " K)");
  // Listed only when a block was seen and lies below the top. The size is 0x1000000 - highest; for
  // example, highest 0xD12000 leaves 0x2EE000 bytes, which is 3,000 K.
  if (highest > 0 && highest < 0xFFFFFF)
    add(t_MapAddress(highest) + "-" + t_MapAddress(0xFFFFFF) + " = Freier Anwenderspeicher (" +
        t_MapKiB(0x1000000 - highest) + " K)");
  // The range runs from 0 to top inclusive, so it holds top + 1 bytes.
  Int top = t_param_topMemory.load();
  add("0000.0000-" + t_MapAddress(top) + " = Freier Anwenderspeicher (t_param_highmemory) (" +
      t_MapKiB(top + 1) + " K)");

  // Every line starts with the same prefix and then a fixed-width address, so sorting the bytes
  // orders the lines by their first address.
  sortbytestrings(0, static_cast<int64_t>(lines.size()) - 1, lines);
  return stringfromutf8bytes(bytesarraymap(lines, 13));
}
