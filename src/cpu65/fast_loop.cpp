// The run loop proper: threaded code over the page-0 descriptions, one copy
// of each body per address width, with the registers in the loop's core
// (cpu65/loop_core.h). Each body ends in the dispatch of the next opcode.
// The loop looks at the stop flag, the events, the handler column and the
// mapping after every 128 taken jumps, branches and changes of the code
// window, and after every instruction during which something outside the
// loop ran or was asked to run (the coprocessor, a handler the loop has no
// body for, an io access, an instruction run on the globals).
//
// What everything outside sees is what the step loop shows (run_loop.h):
// after each instruction the PC is masked, the events are handed over, the
// count grows by one and the run ends when cpu65_Running is clear. While an
// event waits, the loop runs one instruction at a time, as the step loop
// does. Only the moment at which another thread's stop or event is seen
// moves: by fewer than 128 x 512 instructions, well under a millisecond.
#include <cstring>
#include <utility>

#include "cpu65/loop_core.h"
#include "cpu65/page0_slots.h"
#include "cpu65/run_loop.h"
#include "cpu65ext/ext_handlers.h"
#include "cpu65ext/ext_slots.h"
#include "cpu65ext/prefix_dispatch.h"
#include "tools/threads.h"
#include "windows/events.h"

namespace {

constexpr int kJumpsBetweenLooks = 128;

enum class Outcome { Over, Reshaped };

// The opcodes 0x00 to 0xFF, each handed to S.
#define CPU65_SLOT_ROW(S, h)                                                                  \
  S(h##0) S(h##1) S(h##2) S(h##3) S(h##4) S(h##5) S(h##6) S(h##7) S(h##8) S(h##9) S(h##A) \
  S(h##B) S(h##C) S(h##D) S(h##E) S(h##F)
#define CPU65_EVERY_SLOT(S)                                                                     \
  CPU65_SLOT_ROW(S, 0x0) CPU65_SLOT_ROW(S, 0x1) CPU65_SLOT_ROW(S, 0x2) CPU65_SLOT_ROW(S, 0x3) \
  CPU65_SLOT_ROW(S, 0x4) CPU65_SLOT_ROW(S, 0x5) CPU65_SLOT_ROW(S, 0x6) CPU65_SLOT_ROW(S, 0x7) \
  CPU65_SLOT_ROW(S, 0x8) CPU65_SLOT_ROW(S, 0x9) CPU65_SLOT_ROW(S, 0xA) CPU65_SLOT_ROW(S, 0xB) \
  CPU65_SLOT_ROW(S, 0xC) CPU65_SLOT_ROW(S, 0xD) CPU65_SLOT_ROW(S, 0xE) CPU65_SLOT_ROW(S, 0xF)

// An event waits for the run loop. While one does, the loop runs one
// instruction at a time and hands one event over after each, as the step
// loop does; an event that another thread queues during a run is seen at the
// next look.
bool eventWaiting() {
  return t_MenuAvailable.load(std::memory_order_relaxed) || t_MouseAvailable.load(std::memory_order_relaxed);
}

// What the loop does after a prefixed instruction: go on, look at the stop
// flag and the events (WAI and STP, which wait or stop), or look at
// everything as after a page-0 io access (a handler not the slot's own ran,
// or a full access was made, in which an io handler may have run).
enum class AfterPrefixed { Go, Look, LookAtAll };

// The handler of the slot on page 1, 2 or 3, on the globals. Out of line, so
// that the loop keeps nothing of it but the call.
[[gnu::noinline]] AfterPrefixed runPrefixed(int slot) {
  const cpu65_Handler h = cpu65_OpHandler[static_cast<size_t>(slot)];
  const uint64_t accesses = cpu65_FullAccesses;
  h();
  if ((h != cpu65_ExtHandler(slot) && h != cpu65_NOP) || cpu65_FullAccesses != accesses)
    return AfterPrefixed::LookAtAll;
  if (slot < cpu65_ExtFirstSlot + cpu65_ExtSlotCount) {
    const cpu65_ExtOp op = cpu65_ExtSlots[static_cast<size_t>(slot - cpu65_ExtFirstSlot)].Op;
    if (op == cpu65_ExtOp::Wait || op == cpu65_ExtOp::Stop) return AfterPrefixed::Look;
  }
  return AfterPrefixed::Go;
}

// Each body inlined, or a function of its own (see cpu65_LoopInlined).
template <int Op, class Core>
[[gnu::noinline]] void executeOutOfLine(Core& k) {
  cpu65_Execute<cpu65_Page0Slots[Op].Mode, cpu65_Page0Slots[Op].Body>(k);
}

template <int Op, class Core>
[[gnu::always_inline]] inline void execute(Core& k) {
  if constexpr (cpu65_LoopInlined)
    cpu65_Execute<cpu65_Page0Slots[Op].Mode, cpu65_Page0Slots[Op].Body>(k);
  else
    executeOutOfLine<Op>(k);
}

template <bool Wide>
bool shapeHolds() {
  using Core = cpu65_LoopCore<Wide>;
  return cpu65_AddressMask == Core::kAddressMask && cpu65_FetchReadMask == Core::kFetchReadMask;
}

// clang's block-frequency analysis takes minutes over the computed gotos of
// the threaded function once sanitizer checks multiply its blocks; in a
// sanitizer build under clang the function is compiled unoptimised (the
// bodies, functions of their own there, are optimised as the build asks).
#if defined(__clang__) && defined(CPU65_SANITIZED)
#define CPU65_THREADED [[clang::optnone]]
#else
#define CPU65_THREADED
#endif

// Runs from cpu65_PC until the run is over (Outcome::Over) or a hook changed
// the processor type under the loop (Outcome::Reshaped); count goes on from
// its value.
template <bool Wide>
CPU65_THREADED Outcome runThreaded(int64_t& count, int64_t limit) {
  using Core = cpu65_LoopCore<Wide>;
#define CPU65_ADDRESS(n) &&slot_##n,
  static void* const kSlot[256] = {CPU65_EVERY_SLOT(CPU65_ADDRESS)};
#undef CPU65_ADDRESS
  // The code of each opcode, as the handler column of page 0 asks for it:
  // the body of its description when the column holds that handler, no
  // operation for cpu65_NOP, the 65QV24's prefixes and 32-bit D transfers
  // for their handlers, and any other handler called on the globals. Bound
  // again whenever outside code changed the column.
  void* labels[256];
  cpu65_Handler bound[256] = {};
  const std::pair<cpu65_Handler, void*> kPatches[] = {
      {cpu65_65QV24_42, &&prefix1},       {cpu65_65QV24_CB, &&prefix2},      {cpu65_65QV24_DB, &&prefix3},
      {cpu65_65QV24_0B, &&push_direct32}, {cpu65_65QV24_2B, &&pull_direct32}, {cpu65_65QV24_5B, &&to_direct32},
      {cpu65_65QV24_7B, &&from_direct32},
  };
  cpu65_Tlb tlb;
  tlb.Flush();
  Core k(tlb);
  k.Load();
  int64_t n = count;  // the count goes on from the caller's
  int jumps = 0;      // taken jumps left before the next look
  int prefixPage = 0;

bind:
  if (std::memcmp(bound, cpu65_OpHandler.data(), sizeof bound) != 0) {
    std::memcpy(bound, cpu65_OpHandler.data(), sizeof bound);
    for (int op = 0; op < 256; ++op) {
      const cpu65_Handler h = bound[op];
      labels[op] = h == cpu65_Page0Rows[static_cast<size_t>(op)].Handler ? kSlot[op]
                   : h == cpu65_NOP                                      ? kSlot[0xEA]
                                                                         : &&foreign;
      for (const auto& [handler, label] : kPatches)
        if (h == handler) labels[op] = label;
    }
  }
  goto refill;

#define CPU65_DISPATCH \
  ++n;                 \
  goto* labels[k.Opcode()];

// After a body: the next instruction, from the window when it fits there.
#define CPU65_NEXT                            \
  if (k.jumped) {                             \
    k.MaskPC();                               \
    if (!k.FitsAfterJump()) [[unlikely]]      \
      goto window_miss;                       \
    if (--jumps < 0) [[unlikely]]             \
      goto checkpoint;                        \
  } else if (!k.FitsAfterStep()) [[unlikely]] { \
    goto window_miss;                         \
  }                                           \
  CPU65_DISPATCH

#define CPU65_SLOT(n) \
  slot_##n : {        \
    execute<n>(k);    \
    CPU65_NEXT        \
  }

  CPU65_EVERY_SLOT(CPU65_SLOT)
#undef CPU65_SLOT

push_direct32:
  cpu65_PushDirect32(k);
  CPU65_NEXT
pull_direct32:
  cpu65_PullDirect32(k);
  CPU65_NEXT
to_direct32:
  cpu65_TransferToDirect32(k);
  CPU65_NEXT
from_direct32:
  cpu65_TransferFromDirect32(k);
  CPU65_NEXT

// A 65QV24 prefix and the opcode after it are one instruction, run on the
// globals (see runPrefixed).
prefix1:
  prefixPage = 1;
  goto prefixed;
prefix2:
  prefixPage = 2;
  goto prefixed;
prefix3:
  prefixPage = 3;
prefixed:
  {
    const int slot = prefixPage * 256 + k.FetchByte();
    k.Store();
    const AfterPrefixed after = runPrefixed(slot);
    k.Load();
    k.Revalidate();
    if (after != AfterPrefixed::Go) [[unlikely]] {
      if (after == AfterPrefixed::LookAtAll) k.hooked = true;
      k.Attention();
    }
    k.jumped = true;
  }
  CPU65_NEXT

// The next instruction does not fit the window: the window of its page from
// the TLB, unless something asked the loop to look first.
window_miss:
  k.MaskPC();
  k.Revalidate();
  if (--jumps < 0 || k.AttentionAsked() || !k.WindowFromTlb()) goto checkpoint;
  if (!k.FitsAfterStep()) goto step;
  CPU65_DISPATCH

// Between two instructions, as the step loop does it: events, then the stop
// flag (and the caller's limit); then the shape of the machine when outside
// code ran, and the window of the next instruction.
checkpoint:
  k.MaskPC();
  if (cpu65_FullAccessPending) [[unlikely]] {
    k.Store();
    cpu65_SettleRegisters();
    k.Load();
  }
  if (eventWaiting()) {
    k.Store();
    cpu65_HandEvents();
    k.Load();
    k.hooked = true;
    k.Attention();
  }
  if (!cpu65_Running.load(std::memory_order_relaxed) || n >= limit) {
    k.Store();
    count = n;
    return Outcome::Over;
  }
  if (k.hooked) {
    k.hooked = false;
    if (!shapeHolds<Wide>()) {
      k.Store();
      count = n;
      return Outcome::Reshaped;
    }
    goto bind;
  }
refill:
  k.Revalidate();
  jumps = kJumpsBetweenLooks;
  if (eventWaiting() || !k.WindowAtPc() || !k.FitsAfterStep()) goto step;
  CPU65_DISPATCH

// A handler of the column that the loop has no body for: it runs on the
// globals, the opcode already fetched.
foreign:
  k.Store();
  cpu65_OpHandler[k.OpcodeBefore()]();
  k.Load();
  k.hooked = true;
  k.Attention();
  goto checkpoint;

// An instruction that does not lie whole in plain memory (its opcode on an
// io, unmapped or refused page, or its bytes across the end of the window):
// it runs on the globals, as the step loop runs it. Any outside code may
// have run meanwhile (an io handler, the coprocessor, a handler of the column).
step:
  k.Store();
  cpu65_ExecuteOne();
  k.Load();
  ++n;
  k.hooked = true;
  k.Attention();
  goto checkpoint;
#undef CPU65_NEXT
#undef CPU65_DISPATCH
}

// One instruction at a time, for a machine whose address masks no threaded
// loop was built for.
Outcome runStepwise(int64_t& count, int64_t limit) {
  int64_t pc = cpu65_PC;
  do {
    pc = cpu65_ExecuteAt(pc);
    if (eventWaiting()) {
      cpu65_HandEvents();
      pc = cpu65_PC;
    }
    ++count;
  } while (cpu65_Running.load(std::memory_order_relaxed) && count < limit);
  return Outcome::Over;
}

// One instruction as the step loop runs it; whether the run goes on.
bool stepOne(int64_t& count, int64_t limit) {
  cpu65_ExecuteOne();
  if (eventWaiting()) cpu65_HandEvents();
  ++count;
  return cpu65_Running.load(std::memory_order_relaxed) && count < limit;
}

}  // namespace

int64_t cpu65_RunFor(int64_t limit) {
  const uint64_t accesses = cpu65_FullAccesses;
  cpu65_StartRun();
  cpu65_FullAccessPending = false;  // a run that an exception ended may have left it set
  int64_t n = 0;
  // A start that the end of the process refused runs nothing.
  if (taskstopping()) [[unlikely]]
    return n;
  // The start-up read made a full access, in which an io handler may have
  // run: the first instruction is stepped, so that what the handler did (a
  // stop among it) is seen right after it, and the loop starts from there.
  if (cpu65_FullAccesses != accesses && !stepOne(n, limit)) [[unlikely]]
    return n;
  for (;;) {
    Outcome outcome;
    if (shapeHolds<true>()) outcome = runThreaded<true>(n, limit);
    else if (shapeHolds<false>()) outcome = runThreaded<false>(n, limit);
    else outcome = runStepwise(n, limit);
    if (outcome == Outcome::Over) return n;
  }
}
