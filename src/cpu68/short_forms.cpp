// The short forms of the two-operand register instructions, the compare and
// the branches, and their table, bound to the opcodes from the instruction rows.
#include "cpu68/short_forms.h"

#include <utility>

#include "cpu68/executor.h"

namespace {

constexpr uint64_t byteAt(uint64_t bytes, int k) { return (bytes >> (56 - 8 * k)) & 0xFF; }

constexpr bool supervisorIn(int64_t sr) { return (sr & cpu68_FlagS) != 0; }

// Slot 35, slot 37 and the PC as the entry leaves them for an instruction of
// `length` bytes.
[[gnu::always_inline]] inline void enter(cpu68_Core& core, uint64_t bytes, int length) {
  int64_t* r = core.Registers;
  const int64_t pc = r[cpu68_PC];
  r[cpu68_InstructionAddress] = pc;
  r[cpu68_SecondByte] = static_cast<int64_t>(byteAt(bytes, 1));
  r[cpu68_PC] = pc + length;
}

// The entry of byte 0, with the PC behind the word it was fetched by.
void passOn(cpu68_Core& core, uint64_t bytes, int64_t) {
  enter(core, bytes, 2);
  core.Commands[bytes >> 56](core);
}

// A register or quick source into a register.
template <cpu68_BinaryOp Op, uint8_t Size>
void binary(cpu68_Core& core, uint64_t bytes, int64_t sr) {
  const uint64_t source = byteAt(bytes, 1), destination = byteAt(bytes, 2);
  if (!cpu68_IsSimpleSource(source) || !cpu68_IsRegisterMode(destination)) [[unlikely]] {
    passOn(core, bytes, sr);
    return;
  }
  enter(core, bytes, 3);
  cpu68_BinaryOnRegisters<Op, Size>(core, source, static_cast<int>(destination & 15));
}

// CMP of two register or quick operands.
template <uint8_t Size>
void compare(cpu68_Core& core, uint64_t bytes, int64_t sr) {
  const uint64_t first = byteAt(bytes, 1), second = byteAt(bytes, 2);
  if (!cpu68_IsSimpleSource(first) || !cpu68_IsSimpleSource(second)) [[unlikely]] {
    passOn(core, bytes, sr);
    return;
  }
  enter(core, bytes, 3);
  const int64_t* r = core.Registers;
  const cpu68_AluResult d =
      cpu68_Subtract<Size>(cpu68_SimpleValue<Size>(r, first), cpu68_SimpleValue<Size>(r, second), 0);
  cpu68_SetResultNZVC<Size>(core, d.Value, cpu68_LocationScratch, d.Overflow, d.Carry, supervisorIn(sr));
}

// Bcc and DBcc: byte 1, then a displacement of the size group's width, all
// among the 8 bytes.
template <uint8_t Size>
constexpr int kBranchLength = 2 + cpu68_Bytes<Size>;

template <uint8_t Size>
constexpr uint64_t displacementOf(uint64_t bytes) {
  return static_cast<uint64_t>(cpu68_SignExtend<Size>(bytes >> (64 - 8 * kBranchLength<Size>)));
}

template <uint8_t Size>
void branch(cpu68_Core& core, uint64_t bytes, int64_t sr) {
  enter(core, bytes, kBranchLength<Size>);
  cpu68_Failed(core, cpu68_Branch(core, static_cast<int64_t>(byteAt(bytes, 1)), displacementOf<Size>(bytes),
                                  supervisorIn(sr)));
}

template <uint8_t Size>
void countDown(cpu68_Core& core, uint64_t bytes, int64_t) {
  enter(core, bytes, kBranchLength<Size>);
  cpu68_Failed(core,
               cpu68_CountAndBranch<Size>(core, static_cast<int64_t>(byteAt(bytes, 1)), displacementOf<Size>(bytes)));
}

template <int Entry>
constexpr cpu68_ShortForm shortFormOf() {
  constexpr int index = cpu68_RowOfEntry[Entry];
  if constexpr (index < 0) {
    return &passOn;
  } else {
    constexpr cpu68_Instruction row = cpu68_Instructions[index];
    constexpr uint8_t S = cpu68_ResolvedSize(row.Size, Entry);
    constexpr uint8_t G = cpu68_GroupOfEntry(Entry);
    if constexpr (cpu68_IsBinary(row.Op)) return &binary<cpu68_BinaryOpOf(row.Op), S>;
    else if constexpr (row.Op == cpu68_Op::Cmp) return &compare<S>;
    else if constexpr (row.Op == cpu68_Op::Bcc) return &branch<G>;
    else if constexpr (row.Op == cpu68_Op::DBcc) return &countDown<G>;
    else return &passOn;
  }
}

template <std::size_t... I>
constexpr std::array<cpu68_ShortForm, 256> bindAll(std::index_sequence<I...>) {
  return {shortFormOf<static_cast<int>(I)>()...};
}

}  // namespace

constinit const std::array<cpu68_ShortForm, 256> cpu68_ShortForms = bindAll(std::make_index_sequence<256>{});
