// Hex-text and raw binary files: writing, loading, malformed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "memory/ranges.h"
#include "support/log_capture.h"
#include "windows/terminal_memory.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A 65xx mapping (t_memory at 0 to 0xFFFFFF, all rights) and a fresh folder.
class BinaryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mmu_Init(5, 8));
    dir_ = fs::temp_directory_path() / ("korvel_memory_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log.clear();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void poke(int64_t address, const std::vector<int>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(mmu_SetByte(address + i, bytes[i], true), 0);
  }
  static std::vector<int> peek(int64_t address, size_t count) {
    std::vector<int> bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<int>(mmu_GetByte(address + i, true)));
    return bytes;
  }
  static std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

  LogCapture log;

 private:
  fs::path dir_;
};

const std::string kHeader = "Filename: N\rStart   : 00001000\rEnd     : 00001002\rLength  : 00000003\rCPU     : 65x\r\r";

TEST_F(BinaryFiles, HexTextOfThreeBytes) {
  poke(0x1000, {0xA9, 0x00, 0x60});
  EXPECT_EQ(text(cpu_BinHexText(B("N"), 0x1000, 3, B("65x"), 5)), kHeader + "00001000: A9 00 60 ");
}

TEST_F(BinaryFiles, HexTextLinesHoldSixteenBytes) {
  for (int i = 0; i < 17; ++i) poke(0x2000 + i, {i});
  const std::string t16 = text(cpu_BinHexText(B("X"), 0x2000, 16, B("68QV64"), 6));
  EXPECT_EQ(t16.substr(t16.find("\r\r") + 2), "00002000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r");
  const std::string t17 = text(cpu_BinHexText(B("X"), 0x2000, 17, B("68QV64"), 6));
  EXPECT_EQ(t17.substr(t17.find("\r\r") + 2),
            "00002000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r00002010: 10 ");
  EXPECT_NE(t17.find("End     : 00002010\rLength  : 00000011\rCPU     : 68QV64\r"), std::string::npos);
}

TEST_F(BinaryFiles, HexTextShowsFailedReadsByProcessorFamily) {
  mmu_StoreEntry(0x20, (0x20u << 8) | 0x02);  // t_memory without rights: -2
  // 0x1FFF reads, 0x2000 is refused (-2), 0x1000000 is unmapped (-1).
  poke(0x1FFF, {0x11});
  const auto data = [&](int64_t start, uint8_t cpu) {
    const std::string t = text(cpu_BinHexText(B("N"), start, 2, B("x"), cpu));
    return t.substr(t.find("\r\r") + 12);
  };
  EXPECT_EQ(data(0x1FFF, 6), "11 FE ");
  EXPECT_EQ(data(0x1FFF, 5), "11 00 ");
  EXPECT_EQ(data(0xFFFFFF, 6), "FF FF ");
  EXPECT_EQ(data(0xFFFFFF, 0), "FF 00 ");
}

TEST_F(BinaryFiles, HexTextOfNoBytesIsTheHeaderAndOfTooManyNothing) {
  EXPECT_EQ(text(cpu_BinHexText(B("N"), 0x1000, 0, B("65x"), 5)),
            "Filename: N\rStart   : 00001000\rEnd     : 00000FFF\rLength  : 00000000\rCPU     : 65x\r\r");
  const std::string negative = text(cpu_BinHexText(B("N"), 0x1000, -2, B("65x"), 5));
  EXPECT_EQ(negative.substr(negative.size() - 2), "\r\r");
  // More than the largest memory would only be text for bytes that no memory holds.
  EXPECT_TRUE(cpu_BinHexText(B("N"), 0, cpu_MaxHexTextLength + 1, B("65x"), 5).empty());
  // The header-only text loads as a file without bytes.
  const std::string file = write("none.obj", text(cpu_BinHexText(B("none.obj"), 0x1000, 0, B("65x"), 5)));
  EXPECT_EQ(cpu_LoadBinary(file, -1, 5), (cpu_LoadResult{"none.obj", 0x1000, 0xFFF, "65x"}));
}

TEST_F(BinaryFiles, NamesNeverBreakTheHeader) {
  poke(0x1000, {1, 2, 3});
  const std::string t = text(cpu_BinHexText(B("a\rb\nc"), 0x1000, 3, B("65x"), 5));
  EXPECT_EQ(t.substr(0, 16), "Filename: a_b_c\r");
}

