// The extension page (entries 0x100-0x1FF, behind the prefix byte 0x01): the
// frame every extension instruction runs in and which body serves which
// operation.
//
// The frame: a privileged instruction raises the privilege violation in user
// state before it reads anything. An instruction whose operands are all
// effective addresses then reads its first mode byte at the PC (byte 2; the
// fetch consumed the prefix and the selector) into slot 37, and decodes its
// operands as its row describes them, each with the row's role and size;
// the body gets them decoded. The others read their bytes themselves.
#pragma once

#include <cstddef>
#include <utility>

#include "cpu68/executor.h"
#include "cpu68/handlers.h"

// ---- Which body serves an operation ---------------------------------------------------------------
// Bodies of the instructions that read their own bytes.
constexpr cpu68_Handler cpu68_OwnBytesHandlerOf(cpu68_Op op) {
  using enum cpu68_Op;
  switch (op) {
    case Trap: return &cpu68_TrapInstruction;
    case Cop: return &cpu68_CopInstruction;
    case Stop: return &cpu68_StopInstruction;
    case IllegalInstruction: return &cpu68_IllegalInstruction;
    case Reset: return &cpu68_ResetInstruction;
    case Link: return &cpu68_LinkInstruction;
    case Unlink: return &cpu68_UnlinkInstruction;
    case Rts: return &cpu68_RtsInstruction;
    case Rte: return &cpu68_RteInstruction;
    case Rtd: return &cpu68_RtdInstruction;
    case Rtr: return &cpu68_RtrInstruction;
    case GpuCrsr: return &cpu68_GpuCursor;
    case FPMovemToMemory: return &cpu68_FPMovemToMemory;
    case FPMovemFromMemory: return &cpu68_FPMovemFromMemory;
    default: throw "no body for this extension instruction";  // stops the build
  }
}

// Bodies of the instructions whose operands the frame decodes; one body may
// serve several operations, told apart by the operation it is handed.
constexpr cpu68_OperandBody cpu68_OperandBodyOf(cpu68_Op op) {
  using enum cpu68_Op;
  switch (op) {
    case ClrBlk: case SetBlk: return &cpu68_FillBlock;
    case MoveBlk: return &cpu68_MoveBlock;
    case MmuSet: return &cpu68_MmuSet;
    case MmuGet: return &cpu68_MmuGet;
    case MmuBits: return &cpu68_MmuBits;
    case MmuAlloc: return &cpu68_MmuAlloc;
    case MmuInfo: return &cpu68_MmuInfo;
    case CpuRev: case FPClr: return &cpu68_StoreConstant;
    case GetClock: return &cpu68_GetClock;
    case SetClock: return &cpu68_SetClock;
    case Seconds: case Millisec: case Microsec: case Nanosec: return &cpu68_ClockCount;
    case Random: return &cpu68_Random;
    case RandSeed: return &cpu68_RandSeed;
    case Suspend: return &cpu68_Suspend;
    case GpuSet: return &cpu68_GpuSet;
    case GpuGet: return &cpu68_GpuGet;
    case GpuCSet: return &cpu68_GpuCharacterAt;
    case GpuCGet: return &cpu68_GpuCharacterGet;
    case GpuChar: return &cpu68_GpuCharacter;
    case GpuCPlot: case GpuPlot: case GpuLine: return &cpu68_GpuPoint;
    case GpuCHLin: case GpuCVLin: return &cpu68_GpuCellLine;
    case GpuCScrn: case GpuScrn: return &cpu68_GpuScreen;
    case GpuRect: return &cpu68_GpuRectangle;
    case GpuFRect: return &cpu68_GpuFilledRectangle;
    case GpuOval: case GpuFOval: return &cpu68_GpuOval;
    case CoreRun: return &cpu68_CoreRun;
    case CoreStop: case CoreCont: return &cpu68_CoreStopCont;
    case CoreNum: return &cpu68_CoreNum;
    case CoreSR: return &cpu68_CoreStatus;
    case IntToFP: return &cpu68_IntToFP;
    case FPToInt: return &cpu68_FPToInt;
    case FPAdd: case FPSub: case FPMul: case FPDiv: case FPMod: case FPExp: case FPLog: return &cpu68_FPArithmetic;
    case FPCmp: return &cpu68_FPCompare;
    case FPTst: return &cpu68_FPTest;
    case FPTrunc: case FPFrac: case FPAbs: case FPNeg: case FPRecip:
    case FPSin: case FPCos: case FPTan: case FPAsin: case FPAcos: case FPAtan:
    case FPSinh: case FPCosh: case FPTanh: case FPAsinh: case FPAcosh: case FPAtanh:
    case FPSqrt: case FPExpN: case FPExp2: case FPExp10: case FPLogN: case FPLog2: case FPLog10:
      return &cpu68_FPFunction;
    default: throw "no body for this extension instruction";  // stops the build
  }
}

