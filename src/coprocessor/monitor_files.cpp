#include "coprocessor/monitor_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "coprocessor/dialog_screen.h"
#include "coprocessor/monitor_state.h"
#include "filesystem/catalogue_dialogs.h"
#include "filesystem/root_folder.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/text_buffer.h"
#include "windows/window_table.h"

namespace {

// The dialogs: from line 2 of the window, 80 columns wide.
constexpr int64_t kTop = 2, kWidth = 80;


int64_t textHeight(uint8_t window) { return window < 8 ? static_cast<int64_t>(t_WindowTable[window].TextHeight) : 0; }

String openDialog() {
  return cpu_WithScreenSaved([](uint8_t window) {
    return f_CatDialog(window, FSPrefix, "BinHex- oder Binärdatei laden", "DIR,BIN,OBJ,ROM", kTop,
                       textHeight(window) - 4, kWidth, 0);
  });
}

String saveDialog(const String& title, int64_t linesLess) {
  return cpu_WithScreenSaved([&](uint8_t window) {
    return f_CatSaveDialog(window, FSPrefix, title, "Dateiname:", "", kTop, textHeight(window) - linesLess, kWidth, 0);
  });
}

// Whether text ends in the lower-case ASCII ending, in any case.
bool endsWith(const String& text, std::string_view ending) {
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char e, char c) { return e == (c >= 'A' && c <= 'Z' ? c + 32 : c); });
}

// The file name of a saved range ends in ".bin", or for hex text also in
// ".obj". Only the name after the folder counts: a name that is only ".bin"
// is no name, and nothing is saved.
String savedPath(const String& path, bool hexText) {
  const size_t slash = path.rfind('/');
  const String folder = slash == String::npos ? "" : path.substr(0, slash + 1);
  String name = path.substr(folder.size());
  if (endsWith(name, ".bin")) name.resize(name.size() - 4);
  if (name.empty()) return "";
  if (!(hexText && endsWith(name, ".obj"))) name += ".bin";
  return folder + name;
}

// W and Ctrl-W of the 68QV64 monitor.
void writeRange(bool hexText, const String& cpuName, uint8_t cpu) {
  if (cpu_MonitorParam2 < 0) {
    cpu_MonitorResetValue();
    return;
  }
  if (hexText)
    printlog("cpu_Monitor_57: Write BinHex Start = " + std::to_string(cpu_MonitorParam2) +
             ", Ende = " + std::to_string(cpu_MonitorParam1));
  else
    printlog("cpu_Monitor_17: Binary Write Start = " + hexstring(cpu_MonitorParam2) +
             ", End = " + hexstring(cpu_MonitorParam1));
  const int64_t start = cpu_MonitorParam2;
  const int64_t end = cpu_MonitorParam1;
  cpu_Monitor_NextAdr = start;
  if (end < start) {
    cpu_MonitorAppend("\r*** End address must be greater than start address\a");
  } else {
    const String path = savedPath(hexText ? saveDialog("BinHex-Datei speichern", 5)
                                          : saveDialog("Binärdatei speichern", 4),
                                  hexText);
    if (path.empty()) {
      cpu_MonitorAppend("\rCancel");
    } else {
      // The savers bound the length themselves (the largest memory, or the
      // first 16 MiB for raw images); a range past them writes nothing.
      const int64_t length = end - start < cpu_MonitorMaxRange ? end - start + 1 : cpu_MonitorMaxRange + 1;
      cpu_MonitorReportWrite(start, end,
                             hexText ? cpu_MonitorSaveHex(path, start, length, cpuName, cpu)
                                     : cpu_MonitorSaveRaw(path, start, length, cpu),
                             8);
    }
  }
  cpu_MonitorParam2 = -1;
  cpu_MonitorResetValue();
}

}  // namespace

cpu_LoadResult cpu_MonitorLoad(const String& path, int64_t address, uint8_t cpu) {
  const std::optional<HostFile> file = FSConfinePath(path);
  if (!file) return {};
  return cpu_LoadBinary(*file, address < 0 ? -1 : address, cpu);
}

String cpu_MonitorSaveHex(const String& path, int64_t start, int64_t length, const String& cpuName, uint8_t cpu) {
  const std::optional<HostFile> file = FSConfinePath(path);
  return file && length <= cpu_MaxHexTextLength ? cpu_SaveBinHex(*file, start, length, cpuName, cpu) : "";
}

String cpu_MonitorSaveRaw(const String& path, int64_t start, int64_t length, uint8_t cpu) {
  const std::optional<HostFile> file = FSConfinePath(path);
  return file ? cpu_SaveBinary(*file, start, length, cpu) : "";
}

void cpu_MonitorReportRead(const cpu_LoadResult& loaded, int digits) {
  // After a failed load the next address stays: at -1 an empty line would
  // dump up to the top of memory.
  if (loaded.start >= 0) cpu_Monitor_NextAdr = loaded.start;
  cpu_MonitorAppend("\rRead " + cpu_MonitorHex(loaded.start, digits) + "." + cpu_MonitorHex(loaded.end, digits) + ": ");
  cpu_MonitorAppend(bytesfromstring(loaded.name));
}

void cpu_MonitorReportWrite(int64_t start, int64_t end, const String& name, int digits) {
  if (name.empty()) {
    cpu_MonitorAppend("\r*** File could not be written\a");
    return;
  }
  cpu_MonitorAppend("\rWrite " + cpu_MonitorHex(start, digits) + "." + cpu_MonitorHex(end, digits) + ": ");
  cpu_MonitorAppend(bytesfromstring(name));
}

void cpu_Monitor_52(uint8_t cpu) {
  const int64_t address = cpu_MonitorParam1;
  if (address >= 0) cpu_Monitor_NextAdr = address;
  const String path = openDialog();
  if (path.empty())
    cpu_TextBuffer = B("\rCancel.");
  else
    cpu_MonitorReportRead(cpu_MonitorLoad(path, address, cpu), 8);
  cpu_MonitorResetValue();
}

void cpu_Monitor_57(const String& cpuName, uint8_t cpu) { writeRange(true, cpuName, cpu); }
void cpu_Monitor_17(uint8_t cpu) { writeRange(false, "", cpu); }
