// An instruction forms its address first and reads the register it stores
// after that; an address function reads its operand and pointer bytes before
// the registers it adds to them. An io handler that runs while the address is
// formed (a pointer or an operand byte read through an io page) may change
// those registers: the instruction then uses what the handler left, in every
// build. The run loop does the same for the instructions it runs on the
// globals (65QV24 prefixed ones, code outside plain memory); its own page-0
// bodies use what the loop's registers held before the access, the choice
// stated in cpu65/loop_core.h.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine65.h"

namespace {

using namespace machine65::flags;

// Io slot 7 behind page $C0. A read there gives the byte of ioBytes at its
// offset; the read of one offset also changes registers, as a device might.
constexpr int64_t kIoPage = 0xC0;
std::array<uint8_t, 256> ioBytes{};
int64_t triggerOffset = 0xFF;
machine65::Regs handlerLeaves;

void ReadChangesRegisters() {
  mmu_IoData = ioBytes[static_cast<size_t>(mmu_IoRegister & 0xFF)];
  if (mmu_IoRegister == triggerOffset) machine65::Apply(handlerLeaves);
}

// The registers before: A $40, B $41, C $4243, X $44, Y $45, Z $4647, bank 0.
// What the handler of the stores leaves: A $62, B $63, C $6465, X $66,
// Y $67, Z $6869, bank 1.
const machine65::Regs kStoreLeaves{.A = 0x62, .B = 0x63, .C = 0x6465, .X = 0x66, .Y = 0x67, .Z = 0x6869,
                                   .DBR = 0x010000};

struct Case {
  const char* name;
  std::vector<uint8_t> code;         // at $1000, or on the io page, ending at its last byte; COP follows
  bool onIo = false;
  int steps = 1;                     // instructions the step path runs
  machine65::Regs regs = {};         // besides the registers before
  machine65::Bytes65 memory = {};
  machine65::Regs leaves = kStoreLeaves;
  int64_t trigger = 0xFF;            // the offset of the io page whose read changes them
  machine65::Bytes65 stored = {};    // by the step path
  machine65::Bytes65 storedByLoop = {};  // by the run loop, when it differs
  machine65::Regs after = {};        // the step path's registers after the instruction
  machine65::Regs afterLoop = {};    // the run loop's after COP
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OperandOrder : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    machine65::Open(cpu_Type65QV24);
    // $C0FD-$C0FF: the pointer $3030 at $C0FE, the long pointer $303030 at $C0FD.
    ioBytes.fill(0);
    ioBytes[0xFD] = ioBytes[0xFE] = ioBytes[0xFF] = 0x30;
    const int64_t at = c.onIo ? 0xC100 - static_cast<int64_t>(c.code.size()) : 0x1000;
    for (size_t i = 0; i < c.code.size(); ++i) {
      const int64_t address = at + static_cast<int64_t>(i);
      if (address >> 8 == kIoPage) ioBytes[static_cast<size_t>(address & 0xFF)] = c.code[i];
      else mmu_SetByte(address, c.code[i], true);
    }
    mmu_SetByte(at + static_cast<int64_t>(c.code.size()), 0x02, true);
    mmu_StoreEntry(kIoPage, (0x700u << 8) | mmu_EntryIo);
    mmu_IoReadSlots[7].store(ReadChangesRegisters);
    triggerOffset = c.trigger;
    handlerLeaves = c.leaves;
    cpu65_CoprocessorHook = [] {
      cpu65_Running = false;
      cpu65_PC += 1;
    };
    machine65::Apply({.A = 0x40, .B = 0x41, .C = 0x4243, .X = 0x44, .Y = 0x45, .Z = 0x4647, .D = 0, .DBR = 0,
                      .PC = at, .P = P0, .E = 0});
    machine65::Apply(c.regs);
    machine65::Poke(c.memory);
  }
  void TearDown() override {
    cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
    mmu_IoReadSlots[7].store(mmu_IoDefaultHandler);
  }
};

TEST_P(OperandOrder, TheStepPathUsesWhatTheHandlerLeft) {
  const Case& c = GetParam();
  machine65::Step(c.steps);
  EXPECT_EQ(machine65::MemoryDifferences(c.stored), "");
  EXPECT_EQ(machine65::Differences(c.after), "");
}

TEST_P(OperandOrder, TheRunLoopUsesWhatItsStepOrItsOwnRegistersGive) {
  const Case& c = GetParam();
  cpu65_RunFor(1000);
  EXPECT_EQ(machine65::MemoryDifferences(c.storedByLoop.empty() ? c.stored : c.storedByLoop), "");
  EXPECT_EQ(machine65::Differences(c.afterLoop), "");
}

constexpr int64_t kDirectOnIo = 0xC000;  // the pointers of the direct page are read through the handler

