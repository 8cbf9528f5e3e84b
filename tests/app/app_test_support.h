// Shared set-up of the application tests: the resources of this build (with
// the ROM images it assembled), a small console window, typed keys and what
// the console shows.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cpu68/machine.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "support/wait_for.h"
#include "tools/conversion.h"
#include "tools/host.h"
#include "tools/string_functions.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

// The resources beside the test programs: the repository's, and the ROM
// images built from their sources.
inline void UseBuiltResources() { host_SetResourcesFolder(host_ApplicationFolder() + "resources/"); }

// Window 0 as an 80 x 25 console with a 2 x 2 font, quick to draw.
inline void OpenSmallConsole() {
  t_InitWindow(0, 8, false, 160, 50, 0, 0, GreyFont(), true);
}

inline void TypeKey(int64_t value) {
  t_Event e;
  e.Kind = 1;
  e.Value = value;
  t_KeyQueue.Append(e);
}

inline void Type(const std::string& text) {
  for (unsigned char c : text) TypeKey(c);
}

inline bool ConsoleShows(const std::string& text) {
  return t_GetScreen(0, "\r").find(text) != std::string::npos;
}

// Whether the console showed the text within the generous bound of WaitFor.
inline bool WaitForConsole(const std::string& text) {
  return WaitFor([&] { return ConsoleShows(text); });
}

// Line n (from 1) of the console, without the empty and blank cells after it.
inline std::string ConsoleLine(int64_t n) {
  std::string line;
  for (int64_t c = 1; c <= 80; ++c) line.push_back(static_cast<char>(t_ScrnAsc(0, c, n)));
  return line.substr(0, line.find_last_not_of(std::string(" \0", 2)) + 1);
}

// Whether every typed key has been taken.
inline bool WaitForKeysTaken() {
  return WaitFor([] { return t_KeyQueue.Empty(); });
}

// A temporary folder for one test, removed with it.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/korvel-app-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path with name appended after a "/".
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A menu command as the menu bar posts it.
inline void ChooseMenuItem(const std::string& menu, const std::string& item) {
  t_MenuEvent e;
  e.Kind = 3;
  e.MenuTitle = menu;
  e.ItemTitle = item;
  t_MenuQueue.Append(e);
}

// For tests that start the main program thread, which does not end by itself:
// the end of the test program (its session) stops and joins it.
using ProgramThreadTest = testing::Test;

// A 68QV64 ROM image of hand-made bytes, KorROM68.obj in folder: the reset
// vector leads to LEA $20000,SP and then to $C03B, the place a run patches
// with the call of the program and STOP (unpatched, the STOP is there).
// Leaves the 68QV64 machine initialised without ROM.
inline void WriteRom68(const std::string& folder) {
  const int64_t start = 0xC030;
  std::vector<uint8_t> rom = {0x40, 0xDE, 0, 0, 0, 0, 0, 0x02, 0, 0, 0x1E,  // LEA $20000,SP
                              0x01, 0x02};                                  // STOP
  rom.resize(0x10000 - start, 0x00);
  const uint8_t reset[] = {0, 0, 0, 0, 0, 0, 0xC0, 0x30};
  for (int i = 0; i < 8; ++i) rom[0xFFF8 - start + i] = reset[i];
  cpu68_Init(false);
  for (size_t i = 0; i < rom.size(); ++i) mmu_SetByte(start + int64_t(i), rom[i], true);
  const Bytes text = cpu_BinHexText(B("KorROM68.obj"), start, int64_t(rom.size()), B("68QV64"), 6);
  WriteText(folder + "/KorROM68.obj", stringfrombytes(text));
}
