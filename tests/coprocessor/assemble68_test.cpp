#include "asm68/disassembler.h"
#include "coprocessor/cop68_machine.h"
#include "coprocessor/cop68_monitor.h"
#include "coprocessor/monitor_state.h"

namespace {

using namespace cop68;

constexpr uint8_t kAssemble = 5;

std::string Listing(int64_t address) {
  const Bytes line = cpu68_DisAsmLine(address, 80).Line;
  return std::string(line.begin(), line.end());
}

class Cop68AssembleTest : public Cop68Test {
 protected:
  void SetUp() override {
    Cop68Test::SetUp();
    cpu68_AssembleMode = false;
    cpu_Monitor_SetAdr = 0x4444;
  }
  // The Assemble service on the line at $200, assembled at address.
  static void Assemble(const std::string& line, int64_t address) {
    PokeText(0x200, line + "\r");
    Reg(0) = address;
    Cop(kAssemble);
  }
  static std::string MonitorLine(const std::string& typed) {
    cpu68_MonitorLine(machine68::Core(), B(typed));
    return Buffer();
  }
};

TEST_F(Cop68AssembleTest, TheServiceAssemblesALineAtR0) {
  // Blanks are dropped and letters raised; a good line outside the assemble
  // mode only rings the bell, and R0 stays at the instruction.
  cpu_TextBuffer = B("x");
  Assemble(" move.x  #5 , r1", 0x3000);
  EXPECT_EQ(Buffer(), "x\a\r");
  EXPECT_EQ(Reg(0), 0x3000);
  EXPECT_EQ(Flags() & V, 0);
  Reg(cpu68_PC) = 0x3000;
  machine68::Step();
  EXPECT_EQ(Reg(1), 5);

  // A line of blanks: V set and R0 the address kept from before.
  cpu_TextBuffer.clear();
  Assemble("    ", 0x5000);
  EXPECT_EQ(Flags() & V, V);
  EXPECT_EQ(Reg(0), 0x3000);
  EXPECT_EQ(Buffer(), "");

  // A bad line: its message, the bell and a new line.
  Assemble("NOSUCH R1", 0x6000);
  const std::string text = Buffer();
  EXPECT_EQ(text.rfind("*** ", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\a\r");
  EXPECT_EQ(Reg(0), 0x6000);
}

TEST_F(Cop68AssembleTest, TheMonitorsAssembleMode) {
  machine68::Poke({{51, '*'}});
  EXPECT_EQ(MonitorLine("!1000L"), "");  // the rest of the line is ignored
  EXPECT_TRUE(cpu68_AssembleMode);
  EXPECT_EQ(Peek(51), '!');

  // A good line replaces the typed line with the listing of what was written.
  const std::string shown = MonitorLine("2000:MOVE.X #7,R2");
  EXPECT_EQ(shown, "\x1E\x1A" + Listing(0x2000));
  const int64_t next = 0x2000 + cpu68_DisAsmLine(0x2000, 80).Length;
  EXPECT_EQ(cpu_Monitor_SetAdr, next);
  // Through the service the same, and the service's R0 follows.
  Assemble("MOVE.X #8,R3", cpu_Monitor_SetAdr);
  EXPECT_EQ(Reg(0), next + cpu68_DisAsmLine(next, 80).Length);
  // A bad line gives only its message; the address stays.
  const int64_t at = cpu_Monitor_SetAdr;
  const std::string bad = MonitorLine("NOSUCH");
  EXPECT_EQ(bad.rfind("*** ", 0), 0u) << bad;
  EXPECT_EQ(cpu_Monitor_SetAdr, at);
  // Monitor commands are not read in the mode: "1000L" is a line to assemble.
  EXPECT_EQ(MonitorLine("1000L").rfind("*** ", 0), 0u);

  // An empty line ends the mode and brings the prompt back.
  EXPECT_EQ(MonitorLine(""), "");
  EXPECT_FALSE(cpu68_AssembleMode);
  EXPECT_EQ(Peek(51), '*');
  Reg(cpu68_PC) = 0x2000;
  machine68::Step(2);
  EXPECT_EQ(Reg(2), 7);
  EXPECT_EQ(Reg(3), 8);
}

}  // namespace