INSTANTIATE_TEST_SUITE_P(
    Stores, OperandOrder,
    ::testing::Values(
        // Page 0 with the pointer on the io page: the loop's own body stores A
        // and adds Y and the bank as they stood before.
        Case{.name = "StaDpIndirect", .code = {0x92, 0xFE}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013030, 0x62}}, .storedByLoop = {{0x003030, 0x40}}},
        Case{.name = "StaDpIndirectLong", .code = {0x87, 0xFD}, .regs = {.D = kDirectOnIo},
             .stored = {{0x303030, 0x62}}, .storedByLoop = {{0x303030, 0x40}}},
        Case{.name = "StaDpIndirectY", .code = {0x91, 0xFE}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013097, 0x62}}, .storedByLoop = {{0x003075, 0x40}}},
        Case{.name = "StaDpIndirectLongY", .code = {0x97, 0xFD}, .regs = {.D = kDirectOnIo},
             .stored = {{0x303097, 0x62}}, .storedByLoop = {{0x303075, 0x40}}},
        Case{.name = "StaDpIndexedIndirect", .code = {0x81, 0xBA}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013030, 0x62}}, .storedByLoop = {{0x003030, 0x40}}},
        Case{.name = "StaStackRelativeIndirectY", .code = {0x93, 0xFE}, .regs = {.S = 0xC000},
             .stored = {{0x013097, 0x62}}, .storedByLoop = {{0x003075, 0x40}}},
        // Page 0 with the operand on the io page: the loop steps it on the globals.
        Case{.name = "StaAbsoluteX", .code = {0x9D, 0x00, 0x30}, .onIo = true, .stored = {{0x013066, 0x62}}},
        Case{.name = "StxAbsolute", .code = {0x8E, 0x00, 0x30}, .onIo = true, .stored = {{0x013000, 0x66}}},
        Case{.name = "StyAbsolute", .code = {0x8C, 0x00, 0x30}, .onIo = true, .stored = {{0x013000, 0x67}}},
        Case{.name = "StxDirect", .code = {0x86, 0x30}, .onIo = true, .stored = {{0x000030, 0x66}}},
        Case{.name = "StyDirectX", .code = {0x94, 0x30}, .onIo = true, .stored = {{0x000096, 0x67}}},
        // 65QV24 stores of 8, 16 and 32 bits, run on the globals by the loop too.
        Case{.name = "StaWDpIndirect", .code = {0xCB, 0x11, 0xFE}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013030, 0x62}, {0x013031, 0x63}}},
        Case{.name = "StaLDpIndirectLong", .code = {0xCB, 0x1D, 0xFD}, .regs = {.D = kDirectOnIo},
             .stored = {{0x303030, 0x62}, {0x303031, 0x63}, {0x303032, 0x65}, {0x303033, 0x64}}},
        Case{.name = "StaWDpIndirectX", .code = {0x42, 0x9E, 0xFE}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013096, 0x62}, {0x013097, 0x63}}},
        Case{.name = "StaWAbsoluteIndirect", .code = {0xCB, 0x12, 0xFE, 0xC0},
             .stored = {{0x013030, 0x62}, {0x013031, 0x63}}},
        Case{.name = "StxBDpIndirect", .code = {0xCB, 0x30, 0xFE}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013030, 0x66}}},
        Case{.name = "StxWDpIndirectLong", .code = {0xCB, 0x35, 0xFD}, .regs = {.D = kDirectOnIo},
             .stored = {{0x303030, 0x66}, {0x303031, 0x67}}},
        Case{.name = "StxLDpIndirect", .code = {0xCB, 0x39, 0xFE}, .regs = {.D = kDirectOnIo},
             .stored = {{0x013030, 0x66}, {0x013031, 0x67}, {0x013032, 0x69}, {0x013033, 0x68}}},
        Case{.name = "StaWAbsoluteX", .code = {0x42, 0x8E, 0x00, 0x30}, .onIo = true,
             .stored = {{0x013066, 0x62}, {0x013067, 0x63}}},
        Case{.name = "StaLLong", .code = {0x42, 0x85, 0x00, 0x30, 0x00}, .onIo = true,
             .stored = {{0x003000, 0x62}, {0x003001, 0x63}, {0x003002, 0x65}, {0x003003, 0x64}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Others, OperandOrder,
    ::testing::Values(
        // The operand of REP and SEP before the status byte it changes.
        Case{.name = "Rep", .code = {0xC2, 0x01}, .onIo = true, .leaves = {.P = P0 | N | V | Z | C},
             .after = {.P = P0 | N | V | Z}, .afterLoop = {.P = P0 | N | V | Z}},
        Case{.name = "Sep", .code = {0xE2, 0x08}, .onIo = true, .leaves = {.P = P0 | N | V | Z | C},
             .after = {.P = P0 | N | V | Z | C | D}, .afterLoop = {.P = P0 | N | V | Z | C | D}},
        // JMP (abs): the pointer before the bank; the loop's own body adds the
        // bank it held. COP at both targets.
        Case{.name = "JmpIndirect", .code = {0x6C, 0xFE, 0xC0}, .memory = {{0x003030, 0x02}, {0x013030, 0x02}},
             .after = {.PC = 0x013030}, .afterLoop = {.PC = 0x003032}},
        // MOV.V: the destination offset before D, which its read changed. A NOP
        // first, as a run steps over a $DB at its start.
        Case{.name = "MovV", .code = {0xEA, 0xDB, 0x02, 0x10, 0x00, 0x03}, .onIo = true, .steps = 2,
             .regs = {.D = 0x2000},
             .memory = {{0x002100, 0x11}, {0x002101, 0x22}, {0x002102, 0x33}, {0x002103, 0x44}},
             .leaves = {.D = 0x2100}, .trigger = 0xFD,
             .stored = {{0x002110, 0x11}, {0x002111, 0x22}, {0x002112, 0x33}, {0x002113, 0x44}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
