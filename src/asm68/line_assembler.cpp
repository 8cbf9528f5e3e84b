/*
 * Assembles one monitor line: an optional hex address before ":" becomes cpu_Monitor_SetAdr, and
 * the rest goes to the shared statement encoder with the monitor's syntax.
 */
#include "asm68/line_assembler.h"

#include <string>

#include "asm68/disassembler.h"
#include "asm68/statement_encoder.h"
#include "memory/mmu.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"
#include "tools/monitor_address.h"
#include "tools/number_text.h"

namespace {

// Where the monitor keeps the byte its prompt shows.
constexpr int64_t kPromptAddress = 51;

}  // namespace

Bytes cpu68_AsmLine(const Bytes& line) {
  const Bytes tidy = uppercasebytes(compressblanks(line));
  std::string statement(tidy.begin(), tidy.end());
  if (const size_t colon = statement.find(':'); colon != std::string::npos) {
    cpu_Monitor_SetAdr = hexvaluestring(statement.substr(0, colon));
    statement = cpu68_CollapseBlanks(std::string_view(statement).substr(colon + 1));
  }
  // An empty statement leaves assemble mode and puts the saved prompt byte back, only when the
  // mode is on.
  if (statement.empty()) {
    if (cpu68_AssembleMode) {
      cpu68_AssembleMode = false;
      mmu_SetByte(kPromptAddress, cpu68_SavedPrompt, true);
    }
    return {};
  }
  return bytesfromutf8(cpu68_EncodeStatement(cpu68_FrontEnd::Monitor, statement, statement));
}
