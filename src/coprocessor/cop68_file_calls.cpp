/*
 * Serves the file commands that the generic parameter binding cannot express: reading the last
 * error, reading and setting the prefix, and running a binary. Each one passes N|Z to
 * cpu68_SetResultFlags as the bits to write, with Z as the value only when the call succeeded.
 */
#include "coprocessor/cop68_file_calls.h"

#include <vector>

#include "filesystem/root_folder.h"
#include "memory/mmu.h"
#include "tools/unicode_text.h"

void cpu68_COP_80(cpu68_Core& core) {
  // Only the low byte of FSErrorNumber fits into the byte at address 0, which is the start of the
  // parameter block.
  mmu_SetByte(0, FSErrorNumber & 0xFF, true);
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ, FSErrorNumber == FSErrNone ? cpu68_FlagZ : 0);
}

void cpu68_COP_81(cpu68_Core& core) {
  // The prefix is written whatever its length; the length check below only decides the error
  // number and Z.
  cpu_SetPString(cpu68_ParamExtended(0), FSPrefix);
  const bool fits = graphemebounds(FSPrefix).size() <= 256;  // at most 255 characters
  FSErrorNumber = fits ? FSErrNone : FSErrPrefixLength;
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ, fits ? cpu68_FlagZ : 0);
}

// Only existing folders that emulated programs may reach become the prefix.
void cpu68_COP_82(cpu68_Core& core) {
  const bool changed = FSChangePrefix(cpu_GetPString(cpu68_ParamExtended(0)));
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ, changed ? cpu68_FlagZ : 0);
}

void cpu68_COP_9E(cpu68_Core& core) {
  const int64_t start = cpu68_ParamExtended(8);
  const FSResult result =
      FSBinRun(cpu68_ParamExtended(0), start, FSCpuName(cpu68_FamilyNumber), cpu68_FamilyNumber);
  // Only the success bit of the result word counts here; the other bits are ignored.
  const bool ok = result & FSSuccess;
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ, ok ? cpu68_FlagZ : 0);
  // The PC moves to the start address only on success, so the core goes on with the loaded code;
  // after a failure it carries on where it was.
  if (ok) core.Registers[cpu68_PC] = start;
}
