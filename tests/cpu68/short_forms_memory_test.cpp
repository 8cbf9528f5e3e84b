// The short forms with memory operands against the command-table entries:
// one instruction from one state, on plain, read-only, supervisor-only and
// io pages and at a page end, must leave the registers, the memory, the io
// accesses and the log lines alike, whether its pages are in the core's data
// TLB or not. And the TLB must follow every change of the map.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

constexpr uint8_t D8(int n) { return static_cast<uint8_t>(0x60 + n); }   // d8(Rn)
constexpr uint8_t D16(int n) { return static_cast<uint8_t>(0x70 + n); }  // d16(Rn)
constexpr uint8_t D32(int n) { return static_cast<uint8_t>(0x80 + n); }  // d32(Rn)

constexpr int64_t kPage = 0x30000;      // the page of the kind under test (R12 points into it)
constexpr int64_t kPlain = 0x50080;     // plain data (R11 points here)
constexpr int64_t kAt = kCode + 5;      // where the instruction stands

enum class PageKind { Plain, ReadOnly, SupervisorOnly, Io, PageEnd };

struct PageCase {
  const char* Name;
  PageKind Kind;
  int64_t Address;  // R12
};

const PageCase kPages[] = {
    {"plain", PageKind::Plain, kPage + 0x100},
    {"read-only", PageKind::ReadOnly, kPage + 0x100},
    {"supervisor-only", PageKind::SupervisorOnly, kPage + 0x100},
    {"io", PageKind::Io, kPage + 0x100},
    // The last word of the page, an unmapped page behind it: longer
    // accesses cross the page end.
    {"page end", PageKind::PageEnd, kPage + 0xFFFE},
};

// Every io access, in order: 'r' or 'w', the register, the byte.
std::vector<std::array<int64_t, 3>>& IoAccesses() {
  static std::vector<std::array<int64_t, 3>> accesses;
  return accesses;
}
void IoRead() {
  mmu_IoData = (mmu_IoRegister * 7 + 3) & 0xFF;
  IoAccesses().push_back({'r', mmu_IoRegister, mmu_IoData});
}
void IoWrite() { IoAccesses().push_back({'w', mmu_IoRegister, mmu_IoData}); }

// The machine with the page under test made of its kind.
void OpenWith(PageKind kind) {
  Open();
  PagesChanged() = true;  // the next test maps again
  switch (kind) {
    case PageKind::ReadOnly: SetPageRights(kPage, mmu_UserRead | mmu_SupervisorRead); break;
    case PageKind::SupervisorOnly: SetPageRights(kPage, mmu_SupervisorRead | mmu_SupervisorWrite); break;
    case PageKind::Io:
      mmu_StoreEntry(kPage >> 16, mmu_EntryIo);  // slot 0
      mmu_IoReadSlots[0] = IoRead;
      mmu_IoWriteSlots[0] = IoWrite;
      break;
    case PageKind::PageEnd: Unmap(kPage + 0x10000); break;
    case PageKind::Plain: break;
  }
}

void RestoreIo() {
  mmu_IoReadSlots[0] = mmu_IoDefaultHandler;
  mmu_IoWriteSlots[0] = mmu_IoDefaultHandler;
}

struct State {
  std::array<int64_t, cpu68_RegisterCount> Registers;
  std::vector<uint8_t> Memory;
  std::vector<std::array<int64_t, 3>> Io;
  std::vector<std::string> Log;
};

// The bytes the instructions may touch: around R12 (as far as the page is
// readable) and R11, and the exception frame below the supervisor stack.
std::vector<uint8_t> MemoryAround(int64_t address) {
  std::vector<uint8_t> bytes;
  for (int64_t a = address - 24; a < address + 24; ++a) bytes.push_back(Peek(a));
  return bytes;
}

// Registers, data and flags of one run; nothing here changes the map, so
// the TLB and the code window stay as they are.
void Prepare(const std::vector<uint8_t>& code, const PageCase& page, int64_t flags, bool user) {
  cpu68_InitCore0();
  SetVectors();
  constexpr int64_t values[11] = {0x7F, -1, 0x8000, 0x80000000, 5, 0, INT64_MIN, 1, 0xFFFF, 0x1234, 2};
  for (int i = 0; i < 11; ++i) Reg(i) = values[i];
  Reg(11) = kPlain;
  Reg(12) = page.Address;
  Reg(13) = 0x40;
  Reg(cpu68_SP) = kStack;
  Reg(cpu68_SR) = (user ? 0 : cpu68_FlagS) | flags;
  Reg(cpu68_SavedSSP) = kStack;
  Reg(cpu68_Level) = 1;
  // Through the host: an access across the page end reaches the bytes
  // behind it (its first page's translation holds for all its bytes).
  if (page.Kind != PageKind::Io)
    for (int64_t a = page.Address - 24; a < page.Address + 24; ++a)
      mmu_Memory(mmu_TypeCPU)[a] = static_cast<uint8_t>(a * 37 + 0x81);
  for (int64_t a = kPlain - 24; a < kPlain + 24; ++a) mmu_SetByte(a, (a * 53 + 0x0F) & 0xFF, true);
  for (int64_t a = kStack - 64; a < kStack; ++a) mmu_SetByte(a, 0, true);
  Load(kAt - 1, {0x00});
  Load(kAt, code);
  IoAccesses().clear();
}