TEST_F(BinaryFiles, SavedHexTextLoadsBackForEveryLength) {
  for (int64_t length : {1, 3, 15, 16, 17, 32, 100}) {
    for (int64_t i = 0; i < length; ++i) poke(0x3000 + i, {static_cast<int>((i * 37 + 5) & 0xFF)});
    const std::vector<int> saved = peek(0x3000, length);
    const std::string name = "range" + std::to_string(length) + ".obj";
    ASSERT_EQ(cpu_SaveBinHex(path(name), 0x3000, length, "65x", 5), name);
    for (int64_t i = 0; i < length; ++i) poke(0x3000 + i, {0});
    const cpu_LoadResult r = cpu_LoadBinary(path(name), -1, 5);
    EXPECT_EQ(r, (cpu_LoadResult{name, 0x3000, 0x3000 + length - 1, "65x"})) << length;
    EXPECT_EQ(peek(0x3000, length), saved) << length;
    // Loaded elsewhere, the same bytes.
    EXPECT_EQ(cpu_LoadBinary(path(name), 0x9000, 6).end, 0x9000 + length - 1);
    EXPECT_EQ(peek(0x9000, length), saved) << length;
  }
}

TEST_F(BinaryFiles, SaveBinHexWritesTheFileAndLogsTheRange) {
  poke(0x1000, {0xA9, 0x00, 0x60});
  EXPECT_EQ(cpu_SaveBinHex(path("N"), 0x1000, 3, "65x", 5), "N");
  EXPECT_EQ(log.lines(), Lines{"cpu_SaveBinHex: 'N' with 3 Bytes from 1000 to 1002."});
  EXPECT_EQ(read(path("N")), kHeader + "00001000: A9 00 60 ");
}

TEST_F(BinaryFiles, SaveBinHexKeepsNonAsciiNamesAndProcessorTexts) {
  poke(0x1000, {0xA9, 0x00, 0x60});
  ASSERT_EQ(cpu_SaveBinHex(path("Prüfung€.obj"), 0x1000, 3, "6ö5", 5), "Prüfung€.obj");
  const std::string content = read(path("Prüfung€.obj"));
  EXPECT_EQ(content.substr(0, content.find('\r')), "Filename: Prüfung€.obj");
  EXPECT_NE(content.find("CPU     : 6ö5\r"), std::string::npos);
  EXPECT_EQ(cpu_LoadBinary(path("Prüfung€.obj"), -1, 5).cpuName, "6ö5");
}

TEST_F(BinaryFiles, SaveBinHexRefusesWhatItCannotWrite) {
  struct Row {
    std::string path;
    int64_t length;
  };
  const Row table[] = {
      {path("dir") + "/", 3},                // no file name
      {path("missing/x.obj"), 3},            // the write fails
      {path("zero.obj"), 0},                 // nothing to write
      {path("negative.obj"), -5},
      {path("huge.obj"), int64_t{1} << 40},  // would build a terabyte of text
  };
  for (const Row& row : table) {
    EXPECT_EQ(cpu_SaveBinHex(row.path, 0x1000, row.length, "65x", 5), "") << row.path;
    EXPECT_FALSE(fs::exists(row.path)) << row.path;
  }
}

TEST_F(BinaryFiles, LoadsTheExampleAtItsOwnStartOrAnother) {
  const std::string file = write("N", kHeader + "00001000: A9 00 60 ");
  EXPECT_EQ(cpu_LoadBinary(file, -1, 5), (cpu_LoadResult{"N", 0x1000, 0x1002, "65x"}));
  EXPECT_EQ(peek(0x1000, 3), (std::vector<int>{0xA9, 0x00, 0x60}));
  EXPECT_EQ(cpu_LoadBinary(file, 0x2000, 5), (cpu_LoadResult{"N", 0x2000, 0x2002, "65x"}));
  EXPECT_EQ(peek(0x2000, 3), (std::vector<int>{0xA9, 0x00, 0x60}));
  EXPECT_EQ(log.lines(), (Lines{"cpu_LoadBinary: Start = $1000 (File-Default = $1000), End = $1002",
                                "cpu_LoadBinary: Start = $2000 (File-Default = $1000), End = $2002"}));
}

