// The run loop's core (see cpu65/core.h): the busy registers as locals of the
// loop, instruction bytes read straight from the host bytes of the code page,
// and data through the software TLB (cpu65/data_tlb.h).
//
// What differs from the globals, and why it cannot be seen:
// - PC, A, X, Y, S, D, DBR and the flags C, Z, I, D, V and N live here; Store
//   writes them to the globals and Load takes them back. The loop stores
//   before anything outside it can look (a hook, the coprocessor, an io
//   handler, an event, a handler of the column, the end of the run) and
//   loads afterwards. B, C, Z and E are used where they are, in the globals.
// - The PC is kept as the host address of its byte (ip), PC = ip - codeBias.
// - Z and N are kept as the byte they come from: Z is set while the low byte
//   of nz is 0, N is its bit 7 unless bit 15 turns it over (when Z and N come
//   from different values). Most instructions set both from one byte, which
//   is then one move.
// - The code window is one block of plain memory that the supervisor may
//   read, or two when the next block continues it in the same host memory.
//   An instruction starts from the window only when all its bytes lie there,
//   so its operand bytes are read without a test. An instruction across the
//   end of the window, or whose opcode lies outside plain memory, runs on the
//   globals (the loop's step).
// - A data access that the TLB cannot serve takes the full accessor; when
//   that ran (io, a refused page, an address out of range), it ran with the
//   registers in the globals, and Attention makes the loop look at everything
//   again before the next instruction, so what an io handler changed (the
//   registers, the mapping, the column, the stop flag, the queues) is seen.
//   An operand byte fetched after such an access in the same instruction
//   (JSR, JSL) is fetched as the globals' core fetches it.
//
// Wide: the 24-bit types (4, 5); otherwise the 16-bit types (0-3), whose
// address mask and fetch mask are $FFFF.
#pragma once

#include <cstdint>

#include "cpu65/core.h"
#include "cpu65/data_tlb.h"

// Whether the build instruments the code for a sanitizer. GCC says so in
// predefined macros, clang only through __has_feature; the build's
// UndefinedBehaviorSanitizer always comes with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CPU65_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CPU65_SANITIZED
#endif
#endif

// Whether the loop's core and the instruction bodies are inlined into the
// threaded function of the run loop (cpu65/fast_loop.cpp), as a build that
// optimises without sanitizers does. Unoptimised or instrumented, one
// function of 256 inlined bodies and their computed gotos takes many minutes
// to compile; there each body is a function of its own and the core's
// accessors are ordinary functions.
#if defined(__GNUC__) && defined(__OPTIMIZE__) && !defined(CPU65_SANITIZED)
#define CPU65_LOOP_INLINE [[gnu::always_inline]]
inline constexpr bool cpu65_LoopInlined = true;
#else
#define CPU65_LOOP_INLINE
inline constexpr bool cpu65_LoopInlined = false;
#endif

// A full access in the middle of an instruction (an io handler may run) is
// made with the registers in the globals. The loop does not take them back
// there, which would cost the registers their places in the hot path: what a
// handler changed is taken at the end of the instruction (the loop calls
// cpu65_SettleRegisters with its registers stored, then loads them), except in
// the registers that the instruction itself changed after the access. A
// second full access of the same instruction sees what the first one's
// handler changed. What the rest of the instruction reads of a register a
// handler changed is the value before.
[[gnu::noinline]] uint8_t cpu65_LoopFullRead(int64_t address);
[[gnu::noinline]] void cpu65_LoopFullWrite(int64_t address, int64_t value);
extern bool cpu65_FullAccessPending;  // since the last settling
void cpu65_SettleRegisters();

template <bool Wide>
struct cpu65_LoopCore {
  static constexpr int64_t kAddressMask = Wide ? 0xFFFFFF : 0xFFFF;
  static constexpr int64_t kFetchReadMask = Wide ? ~int64_t{0} : 0xFFFF;
  // The longest instruction the loop runs from the window, in bytes.
  static constexpr int kLongest = 4;
  static constexpr uintptr_t kNoWindow = uintptr_t{1} << 62;

