/*
 * Holds the file calls that need more than the generic cpu65_FileCall wrapper: reading the last
 * error, getting and setting the prefix, and running a binary.
 */
#include "coprocessor/cop65_file_calls.h"

#include <vector>

#include "filesystem/root_folder.h"
#include "tools/unicode_text.h"

void cpu65_COP_80() {
  // The low byte of the error goes to absolute address 0; Z is set only when there is no error.
  cpu65_WriteByte(0, FSErrorNumber & 0xFF);
  cpu65_FlagZ = FSErrorNumber == FSErrNone;
}

void cpu65_COP_81() {
  cpu_SetPString(cpu65_DirectPointer(cpu65_DPParam0), FSPrefix);
  const bool fits = graphemebounds(FSPrefix).size() <= 256;  // at most 255 characters
  FSErrorNumber = fits ? FSErrNone : FSErrPrefixLength;
  cpu65_FlagZ = fits;
}

// Only folders that emulated programs may reach become the prefix.
void cpu65_COP_82() { cpu65_FlagZ = FSChangePrefix(cpu_GetPString(cpu65_DirectPointer(cpu65_DPParam0))); }

void cpu65_COP_9E() {
  const int64_t start = cpu65_DirectPointer(cpu65_DPParam4);
  const FSResult result = FSBinRun(cpu65_DirectPointer(cpu65_DPParam0), start, FSCpuName(5), 5);
  cpu65_FlagZ = result & FSSuccess;
  // On success, execution continues at the start address taken from P4.
  if (cpu65_FlagZ) cpu65_PC = start;
}