// Data parts after the header of the example: what is stored from $1000, the
// end address returned and the last log line.
TEST_F(BinaryFiles, ReadsDataPartsCharacterByCharacter) {
  struct Row {
    std::string data;
    std::vector<int> stored;
    int64_t end;
    std::string lastLine;
  };
  const std::string ok = "cpu_LoadBinary: Start = $1000 (File-Default = $1000), End = $";
  const std::string invalid = "cpu_LoadBinary: File has invalid binary data.";
  const Row table[] = {
      {"00001000: A 9 0 0", {0xA9, 0x00}, 0x1001, ok + "1001"},
      {"00001000: A9 0", {0xA9}, 0x1000, ok + "1000"},
      {"00001000: A9 0 ", {0xA9}, 0x1000, ok + "1000"},
      {"00001000: A9 0G", {0xA9}, -1, invalid},
      {"00001000: A9\t00", {0xA9}, -1, invalid},
      {"00001000: a9 ff 0b", {0xA9, 0xFF, 0x0B}, 0x1002, ok + "1002"},
      {"00001000: A9\r0003FFFF: 01 02\rno colon here\rFFFFFFFF: 03", {0xA9, 0x01, 0x02, 0x03}, 0x1003, ok + "1003"},
      {"00001000: A\r9", {}, 0xFFF, ok + "FFF"},  // nothing carries over a line end
      {"00001000: A9 A\u0301 00", {0xA9}, -1, invalid},  // a digit with an accent is no digit
      {"00001000: A9 é", {0xA9}, -1, invalid},
      {"00001000: ", {}, 0xFFF, ok + "FFF"},
  };
  for (const Row& row : table) {
    poke(0x1000, {0x55, 0x55, 0x55, 0x55, 0x55});
    log.clear();
    const cpu_LoadResult r = cpu_LoadBinary(write("N", kHeader + row.data), -1, 5);
    EXPECT_EQ(r.end, row.end) << row.data;
    EXPECT_EQ(r.name, row.end == -1 ? "" : "N") << row.data;
    EXPECT_EQ(r.start, 0x1000) << row.data;
    EXPECT_EQ(r.cpuName, "65x") << row.data;
    std::vector<int> expected = row.stored;
    expected.resize(5, 0x55);
    EXPECT_EQ(peek(0x1000, 5), expected) << row.data;
    EXPECT_EQ(log.lines().back(), row.lastLine) << row.data;
  }
}

// Whole files whose header is not what the writer produces.
TEST_F(BinaryFiles, ReadsHeadersAsTheWriterAndTheReaderAgree) {
  struct Row {
    std::string content;
    cpu_LoadResult result;
    std::string lastLine;
  };
  const Row table[] = {
      // No CPU line: line 5 is the empty line, data from line 6.
      {"Filename: N\rStart   : 00004000\rEnd     : x\rLength  : x\r\r00004000: 42",
       {"N", 0x4000, 0x4000, ""},
       "cpu_LoadBinary: Start = $4000 (File-Default = $4000), End = $4000"},
      // Extra header lines before the empty line are passed over.
      {"Filename: N\rStart   : 4000\rEnd\rLength\rCPU     : 68QV64\rComment\r\r: 42 43",
       {"N", 0x4000, 0x4001, "68QV64"},
       "cpu_LoadBinary: Start = $4000 (File-Default = $4000), End = $4001"},
      // A fifth line that is no CPU line gives an empty processor text.
      {"Filename: N\rStart   : 4000\rEnd\rLength\rProcessor: 65x\r\r: 42",
       {"N", 0x4000, 0x4000, ""},
       "cpu_LoadBinary: Start = $4000 (File-Default = $4000), End = $4000"},
      // A start that is no hex number counts as 0.
      {"Filename: N\rStart   : zz\rEnd\rLength\rCPU     : 65x\r\r: 42",
       {"N", 0, 0, "65x"},
       "cpu_LoadBinary: Start = $0 (File-Default = $0), End = $0"},
      {"Filename: N\rStart   : 00004000\rEnd\rLength\rCPU     : 65x",
       {"", -1, -1, ""},
       "cpu_LoadBinary: File has invalid header."},
      {"Filename: N\rStart   : 00004000\rEnd\rLength\rCPU     : 65x\rno empty line",
       {"", -1, -1, "65x"},
       "cpu_LoadBinary: File has no binary data."},
      {"Filename: N\rStart   : 00004000\rEnd\rLength\rCPU     : 65x\rmore\r",
       {"", -1, -1, "65x"},
       "cpu_LoadBinary: File has no binary data."},
      // CR LF line ends: the separator line holds an LF and is not empty.
      {"Filename: N\r\nStart   : 00004000\r\nEnd     : 00004000\r\nLength  : 00000001\r\nCPU     : 65x\r\n\r\n"
       "00004000: 42 \r\n",
       {"", -1, -1, ""},
       "cpu_LoadBinary: File has no binary data."},
  };
  for (const Row& row : table) {
    log.clear();
    EXPECT_EQ(cpu_LoadBinary(write("N", row.content), -1, 5), row.result) << row.content;
    EXPECT_EQ(log.lines().back(), row.lastLine) << row.content;
  }
}