  explicit cpu65_LoopCore(cpu65_Tlb& t) : tlb(&t) {}

  bool hooked = false;  // outside code ran: the loop looks at the machine's shape again

  // ---- Registers and flags ------------------------------------------------------------
  int64_t s = 0, d = 0, dbr = 0;
  uint8_t a = 0, x = 0, y = 0, c = 0, v = 0;
  uint32_t nz = 0;    // Z while bits 0-7 are 0; N is bit 7 XOR bit 15
  uint8_t id = 0x20;  // I and D in their places of the status byte, and its bit 5

  CPU65_LOOP_INLINE uint8_t& A() { return a; }
  CPU65_LOOP_INLINE uint8_t& B() { return cpu65_B; }
  CPU65_LOOP_INLINE uint8_t& X() { return x; }
  CPU65_LOOP_INLINE uint8_t& Y() { return y; }
  CPU65_LOOP_INLINE int64_t& C16() { return cpu65_C; }
  CPU65_LOOP_INLINE int64_t& Z16() { return cpu65_Z; }
  CPU65_LOOP_INLINE int64_t D() const { return d; }
  CPU65_LOOP_INLINE void SetD(int64_t value) {
    if (value == d) return;
    d = value;
    directHost = 0;
  }
  CPU65_LOOP_INLINE int64_t& S() { return s; }
  CPU65_LOOP_INLINE int64_t& DBR() { return dbr; }
  CPU65_LOOP_INLINE uint8_t& FlagC() { return c; }
  CPU65_LOOP_INLINE uint8_t& FlagV() { return v; }
  CPU65_LOOP_INLINE uint8_t& FlagE() { return cpu65_FlagE; }
  CPU65_LOOP_INLINE bool FlagI() const { return id & 0x04; }
  CPU65_LOOP_INLINE bool FlagD() const { return id & 0x08; }
  CPU65_LOOP_INLINE void SetFlagI(bool i) { id = static_cast<uint8_t>((id & ~0x04) | (i << 2)); }
  CPU65_LOOP_INLINE void SetFlagD(bool set) { id = static_cast<uint8_t>((id & ~0x08) | (set << 3)); }
  CPU65_LOOP_INLINE bool Z() const { return (nz & 0xFF) == 0; }
  CPU65_LOOP_INLINE bool N() const { return ((nz ^ (nz >> 8)) >> 7) & 1; }
  CPU65_LOOP_INLINE void SetZ(bool z) { nz = (uint32_t{N()} << 15) | !z; }
  CPU65_LOOP_INLINE void SetN(bool n) { nz = (uint32_t{n} << 15) | !Z(); }
  CPU65_LOOP_INLINE void SetZN(uint8_t r) { nz = r; }

  CPU65_LOOP_INLINE uint8_t GetP() const {
    return static_cast<uint8_t>(c | (Z() << 1) | id | (v << 6) | ((nz ^ (nz >> 8)) & 0x80));
  }
  CPU65_LOOP_INLINE void SetP(uint8_t p) {
    c = p & 1;
    nz = ((p & 0x80) << 8) | (~p & 2);
    id = (p & 0x0C) | 0x20;
    v = (p >> 6) & 1;
  }

  // ---- Memory ------------------------------------------------------------------------
  cpu65_Tlb* tlb;
  bool accessed = false;  // the instruction read or wrote data already

