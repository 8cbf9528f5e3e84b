// The addressing modes beyond registers and quick immediates, the condition
// test and the setters that are not on the hot path.
#include "cpu68/operands.h"

#include <algorithm>

#include "tools/log.h"
#include "tools/number_text.h"

namespace {

// Makes the page of an address the core's code window, when it maps plain
// memory that the state may read. The generation is read before the entry,
// so a change made meanwhile empties the window at the next read.
void refillCodeWindow(cpu68_Core& core, uint64_t address, bool supervisor) {
  // The acquire load is paired with reading the entry next, so a window built here never carries a
  // newer generation than the map entry it was read from.
  const uint64_t generation = mmu_MapGeneration.load(std::memory_order_acquire);
  const auto bits = static_cast<uint64_t>(mmu_PageBits.load(std::memory_order_relaxed));
  // Page numbers have 24 bits, so an address at or above 2^(bits+24) has no entry; with 12-bit
  // pages, any address from 2^36 up leaves the window as it was.
  if (address >> (bits + 24)) return;
  const uint32_t entry = mmu_LoadEntry(static_cast<int64_t>(address >> bits));
  const uint32_t type = entry & mmu_TypeMask;
  // Entries whose type falls outside mmu_TypeCPU to mmu_TypeROM leave the old window in place, so
  // such pages are always read through the accessors.
  if (type < mmu_TypeCPU || type > mmu_TypeROM) return;
  // The supervisor read right sits two bits above the user read right in the entry, so one shifted
  // mask tests the right for the current state.
  if (!(entry & (mmu_UserRead << (supervisor ? 2 : 0)))) return;
  // The entry's bits above the low byte give the physical page number; shifting it by the page
  // bits gives the byte offset into that type's host memory.
  const uint64_t physical = uint64_t{entry >> 8} << bits;
  const uint64_t last = mmu_MemoryLast[type];
  if (physical > last) return;
  // The window is cut where the memory of the type ends; with 12-bit pages, last 0x17FF and
  // physical 0x1000, the size is 0x800 instead of 0x1000.
  const uint64_t size = std::min(uint64_t{1} << bits, last + 1 - physical);
  const uint8_t* host = mmu_Memory(type) + physical;
  // Reads ahead take two aligned words (cpu68_ReadAhead).
  if (size < 16 || (reinterpret_cast<uintptr_t>(host) & 7) != 0) return;
  const uint64_t key = (generation << 1) | (supervisor ? 1 : 0);
  // Start is the address rounded down to its page; Limit is the size minus 8, which cpu68_ReadCode
  // and cpu68_ReadAhead compare offsets against so their reads end inside the window.
  core.Code = {address & ~((uint64_t{1} << bits) - 1), size - 8, host, key};
  cpu68_TlbEmptyOnNewKey(core.Data, key);
}

}  // namespace

// Reads through the memory accessors when the code window misses; any byte count other than 1, 2
// or 4 reads 8 bytes.
cpu68_Read cpu68_ReadCodeSlow(cpu68_Core& core, int64_t address, int bytes, bool supervisor) {
  cpu68_Read r;
  switch (bytes) {
    case 1: r = cpu68_ReadMemory<1>(address, supervisor); break;
    case 2: r = cpu68_ReadMemory<2>(address, supervisor); break;
    case 4: r = cpu68_ReadMemory<4>(address, supervisor); break;
    default: r = cpu68_ReadMemory<8>(address, supervisor); break;
  }
  // The window is refilled only after a read that succeeded, so a faulting fetch never builds a
  // window for an unreadable page.
  if (r.Status == 0) refillCodeWindow(core, static_cast<uint64_t>(address), supervisor);
  return r;
}

