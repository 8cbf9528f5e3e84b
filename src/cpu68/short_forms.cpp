// The short forms of the instructions on registers, immediates and memory,
// the compare and the branches, and their table, bound to the opcodes and
// the kinds of byte 1 from the instruction rows.
#include "cpu68/short_forms.h"

#include <mutex>
#include <utility>

#include "cpu68/executor.h"
#include "cpu68/short_form_operands.h"

namespace {

using namespace cpu68_short;

constexpr bool supervisorIn(int64_t sr) { return (sr & cpu68_FlagS) != 0; }

// Slot 35, slot 37 and the PC as the entry leaves them; next: where the PC
// goes, which is also what the short form gives back.
[[gnu::always_inline]] inline int64_t enter(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t next) {
  int64_t* r = core.Registers;
  r[cpu68_InstructionAddress] = pc;
  r[cpu68_SecondByte] = static_cast<int64_t>(byteAt(bytes, 1));
  r[cpu68_PC] = next;
  return next;
}

// The entry of byte 0, with the PC behind the word it was fetched by. Out of
// line, so that the short forms that fall back on it need no saved registers.
[[gnu::noinline]] int64_t passOn(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t) {
  enter(core, bytes, pc, pc + 2);
  core.Commands[bytes >> 56](core);
  return core.Registers[cpu68_PC];
}

// An operand the TLB does not hold: its page is entered when it qualifies,
// and the instruction takes the entry's way this time. Out of line and
// reached by a jump, so that the short forms need no saved registers.
template <int Bytes, bool Modify>
[[gnu::noinline]] int64_t missed(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr, uint64_t address) {
  if ((address & (Bytes - 1)) == 0) cpu68_TlbEnter(core.Data, address, supervisorIn(sr), Modify);
  return passOn(core, bytes, pc, sr);
}

// Whether an instruction of this many bytes lies among the 8 read ahead.
constexpr bool fits(int length) { return length <= 8; }

// ---- Two operands ----------------------------------------------------------------------------------
// A source of kind K into memory of kind D: every access in the TLB, or the
// entry's way before anything changed.
template <cpu68_BinaryOp Op, uint8_t Size, Kind K, Kind D>
int64_t binaryToMemory(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  constexpr int bytesOf = cpu68_Bytes<Size>;
  constexpr int at = 2 + K.DataBytes;
  constexpr int length = at + 1 + D.DataBytes;
  int64_t* r = core.Registers;
  Place source{};
  uint8_t* from = nullptr;
  if constexpr (isMemory(K)) {
    source = placeOf<K, Size, 1>(r, bytes, pc, -1, 0);
    if (!found<bytesOf, false>(core, source.Address, from)) [[unlikely]]
      return missed<bytesOf, false>(core, bytes, pc, sr, source.Address);
  }
  const Place destination = placeOf<D, Size, at>(r, bytes, pc, steppedRegister<K>(source), source.Stepped);
  uint8_t* to;
  if (!found<bytesOf, true>(core, destination.Address, to)) [[unlikely]]
    return missed<bytesOf, true>(core, bytes, pc, sr, destination.Address);
  uint64_t s;
  if constexpr (isMemory(K)) s = load<bytesOf>(from);
  else s = sourceValue<K, Size>(r, bytes);
  commit<K>(r, source);
  commit<D>(r, destination);
  enter(core, bytes, pc, pc + length);
  constexpr bool inSize = K.DataBytes == 0 || isMemory(K);
  const cpu68_Flagged result = cpu68_BinaryFlagged<Op, Size, inSize>(core, s, load<bytesOf>(to));
  store<bytesOf>(to, result.Value);
  cpu68_PutFlags<Size>(core, ~cpu68_FlagsSet<Op>, result.Flags);
  return pc + length;
}

// The memory destinations of a source of kind K, by the kind of their mode byte.
template <cpu68_BinaryOp Op, uint8_t Size, Kind K, std::size_t... D>
constexpr std::array<cpu68_ShortForm, kKinds> toMemoryForms(std::index_sequence<D...>) {
  constexpr auto one = []<Kind DK>() -> cpu68_ShortForm {
    if constexpr (isMemory(DK) && fits(3 + K.DataBytes + DK.DataBytes)) return &binaryToMemory<Op, Size, K, DK>;
    else return &passOn;
  };
  return {one.template operator()<kindAt(D)>()...};
}

template <cpu68_BinaryOp Op, uint8_t Size, Kind K>
inline constexpr std::array<cpu68_ShortForm, kKinds> kToMemory =
    toMemoryForms<Op, Size, K>(std::make_index_sequence<kKinds>{});

// A source of kind K into a register, or into memory by the table above.
template <cpu68_BinaryOp Op, uint8_t Size, Kind K>
int64_t binary(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  constexpr int length = 3 + K.DataBytes;
  const uint64_t destination = byteAt(bytes, 2 + K.DataBytes);
  if (!cpu68_IsRegisterMode(destination)) [[unlikely]] {
    const uint8_t kind = kKindOfByte[destination];
    if (kind == indexOf(kIndirect)) return binaryToMemory<Op, Size, K, kIndirect>(core, bytes, pc, sr);
    return kToMemory<Op, Size, K>[kind](core, bytes, pc, sr);
  }
  int64_t* r = core.Registers;
  if constexpr (isMemory(K)) {
    constexpr int bytesOf = cpu68_Bytes<Size>;
    const Place source = placeOf<K, Size, 1>(r, bytes, pc, -1, 0);
    uint8_t* from;
    if (!found<bytesOf, false>(core, source.Address, from)) [[unlikely]]
      return missed<bytesOf, false>(core, bytes, pc, sr, source.Address);
    const uint64_t s = load<bytesOf>(from);
    commit<K>(r, source);
    enter(core, bytes, pc, pc + length);
    cpu68_BinaryOnRegisters<Op, Size>(core, s, static_cast<int>(destination & 15));
  } else {
    enter(core, bytes, pc, pc + length);
    cpu68_BinaryOnRegisters<Op, Size, K.DataBytes == 0>(core, sourceValue<K, Size>(r, bytes),
                                                       static_cast<int>(destination & 15));
  }
  return pc + length;
}

// The value of a CMP operand of kind K whose mode byte is byte At: a
// register or quick value, an immediate, or memory through the TLB (false:
// the TLB does not hold it). shadow names the register an earlier operand
// stepped.
template <Kind K, uint8_t Size, int At>
[[gnu::always_inline]] inline bool compareOperand(const cpu68_Core& core, uint64_t bytes, int64_t pc, int shadow,
                                                  uint64_t shadowValue, uint64_t& value, Place& place) {
  const int64_t* r = core.Registers;
  if constexpr (isMemory(K)) {
    place = placeOf<K, Size, At>(r, bytes, pc, shadow, shadowValue);
    uint8_t* p;
    if (!found<cpu68_Bytes<Size>, false>(core, place.Address, p)) [[unlikely]]
      return false;
    value = load<cpu68_Bytes<Size>>(p);
  } else if constexpr (K == kQuick || K == kRegister) {
    value = cpu68_SimpleValue<Size>(r, byteAt(bytes, At));
  } else {
    constexpr int bits = 8 * K.DataBytes;
    value = (bytes >> (56 - 8 * At - bits)) & ((uint64_t{1} << bits) - 1);
  }
  return true;
}

// CMP of a source of kind K with a second source of kind D (a register
// stands for a quick operand too).
template <uint8_t Size, Kind K, Kind D>
int64_t compareWith(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  constexpr int at = 2 + K.DataBytes;
  constexpr int length = at + 1 + D.DataBytes;
  constexpr int bytesOf = cpu68_Bytes<Size>;
  uint64_t s, d;
  Place first{}, second{};
  if (!compareOperand<K, Size, 1>(core, bytes, pc, -1, 0, s, first)) [[unlikely]]
    return missed<bytesOf, false>(core, bytes, pc, sr, first.Address);
  if (!compareOperand<D, Size, at>(core, bytes, pc, steppedRegister<K>(first), first.Stepped, d, second)) [[unlikely]]
    return missed<bytesOf, false>(core, bytes, pc, sr, second.Address);
  int64_t* r = core.Registers;
  commit<K>(r, first);
  commit<D>(r, second);
  enter(core, bytes, pc, pc + length);
  // Values reduced to the size subtract in place; an immediate counts whole.
  constexpr bool inSize = K.DataBytes == 0 || isMemory(K);
  // The difference goes to the scratch slot, as the entry's setter puts it.
  if constexpr (inSize) {
    const cpu68_Flagged difference = cpu68_ArithmeticInSize<Size, true>(s, d);
    cpu68_PutRegister<Size>(r, cpu68_Scratch, difference.Value);
    cpu68_PutFlags<Size>(core, ~int64_t{15}, difference.Flags);
  } else {
    const cpu68_AluResult difference = cpu68_Subtract<Size>(s, d, 0);
    cpu68_SetResultNZVC<Size>(core, difference.Value, cpu68_LocationScratch, difference.Overflow, difference.Carry,
                              supervisorIn(sr));
  }
  return pc + length;
}

template <uint8_t Size, Kind K, std::size_t... D>
constexpr std::array<cpu68_ShortForm, kKinds> compareForms(std::index_sequence<D...>) {
  constexpr auto one = []<Kind DK>() -> cpu68_ShortForm {
    // The second operand may be any source the 8 bytes hold but an immediate.
    if constexpr ((isMemory(DK) || DK == kQuick || DK == kRegister) &&
                  fits(3 + K.DataBytes + DK.DataBytes))
      return &compareWith<Size, K, DK>;
    else
      return &passOn;
  };
  return {one.template operator()<kindAt(D)>()...};
}

template <uint8_t Size, Kind K>
inline constexpr std::array<cpu68_ShortForm, kKinds> kCompareForms =
    compareForms<Size, K>(std::make_index_sequence<kKinds>{});

// CMP of a source of kind K: with a register or quick operand here, else
// the kind of the second operand picks the form.
template <uint8_t Size, Kind K>
int64_t compare(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  const uint64_t second = byteAt(bytes, 2 + K.DataBytes);
  if (cpu68_IsSimpleSource(second)) [[likely]]
    return compareWith<Size, K, kRegister>(core, bytes, pc, sr);
  return kCompareForms<Size, K>[kKindOfByte[second]](core, bytes, pc, sr);
}

// ---- One operand ---------------------------------------------------------------------------------
// CLR, NEG, SWAP, BSWAP and TST of a register or memory. TST only reads
// its operand; the others read and write it back.
template <cpu68_UnaryOp Op, uint8_t Size, Kind K>
int64_t unary(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  constexpr int length = 2 + K.DataBytes;
  int64_t* r = core.Registers;
  if constexpr (isMemory(K)) {
    constexpr int bytesOf = cpu68_Bytes<Size>;
    const Place place = placeOf<K, Size, 1>(r, bytes, pc, -1, 0);
    uint8_t* p;
    if (!found<bytesOf, cpu68_WritesBack<Op>>(core, place.Address, p)) [[unlikely]]
      return missed<bytesOf, cpu68_WritesBack<Op>>(core, bytes, pc, sr, place.Address);
    commit<K>(r, place);
    enter(core, bytes, pc, pc + length);
    const uint64_t v = cpu68_UnaryResult<Op, Size>(load<bytesOf>(p));
    if constexpr (cpu68_WritesBack<Op>) {
      store<bytesOf>(p, v);
      cpu68_PutFlags<Size>(core, ~(cpu68_FlagN | cpu68_FlagZ), cpu68_NZFlags<Size>(v));
    } else {
      cpu68_SetResultNZ<Size>(core, v, cpu68_LocationScratch, supervisorIn(sr));
    }
  } else {
    enter(core, bytes, pc, pc + length);
    const int n = static_cast<int>(byteAt(bytes, 1) & 15);
    const uint64_t v = cpu68_UnaryResult<Op, Size>(static_cast<uint64_t>(r[n]) & cpu68_Mask<Size>);
    const int64_t location = cpu68_WritesBack<Op> ? cpu68_RegisterLocation(n) : cpu68_LocationScratch;
    cpu68_SetResultNZ<Size>(core, v, location, supervisorIn(sr));
  }
  return pc + length;
}

// Bcc and DBcc: byte 1, then a displacement of the size group's width, all
// among the 8 bytes.
template <uint8_t Size>
constexpr int kBranchLength = 2 + cpu68_Bytes<Size>;

template <uint8_t Size>
constexpr uint64_t displacementOf(uint64_t bytes) {
  return static_cast<uint64_t>(cpu68_SignExtend<Size>(bytes >> (64 - 8 * kBranchLength<Size>)));
}

// The PC the entry left, after it ran with the PC behind the instruction.
[[gnu::always_inline]] inline int64_t afterEntry(cpu68_Core& core, int64_t status) {
  cpu68_Failed(core, status);
  return core.Registers[cpu68_PC];
}

// BSR and a condition byte beyond 15: the entry's way, out of line.
template <uint8_t Size>
[[gnu::noinline]] int64_t branchByEntry(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  enter(core, bytes, pc, pc + kBranchLength<Size>);
  return afterEntry(core, cpu68_Branch(core, static_cast<int64_t>(byteAt(bytes, 1)), displacementOf<Size>(bytes),
                                       supervisorIn(sr)));
}

// By the condition byte: for 0 and 2-15 the flag values it holds for (as
// cpu68_ConditionTable), for the others kByEntry.
inline constexpr uint32_t kByEntry = 0x10000;
inline constexpr std::array<uint32_t, 256> kBranchConditions = [] {
  std::array<uint32_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c == 1 || c > 15 ? kByEntry : cpu68_ConditionTable[c];
  return t;
}();

// The conditions 0 and 2-15 decide on the flags alone.
template <uint8_t Size>
int64_t branch(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  const uint32_t holds = kBranchConditions[byteAt(bytes, 1)];
  const int64_t next = pc + kBranchLength<Size>;
  const uint64_t displacement = displacementOf<Size>(bytes);
  if (holds >= kByEntry) [[unlikely]]
    return branchByEntry<Size>(core, bytes, pc, sr);
  if ((holds >> (sr & 15)) & 1)
    return enter(core, bytes, pc, static_cast<int64_t>(static_cast<uint64_t>(next) + displacement));
  return enter(core, bytes, pc, next);
}

template <uint8_t Size>
int64_t countDown(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t) {
  enter(core, bytes, pc, pc + kBranchLength<Size>);
  return afterEntry(core, cpu68_CountAndBranch<Size>(core, static_cast<int64_t>(byteAt(bytes, 1)),
                                                     displacementOf<Size>(bytes)));
}

// The one-operand operations with a short form: CLR.X too, whose entry
// differs from the others only in the log lines of its failures.
constexpr bool unaryForm(cpu68_Op op) {
  using enum cpu68_Op;
  return op == Clr || op == Neg || op == Swap || op == BSwap || op == Tst;
}

template <int Entry, Kind K>
constexpr cpu68_ShortForm shortFormOf() {
  constexpr int index = cpu68_RowOfEntry[Entry];
  if constexpr (index < 0) {
    return &passOn;
  } else {
    constexpr cpu68_Instruction row = cpu68_Instructions[index];
    constexpr uint8_t S = cpu68_ResolvedSize(row.Size, Entry);
    constexpr uint8_t G = cpu68_GroupOfEntry(Entry);
    if constexpr (cpu68_IsBinary(row.Op) && K != kOther) return &binary<cpu68_BinaryOpOf(row.Op), S, K>;
    else if constexpr (row.Op == cpu68_Op::Cmp && K != kOther) return &compare<S, K>;
    else if constexpr (unaryForm(row.Op) && (K == kRegister || isMemory(K)))
      return &unary<cpu68_UnaryOpOf(row.Op), S, K>;
    else if constexpr (row.Op == cpu68_Op::Bcc) return &branch<G>;
    else if constexpr (row.Op == cpu68_Op::DBcc) return &countDown<G>;
    else return &passOn;
  }
}

// The forms of each opcode by the kind of byte 1.
using Forms = std::array<cpu68_ShortForm, kKinds>;

template <int Entry, std::size_t... K>
constexpr Forms formsOf(std::index_sequence<K...>) {
  return {shortFormOf<Entry, kindAt(K)>()...};
}

template <std::size_t... I>
constexpr std::array<Forms, 256> bindAll(std::index_sequence<I...>) {
  return {formsOf<static_cast<int>(I)>(std::make_index_sequence<kKinds>{})...};
}

constexpr std::array<Forms, 256> kFormsOfOpcode = bindAll(std::make_index_sequence<256>{});

}  // namespace

std::array<cpu68_ShortForm, 0x10000> cpu68_ShortForms;

// Filled at run time rather than at compile time: 64K pointers fixed up by
// the loader would add 1.5 MB of relocations to every program. Filled on
// first use, not before main: a program that never runs a 68QV64 core (the
// command-line assembler) does not pay for its 512 KiB.
void cpu68_FillShortForms() {
  static std::once_flag filled;
  std::call_once(filled, [] {
    for (std::size_t word = 0; word < cpu68_ShortForms.size(); ++word)
      cpu68_ShortForms[word] = kFormsOfOpcode[word >> 8][kKindOfByte[word & 0xFF]];
  });
}