  CPU65_LOOP_INLINE uint8_t Read(int64_t address) {
    accessed = true;
    const int64_t block = address >> 8;
    const auto i = static_cast<uint8_t>(block);
    if (tlb->ReadBlock[i] == block) [[likely]]
      return mmu_HostLoad(reinterpret_cast<const uint8_t*>(tlb->ReadBias[i] + static_cast<uintptr_t>(address)));
    if (const uint8_t* host = cpu65_TlbEnterRead(*tlb, address)) return mmu_HostLoad(host);
    uint8_t value = 0;
    FullAccess([&] { value = cpu65_LoopFullRead(address); });
    return value;
  }
  CPU65_LOOP_INLINE void Write(int64_t address, int64_t value) {
    accessed = true;
    const int64_t block = address >> 8;
    const auto i = static_cast<uint8_t>(block);
    if (tlb->WriteBlock[i] == block) [[likely]] {
      mmu_HostStore(reinterpret_cast<uint8_t*>(tlb->WriteBias[i] + static_cast<uintptr_t>(address)),
                    static_cast<uint8_t>(value));
      return;
    }
    if (uint8_t* host = cpu65_TlbEnterWrite(*tlb, address)) {
      mmu_HostStore(host, static_cast<uint8_t>(value));
      return;
    }
    FullAccess([&] { cpu65_LoopFullWrite(address, value); });
  }
  // An access that only the full accessor serves (io, a refused or unmapped
  // page, an address out of range) runs with the registers in the globals: an
  // io handler may look at them and change them, or change the mapping, the
  // column or the stop flag, which the loop looks at before the next
  // instruction.
  template <class F>
  CPU65_LOOP_INLINE void FullAccess(F&& access) {
    Store();
    access();
    hooked = true;
    Attention();
    tlb->Revalidate();
  }

  // A block held for reading and for writing: its host bytes, or 0.
  CPU65_LOOP_INLINE uintptr_t HostOfBlock(int64_t block) const {
    const auto i = static_cast<uint8_t>(block);
    if (tlb->ReadBlock[i] != block || tlb->WriteBlock[i] != block || tlb->ReadBias[i] != tlb->WriteBias[i]) return 0;
    return tlb->ReadBias[i] + static_cast<uintptr_t>(block << 8);
  }

  // The direct page at hand: while D is the start of a block that the TLB
  // holds for reading and writing, its host bytes, so that a byte of the
  // direct page costs one test. SetD and Attention drop them.
  uintptr_t directHost = 0;

  CPU65_LOOP_INLINE void TakeDirectPage() {
    if ((d & 0xFF) == 0 && !AttentionAsked()) directHost = HostOfBlock(d >> 8);
  }
  CPU65_LOOP_INLINE uint8_t Read(cpu65_Direct at) {
    if (directHost) [[likely]] {
      accessed = true;
      return mmu_HostLoad(reinterpret_cast<const uint8_t*>(directHost + at.Offset));
    }
    const uint8_t value = Read(d + at.Offset);
    TakeDirectPage();
    return value;
  }
  CPU65_LOOP_INLINE void Write(cpu65_Direct at, int64_t value) {
    if (directHost) [[likely]] {
      accessed = true;
      mmu_HostStore(reinterpret_cast<uint8_t*>(directHost + at.Offset), static_cast<uint8_t>(value));
      return;
    }
    Write(d + at.Offset, value);
    TakeDirectPage();
  }

  // The stack at hand: while S lies in $0100-$01FF, pushes and pulls go
  // straight to the host bytes of that block once the TLB held it for reading
  // and writing. Attention drops them.
  uintptr_t stackHost = 0;

  CPU65_LOOP_INLINE static bool InPageOne(int64_t sp) { return (sp & ~int64_t{0xFF}) == 0x100; }
  CPU65_LOOP_INLINE void TakeStackPage() {
    if (!AttentionAsked()) stackHost = HostOfBlock(1);
  }
  CPU65_LOOP_INLINE void Push(uint8_t value) {
    if (InPageOne(s) && stackHost) [[likely]] {
      accessed = true;
      mmu_HostStore(reinterpret_cast<uint8_t*>(stackHost + (s & 0xFF)), value);
      s = 0x100 | ((s - 1) & 0xFF);
      return;
    }
    Write(s, value);
    TakeStackPage();
    s = cpu65_StackBelow(s);
  }
  CPU65_LOOP_INLINE uint8_t Pull() {
    if (InPageOne(s) && stackHost) [[likely]] {
      accessed = true;
      s = 0x100 | ((s + 1) & 0xFF);
      return mmu_HostLoad(reinterpret_cast<const uint8_t*>(stackHost + (s & 0xFF)));
    }
    s = cpu65_StackAbove(s);
    const uint8_t value = Read(s);
    TakeStackPage();
    return value;
  }

