// Io handlers that run in the middle of an instruction, or at the read with
// which a run starts, may stop the run, queue an event, change the handler
// column or remap pages. The step path sees each of these right after that
// instruction; the run loop must see them at the same moment, whether the
// access came from a page-0 instruction, a 65QV24 prefixed instruction (which
// the loop runs on the globals) or the start-up read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine65.h"
#include "windows/events.h"

namespace {

using namespace machine65::flags;

constexpr int64_t kLimit = 5000;
constexpr int64_t kIoPage = 0xC0;     // io slot 7
constexpr int64_t kOtherPage = 0x50;  // physical page that the handlers map in

void MapOther(int64_t page) { mmu_StoreEntry(page, (static_cast<uint32_t>(kOtherPage) << 8) | mmu_EntryTerminal); }

void StopOnRead() {
  cpu65_Running = false;
  mmu_IoData = 0x11;
}
void QueueMenuEvent() { t_MenuQueue.Append(t_MenuEvent{}); }
void SwapInxAndIny() { std::swap(cpu65_OpHandler[0xE8], cpu65_OpHandler[0xC8]); }
void RemapCodePage() { MapOther(0x10); }
// At the start-up read: the io page becomes plain memory holding the code.
void StopAndRemapOnRead() {
  StopOnRead();
  MapOther(kIoPage);
}
void QueueMenuEventAndRemap() {
  QueueMenuEvent();
  MapOther(kIoPage);
}
void SwapColumnAndRemap() {
  SwapInxAndIny();
  MapOther(kIoPage);
}

struct Case {
  const char* name;
  cpu_CPUType type;
  int64_t start;               // the code lies here, unless on the io page
  std::vector<uint8_t> code;
  std::vector<uint8_t> other;  // at the start of the physical page kOtherPage
  mmu_IoHandler read, write;
  // What the step path gives.
  int64_t count;
  uint8_t x, y, p;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Outcome {
  int64_t count, pc;
  uint8_t a, x, y, p;
};

std::string Text(const Outcome& o) {
  std::ostringstream out;
  out << std::hex << "count " << std::dec << o.count << std::hex << " PC=$" << o.pc << " A=$" << int{o.a} << " X=$"
      << int{o.x} << " Y=$" << int{o.y} << " P=$" << int{o.p};
  return out.str();
}

Outcome Take(int64_t count) { return {count, cpu65_PC, cpu65_A, cpu65_X, cpu65_Y, cpu65_GetP()}; }

void Prepare(const Case& c) {
  machine65::Open(c.type);
  while (t_MenuQueue.Take()) {
  }
  for (size_t i = 0; i < c.code.size(); ++i) mmu_SetByte(c.start + static_cast<int64_t>(i), c.code[i], true);
  for (size_t i = 0; i < c.other.size(); ++i) t_memory[(kOtherPage << 8) + static_cast<int64_t>(i)] = c.other[i];
  mmu_StoreEntry(kIoPage, (0x700u << 8) | mmu_EntryIo);
  mmu_IoReadSlots[7].store(c.read ? c.read : mmu_IoDefaultHandler);
  mmu_IoWriteSlots[7].store(c.write ? c.write : mmu_IoDefaultHandler);
  cpu65_CoprocessorHook = [] {
    cpu65_Running = false;
    cpu65_PC += 1;
  };
  cpu65_MenuEventHook = [] { cpu65_Running = false; };
  cpu65_PC = c.start;
  cpu65_SetP(P0);
}

// As cpu65_Run's own description has it: after each instruction the events,
// then the stop flag.
int64_t RunSteps() {
  cpu65_StartRun();
  int64_t n = 0;
  do {
    cpu65_ExecuteOne();
    if (t_MenuAvailable.load() || t_MouseAvailable.load()) cpu65_HandEvents();
    ++n;
  } while (cpu65_Running.load() && n < kLimit);
  return n;
}

class RunLoopIoAgreement : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
    cpu65_MenuEventHook = [] {};
    mmu_IoReadSlots[7].store(mmu_IoDefaultHandler);
    mmu_IoWriteSlots[7].store(mmu_IoDefaultHandler);
  }
};

TEST_P(RunLoopIoAgreement, TheRunLoopSeesWhatTheHandlerDidWhereTheStepPathDoes) {
  const Case& c = GetParam();
  Prepare(c);
  const Outcome steps = Take(RunSteps());
  EXPECT_EQ(Text(steps), Text({c.count, steps.pc, steps.a, c.x, c.y, c.p}));
  Prepare(c);
  const Outcome loop = Take(cpu65_RunFor(kLimit));
  EXPECT_EQ(Text(loop), Text(steps));
}

// LDX.B/STX.B long $00C000 (CB 23 / CB 33), INX x4 and a branch back.
const std::vector<uint8_t> kLoadLoop = {0xCB, 0x23, 0x00, 0xC0, 0x00, 0xE8, 0xE8, 0xE8, 0xE8, 0x4C, 0x00, 0x10};
const std::vector<uint8_t> kStoreLoop = {0xCB, 0x33, 0x00, 0xC0, 0x00, 0xE8, 0xE8, 0xE8, 0xE8, 0x4C, 0x00, 0x10};
// The store, then INX twice and COP, which stops.
const std::vector<uint8_t> kStoreThenInx = {0xCB, 0x33, 0x00, 0xC0, 0x00, 0xE8, 0xE8, 0x02, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Cases, RunLoopIoAgreement,
    ::testing::Values(
        Case{"PrefixedReadStops", cpu_Type65QV24, 0x1000, kLoadLoop, {}, StopOnRead, nullptr, 1, 0x11, 0, P0},
        Case{"PrefixedWriteQueuesAMenuEvent", cpu_Type65QV24, 0x1000, kStoreLoop, {}, nullptr, QueueMenuEvent, 1,
             0, 0, P0},
        Case{"PrefixedWriteSwapsColumnSlots", cpu_Type65QV24, 0x1000, kStoreThenInx, {}, nullptr, SwapInxAndIny, 4,
             0, 2, P0},
        // The code page remapped: INY and COP at $1005 of the other page.
        Case{"PrefixedWriteRemapsTheCode", cpu_Type65QV24, 0x1000, kStoreThenInx, {0, 0, 0, 0, 0, 0xC8, 0x02, 0x00},
             nullptr, RemapCodePage, 3, 0, 1, P0},
        // STA $C000, INX twice, COP.
        Case{"Page0WriteSwapsColumnSlots", cpu_Type65QV24, 0x1000, {0x8D, 0x00, 0xC0, 0xE8, 0xE8, 0x02, 0x00}, {},
             nullptr, SwapInxAndIny, 4, 0, 2, P0},
        // The run starts on the io page; the start-up read maps plain memory
        // there: INX x3 and a jump back; INX, INY and COP; INX twice and COP.
        Case{"StartUpReadStops", cpu_Type6502, 0xC000, {}, {0xE8, 0xE8, 0xE8, 0x4C, 0x00, 0xC0}, StopAndRemapOnRead,
             nullptr, 1, 1, 0, P0},
        Case{"StartUpReadQueuesAMenuEvent", cpu_Type6502, 0xC000, {}, {0xE8, 0xC8, 0x02, 0x00},
             QueueMenuEventAndRemap, nullptr, 1, 1, 0, P0},
        Case{"StartUpReadSwapsColumnSlots", cpu_Type6502, 0xC000, {}, {0xE8, 0xE8, 0x02, 0x00}, SwapColumnAndRemap,
             nullptr, 3, 0, 2, P0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
