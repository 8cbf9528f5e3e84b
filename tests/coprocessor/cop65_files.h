// The coprocessor machine with a fresh temporary folder as the file-system
// root (the file-system tests' fixture), and strings in emulated memory.
#pragma once

#include "coprocessor/cop65_machine.h"
#include "filesystem/fs_fixture.h"

namespace cop65 {

class Cop65FileTest : public fstest::FileSystemTest {
 protected:
  void SetUp() override {
    OpenMachine();  // the machine set-up chooses a root folder; the temporary one replaces it
    FileSystemTest::SetUp();
  }

  void WriteText(const String& path, const std::string& text) const { WriteFile(path, B(text)); }
  std::string ReadText(const String& path) const {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
  }
  static bool Exists(const String& path) { return std::filesystem::exists(path); }

  // A length-prefixed string in emulated memory.
  static void PutString(int64_t address, const std::string& text) { PutBytes(address, B(text)); }
  static std::string GetString(int64_t address) { return PeekText(address + 1, Peek(address)); }
  // A 32-bit value of the parameter block.
  static void SetDirectLong(uint8_t offset, uint32_t value) {
    SetDirect(offset, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
  }
};

}  // namespace cop65