// ---- Operand decoding by the row ----------------------------------------------------------------------
constexpr cpu68_Role cpu68_RoleOf(cpu68_Field field) {
  return field == cpu68_Field::Source        ? cpu68_Role::Source
         : field == cpu68_Field::Destination ? cpu68_Role::Destination
                                             : cpu68_Role::Address;
}

// The number of operands of a row, or -1 when one of them is no effective address.
constexpr int cpu68_EffectiveAddressCount(const cpu68_Instruction& row) {
  int n = 0;
  for (const cpu68_OperandField& f : row.Operands) {
    if (f.Field == cpu68_Field::None) break;
    if (!f.IsEffectiveAddress()) return -1;
    ++n;
  }
  return n;
}

// Operand k: the first one's mode byte is in slot 37, each further one is read
// at the PC behind the data of the one before. As with the page-0 fetchers,
// every operand is decoded after a failed one, and only a mode byte that
// cannot be read ends the decoding.
template <uint8_t Size, cpu68_Role Role>
[[gnu::always_inline]] inline void cpu68_FetchOperand(cpu68_Core& core, bool supervisor, std::size_t k,
                                                     cpu68_Operands& f, bool& readable) {
  if (!readable) return;
  uint8_t mode;
  if (k == 0) {
    mode = static_cast<uint8_t>(core.Registers[cpu68_SecondByte]);
  } else {
    const cpu68_Read m = cpu68_ReadAtPC<1>(core, supervisor);
    if (m.Status < 0) [[unlikely]] {
      if (f.Status == 0) f.Status = m.Status;
      readable = false;
      return;
    }
    mode = static_cast<uint8_t>(m.Value);
  }
  f.Op[k] = cpu68_Decode<Size, Role>(core, mode, supervisor);
  if (f.Op[k].Status < 0 && f.Status == 0) f.Status = f.Op[k].Status;
}

template <int Entry, std::size_t... K>
inline cpu68_Operands cpu68_FetchRowOperands(cpu68_Core& core, bool supervisor, std::index_sequence<K...>) {
  constexpr cpu68_Instruction row = cpu68_Instructions[cpu68_RowOfEntry[Entry]];
  cpu68_Operands f;
  bool readable = true;
  (cpu68_FetchOperand<row.Operands[K].Size, cpu68_RoleOf(row.Operands[K].Field)>(core, supervisor, K, f, readable),
   ...);
  if (f.Status < 0) f.Op = {};
  return f;
}

// ---- The frame ----------------------------------------------------------------------------------------
template <int Entry>
void cpu68_ExecuteExtension(cpu68_Core& core) {
  constexpr cpu68_Instruction row = cpu68_Instructions[cpu68_RowOfEntry[Entry]];
  constexpr int operands = cpu68_EffectiveAddressCount(row);
  const bool supervisor = cpu68_Supervisor(core);
  // STOP logs its attempt before it refuses.
  if constexpr (row.Privileged && row.Op != cpu68_Op::Stop) {
    if (!supervisor) {
      cpu68_Exception(core, -2);
      return;
    }
  }
  if constexpr (operands <= 0) {
    constexpr cpu68_Handler handler = cpu68_OwnBytesHandlerOf(row.Op);
    handler(core);
  } else {
    constexpr cpu68_OperandBody body = cpu68_OperandBodyOf(row.Op);
    const cpu68_Read mode = cpu68_ReadAtPC<1>(core, supervisor);
    if (cpu68_Failed(core, mode.Status)) return;
    core.Registers[cpu68_SecondByte] = static_cast<int64_t>(mode.Value);
    const cpu68_Operands f =
        cpu68_FetchRowOperands<Entry>(core, supervisor, std::make_index_sequence<static_cast<std::size_t>(operands)>{});
    // MMUINFO logs its operands, a failure included, before it raises.
    if (row.Op != cpu68_Op::MmuInfo && cpu68_Failed(core, f.Status)) return;
    body(core, f, supervisor, row.Op);
  }
}