TEST_F(BinaryFiles, StartKeyPastCharacter511MakesTheFileRaw) {
  // "Filename: " and a name of 499 characters, CR: the Start key begins at character 511.
  for (size_t nameLength : {499u, 500u}) {
    const std::string content = "Filename: " + std::string(nameLength, 'n') +
                                "\rStart   : 00004000\rEnd\rLength\rCPU     : 65x\r\r00004000: 42";
    const cpu_LoadResult r = cpu_LoadBinary(write("N", content), -1, 5);
    if (nameLength == 499) {
      EXPECT_EQ(r, (cpu_LoadResult{"N", 0x4000, 0x4000, "65x"}));
    } else {
      EXPECT_EQ(r, (cpu_LoadResult{"N", 0x1000, 0x1000 + static_cast<int64_t>(content.size()) - 1, ""}));
      EXPECT_EQ(peek(0x1000, 9), (std::vector<int>{'F', 'i', 'l', 'e', 'n', 'a', 'm', 'e', ':'}));
    }
  }
  // Characters, not bytes, count: 499 letters of two bytes, or of a letter and
  // three combining accents (seven bytes), still leave it hex text, also in a
  // long file; one letter more makes it raw.
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "\r00000000: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10";
  for (const std::string letter : {"ä", "a\u0301\u0301\u0301"}) {
    for (int count : {499, 500}) {
      std::string name;
      for (int i = 0; i < count; ++i) name += letter;
      for (const std::string& data : {std::string("\r: 42"), lines}) {
        const std::string content = "Filename: " + name + "\rStart   : 00004000\rEnd\rLength\rCPU     : 65x\r" + data;
        EXPECT_EQ(cpu_LoadBinary(write("N", content), -1, 5).start, count == 499 ? 0x4000 : 0x1000)
            << letter << " " << count << " " << content.size();
      }
    }
  }
}

TEST_F(BinaryFiles, LoadsOtherFilesAsRawBytes) {
  struct Row {
    std::string content;
    int64_t start;
    cpu_LoadResult result;
    std::string line;
  };
  const Row table[] = {
      {"\x01\x02\x03", -1, {"N", 0x1000, 0x1002, ""}, "cpu_LoadBinary: Start = $1000, End = $1002"},
      {"\x01\x02\x03", 0x5000, {"N", 0x5000, 0x5002, ""}, "cpu_LoadBinary: Start = $5000, End = $5002"},
      {"filename: lower case", -1, {"N", 0x1000, 0x1013, ""}, "cpu_LoadBinary: Start = $1000, End = $1013"},
      {"Filename: no start key", -1, {"N", 0x1000, 0x1015, ""}, "cpu_LoadBinary: Start = $1000, End = $1015"},
      {std::string("\xFF\xFE\x00\x80", 4), 0x6000, {"N", 0x6000, 0x6003, ""}, "cpu_LoadBinary: Start = $6000, End = $6003"},
  };
  for (const Row& row : table) {
    log.clear();
    EXPECT_EQ(cpu_LoadBinary(write("N", row.content), row.start, 5), row.result) << row.content;
    EXPECT_EQ(log.lines().back(), row.line);  // (text that is not UTF-8 is logged by the reader first)
    std::vector<int> expected(row.content.begin(), row.content.end());
    for (int& b : expected) b &= 0xFF;
    EXPECT_EQ(peek(row.result.start, row.content.size()), expected);
  }
}

TEST_F(BinaryFiles, LoadFailsWithoutNameOrContent) {
  write("empty", "");
  struct Row {
    std::string path;
    std::string line;
  };
  const Row table[] = {
      {"", "cpu_LoadBinary: FileName is an empty string."},
      {path("folder") + "/", "cpu_LoadBinary: FileName is an empty string."},
      {path("empty"), "cpu_LoadBinary: File is empty."},
      {path("missing.obj"), "cpu_LoadBinary: File is empty."},
  };
  for (const Row& row : table) {
    log.clear();
    EXPECT_EQ(cpu_LoadBinary(row.path, 0x1000, 5), (cpu_LoadResult{"", -1, -1, ""})) << row.path;
    EXPECT_EQ(log.lines().back(), row.line) << row.path;
  }
}

