#include <algorithm>

#include "asm68/disassembler.h"
#include "coprocessor/cop68_machine.h"
#include "coprocessor/cop68_registers.h"
#include "coprocessor/monitor_state.h"
#include "support/log_capture.h"

namespace {

using namespace cop68;

enum : uint8_t { kMonitor = 0, kReadText, kWriteText, kHexDump, kDisAsm, kAssemble, kRegInfo };

class Cop68ServicesTest : public Cop68Test {};

TEST_F(Cop68ServicesTest, ReadTextHandsTheBufferOverByteByByte) {
  cpu_TextBuffer = Bytes{'A', 0xC8};
  struct Step {
    int64_t r0, flags;
  };
  // The end of the text reads as 0 with V and Z set.
  const Step steps[] = {{'A', 0}, {0xC8, N}, {0, V | Z}, {0, V | Z}};
  for (const Step& s : steps) {
    Reg(cpu68_SR) = cpu68_FlagS | C | N | Z | V;
    Reg(0) = -1;
    Cop(kReadText);
    EXPECT_EQ(Reg(0), s.r0);
    EXPECT_EQ(Flags(), C | s.flags) << s.r0;
  }
}

TEST_F(Cop68ServicesTest, WriteTextAppendsTheLowByteAndKeepsTheFlags) {
  cpu_TextBuffer = B("x");
  Reg(cpu68_SR) = cpu68_FlagS | N | C;
  Reg(0) = 0x7F41;
  Cop(kWriteText);
  EXPECT_EQ(Buffer(), "xA");
  EXPECT_EQ(Flags(), N | C);
}

TEST_F(Cop68ServicesTest, HexDumpOfARange) {
  cpu_TextBuffer = B("old");
  Reg(0) = 0x1008;
  Reg(1) = 0x1021;
  Cop(kHexDump);
  const std::string text = Buffer();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 2) << text;
  EXPECT_EQ(text.rfind("0000001008", 0), 0u) << text;
  EXPECT_NE(text.find("\r0000001020"), std::string::npos) << text;
  EXPECT_EQ(Reg(0), 0x1022);

  // An end below the start leaves the buffer empty.
  Reg(0) = 0x2000;
  Reg(1) = 0x1FFF;
  Cop(kHexDump);
  EXPECT_EQ(Buffer(), "");
  EXPECT_EQ(Reg(0), 0x2000);
}

TEST_F(Cop68ServicesTest, HexDumpOfAHugeRangeStopsAtTheTextLimit) {
  Reg(0) = 0;
  Reg(1) = INT64_MAX;
  Cop(kHexDump);
  EXPECT_GE(cpu_TextBuffer.size(), cpu_MonitorTextLimit);
  EXPECT_LT(cpu_TextBuffer.size(), cpu_MonitorTextLimit + 100);
  // R0 is where the dump stopped, so the program can go on from there.
  EXPECT_GT(Reg(0), 0);
  EXPECT_EQ(Reg(0) % 16, 0);
  EXPECT_LT(Reg(0), cpu_MonitorMaxRange);
}

TEST_F(Cop68ServicesTest, DisAsmGivesOneLineAndTheLength) {
  machine68::Load(0x2000, {0xD3, machine68::Imm8, 0x41, machine68::R(0)});  // MOVE.X #41,R0
  Reg(0) = 0x2000;
  Reg(cpu68_SR) = cpu68_FlagS | N | Z | C;
  Cop(kDisAsm);
  const cpu68_DisAsmListing want = cpu68_DisAsmLine(0x2000, 80);
  EXPECT_EQ(cpu_TextBuffer, want.Line);
  EXPECT_EQ(Reg(1), 4);
  EXPECT_EQ(Reg(0), 0x2004);
  EXPECT_EQ(Flags(), C);
}

TEST_F(Cop68ServicesTest, RegInfoShowsTheValueAtAddress16AsThePC) {
  PokeX(16, 0x123456789ABCDEF0);
  const LogCapture log;
  Cop(kRegInfo);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 3);
  const std::string text = Buffer();
  EXPECT_NE(text.find("PC=123456789ABCDEF0 "), std::string::npos) << text;
  Reg(cpu68_PC) = 0x123456789ABCDEF0;
  EXPECT_EQ(text, cpu68_RegInfo(0));
  // The log shows it as one line, its control codes written out.
  const std::vector<std::string> lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("R0=", 0) == 0 && line.find("PC=123456789ABCDEF0") != std::string::npos;
  }));
}

TEST_F(Cop68ServicesTest, MonitorTakesTheLineAtAddress200) {
  PokeText(0x200, "3000.3003\r");
  Poke(0x3000, {0x11, 0x22, 0x33, 0x44});
  const LogCapture log;
  Cop(kMonitor);
  EXPECT_TRUE(log.contains("cpu68_COP_1A: Monitor Zeile = '3000.3003'"));
  EXPECT_NE(Buffer().find("11 22 33 44"), std::string::npos) << Buffer();

  // A byte above 127 reaches the monitor as UTF-8 (and selects no command);
  // without a CR the line ends after 256 bytes.
  Poke(0x200, Bytes(256, 0xE4));
  Cop(kMonitor);
  std::string typed;
  for (int i = 0; i < 256; ++i) typed += "\xC3\xA4";
  EXPECT_TRUE(log.contains("cpu68_COP_1A: Monitor Zeile = '" + typed + "'"));
}

}  // namespace