namespace {

// A field of 1, 2, 4 or 8 bytes at the PC.
cpu68_Read readField(cpu68_Core& core, int bytes, bool supervisor) {
  // Each read moves the PC past the field, so successive calls walk through the mode's data in
  // order; counts other than 1, 2 or 4 read 8 bytes.
  switch (bytes) {
    case 1: return cpu68_ReadAtPC<1>(core, supervisor);
    case 2: return cpu68_ReadAtPC<2>(core, supervisor);
    case 4: return cpu68_ReadAtPC<4>(core, supervisor);
    default: return cpu68_ReadAtPC<8>(core, supervisor);
  }
}

// Sign-extends the low bits of v; for example v = 0xFFE with 12 bits gives -2. Widths of 64 or
// more pass the value unchanged.
constexpr int64_t signedField(uint64_t v, int bits) {
  return bits >= 64 ? static_cast<int64_t>(v) : static_cast<int64_t>(v << (64 - bits)) >> (64 - bits);
}

// Every field carries the status, the same shape as the {-3, -3, -3} that cpu68_Decode returns for
// a refused mode.
constexpr cpu68_Operand failure(int64_t status) { return {status, status, status}; }

// The effective address of a memory mode, its data read at the PC; the
// register steps of (Rn)+ and -(Rn) happen here. Registers are read after the
// mode's data, so PC-relative forms count from the byte behind it.
template <uint8_t Size>
cpu68_Read memoryAddress(cpu68_Core& core, uint8_t mode, const cpu68_ModeInfo& info, bool supervisor) {
  int64_t* r = core.Registers;
  const int n = mode & 15;
  using enum cpu68_Mode;
  switch (info.Mode) {
    case Indirect:
    case PostIncrement:
    case PreDecrement: {
      // The register is stepped here, before the operand's memory is read, so the step stays done
      // even when that read later fails.
      const cpu68_Addressing a = cpu68_AddressOf<Size>(info.Mode, static_cast<uint64_t>(r[n]), 0);
      r[n] = static_cast<int64_t>(a.Stepped);
      return {a.Address, 0};
    }
    case ScaledIndex: {
      // The extension byte's low nibble chooses the scale and its high nibble the base register:
      // codes 0 to 13 take a register, 14 one byte, 15 three bytes.
      const cpu68_Read e = cpu68_ReadAtPC<1>(core, supervisor);
      if (e.Status < 0) return e;
      const unsigned scaleCode = e.Value & 15;
      uint64_t scale;
      if (scaleCode <= 13) {
        scale = static_cast<uint64_t>(r[scaleCode]);
      } else if (scaleCode == 14) {
        const cpu68_Read s = cpu68_ReadAtPC<1>(core, supervisor);
        if (s.Status < 0) return s;
        scale = s.Value;
      } else {
        const cpu68_Read high = cpu68_ReadAtPC<1>(core, supervisor);
        if (high.Status < 0) return high;
        const cpu68_Read low = cpu68_ReadAtPC<2>(core, supervisor);
        if (low.Status < 0) return low;
        // The high byte and the word form a 24-bit scale; high 0x01 and low 0x0000 give 65536.
        scale = high.Value * 65536 + low.Value;
      }
      // The address is base plus index times scale; with extension 0x2E and scale byte 4, it is R2
      // + Rn * 4.
      return {static_cast<uint64_t>(r[e.Value >> 4]) + static_cast<uint64_t>(r[n]) * scale, 0};
    }
    case Displacement: {
      const cpu68_Read d = readField(core, info.DataBytes, supervisor);
      if (d.Status < 0) return d;
      // The displacement is signed in the field's width; a 2-byte field 0xFFFE moves the address
      // down by 2.
      const auto displacement = static_cast<uint64_t>(signedField(d.Value, 8 * info.DataBytes));
      return {cpu68_AddressOf<Size>(Displacement, static_cast<uint64_t>(r[n]), displacement).Address, 0};
    }
    case Indexed: {
      const cpu68_Read f = readField(core, info.DataBytes, supervisor);
      if (f.Status < 0) return f;
      // The field's top nibble picks the index register and the rest is a signed displacement; a
      // 2-byte 0x3FFC gives Rn + R3 - 4.
      const int bits = 8 * info.DataBytes;
      const uint64_t index = static_cast<uint64_t>(r[f.Value >> (bits - 4)]);
      const int64_t d = signedField(f.Value & ((uint64_t{1} << (bits - 4)) - 1), bits - 4);
      return {static_cast<uint64_t>(r[n]) + index + static_cast<uint64_t>(d), 0};
    }
    case Absolute: {
      const cpu68_Read a = readField(core, info.DataBytes, supervisor);
      if (a.Status < 0) return a;
      // An address with bit 63 set fails with -1 without any memory access.
      if (a.Value >> 63) return {0, -1};  // beyond any memory
      return a;
    }
    case AbsoluteIndirect: {
      const cpu68_Read a = readField(core, info.DataBytes, supervisor);
      if (a.Status < 0) return a;
      // The absolute address holds a 64-bit pointer, and the operand lies where that pointer
      // points; a failed pointer read ends the decode with its status.
      const auto [pointer, status] = mmu_GetExtended(static_cast<int64_t>(a.Value), supervisor);
      if (status < 0) return {0, status};
      return {static_cast<uint64_t>(pointer), 0};
    }
    default:
      return {0, -3};
  }
}

}  // namespace