TEST_F(BinaryFiles, RefusedBytesAreCountedInOneLine) {
  poke(0x1100, {0x77});
  mmu_StoreEntry(0x11, (0x11u << 8) | 0x02);  // t_memory without rights
  mmu_StoreEntry(0x12, 0);                    // unmapped
  // 0x10FE and 0x10FF are stored, 0x1100 to 0x12FF refused, 0x1300 stored.
  const std::string data(0x203, 'x');
  const cpu_LoadResult r = cpu_LoadBinary(write("N", data), 0x10FE, 5);
  EXPECT_EQ(r, (cpu_LoadResult{"N", 0x10FE, 0x1300, ""}));
  EXPECT_EQ(log.lines(), (Lines{"cpu_LoadBinary: 512 bytes not stored (unmapped or protected pages, or beyond the virtual range).",
                                "cpu_LoadBinary: Start = $10FE, End = $1300"}));
  EXPECT_EQ(peek(0x10FE, 2), (std::vector<int>{'x', 'x'}));
  EXPECT_EQ(t_memory[0x1100], 0x77);
  EXPECT_EQ(peek(0x1300, 1), std::vector<int>{'x'});
}

TEST_F(BinaryFiles, BytesBeyondTheVirtualRangeAreCountedWithoutALineEach) {
  // 256-byte pages: the virtual range ends at $FFFFFFFF. Of 0x300 bytes from
  // $FFFFFF00 the first 0x100 fall on an unmapped page, the rest beyond.
  std::string hexData;
  for (int line = 0; line < 0x30; ++line) hexData += "00000000: 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41\r";
  const std::string hex = "Filename: N\rStart   : FFFFFF00\rEnd     : 000001FF\rLength  : 00000300\rCPU     : 65x\r\r" +
                          hexData;
  for (const std::string& content : {std::string(0x300, 'A'), hex}) {
    log.clear();
    const cpu_LoadResult r = cpu_LoadBinary(write("N", content), 0xFFFFFF00, 5);
    EXPECT_EQ(r.end, 0x1000001FF);
    ASSERT_EQ(log.lines().size(), 2u) << log.lines().front();
    EXPECT_EQ(log.lines().front(),
              "cpu_LoadBinary: 768 bytes not stored (unmapped or protected pages, or beyond the virtual range).");
  }
}

// ---- Ranges over every kind of page -------------------------------------------------

// What the io handlers of slot 1 saw, in order; a read's value depends on how
// many accesses came before, so a call made twice or out of order shows.
std::vector<std::string> g_io;
void ioRead() {
  g_io.push_back("r" + std::to_string(mmu_IoRegister));
  mmu_IoData = (mmu_IoRegister + static_cast<int64_t>(g_io.size())) & 0xFF;
}
void ioWrite() { g_io.push_back("w" + std::to_string(mmu_IoRegister) + "=" + std::to_string(mmu_IoData)); }

// 256-byte pages from $6000: plain, unmapped, protected, io (slot 1), the
// page-table view, plain.
class MixedPages : public BinaryFiles {
 protected:
  static constexpr int64_t kBase = 0x6000;
  static constexpr int64_t kEnd = kBase + 0x600;
  void SetUp() override {
    BinaryFiles::SetUp();
    mmu_IoReadSlots[1] = ioRead;
    mmu_IoWriteSlots[1] = ioWrite;
    const uint32_t entries[] = {0x60F2, 0, 0x6202, 0x100C5, 0x0C4, 0x65F2};
    for (int64_t p = 0; p < 6; ++p) mmu_StoreEntry((kBase >> 8) + p, entries[p]);
    for (int64_t a = kBase; a < kEnd; ++a) t_memory[a] = static_cast<uint8_t>(a * 5 + 3);
    g_io.clear();
  }
  void TearDown() override {
    mmu_IoReadSlots[1] = mmu_IoDefaultHandler;
    mmu_IoWriteSlots[1] = mmu_IoDefaultHandler;
    BinaryFiles::TearDown();
  }
};

