/*
 * Checks the 65QV24 COP dispatcher by classifying each of the 256 command bytes as stop,
 * do-nothing, unknown or service. Every non-service byte must leave registers, flags and the first
 * $400 bytes as they were, with the PC just past the command byte. Stop bytes also end the run and
 * log one line, and unknown bytes log the dispatcher's line. Other tests run a small program
 * through the run loop, wrap the PC at the top of memory, and check the names the disassembler
 * shows.
 */
#include "coprocessor/cop65_machine.h"
#include "cpu65/cop_names_65.h"
#include "cpu65/disassembler.h"
#include "cpu65/run_loop.h"
#include "tools/number_text.h"

namespace {

using namespace cop65;

// What a command byte does, as the protocol assigns it.
enum class Kind { Service, Nothing, Unknown, Stop };

Kind Expected(int n) {
  auto in = [n](int first, int last) { return n >= first && n <= last; };
  if (n == 0 || n == 4 || n == 127) return Kind::Stop;
  if (in(27, 30) || in(36, 39)) return Kind::Nothing;
  if (in(40, 47) || in(56, 63) || in(91, 126) || n >= 159) return Kind::Unknown;
  return Kind::Service;
}

// Registers, flags and the first page with a pattern a change would disturb.
const Regs kPattern{.A = 0x5A, .B = 0xA5, .C = 0x1234, .X = 0x77, .Y = 0x88, .Z = 0x4321, .D = 0x0300,
                    .S = 0x01F0, .DBR = 0x020000, .P = 0xEF};

// Each address below $400 gets a value from a * 7 + 3 (3 at 0, 10 at 1), so a stray write there
// almost surely changes a byte; kPattern's D of $0300 puts the direct page inside this range.
void Fill() {
  machine65::Apply(kPattern);
  for (int64_t a = 0; a < 0x400; ++a) mmu_SetByte(a, a * 7 + 3, true);
}

std::vector<uint8_t> LowMemory() {
  std::vector<uint8_t> bytes;
  for (int64_t a = 0; a < 0x400; ++a) bytes.push_back(machine65::Peek(a));
  return bytes;
}

class Cop65DispatcherTest : public Cop65Test {};

TEST_F(Cop65DispatcherTest, EveryCommandByteReachesItsRow) {
  for (int n = 0; n < 256; ++n) {
    SCOPED_TRACE("command " + std::to_string(n));
    const Kind kind = Expected(n);
    const cpu65_COPService service = cpu65_COPTable[n].Service;
    if (kind == Kind::Service) {
      EXPECT_NE(service, nullptr);
      EXPECT_NE(service, cpu65_COPNothing);
      continue;
    }
    Fill();
    const std::vector<uint8_t> before = LowMemory();
    // Running is set first so that a stop command's clearing of it can be seen; the other kinds
    // must leave it true.
    cpu65_Running = true;
    WindowLog log;
    Cop(static_cast<uint8_t>(n));
    Regs after = kPattern;
    // COP here is two bytes, $02 and the command, so only the PC may differ from kPattern, at
    // kCode + 2.
    after.PC = kCode + 2;
    EXPECT_EQ(machine65::Differences(after), "");
    EXPECT_EQ(LowMemory(), before);
    switch (kind) {
      case Kind::Nothing:
        EXPECT_EQ(service, cpu65_COPNothing);
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
        EXPECT_TRUE(cpu65_Running);
        break;
      case Kind::Unknown:
        EXPECT_EQ(service, nullptr);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"cpu65_Coprocessor: Unknown command #" +
                                                         hexbyte(n) + "."});
        EXPECT_TRUE(cpu65_Running);
        break;
      // Only Kind::Stop reaches this branch, since service rows were skipped by the continue
      // above.
      default:
        EXPECT_FALSE(cpu65_Running);
        ASSERT_EQ(log.lines().size(), 1u);
        break;
    }
  }
}

TEST_F(Cop65DispatcherTest, StopCommandsLogTheirLine) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0x00, "cpu65_COP_00: Open Explorer Window and stop execution"},
      {0x04, "cpu65_COP_04: Illegal COP command"},
      {0x7F, "cpu65_COP_7F: STOP instruction"},
  };
  for (const auto& [command, line] : cases) {
    WindowLog log;
    cpu65_Running = true;
    Cop(command);
    EXPECT_EQ(log.lines(), std::vector<std::string>{line});
    EXPECT_FALSE(cpu65_Running);
    EXPECT_EQ(cpu65_PC, kCode + 2);
  }
}

TEST_F(Cop65DispatcherTest, TheRunLoopReachesTheServicesThroughTheHook) {
  // LDA #$41; COP PrintChar; COP STP
  Poke(kCode, {0xA9, 0x41, 0x02, 0x02, 0x02, 0x7F});
  cpu65_PC = kCode;
  WindowLog log;
  // LDA #$41, COP $02 and COP $7F take two bytes each, so three instructions run, the third stops
  // the run, and the PC ends at kCode + 6.
  EXPECT_EQ(cpu65_Run(), 3);
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), 0x41);
  EXPECT_EQ(cpu65_PC, kCode + 6);
}

TEST_F(Cop65DispatcherTest, CommandByteAtTheTopOfMemory) {
  // The PC wraps past the command byte at $FFFFFF.
  machine65::Execute(0xFFFFFE, {0x02, 0x1B});
  EXPECT_EQ(cpu65_PC, 0);
  // A command byte beyond memory reads as command 0, which stops the run.
  WindowLog log;
  cpu65_Running = true;
  machine65::Execute(0xFFFFFF, {0x02});
  EXPECT_FALSE(cpu65_Running);
  EXPECT_TRUE(log.contains("cpu65_COP_00: Open Explorer Window and stop execution"));
  EXPECT_EQ(cpu65_PC, 1);
}

TEST_F(Cop65DispatcherTest, NamesForTheDisassembler) {
  const std::pair<int, const char*> cases[] = {
      {0, "NOP"},   {2, "PrintChar"}, {32, "PR#"},          {40, "Illegal"}, {71, "HFill2"},
      {127, "STP"}, {131, "FSCatLoad"}, {159, "FSFileInfo"}, {160, "???"},   {255, "???"},
  };
  for (const auto& [n, name] : cases) EXPECT_EQ(cpu65_COPNames[n], name) << n;
  Poke(kCode, {0x02, 0x9F, 0x02, 0xA0});
  const auto text = [](int64_t address) {
    const Bytes bytes = cpu65_Disassemble(address, true).Text;
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text(kCode), "COP #9F (FSFileInfo)");
  EXPECT_EQ(text(kCode + 2), "COP #A0 (???" ")");
  // A machine initialisation forgets the names until the coprocessor is set up again.
  cpu65_Init(cpu_Type65QV24, false);
  EXPECT_EQ(cpu65_COPNames[2], "???");
  cpu65_InitCoprocessor();
  EXPECT_EQ(cpu65_COPNames[2], "PrintChar");
}

}  // namespace