template <uint8_t Size, cpu68_Role Role>
cpu68_Operand cpu68_DecodeOther(cpu68_Core& core, uint8_t mode, bool supervisor) {
  // The role check comes first, so a refused mode consumes no data bytes and steps no register.
  if (!cpu68_ModeAllows(mode, Role)) return failure(-3);
  const cpu68_ModeInfo info = cpu68_ModeOf(mode);
  int64_t* r = core.Registers;
  const int n = mode & 15;
  using enum cpu68_Mode;
  switch (info.Mode) {
    case Quick:
    case Register:
      return cpu68_Decode<Size, Role>(core, mode, supervisor);
    case Immediate8:
      // An 8-bit immediate in a destination is VOID: location PC, and no data byte is read, so the
      // PC stays where it was.
      if constexpr (Role == cpu68_Role::Destination) return {0, cpu68_LocationPC, 0};  // VOID
      [[fallthrough]];
    case Immediate16:
    case Immediate32:
    case Immediate64: {
      const cpu68_Read v = readField(core, info.DataBytes, supervisor);
      if (v.Status < 0) return failure(v.Status);
      // The immediate keeps the field's full width, without a mask to the operand size.
      return {static_cast<int64_t>(v.Value), cpu68_LocationImmediate, 0};
    }
    case StatusRegister:
      return {static_cast<int64_t>(static_cast<uint64_t>(cpu68_GetSR(core)) & cpu68_Mask<Size>), cpu68_LocationSR, 0};
    case UserStackPointer:
      // The saved user SP is an operand only in supervisor state; in user state it fails with -2.
      if (!supervisor) return failure(-2);
      return {static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_SavedUSP]) & cpu68_Mask<Size>), cpu68_LocationUSP, 0};
    case FPRegister:
      // FP registers take locations -26 to -41, which map to slots 16 to 31.
      return {static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_FP0 + n]) & cpu68_Mask<Size>), -26 - n, 0};
    case Illegal:
      return failure(-3);
    default:
      break;
  }
  // Only the memory modes reach this point.
  const cpu68_Read address = memoryAddress<Size>(core, mode, info, supervisor);
  if (address.Status < 0) return failure(address.Status);
  const auto a = static_cast<int64_t>(address.Value);
  if constexpr (Role == cpu68_Role::Address) {
    // The Address role returns the effective address alone, with value 0, and reads no memory.
    return {0, a, 0};
  } else {
    const cpu68_Read v = cpu68_ReadMemory<cpu68_Bytes<Size>>(a, supervisor);
    if (v.Status < 0) return failure(v.Status);
    return {static_cast<int64_t>(v.Value), a, 0};
  }
}