// The hex text as the format describes it, one accessor call per byte.
std::string referenceText(int64_t start, int64_t length, const std::string& cpuName, uint8_t cpu) {
  char hex[16];
  const auto hex8 = [&hex](int64_t v) {
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(v & 0xFFFFFFFF));
    return std::string(hex);
  };
  std::string t = "Filename: N\rStart   : " + hex8(start) + "\rEnd     : " + hex8(start + length - 1) +
                  "\rLength  : " + hex8(length) + "\rCPU     : " + cpuName + "\r\r";
  for (int64_t i = 0; i < length; ++i) {
    if (i % 16 == 0) t += hex8(start + i) + ": ";
    int64_t r = mmu_GetByte(start + i, true);
    if (r < 0) r = cpu <= 5 ? 0 : r & 0xFF;
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(r));
    t += std::string(hex) + ((i + 1) % 16 == 0 ? "\r" : " ");
  }
  return t;
}

// The writers read memory page by page; what they give and what the io
// handlers see is what one accessor call per byte gives.
TEST_F(MixedPages, HexTextEqualsTheTextByteByByte) {
  struct Row {
    int64_t start, length;
    uint8_t cpu;
  };
  const Row table[] = {
      {kBase, 0x600, 6},      {kBase, 0x600, 5},        {kBase + 0x2F7, 0x1F3, 6},
      {kBase + 0x3FF, 2, 6},  {kBase - 0x21, 0x40, 5},  {kBase + 0x100, 0x100, 6},
  };
  for (const Row& row : table) {
    const std::string cpuName = row.cpu == 6 ? "68QV64" : "65x";
    const std::string expected = referenceText(row.start, row.length, cpuName, row.cpu);
    const auto expectedIo = g_io;
    g_io.clear();
    EXPECT_EQ(text(cpu_BinHexText(B("N"), row.start, row.length, B(cpuName), row.cpu)), expected) << row.start;
    EXPECT_EQ(g_io, expectedIo) << row.start;
    g_io.clear();
    ASSERT_EQ(cpu_SaveBinHex(path("N"), row.start, row.length, cpuName, row.cpu), "N");
    EXPECT_EQ(read(path("N")), expected) << row.start;
    EXPECT_EQ(g_io, expectedIo) << row.start;
    g_io.clear();
  }
}

// A saved range loads back: into plain memory byte for byte, and onto the
// pages it came from as stores byte by byte would go (refused pages counted
// in one line, io stores handed to the handler in order).
TEST_F(MixedPages, SavedRangesLoadBack) {
  const std::string expected = referenceText(kBase, 0x600, "68QV64", 6);
  const auto savedIo = g_io;
  ASSERT_EQ(cpu_SaveBinHex(path("N"), kBase, 0x600, "68QV64", 6), "N");
  std::vector<int> saved;
  for (size_t at = expected.find("\r\r") + 2; at < expected.size(); at += 3)
    if (expected[at + 8] == ':') at += 7;  // an address and ": "
    else saved.push_back(std::stoi(expected.substr(at, 2), nullptr, 16));
  ASSERT_EQ(saved.size(), 0x600u);

  EXPECT_EQ(cpu_LoadBinary(path("N"), 0x9000, 6), (cpu_LoadResult{"N", 0x9000, 0x95FF, "68QV64"}));
  EXPECT_EQ(peek(0x9000, 0x600), saved);

  for (int64_t a = kBase; a < kEnd; ++a) t_memory[a] = 0;
  g_io.clear();
  log.clear();
  EXPECT_EQ(cpu_LoadBinary(path("N"), -1, 6), (cpu_LoadResult{"N", kBase, kEnd - 1, "68QV64"}));
  EXPECT_EQ(log.lines(), (Lines{"cpu_LoadBinary: 768 bytes not stored (unmapped or protected pages, or beyond the virtual range).",
                                "cpu_LoadBinary: Start = $6000 (File-Default = $6000), End = $65FF"}));
  std::vector<std::string> stores;
  for (int i = 0; i < 0x100; ++i) stores.push_back("w" + std::to_string(i) + "=" + std::to_string(saved[0x300 + i]));
  EXPECT_EQ(g_io, stores);
  EXPECT_EQ(peek(kBase, 0x100), std::vector<int>(saved.begin(), saved.begin() + 0x100));
  EXPECT_EQ(peek(kBase + 0x500, 0x100), std::vector<int>(saved.begin() + 0x500, saved.end()));
  EXPECT_EQ(t_memory[kBase + 0x200], 0);  // protected
}