  // One word and one long access: the TLB serves them when all bytes lie in
  // one block, else the full accessor does (which serves plain memory only,
  // so nothing but memory bytes can change there).
  CPU65_LOOP_INLINE uint16_t ReadWord(int64_t address) {
    accessed = true;
    if ((address & 0xFF) != 0xFF)
      if (const uint8_t* host = tlb->ReadHost(address)) [[likely]]
        return static_cast<uint16_t>(mmu_HostLoad(host) | (mmu_HostLoad(host + 1) << 8));
    return cpu65_ReadWord(address);
  }
  CPU65_LOOP_INLINE uint32_t ReadLong(int64_t address) {
    accessed = true;
    if ((address & 0xFF) <= 0xFC)
      if (const uint8_t* host = tlb->ReadHost(address)) [[likely]] {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | mmu_HostLoad(host + i);
        return value;
      }
    return cpu65_GlobalCore::ReadLong(address);
  }
  CPU65_LOOP_INLINE void WriteLong(int64_t address, uint32_t value) {
    accessed = true;
    if ((address & 0xFF) <= 0xFC)
      if (uint8_t* host = tlb->WriteHost(address)) [[likely]] {
        for (int i = 0; i < 4; ++i) mmu_HostStore(host + i, static_cast<uint8_t>(value >> (8 * i)));
        return;
      }
    cpu65_GlobalCore::WriteLong(address, value);
  }

  // ---- Instruction bytes -----------------------------------------------------------------
  // The window, in host addresses: ipStart its first byte, ipEnd the first
  // behind it, ipLast the last at which an instruction of every length still
  // fits (span = ipLast - ipStart). Attention empties it; ip and codeBias
  // stay, so the PC is known at all times.
  uintptr_t ip = 0;
  uintptr_t codeBias = 0;
  uintptr_t ipStart = kNoWindow, ipEnd = 0, ipLast = 0, span = 0;
  bool jumped = false;  // the instruction changed the PC by Jump

  CPU65_LOOP_INLINE int64_t PC() const { return static_cast<int64_t>(ip - codeBias); }
  CPU65_LOOP_INLINE void SetPC(int64_t pc) { ip = codeBias + static_cast<uintptr_t>(pc); }
  CPU65_LOOP_INLINE void MaskPC() { SetPC(PC() & kAddressMask); }

  // Whether an instruction at the PC fits the window: after the previous one,
  // which left the PC inside or behind the window, and after a jump.
  CPU65_LOOP_INLINE bool FitsAfterStep() const { return ip <= ipLast; }
  CPU65_LOOP_INLINE bool FitsAfterJump() const { return ip - ipStart <= span; }
  CPU65_LOOP_INLINE bool AttentionAsked() const { return ipEnd == 0; }
  CPU65_LOOP_INLINE void Attention() {
    ipStart = kNoWindow;
    ipEnd = ipLast = span = 0;
    directHost = stackHost = 0;
  }
  // The TLB and all taken from it, renewed when the mapping changed.
  CPU65_LOOP_INLINE void Revalidate() {
    if (tlb->Generation != mmu_MapGeneration.load(std::memory_order_relaxed)) [[unlikely]] {
      tlb->Flush();
      Attention();
    }
  }
  // The window over the block of the PC when the TLB holds it for reading,
  // and over the next block too when that continues the same host bytes (on
  // the 16-bit types not past $FFFF, where fetches wrap to $0000).
  CPU65_LOOP_INLINE bool WindowFromTlb() {
    const int64_t pc = PC();
    const int64_t block = pc >> 8;
    const auto i = static_cast<uint8_t>(block);
    if (tlb->ReadBlock[i] != block) return false;
    codeBias = tlb->ReadBias[i];
    SetPC(pc);
    int64_t end = (block + 1) << 8;
    const auto next = static_cast<uint8_t>(i + 1);
    if ((Wide || block != 0xFF) && tlb->ReadBlock[next] == block + 1 && tlb->ReadBias[next] == codeBias)
      end += 256;
    ipStart = codeBias + static_cast<uintptr_t>(block << 8);
    ipEnd = codeBias + static_cast<uintptr_t>(end);
    ipLast = ipEnd - kLongest;
    span = ipLast - ipStart;
    return true;
  }
  // As WindowFromTlb, entering the block and the next one first when they
  // are plain memory.
  CPU65_LOOP_INLINE bool WindowAtPc() {
    for (const int64_t address : {PC() + 256, PC()})
      if (address >= 0 && !tlb->ReadHost(address) && mmu_HostReadPointer(address, true))
        cpu65_TlbEnterRead(*tlb, address);
    return WindowFromTlb();
  }
  // The opcode at the PC; the instruction starts.
  CPU65_LOOP_INLINE uint8_t Opcode() {
    accessed = false;
    jumped = false;
    return mmu_HostLoad(reinterpret_cast<const uint8_t*>(ip++));
  }
  // The opcode just fetched, read again.
  CPU65_LOOP_INLINE uint8_t OpcodeBefore() const {
    return mmu_HostLoad(reinterpret_cast<const uint8_t*>(ip - 1));
  }