State Snapshot(const PageCase& page, const LogCapture& log) {
  State s;
  std::copy(std::begin(cpu68_Registers), std::end(cpu68_Registers), s.Registers.begin());
  if (page.Kind != PageKind::Io) s.Memory = MemoryAround(page.Address);
  const auto plain = MemoryAround(kPlain), stack = MemoryAround(kStack - 24);
  s.Memory.insert(s.Memory.end(), plain.begin(), plain.end());
  s.Memory.insert(s.Memory.end(), stack.begin(), stack.end());
  s.Io = IoAccesses();
  s.Log = log.lines();
  return s;
}

// Behind a NOP that brings the code page into the window: the short form.
// Both take the log lines of the instruction alone.
State ThroughShortForm(const std::vector<uint8_t>& code, const PageCase& page, int64_t flags, bool user,
                       LogCapture& log) {
  Prepare(code, page, flags, user);
  Reg(cpu68_PC) = kAt - 1;
  Step();
  uint64_t bytes = 0;
  EXPECT_TRUE(cpu68_ReadAhead(Core(), kAt, Reg(cpu68_SR), bytes));
  log.clear();
  Step();
  return Snapshot(page, log);
}

State ThroughEntry(const std::vector<uint8_t>& code, const PageCase& page, int64_t flags, bool user,
                   LogCapture& log) {
  Prepare(code, page, flags, user);
  Reg(cpu68_PC) = kAt;
  log.clear();
  cpu68_Step();
  State s = Snapshot(page, log);
  // The single step logs its fetch; the run loop does not.
  if (!s.Log.empty()) s.Log.erase(s.Log.begin());
  return s;
}

std::string Differences(const State& shortForm, const State& entry) {
  std::ostringstream out;
  for (int i = 0; i < cpu68_RegisterCount; ++i)
    if (shortForm.Registers[i] != entry.Registers[i])
      out << "slot " << i << ": $" << std::hex << shortForm.Registers[i] << " (entry $" << entry.Registers[i]
          << ") " << std::dec;
  if (shortForm.Memory != entry.Memory) out << "memory differs ";
  if (shortForm.Io != entry.Io) out << "io accesses differ ";
  if (shortForm.Log != entry.Log) out << "log lines differ ";
  return out.str();
}

std::string Hex(const std::vector<uint8_t>& code) {
  std::ostringstream out;
  for (uint8_t b : code) out << std::hex << int{b} << " ";
  return out.str();
}

// Each instruction on each kind of page, in both states, with the flags
// clear and set: first through the short form twice (the first run may
// only enter its pages into the TLB), then through the entry.
void ExpectAlikeOnEveryPage(const std::vector<std::vector<uint8_t>>& codes) {
  LogCapture log;
  for (const PageCase& page : kPages) {
    OpenWith(page.Kind);
    for (const auto& code : codes) {
      for (const bool user : {false, true}) {
        for (const int64_t flags : {int64_t{0}, int64_t{15}}) {
          SCOPED_TRACE(Hex(code) + "on the " + page.Name + " page" + (user ? ", user state" : "") +
                       (flags ? ", flags set" : ""));
          ThroughShortForm(code, page, flags, user, log);
          const State shortForm = ThroughShortForm(code, page, flags, user, log);
          EXPECT_EQ(Differences(shortForm, ThroughEntry(code, page, flags, user, log)), "");
        }
      }
    }
    RestoreIo();
  }
}

// R12 on the page under test, R11 on plain memory, R1-R3 registers.
const std::vector<std::vector<uint8_t>> kTwoOperands = {
    {Ind(12), R(1)},
    {R(1), Ind(12)},
    {Quick(3), PostInc(12)},
    {Imm16, 0x12, 0x34, PreDec(12)},
    {D8(12), 0x08, R(2)},
    {R(2), D16(12), 0xFF, 0xF8},
    {D32(12), 0x00, 0x00, 0x00, 0x10, R(3)},
    {PostInc(11), Ind(12)},
    {Ind(12), PreDec(11)},
    {PostInc(12), PostInc(12)},
    {PreDec(12), D8(12), 0x04},
    {Imm32, 0x80, 0x00, 0x00, 0x01, D8(12), 0xFC},
    {D32(12), 0x00, 0x00, 0x00, 0x08, D16(11), 0x00, 0x10},  // 9 bytes: beyond the read-ahead
    {D8(15), 0xF0, R(4)},                                     // PC-relative: the code page
    {Ind(12), Imm8, 0x05},                                    // VOID destination (CMP: an immediate)
};

// Every opcode with every operand list.
template <typename OperandLists>
std::vector<std::vector<uint8_t>> EveryCode(const std::vector<uint8_t>& opcodes, const OperandLists& operandLists) {
  std::vector<std::vector<uint8_t>> codes;
  for (const uint8_t opcode : opcodes)
    for (const auto& operands : operandLists) {
      std::vector<uint8_t> code = {opcode};
      code.insert(code.end(), operands.begin(), operands.end());
      codes.push_back(code);
    }
  return codes;
}