// Files are read a piece at a time (64 KiB) when they are ASCII, and whole
// otherwise: lines that run over pieces (one of 300,000 characters, line
// ends on the last and on the first byte of a piece) load as from one text.
TEST_F(BinaryFiles, LinesRunningOverPiecesLoadAsFromOneText) {
  const std::string header = "Filename: N\rStart   : 00010000\rEnd\rLength\rCPU     : 65x\r";
  std::string data;
  const auto line = [&data](size_t pairs, const std::string& tail) {
    data += "\r00000000: ";
    for (size_t i = 0; i < pairs; ++i) data += "0123456789ABCDEF"[i % 16] + std::string("A ");
    data += tail;
  };
  // Blanks up to where the next CR falls at that offset in a piece.
  const auto padTo = [&](size_t offset) {
    while ((header.size() + data.size()) % 65536 != offset) data += ' ';
  };
  line(100000, "7");  // its last digit is dropped
  padTo(65535);
  line(1, "");
  padTo(0);
  line(3, "b");
  for (int n = 0; n < 5000; ++n) line(static_cast<size_t>(n % 17), n % 5 == 0 ? "C" : "");
  const int64_t count = 100000 + 1 + 3 + 39985;  // the lines' pairs
  struct Variant {
    std::string name;  // the Filename line's value
    std::string firstLine;
  };
  const Variant variants[] = {
      {"N", "cpu_LoadBinary: Start = $10000 (File-Default = $10000), End = $322D4"},
      {"\xC3\xA4", "cpu_LoadBinary: Start = $10000 (File-Default = $10000), End = $322D4"},  // UTF-8: read whole
      {"\xE4", "getstringfromfile: Error #The file is not valid UTF-8 text."},  // Mac OS Roman
  };
  std::vector<int> first;
  for (const Variant& v : variants) {
    for (int64_t a = 0x10000; a < 0x80000; ++a) t_memory[a] = 0x55;
    log.clear();
    const std::string content = "Filename: " + v.name + header.substr(11) + data;
    EXPECT_EQ(cpu_LoadBinary(write("N", content), -1, 5), (cpu_LoadResult{"N", 0x10000, 0x10000 + count - 1, "65x"}));
    EXPECT_EQ(log.lines().front(), v.firstLine);
    const std::vector<int> loaded = peek(0x10000, static_cast<size_t>(count) + 1);
    EXPECT_EQ(loaded.back(), 0x55);
    if (first.empty()) first = loaded;
    EXPECT_EQ(loaded, first) << v.name;
  }
  EXPECT_EQ((std::vector<int>(first.begin() + 99999, first.begin() + 100004)),
            (std::vector<int>{0xFA, 0x0A, 0x0A, 0x1A, 0x2A}));
}

TEST_F(BinaryFiles, SaveBinaryWritesRawBytesInsideSixteenMebibytes) {
  mmu_StoreEntry(0x21, (0x21u << 8) | 0x02);  // refused reads are written as 0
  poke(0x20FE, {0xAB, 0xCD});
  EXPECT_EQ(cpu_SaveBinary(path("image.bin"), 0x20FE, 4, 5), "image.bin");
  EXPECT_EQ(log.lines(), Lines{"cpu_SaveBinary: 'image.bin' with 4 Bytes from 20FE to 2101."});
  EXPECT_EQ(read(path("image.bin")), std::string("\xAB\xCD\x00\x00", 4));
  EXPECT_EQ(cpu_SaveBinary(path("top.bin"), 0xFFFFFF, 1, 5), "top.bin");

  struct Row {
    int64_t start, length;
  };
  const Row refused[] = {
      {0xFFFFFF, 2}, {0x1000, 0}, {0x1000, -1}, {-1, 2}, {0x1000000, 1}, {INT64_MAX, INT64_MAX}, {1, INT64_MAX},
  };
  log.clear();
  for (const Row& row : refused) EXPECT_EQ(cpu_SaveBinary(path("no.bin"), row.start, row.length, 5), "");
  EXPECT_FALSE(fs::exists(path("no.bin")));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(cpu_SaveBinary(path("missing/x.bin"), 0x1000, 1, 5), "");
  EXPECT_EQ(cpu_SaveBinary(path("d") + "/", 0x1000, 1, 5), "");
}

}  // namespace