// The template is defined in this file, so every size and role that the header's cpu68_Decode may
// call is instantiated here.
#define CPU68_DECODE_ROLES(S)                                                                        \
  template cpu68_Operand cpu68_DecodeOther<S, cpu68_Role::Source>(cpu68_Core&, uint8_t, bool);      \
  template cpu68_Operand cpu68_DecodeOther<S, cpu68_Role::Destination>(cpu68_Core&, uint8_t, bool); \
  template cpu68_Operand cpu68_DecodeOther<S, cpu68_Role::Address>(cpu68_Core&, uint8_t, bool);
CPU68_DECODE_ROLES(cpu68_SizeB)
CPU68_DECODE_ROLES(cpu68_SizeW)
CPU68_DECODE_ROLES(cpu68_SizeL)
CPU68_DECODE_ROLES(cpu68_SizeX)
#undef CPU68_DECODE_ROLES

namespace {
template <uint8_t Size>
cpu68_Operand decodeAt(cpu68_Core& core, uint8_t mode, cpu68_Role role, bool supervisor) {
  // Any role other than Source and Destination decodes as Address.
  switch (role) {
    case cpu68_Role::Source: return cpu68_Decode<Size, cpu68_Role::Source>(core, mode, supervisor);
    case cpu68_Role::Destination: return cpu68_Decode<Size, cpu68_Role::Destination>(core, mode, supervisor);
    default: return cpu68_Decode<Size, cpu68_Role::Address>(core, mode, supervisor);
  }
}
}  // namespace

cpu68_Operand cpu68_GetOperand(cpu68_Core& core, uint8_t mode, uint8_t size, cpu68_Role role, bool supervisor) {
  // The top two bits of the size byte select the size; any value that is not B, W or L decodes as
  // X.
  switch (size & 0xC0) {
    case cpu68_SizeB: return decodeAt<cpu68_SizeB>(core, mode, role, supervisor);
    case cpu68_SizeW: return decodeAt<cpu68_SizeW>(core, mode, role, supervisor);
    case cpu68_SizeL: return decodeAt<cpu68_SizeL>(core, mode, role, supervisor);
    default: return decodeAt<cpu68_SizeX>(core, mode, role, supervisor);
  }
}

namespace {

// The two log lines of one setter: a refused SR write and a switch to user state.
struct SetterTexts {
  const char* Privilege;
  const char* Switch;
};

// The bit setter names its core ("cpu68_SetResultBit: _Core00 ...") where %core stands.
std::string withCore(const char* text, const cpu68_Core& core) {
  std::string s(text);
  // Only the first %core is replaced; texts without it are left unchanged.
  if (const auto at = s.find("%core"); at != std::string::npos) s.replace(at, 5, cpu68_CoreTag(core));
  return s;
}

SetterTexts textsOf(cpu68_Setter setter) {
  switch (setter) {
    case cpu68_Setter::LongNZ:
      return {"cpu68_SetResultLongNZ: Privilege violation, PC = $",
              "cpu68_SetResultLongNZ: Switching to User-Mode, PC = $"};
    case cpu68_Setter::ExtendedNZ:
      return {"cpu68_SetResultExtendedNZ: Privilege violation, PC = $",
              "cpu68_SetResultExtendedNZ: Switching to User-Mode, PC = $"};
    case cpu68_Setter::Extended:
      return {"cpu68_SetResultExtended: Privilege violation, PC = $",
              "cpu68_SetResultExtended: Switching to User-Mode, PC = $"};
    default:
      return {"cpu68_SetResultBit: %core Privilege Violation, PC = $",
              "cpu68_SetResultBit: %core switching to User-Mode, PC = $"};
  }
}

}  // namespace

