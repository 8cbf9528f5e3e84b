/*
 * Checks the 68QV64 COP dispatcher by classifying each of the 256 command bytes as a service,
 * no-device or unknown row. Each non-service byte must raise an illegal-instruction exception that
 * leaves registers 0-13 untouched, with a dispatcher log line only for unknown bytes. Further
 * tests cover a command byte that cannot be read, calls for core numbers outside the machine, the
 * name table, the run loop's hook and the two status-flag helpers.
 */
#include "coprocessor/cop68_machine.h"
#include "cpu68/machine.h"
#include "cpu68/names.h"
#include "cpu68/run_loop.h"
#include "support/log_capture.h"
#include "tools/number_text.h"

namespace {

using namespace cop68;

// What a command byte does, as the protocol assigns it.
enum class Kind { Service, NoDevice, Unknown };

Kind Expected(int n) {
  auto in = [n](int first, int last) { return n >= first && n <= last; };
  if (in(0, 6) || in(33, 35) || in(49, 50) || in(128, 158)) return Kind::Service;
  if (in(36, 39) || in(51, 55)) return Kind::NoDevice;
  return Kind::Unknown;
}

// The frame an exception leaves on the supervisor stack: instruction
// address, return PC, old SP, old SR.
int64_t StackedPC() { return PeekX(Reg(cpu68_SP) + 8); }

// A rfind starting at position 0 can only match at the start, so this keeps the lines that begin
// with the dispatcher's prefix and drops any other log output.
std::vector<std::string> CoprocessorLines(const LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.lines())
    if (line.rfind("cpu68_Coprocessor", 0) == 0) lines.push_back(line);
  return lines;
}

class Cop68DispatcherTest : public Cop68Test {};

TEST_F(Cop68DispatcherTest, EveryCommandByteReachesItsRow) {
  for (int n = 0; n < 256; ++n) {
    SCOPED_TRACE("command " + std::to_string(n));
    const Kind kind = Expected(n);
    const cpu68_COPService service = cpu68_COPTable[n].Service;
    if (kind == Kind::Service) {
      EXPECT_NE(service, nullptr);
      EXPECT_NE(service, cpu68_COPNoDevice);
      continue;
    }
    // The machine is opened again for each non-service byte, so each exception starts from the
    // same state and not from where the previous byte's handler left it.
    machine68::Open();
    // Registers 0-13 get distinct values, 0x1111 up to 0xEEEE, so a register the exception path
    // touched shows up as a mismatch below.
    for (int r = 0; r < 14; ++r) Reg(r) = 0x1111 * (r + 1);
    const LogCapture log;
    Cop(static_cast<uint8_t>(n));
    // An illegal instruction whose saved PC is the address after the command byte.
    EXPECT_EQ(Reg(cpu68_LastException), -3);
    EXPECT_EQ(Reg(cpu68_PC), kHandler);
    // COP takes three bytes here (two opcode bytes and the command, as CopBytes builds them), so
    // kCode + 3 is the address after the command byte.
    EXPECT_EQ(StackedPC(), kCode + 3);
    for (int r = 0; r < 14; ++r) EXPECT_EQ(Reg(r), 0x1111 * (r + 1));
    if (kind == Kind::Unknown)
      EXPECT_EQ(CoprocessorLines(log), std::vector<std::string>{"cpu68_Coprocessor: Unknown command #" + hexbyte(n) + "."});
    else
      EXPECT_EQ(CoprocessorLines(log), std::vector<std::string>{});
  }
}

TEST_F(Cop68DispatcherTest, AnUnreadableCommandByteRaisesItsOwnError) {
  // COP is the last two bytes of a page whose successor is unmapped.
  machine68::Unmap(0x20000);
  Poke(0x1FFFE, {0x01, 0x01});
  Reg(cpu68_SP) = 0x18000;
  Reg(cpu68_PC) = 0x1FFFE;
  const LogCapture log;
  // The two opcode bytes at 0x1FFFE-0x1FFFF are readable, but the command byte at 0x20000 is not;
  // the exception is -1 instead of the illegal instruction's -3, and no dispatcher line appears
  // because no command was read.
  machine68::Step();
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(StackedPC(), 0x20001);  // advanced past the byte it could not read
  EXPECT_EQ(CoprocessorLines(log), std::vector<std::string>{});
}

