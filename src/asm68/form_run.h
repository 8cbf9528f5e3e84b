// One run of an operand form: what it was asked for, where it writes, and the
// messages of its front end. Shared by the form files of asm68; not for callers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "asm68/effective_address.h"
#include "tools/bytes.h"

struct cpu68_FormRequest {
  cpu68_FrontEnd FrontEnd;
  uint8_t Opcode;       // written at A; an extension code when Extension
  bool Extension;       // the form runs behind the prefix byte: Opcode is entry 0x100 + Opcode
  bool Sized;           // a size suffix is read and its size added to the opcode
  bool LongSR;          // SR may be a .L or .X destination
  int Count;            // operands: 0 to 3
  std::array<int, 3> Roles;
  bool SecondOptional;  // two operands: one may stand for both
  bool ThirdRequired;   // three operands: the third may not be left out
  std::string_view LogName;  // the monitor's log lines begin with it
};

class cpu68_FormRun {
 public:
  explicit cpu68_FormRun(const cpu68_FormRequest& request);

  // Reads the size suffix of a sized form and writes the opcode at A; the
  // message of an unknown suffix letter (then nothing is written).
  String Start(std::string_view operand);

  bool File() const { return Request.FrontEnd == cpu68_FrontEnd::File; }
  // Operand index of the form, its role, and where its data field will go (A + offset).
  cpu68_EffectiveAddress Parse(std::string_view text, int index, int role, int64_t patchOffset) const;
  // The mode byte at A + offset and its data field behind it; the field's bytes.
  int64_t Put(const cpu68_EffectiveAddress& ea, int64_t offset) const;
  void Byte(int64_t offset, int64_t value) const;
  void Word(int64_t offset, int64_t value) const;

  // Messages. parameter: 1 to 3 (0 for the one-operand form); role names the
  // operand in the file assembler's messages; smallI: the file's message for
  // VOID where no source is meant, with a small "i".
  String Refusal(int parameter, int role, bool smallI) const;
  String ListRefusal() const;
  String Missing(std::string_view which) const;

  const cpu68_FormRequest& Request;
  int64_t A;
  int Size = 0xC0;        // the size suffix's, .X without one
  int Entry = -1;         // the instruction's entry, for the operand sizes of its row
  std::string Text;       // the operand text after the suffix
};

// The first two characters of a text (the whole when shorter), as the file
// assembler's messages quote a suffix or condition.
std::string cpu68_QuoteStart(std::string_view text);