int64_t cpu68_WriteSR(cpu68_Core& core, int64_t value, cpu68_Setter setter) {
  int64_t* r = core.Registers;
  const int64_t sr = cpu68_GetSR(core);
  const bool s = sr & cpu68_FlagS, sNew = value & cpu68_FlagS;
  const bool isLong = setter == cpu68_Setter::LongNZ;
  // With the state bit unchanged, no rights are checked and nothing is logged.
  if (s == sNew) {
    // A Long write replaces the whole SR with the 32-bit value.
    cpu68_PutSR(core, isLong ? (value & 0xFFFFFFFF) : value);
    return 0;
  }
  const SetterTexts texts = textsOf(setter);
  // Setting the state bit from user state is refused, and SR stays as it was.
  if (!s) {
    printlog(withCore(texts.Privilege, core) + hexstring(r[cpu68_InstructionAddress]));
    return -2;
  }
  printlog(withCore(texts.Switch, core) + hexstring(r[cpu68_InstructionAddress]));
  // The supervisor SP is saved before SP is overwritten with the saved user SP; in the other order
  // it would be lost.
  r[cpu68_SavedSSP] = r[cpu68_SP];
  r[cpu68_SP] = r[cpu68_SavedUSP];
  // Leaving supervisor state, a Long write keeps the upper half of SR.
  cpu68_PutSR(core, isLong ? ((sr & ~int64_t{0xFFFFFFFF}) | (value & 0xFFFFFFFF)) : value);
  return 0;
}

// VOID drops the write and the flag update; SR takes the low byte or word
// without a check, or a Long or 64-bit value by the SR rule.
template <uint8_t Size>
int64_t cpu68_SetResultSpecialNZ(cpu68_Core& core, uint64_t v, int64_t location) {
  if (location == cpu68_LocationPC) return 0;
  // Byte and word writes replace only the low bits of SR and keep the rest of it; for example, a
  // word write keeps the bits above bit 15.
  if constexpr (Size == cpu68_SizeB || Size == cpu68_SizeW) {
    const auto sr = static_cast<uint64_t>(cpu68_GetSR(core));
    cpu68_PutSR(core, static_cast<int64_t>((sr & ~cpu68_Mask<Size>) | (v & cpu68_Mask<Size>)));
    return 0;
  } else {
    // L writes go through the Long rule and X writes go through the whole-value rule.
    return cpu68_WriteSR(core, static_cast<int64_t>(v),
                         Size == cpu68_SizeL ? cpu68_Setter::LongNZ : cpu68_Setter::ExtendedNZ);
  }
}

template int64_t cpu68_SetResultSpecialNZ<cpu68_SizeB>(cpu68_Core&, uint64_t, int64_t);
template int64_t cpu68_SetResultSpecialNZ<cpu68_SizeW>(cpu68_Core&, uint64_t, int64_t);
template int64_t cpu68_SetResultSpecialNZ<cpu68_SizeL>(cpu68_Core&, uint64_t, int64_t);
template int64_t cpu68_SetResultSpecialNZ<cpu68_SizeX>(cpu68_Core&, uint64_t, int64_t);

int64_t cpu68_SetResultExtended(cpu68_Core& core, int64_t v, int64_t location, bool supervisor) {
  // Memory takes all 8 bytes, and no flag changes.
  if (location >= 0) return mmu_SetExtended(location, v, supervisor);
  if (location == cpu68_LocationPC) return 0;
  if (location == cpu68_LocationSR) return cpu68_WriteSR(core, v, cpu68_Setter::Extended);
  // Register locations select their slot, e.g. -13 writes slot 3 (R3) whole.
  core.Registers[cpu68_SlotOfLocation(location)] = v;
  return 0;
}

int64_t cpu68_SetResultBit(cpu68_Core& core, int64_t v, int64_t location, bool zero, bool supervisor) {
  if (location >= 0) {
    const int64_t status = mmu_SetExtended(location, v, supervisor);
    // A failed memory write returns before the flags are touched.
    if (status != 0) return status;
  } else if (location == cpu68_LocationPC) {
    return -3;
  } else if (location == cpu68_LocationSR) {
    return cpu68_WriteSR(core, v, cpu68_Setter::Bit);
  } else if (location >= -41) {
    core.Registers[cpu68_SlotOfLocation(location)] = v;
  }
  // The saved user SP and the scratch slot take nothing.
  const int64_t sr = cpu68_GetSR(core) & ~(int64_t{0xFF} | cpu68_Bit63);
  cpu68_PutSR(core, sr | (zero ? cpu68_FlagZ : 0));
  return 0;
}