TEST_F(Cop68DispatcherTest, ACoreOutsideTheMachineChangesNothing) {
  Reg(cpu68_PC) = kCode;
  // Neither 4 nor -1 is a core of this machine; both calls must return without changing core 0,
  // whose PC stays at kCode.
  cpu68_Coprocessor(4);
  cpu68_Coprocessor(-1);
  EXPECT_EQ(Reg(cpu68_PC), kCode);
}

TEST_F(Cop68DispatcherTest, NamesForTheAssemblersAndTheDisassembler) {
  const std::pair<int, const char*> cases[] = {
      {0, "Monitor"},        {6, "RegInfo"},       {7, "(Illegal)"},    {33, "PutSlot#1"},
      {39, "PutSlot#7"},     {40, "(Illegal)"},    {49, "GetSlot#1"},   {55, "GetSlot#7"},
      {56, "(Illegal)"},     {127, "(Illegal)"},   {128, "FSGetError"}, {143, "FSFreNextBuf"},
      {158, "FSBinRun"},     {159, "FSFileInfo"},  {160, "(Illegal)"},  {255, "(Illegal)"},
  };
  for (const auto& [n, name] : cases) EXPECT_EQ(cpu68_COPNames[n], name) << n;
  int named = 0;
  for (const String& name : cpu68_COPNames) named += name != "(Illegal)";
  // Rows 0-6, the seven PutSlot rows 33-39, the seven GetSlot rows 49-55 and the 32 file rows
  // 128-159 have names, 53 in all; 159 is named although Expected treats it as unknown.
  EXPECT_EQ(named, 7 + 7 + 7 + 32);
}

TEST_F(Cop68DispatcherTest, TheRunLoopReachesTheServicesThroughTheHook) {
  // MOVE.X #'A',R0; COP WriteText; MOVE.X #'B',R0; COP WriteText; STOP
  machine68::Load(kCode, {0xD3, machine68::Imm8, 'A', machine68::R(0), 0x01, 0x01, 0x02,
                          0xD3, machine68::Imm8, 'B', machine68::R(0), 0x01, 0x01, 0x02, 0x01, 0x02});
  // Each MOVE.X takes 4 bytes, each COP 3 and STOP 2, so 5 instructions run and the PC ends at
  // kCode + 16.
  EXPECT_EQ(cpu68_Run(), 5);
  EXPECT_EQ(Buffer(), "AB");
  EXPECT_EQ(Reg(cpu68_PC), kCode + 16);
}

TEST_F(Cop68DispatcherTest, FlagUpdatesClearTheirFlagsAndBit63AndKeepTheRest) {
  Reg(cpu68_SR) = cpu68_Bit63 | cpu68_FlagS | C | V | Z | N;
  // With both arguments false, Z, V, N and bit 63 are cleared while S and C survive; with both
  // true, Z and V are set.
  cpu68_SetFSFlags(machine68::Core(), false, false);
  EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS | C);
  cpu68_SetFSFlags(machine68::Core(), true, true);
  EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS | C | Z | V);
  const std::pair<int64_t, int64_t> bytes[] = {{0, Z}, {1, 0}, {127, 0}, {128, N}, {255, N}};
  for (const auto& [value, flags] : bytes) {
    Reg(cpu68_SR) = cpu68_FlagS | V | Z | N;
    // The byte's bit 7 gives N and zero gives Z: 0 sets Z, 1 and 127 set neither, 128 and 255 set
    // N, and V is kept in every case.
    cpu68_SetByteResult(machine68::Core(), value);
    EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS | V | flags) << value;
  }
}

}  // namespace
