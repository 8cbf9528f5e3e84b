// The exception and interrupt entry: the frame on the supervisor stack and
// the jump through the vector.
#include <string>

#include "cpu68/handlers.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

// The log text and the vector (the address of the 8-byte handler address).
std::pair<std::string, int64_t> describe(int64_t n, int64_t mask) {
  // Each vector is 8 bytes apart, so TRAP #3 reads its handler address at 0xFF00 + 24 = 0xFF18.
  if (n >= 0 && n <= 15) return {"TRAP #" + std::to_string(n), 0xFF00 + 8 * n};
  if (n >= 16 && n <= 47) {
    const int64_t i = n - 16;
    // Numbers 16-47 are interrupts 0-31; for example, n = 20 is interrupt 4, whose vector is
    // 0xFE20.
    return {"Interrupt #" + std::to_string(i) + ", Mask #" + std::to_string(mask), 0xFE00 + 8 * i};
  }
  // Any other number, such as 48 or -7, falls to the hardware exception vector 0xFFF0.
  switch (n) {
    case -1: return {"Address Error", 0xFF80};
    case -2: return {"Privilege Violation", 0xFF88};
    case -3: return {"Illegal Instruction", 0xFF90};
    case -4: return {"Division By Zero", 0xFF98};
    case -5: return {"MMU Exception", 0xFFA0};
    case -6: return {"GPU Exception", 0xFFA8};
    default: return {"Hardware Exception", 0xFFF0};
  }
}

}  // namespace

void cpu68_Exception(cpu68_Core& core, int64_t n) {
  int64_t* r = core.Registers;
  const int64_t sr = cpu68_GetSR(core);
  // The interrupt mask is the five SR bits at cpu68_MaskShift, so it ranges from 0 to 31.
  const int64_t mask = (sr >> cpu68_MaskShift) & 31;
  const std::string at = hex16string(r[cpu68_InstructionAddress]);
  // An interrupt numbered below the mask is dropped: with mask 5, interrupts 0-4 are dropped and
  // interrupt 5 is taken.
  if (n >= 16 && n <= 47 && n - 16 < mask) {
    printlog("cpu68_Exception: Interrupt #" + std::to_string(n - 16) + " (masked) at $" + at);
    return;
  }
  // Negative numbers are dropped only while FlagE is set; TRAPs and unmasked interrupts still go
  // on.
  if (n < 0 && (sr & cpu68_FlagE)) {
    printlog("cpu68_Exception: Exception #" + std::to_string(-n) + " (masked) at $" + at);
    return;
  }
  r[cpu68_LastException] = n;
  // SP and PC are taken before any stack switch, so the frame holds the caller's values.
  const int64_t oldSP = r[cpu68_SP], oldPC = r[cpu68_PC];
  // Entering from user state saves the user SP, loads the supervisor SP and sets S; the pushed SR
  // is still the old one.
  if (!(sr & cpu68_FlagS)) {
    r[cpu68_SavedUSP] = oldSP;
    r[cpu68_SP] = r[cpu68_SavedSSP];
    cpu68_PutSR(core, cpu68_GetSR(core) | cpu68_FlagS);
    printlog("cpu68_Exception: Switching to supervisor mode.");
  }
  struct Push {
    int64_t Value;
    const char* Failure;
  };
  const Push frame[4] = {
      {sr, "cpu68_Exception: SR could not be saved on the stack."},
      {oldSP, "cpu68_Exception: SP could not be saved on the stack."},
      {oldPC, "cpu68_Exception: PC could not be saved on the stack."},
      {r[cpu68_InstructionAddress], "cpu68_Exception: Instruction address could not be saved on the stack."},
  };
  bool failed = false;
  for (const Push& push : frame) {
    // SP steps down 8 even when a store fails, so the frame always spans 32 bytes, with the
    // instruction address at the final SP.
    r[cpu68_SP] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_SP]) - 8);
    if (mmu_SetExtended(r[cpu68_SP], push.Value, true) != 0) {
      printlog(push.Failure);
      failed = true;
    }
  }
  auto [name, vector] = describe(n, mask);
  // After any failed push, control goes through 0xFFF0, while the log still names the original
  // cause.
  if (failed) vector = 0xFFF0;
  // A vector that cannot be read leaves its failure code in the PC.
  const int64_t newPC = mmu_GetExtended(vector, true).first;
  printlog("cpu68_Exception: " + name + " at $" + at + "," + " vector = $" + hex16string(vector) +
           ", PC = $" + stringfrombytes(hex10bytes(oldPC)) + ", " + "new PC = $" + stringfrombytes(hex10bytes(newPC)));
  r[cpu68_PC] = newPC;
}

void cpu68_Exception(int64_t n) { cpu68_Exception(cpu68_Cores[0], n); }
