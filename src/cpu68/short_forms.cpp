// The short forms of the instructions on registers and immediates, the
// compare and the branches, and their table, bound to the opcodes and the
// kinds of byte 1 from the instruction rows.
#include "cpu68/short_forms.h"

#include <utility>

#include "cpu68/executor.h"

namespace {

constexpr uint64_t byteAt(uint64_t bytes, int k) { return (bytes >> (56 - 8 * k)) & 0xFF; }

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

// Byte 1 as the table tells it apart: a quick immediate, a register R0-R14,
// an immediate of 1, 2 or 4 data bytes, anything else.
enum class Kind : uint8_t { Quick, Register, Immediate8, Immediate16, Immediate32, Other };
inline constexpr std::size_t kKinds = 6;

constexpr Kind kindOf(uint64_t b) {
  if (b < 0x10) return Kind::Quick;
  if (b < 0x1F) return Kind::Register;
  switch (b) {
    case 0x1F: return Kind::Immediate8;
    case 0x2F: return Kind::Immediate16;
    case 0x3F: return Kind::Immediate32;
    default: return Kind::Other;
  }
}

// The data bytes that follow byte 1.
template <Kind K>
constexpr int kDataBytes = K == Kind::Immediate8 ? 1 : K == Kind::Immediate16 ? 2 : K == Kind::Immediate32 ? 4 : 0;

// The source of kind K: a register or quick value reduced to the size; an
// immediate whole, as the entries take it (a wide one counts with all its bits).
template <Kind K, uint8_t Size>
[[gnu::always_inline]] inline uint64_t sourceValue(const int64_t* r, uint64_t bytes) {
  if constexpr (K == Kind::Quick) {
    return cpu68_QuickValue(byteAt(bytes, 1)) & cpu68_Mask<Size>;
  } else if constexpr (K == Kind::Register) {
    return static_cast<uint64_t>(r[byteAt(bytes, 1) & 15]) & cpu68_Mask<Size>;
  } else {
    constexpr int bits = 8 * kDataBytes<K>;
    return (bytes >> (48 - bits)) & ((uint64_t{1} << bits) - 1);
  }
}

// A source of kind K into a register.
template <cpu68_BinaryOp Op, uint8_t Size, Kind K>
int64_t binary(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  constexpr int length = 3 + kDataBytes<K>;
  const uint64_t destination = byteAt(bytes, 2 + kDataBytes<K>);
  if (!cpu68_IsRegisterMode(destination)) [[unlikely]]
    return passOn(core, bytes, pc, sr);
  enter(core, bytes, pc, pc + length);
  cpu68_BinaryOnRegisters<Op, Size, kDataBytes<K> == 0>(core, sourceValue<K, Size>(core.Registers, bytes),
                                                        static_cast<int>(destination & 15));
  return pc + length;
}

// CMP of a source of kind K with a register or quick operand.
template <uint8_t Size, Kind K>
int64_t compare(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  constexpr int length = 3 + kDataBytes<K>;
  const uint64_t second = byteAt(bytes, 2 + kDataBytes<K>);
  if (!cpu68_IsSimpleSource(second)) [[unlikely]]
    return passOn(core, bytes, pc, sr);
  enter(core, bytes, pc, pc + length);
  const int64_t* r = core.Registers;
  const uint64_t s = sourceValue<K, Size>(r, bytes), d = cpu68_SimpleValue<Size>(r, second);
  const cpu68_AluResult difference =
      kDataBytes<K> == 0 ? cpu68_SubtractInSize<Size>(s, d) : cpu68_Subtract<Size>(s, d, 0);
  cpu68_SetResultNZVC<Size>(core, difference.Value, cpu68_LocationScratch, difference.Overflow, difference.Carry,
                            supervisorIn(sr));
  return pc + length;
}

// CLR, NEG, SWAP, BSWAP and TST of a register.
template <cpu68_UnaryOp Op, uint8_t Size>
int64_t unary(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  enter(core, bytes, pc, pc + 2);
  const int n = static_cast<int>(byteAt(bytes, 1) & 15);
  const uint64_t r = cpu68_UnaryResult<Op, Size>(static_cast<uint64_t>(core.Registers[n]) & cpu68_Mask<Size>);
  const int64_t location = cpu68_WritesBack<Op> ? cpu68_RegisterLocation(n) : cpu68_LocationScratch;
  cpu68_SetResultNZ<Size>(core, r, location, supervisorIn(sr));
  return pc + 2;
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

// The conditions 0 and 2-15 decide on the flags alone; BSR and a condition
// byte beyond 15 take the entry's way.
template <uint8_t Size>
int64_t branch(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr) {
  const uint64_t condition = byteAt(bytes, 1);
  const int64_t next = pc + kBranchLength<Size>;
  const uint64_t displacement = displacementOf<Size>(bytes);
  if (condition == 1 || condition > 15) [[unlikely]] {
    enter(core, bytes, pc, next);
    return afterEntry(core, cpu68_Branch(core, static_cast<int64_t>(condition), displacement, supervisorIn(sr)));
  }
  if (cpu68_ConditionHolds(condition, sr))
    return enter(core, bytes, pc, static_cast<int64_t>(static_cast<uint64_t>(next) + displacement));
  return enter(core, bytes, pc, next);
}

template <uint8_t Size>
int64_t countDown(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t) {
  enter(core, bytes, pc, pc + kBranchLength<Size>);
  return afterEntry(core, cpu68_CountAndBranch<Size>(core, static_cast<int64_t>(byteAt(bytes, 1)),
                                                     displacementOf<Size>(bytes)));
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
    if constexpr (cpu68_IsBinary(row.Op) && K != Kind::Other) return &binary<cpu68_BinaryOpOf(row.Op), S, K>;
    else if constexpr (row.Op == cpu68_Op::Cmp && K != Kind::Other) return &compare<S, K>;
    else if constexpr (cpu68_IsUnary(row.Op, S) && K == Kind::Register) return &unary<cpu68_UnaryOpOf(row.Op), S>;
    else if constexpr (row.Op == cpu68_Op::Bcc) return &branch<G>;
    else if constexpr (row.Op == cpu68_Op::DBcc) return &countDown<G>;
    else return &passOn;
  }
}

// The forms of each opcode by the kind of byte 1.
using Forms = std::array<cpu68_ShortForm, kKinds>;

template <int Entry, std::size_t... K>
constexpr Forms formsOf(std::index_sequence<K...>) {
  return {shortFormOf<Entry, static_cast<Kind>(K)>()...};
}

template <std::size_t... I>
constexpr std::array<Forms, 256> bindAll(std::index_sequence<I...>) {
  return {formsOf<static_cast<int>(I)>(std::make_index_sequence<kKinds>{})...};
}

constexpr std::array<Forms, 256> kFormsOfOpcode = bindAll(std::make_index_sequence<256>{});

// Filled at start-up rather than at compile time: 64K pointers fixed up by
// the loader would add 1.5 MB of relocations to every program.
[[maybe_unused]] const bool g_filled = [] {
  for (std::size_t word = 0; word < cpu68_ShortForms.size(); ++word)
    cpu68_ShortForms[word] = kFormsOfOpcode[word >> 8][static_cast<std::size_t>(kindOf(word & 0xFF))];
  return true;
}();

}  // namespace

std::array<cpu68_ShortForm, 0x10000> cpu68_ShortForms;
