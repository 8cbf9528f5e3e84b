/*
 * Builds the monitor's memory map as text. Lines collects one prefixed line per region. addWindows
 * adds the video and text blocks of each initialized window inside the terminal window and returns
 * the offset just above them. cpu_MonitorMemoryMap adds the virtual top, the free terminal and
 * user memory and every hardware window that has a start, then sorts and joins the lines. The
 * window table is read only after t_WaitForInit.
 */
#include "coprocessor/monitor_memory_map.h"

#include <algorithm>
#include <string>
#include <vector>

#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "windows/terminal_memory.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

namespace {

std::string hex10(int64_t value) { return stringfrombytes(hex10bytes(value)); }

// Grouped thousands, at most two decimals.
std::string size(double value) { return formatnumber(' ', 1, -2, true, value); }

constexpr double kKiB = 1024, kMiB = 1 << 20, kGiB = 1 << 30;

// Lines are stored as UTF-8 bytes so that the sort compares bytes, and the joined text is decoded
// back from UTF-8.
class Lines {
 public:
  explicit Lines(const String& prefix) : prefix_(prefix) {}
  void Add(const std::string& line) { lines_.push_back(bytesfromutf8(prefix_ + line)); }
  void AddRange(int64_t first, int64_t last, const std::string& what) {
    Add(hex10(first) + "-" + hex10(last) + " = " + what);
  }
  // In byte order, which is address order when the prefix is the same.
  String Joined() {
    std::sort(lines_.begin(), lines_.end());
    Bytes text;
    for (const Bytes& line : lines_) {
      if (!text.empty()) text.push_back(13);
      text.insert(text.end(), line.begin(), line.end());
    }
    return stringfromutf8bytes(text);
  }

 private:
  String prefix_;
  std::vector<Bytes> lines_;
};

// The video blocks of the windows; the address above the highest of them.
int64_t addWindows(Lines& lines, int64_t terminal) {
  // above is an offset from terminal, not an address: a block ending at 0x1FFFF raises it to
  // 0x20000, and a block ending lower leaves it as it is.
  int64_t above = 0;
  for (uint8_t n = 0; n < 8; ++n) {
    const t_Window& w = t_WindowTable[n];
    if (!w.Initialized) continue;
    const std::string number = std::to_string(n);
    lines.AddRange(terminal + w.MemoryStart, terminal + w.MemoryEnd,
                   "Grafikfenster #" + number + ": " + std::to_string(w.Width) + " x " + std::to_string(w.Height) +
                       " Pixel x " + std::to_string(w.BitDepth) + " Bit (" +
                       size((w.MemoryEnd - w.MemoryStart + 1) / kKiB) + " K)");
    if (above < w.MemoryEnd) above = w.MemoryEnd + 1;
    if (w.TextMemoryStart >= 0) {
      lines.AddRange(terminal + w.TextMemoryStart, terminal + w.TextMemoryEnd,
                     "Textfenster   #" + number + ": " + std::to_string(w.TextWidth) + " x " +
                         std::to_string(w.TextHeight) + " Zeichen (" +
                         size((w.TextMemoryEnd - w.TextMemoryStart + 1) / kKiB) + " K)");
      if (above < w.TextMemoryEnd) above = w.TextMemoryEnd + 1;
    }
  }
  return above;
}

}  // namespace

String cpu_MonitorMemoryMap(const String& prefix) {
  t_WaitForInit();
  Lines lines(prefix);
  // A start of -1 means no terminal window: no window lines are added, above stays 0 and both
  // free-terminal lines are skipped.
  const int64_t terminal = mmu_HardwareStart[2].load(std::memory_order_relaxed);
  const int64_t above = terminal == -1 ? 0 : addWindows(lines, terminal);

  const int64_t top = mmu_topV.load(std::memory_order_relaxed);
  // A top above 0x3FFFFFFF is shown in G, otherwise in M: 0x3FFFFFF gives 64 M and 0xFFFFFFFF
  // gives 4 G.
  lines.Add(hex10(top) + "            = Oberste virtuelle Speicheradresse (" +
            (top > 0x3FFFFFFF ? size((static_cast<double>(top) + 1) / kGiB) + " G)"
                              : size((static_cast<double>(top) + 1) / kMiB) + " M)"));
  if (terminal >= 1) {
    // Only a gap that begins inside the 16 MiB terminal window is listed; with above at 0x20000 it
    // is (16777216 - 131072) / 1048576 = 15.875 M.
    if (above >= 1 && above <= 0xFFFFFE)
      lines.AddRange(terminal + above, terminal + 0xFFFFFF,
                     "Freier Terminal-Speicher (" + size((0x1000000 - above) / kMiB) + " M)");
    const int64_t free = t_param_topMemory.load(std::memory_order_relaxed);
    lines.AddRange(terminal, terminal + free, "Freier Terminal-Speicher (" + size((free + 1) / kMiB) + " M)");
  }
  lines.AddRange(0, cpu_memorySize - 1, "Freier cpu-Anwenderspeicher (" + size(cpu_memorySize / kMiB) + " M)");
  struct Window {
    int index;
    int64_t size;
    const char* name;
    const char* shown;
  };
  // Each entry names a slot of mmu_HardwareStart, its length and its size text; a slot whose start
  // is below 1 is left out.
  const Window windows[] = {
      {3, 0x1000000, "ROM Speicher", "16 M"},
      {4, 0x4000000, "MMU Speicher", "64 M"},
      {5, 0x80000, "I/O Speicher", "512 K"},
  };
  for (const Window& w : windows) {
    const int64_t start = mmu_HardwareStart[w.index].load(std::memory_order_relaxed);
    if (start >= 1) lines.AddRange(start, start + w.size - 1, std::string(w.name) + " (" + w.shown + ")");
  }
  return lines.Joined();
}