  // The operand bytes lie in the window, unless a data access of this
  // instruction asked for attention before they are fetched.
  CPU65_LOOP_INLINE uint8_t FetchByte() {
    if (accessed && ip >= ipEnd) [[unlikely]]
      return FetchOutside();
    return mmu_HostLoad(reinterpret_cast<const uint8_t*>(ip++));
  }
  CPU65_LOOP_INLINE uint16_t FetchWord() {
    if (accessed && ip + 1 >= ipEnd) [[unlikely]]
      return FetchWordOutside();
    const auto* host = reinterpret_cast<const uint8_t*>(ip);
    ip += 2;
    return static_cast<uint16_t>(mmu_HostLoad(host) | (mmu_HostLoad(host + 1) << 8));
  }
  // Bytes outside the window, fetched as the globals' core fetches them.
  CPU65_LOOP_INLINE uint8_t FetchOutside() {
    const int64_t p = PC() & kFetchReadMask;
    const uint8_t value = Read(p);
    SetPC((p + 1) & kAddressMask);
    Attention();
    return value;
  }
  CPU65_LOOP_INLINE uint16_t FetchWordOutside() {
    const int64_t p = PC() & kFetchReadMask;
    if (!Wide && p == 0xFFFF) {
      const uint8_t lo = FetchOutside();
      return static_cast<uint16_t>(lo | (FetchOutside() << 8));
    }
    const uint16_t value = ReadWord(p);
    SetPC((p + 2) & kAddressMask);
    Attention();
    return value;
  }

  CPU65_LOOP_INLINE void Jump(int64_t target) {
    SetPC(target);
    jumped = true;
  }

  // ---- The globals --------------------------------------------------------------------
  CPU65_LOOP_INLINE void Store() const {
    cpu65_PC = PC();
    cpu65_A = a;
    cpu65_X = x;
    cpu65_Y = y;
    cpu65_S = s;
    cpu65_D = d;
    cpu65_DBR = dbr;
    cpu65_FlagC = c;
    cpu65_FlagV = v;
    cpu65_FlagZ = Z();
    cpu65_FlagN = N();
    cpu65_FlagI = FlagI();
    cpu65_FlagD = FlagD();
  }
  CPU65_LOOP_INLINE void Load() {
    SetPC(cpu65_PC);
    a = cpu65_A;
    x = cpu65_X;
    y = cpu65_Y;
    s = cpu65_S;
    SetD(cpu65_D);
    dbr = cpu65_DBR;
    c = cpu65_FlagC;
    v = cpu65_FlagV;
    nz = (uint32_t{cpu65_FlagN != 0} << 15) | (cpu65_FlagZ == 0);
    id = 0x20;
    SetFlagI(cpu65_FlagI);
    SetFlagD(cpu65_FlagD);
  }

  template <class F>
  CPU65_LOOP_INLINE void CallOut(F&& f) {
    Store();
    f();
    Load();
    hooked = true;
    Attention();
  }
};
