// Shared set-up of the file-system tests: a 65xx memory map, a fresh
// temporary folder as the root folder, and helpers for host files and
// length-prefixed strings in emulated memory.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "filesystem/filesystem.h"
#include "memory/mmu.h"
#include "support/log_capture.h"
#include "tools/bytes.h"
#include "tools/host_folder.h"

namespace fstest {

// Places in emulated memory the tests use for strings.
inline constexpr int64_t kName = 0x1000;
inline constexpr int64_t kValue = 0x1200;
inline constexpr int64_t kResult = 0x1400;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mmu_Init(5, 8));
    char pattern[] = "/tmp/korvel-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    std::filesystem::create_directory(base_ + "/root");
    root_ = base_ + "/root/";
    FSSetRootFolder(root_);
    // Fresh state also when several tests share one process.
    cpu_FileTable.fill(cpu_File{});
    FSErrorNumber = 0;
    FSLogLevel = 1;
  }

  void TearDown() override {
    // Locked files and folders would stop the clean-up of an unprivileged run.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(base_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(base_, ec);
  }

  // The root folder (ending in "/") and a folder beside it, outside.
  const String& Root() const { return root_; }
  String Outside() const { return base_ + "/"; }

  void WriteFile(const String& path, const Bytes& bytes) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadFile(const String& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void MakeFolder(const String& path) const { std::filesystem::create_directories(path); }
  void Lock(const String& path) const { chmod(path.c_str(), 0444); }

  // A length-prefixed string in emulated memory; returns its address.
  static int64_t PutBytes(int64_t address, const Bytes& bytes) {
    mmu_SetByte(address, static_cast<int64_t>(bytes.size()), true);
    for (size_t i = 0; i < bytes.size(); ++i)
      mmu_SetByte(address + 1 + static_cast<int64_t>(i), bytes[i], true);
    return address;
  }
  static int64_t PutName(const String& name) { return PutBytes(kName, B(name)); }
  static int64_t PutValue(const String& value) { return PutBytes(kValue, B(value)); }

  static Bytes Memory(int64_t address, int64_t count) {
    Bytes bytes;
    for (int64_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(mmu_GetByte(address + i, true)));
    return bytes;
  }
  // The length-prefixed string at the address, as bytes.
  static Bytes PString(int64_t address) {
    return Memory(address + 1, mmu_GetByte(address, true));
  }

  // Opens a file of the root folder holding the bytes as the file number.
  FSResult OpenWith(const String& name, const Bytes& bytes, uint8_t number, uint8_t mode) {
    WriteFile(root_ + name, bytes);
    return FSOpen(number, mode, PutName(name));
  }

  static const Bytes& BufferOf(uint8_t number) { return cpu_FileTable[number & 15].Buffer.Elements; }
  static int64_t PositionOf(uint8_t number) { return cpu_FileTable[number & 15].Position; }

 private:
  String base_;
  String root_;
};

// Runs each test twice: resolving beneath folders with openat2, and with the
// walk that stands in for it on kernels without openat2.
class BothResolversTest : public FileSystemTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    hostuseopenat2(GetParam());
  }
  void TearDown() override {
    hostuseopenat2(true);
    FileSystemTest::TearDown();
  }
};

inline std::string ResolverName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Openat2" : "Walk";
}

}  // namespace fstest