// Every instruction of two or of one effective address, from the rows:
// those with a short form and those that pass every operand on alike.
TEST(ShortFormsOnMemory, TwoOperandInstructions) {
  ExpectAlikeOnEveryPage(EveryCode(OpcodesOfRows(WithAddressOperands(2)), kTwoOperands));
}

TEST(ShortFormsOnMemory, OneOperandInstructions) {
  const std::vector<std::vector<uint8_t>> operands = {
      {Ind(12)}, {PostInc(12)}, {PreDec(12)}, {D8(12), 0x08}, {D16(12), 0xFF, 0xF0}, {D32(12), 0, 0, 0, 4}};
  ExpectAlikeOnEveryPage(EveryCode(OpcodesOfRows(WithAddressOperands(1)), operands));
}

// Which pages the TLB takes: plain ones that grant the state the access,
// never io, protected or refused ones.
TEST(ShortFormsOnMemory, OnlyPlainPagesThatGrantTheAccessEnterTheTlb) {
  LogCapture log;
  struct Expectation {
    PageKind Kind;
    bool User;
    bool Read, Modify;
  };
  const Expectation cases[] = {
      {PageKind::Plain, false, true, true},           {PageKind::Plain, true, true, true},
      {PageKind::ReadOnly, false, true, false},       {PageKind::SupervisorOnly, false, true, true},
      {PageKind::SupervisorOnly, true, false, false}, {PageKind::Io, false, false, false},
  };
  for (const Expectation& e : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(e.Kind)) + (e.User ? " user" : " supervisor"));
    const PageCase page{"", e.Kind, kPage + 0x100};
    OpenWith(e.Kind);
    // TST.X (R12), then ADD.X #1,(R12).
    for (const auto& code : {std::vector<uint8_t>{Op(0x1F, X), Ind(12)}, {Op(0x02, X), Quick(1), Ind(12)}})
      ThroughShortForm(code, page, 0, e.User, log);
    const cpu68_DataTlb& tlb = Core().Data;
    const uint64_t index = (kPage >> 16) % cpu68_DataTlb::kEntries;
    EXPECT_EQ(tlb.Read[index].Page == (kPage >> 16), e.Read);
    EXPECT_EQ(tlb.Modify[index].Page == (kPage >> 16), e.Modify);
    RestoreIo();
  }
}

// A page in the TLB, then a change of the map or the state: the next run,
// again through the short form, must see the page as it is now.
TEST(ShortFormsOnMemory, TheTlbFollowsChangesOfTheMapAndTheState) {
  LogCapture log;
  const std::vector<uint8_t> add = {Op(0x02, X), Quick(1), Ind(12)};  // ADD.X #1,(R12)
  constexpr int64_t kMoved = 0x200000;                                 // physical page $20
  struct Change {
    const char* Name;
    PageKind Start;
    std::function<void()> Make;
    int64_t Exception;  // of the run after the change
    int64_t Written;    // where the sum lands in cpu_memory, or -1
  };
  const Change changes[] = {
      {"page moved", PageKind::Plain, [] { mmu_StoreEntry(kPage >> 16, (0x20u << 8) | mmu_EntryCPU); }, 0,
       kMoved + 0x100},
      {"made read-only", PageKind::Plain,
       [] { SetPageRights(kPage, mmu_UserRead | mmu_SupervisorRead); }, -2, -1},
      {"unmapped", PageKind::Plain, [] { Unmap(kPage); }, -1, -1},
      {"made io", PageKind::Plain, [] { mmu_StoreEntry(kPage >> 16, mmu_EntryIo); }, -1, -1},  // .X: no io access
      {"smaller pages", PageKind::Plain, [] { mmu_Init(6, 12); }, 0, kPage + 0x100},
      {"user state", PageKind::SupervisorOnly, [] { Reg(cpu68_SR) &= ~cpu68_FlagS; }, -2, -1},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.Name);
    const PageCase page{"", change.Start, kPage + 0x100};
    OpenWith(change.Start);
    ThroughShortForm(add, page, 0, false, log);
    ThroughShortForm(add, page, 0, false, log);  // now from the TLB
    ASSERT_EQ(Reg(cpu68_LastException), 0);
    std::memset(mmu_Memory(mmu_TypeCPU) + kMoved, 0, 0x200);
    const int64_t before = PeekX(kPage + 0x100);
    change.Make();
    Reg(cpu68_PC) = kAt - 1;
    Reg(12) = kPage + 0x100;
    Step(2);  // the NOP brings the code page into the window, then the short form
    EXPECT_EQ(Reg(cpu68_LastException), change.Exception);
    if (change.Written >= 0) {
      const uint8_t* host = mmu_Memory(mmu_TypeCPU) + change.Written;
      uint64_t stored = 0;
      for (int i = 0; i < 8; ++i) stored = stored << 8 | host[i];
      EXPECT_EQ(stored, change.Written == kMoved + 0x100 ? 1 : static_cast<uint64_t>(before) + 1);
    }
  }
}

}  // namespace
