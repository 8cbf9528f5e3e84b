// Whole 68QV64 statements through both assemblers: the file assembler's
// asm_Asm68Command and the monitor's cpu68_AsmLine, which share the mnemonic
// table and the encoders.
#include "asm68/statement_encoder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "asm68/disassembler.h"
#include "asm68/line_assembler.h"
#include "asm68/mnemonic_table.h"
#include "asm68/number_fields.h"
#include "asm68_fixture.h"
#include "assembler/symbols.h"
#include "cpu68/instruction_set.h"
#include "cpu68/names.h"
#include "tools/conversion.h"

#include <gtest/gtest.h>

namespace {

using namespace asm68test;

struct Outcome {
  std::string Bytes;  // what the statement wrote, as far as it reaches
  std::string Message;
};

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The file assembler's statement at kAt, without blanks as the source
// reader hands it on; the bytes are those its size counts.
Outcome File(std::string_view statement) {
  std::string s;
  for (char c : statement)
    if (c != ' ') s += c;
  asm_errorText.clear();
  const asm_CommandResult r = asm_Asm68Command(kAt, B(s), {});
  return {Hex(Peek(kAt, static_cast<size_t>(r.Size))), asm_errorText};
}

// The monitor's line at kAt; the bytes are the instruction's length as the
// monitor measures it (by disassembling) when the line succeeded.
Outcome Monitor(std::string_view line) {
  cpu_Monitor_SetAdr = kAt;
  const Bytes m = cpu68_AsmLine(B(line));
  EXPECT_EQ(cpu_Monitor_SetAdr, kAt) << line;
  if (!m.empty()) return {"", std::string(m.begin(), m.end())};
  return {Hex(Peek(kAt, static_cast<size_t>(cpu68_DisAsmLine(kAt, 139).Length))), ""};
}

// A source statement in the monitor's syntax: hex numbers lose their "$".
std::string MonitorText(std::string_view statement) {
  std::string out;
  for (char c : statement)
    if (c != '$') out += c;
  return out;
}

void SetNames() {
  cpu68_COPNames.fill("Illegal");
  cpu68_COPNames[0] = "Monitor";
  cpu68_COPNames[5] = "Assemble";
}

struct Case {
  Case(std::string statement, std::string bytes, std::string fileMessage = "", const char* monitorMessage = nullptr)
      : Statement(std::move(statement)), Bytes(std::move(bytes)), FileMessage(std::move(fileMessage)),
        MonitorMessage(monitorMessage ? monitorMessage : FileMessage) {}
  std::string Statement;
  std::string Bytes;        // where the assembler takes it
  std::string FileMessage;  // on failure
  std::string MonitorMessage;
};

TEST(Statements, BytesAndMessagesOfBothAssemblers) {
  const std::vector<Case> cases = {
      {"NOP", "00"},
      {"NOP.B", "", "*** Unknown mnemonic"},
      {"RTS R0", "", "*** Unknown mnemonic"},
      {"XYZ R0", "", "*** Unknown mnemonic"},
      {"FPXYZ FP0", "", "*** Unknown floating point mnemonic"},
      {"RTS", "01 07"},
      {"GPUCRSR", "01 35"},
      {"MOVE.L #1,R0", "93 01 10"},
      {"MOVE #1,R0", "D3 01 10"},
      {"MOVE.B #1,R0", "13 01 10"},
      {"move.w #$1234,r2", "53 2F 12 34 12"},
      {"ADDC.W #1,R0", "43 01 10"},
      {"BITCHG.X #3,R1,R2", "07 03 11 12"},
      {"BITCHG #3,R1,R2", "07 03 11 12"},
      {"BITTST #3,R1", "C7 03 11"},
      {"BSWAP.W R0", "5E 10"},
      {"BSWAP.L R0", "81 10"},
      {"BSWAP R0", "C1 10"},
      {"EXTB.W R0", "4F 10"},
      {"EXTW.X R0", "D1 10"},
      {"EXTL.X R0", "51 10"},
      {"TAS.B (R1)", "11 21"},
      {"TAS (R1)", "11 21"},
      {"JMP $1000", "C0 BE 10 00"},
      {"JSR.X (R2)", "80 22"},
      // The file assembler reads these operands as destinations, the monitor as the core does.
      {"CMP R1,#5", "C9 11 05", "*** Illegal adressing-mode for destination", ""},
      {"TST #5", "DF 05", "*** Illegal adressing-mode for destination", ""},
      {"BITTST #3,#5", "C7 03 05", "*** Illegal adressing-mode for destination", ""},
      {"BITTST.X #3,#5", "C7 03 05", "*** Illegal adressing-mode for destination", ""},
      {"CMP.L R1,SR", "89 11 5E"},
      {"TST.X SR", "DF 5E"},
      // Only the monitor's INC and DEC step SR at .L and .X; ADD and SUB never do.
      {"INC.L SR", "82 01 5E", "*** Illegal adressing-mode for destination", ""},
      {"DEC.X SR", "DC 01 5E", "*** Illegal adressing-mode for destination", ""},
      {"INC.W SR", "42 01 5E"},
      {"ADD.L #1,SR", "", "*** Illegal adressing-mode for destination", "*** illegal adressing-mode for parameter 2"},
      {"MOVEM.L <R12>,(R3)", "94 00 06 23"},
      {"MOVEM.L (R3),<R12>", "95 23 00 06"},
      {"SETEQ R1", "0F 04 11"},
      {"SETEQ.B R1", "0F 04 11"},
      {"WAIT", "06 00 FD"},
      {"TRAP #$F", "01 00 0F"},
      {"COP #$5", "01 01 05"},
      {"COP MONITOR", "01 01 00"},
      {"cop assemble", "01 01 05"},
      {"RTD #$1234", "01 09 12 34"},
      {"LINK #$10,R5", "01 05 1F 10 55"},
      {"LINK #$10,SP,R5", "01 05 1F 10 E5"},
      // A quick displacement has no data field: the register byte follows the mode.
      {"LINK #-1,R5", "01 05 0F 55"},
      {"UNLINK R5", "01 06 55"},
      {"UNLINK SP,R6", "01 06 E6"},
      {"GPUCPLOT #1,#2", "01 36 01 02"},
      {"GPUPLOT #1,#2", "01 40 01 02"},
      {"CORERUN #1,(R2)", "01 60 01 22"},
      {"FPSINH FP0", "01 A6 E0 E0"},
      {"FPATANH FP0", "01 AB E0 E0"},
      {"FPSQRT FP0,FP1", "01 B0 E0 E1"},
      {"FPSQRTFP1", "01 B0 E1 E1"},
      {"FPMOVEM <FP01>,-(SP)", "01 83 00 03 4E"},
      {"BRA $1010", "06 00 0D"},
      {"DBNE R3,$1010", "0A 35 0D"},
      // Refusals of the mnemonic level.
      {"TRAP #$10", "", "*** constant must be in range from 0...F"},
      {"COP $5", "", "*** '#' expected"},
      {"COP NOSUCHNAME", "", "*** '#' expected"},
      {"FPSQR FP1,FP2", "", "*** too much parameter"},
      {"LINK #$10", "", "*** missing second argument"},
      {"LINK #$10,R14", "", "*** illegal frame-register"},
      {"LINK #$10,PC,R5", "", "*** illegal stack-register"},
      {"LINK <R1>,R5", "", "*** illegal adressing-mode for displacement"},
      {"UNLINK R14", "", "*** illegal frame-register"},
      // A size the row does not have would be another instruction's opcode.
      {"EXTB.B R0", "", "*** Illegal argument length '.B'", "*** illegal argument length"},
      {"BSWAP.B R0", "", "*** Illegal argument length '.B'", "*** illegal argument length"},
      {"SETEQ.W R1", "", "*** Illegal argument length '.W'", "*** illegal argument length"},
      // Prefix matching: ADDQ is ADD with the operand Q..., a misspelt B a branch.
      {"ADDQ #1,R0", "", "*** Illegal adressing-mode for source", "*** illegal adressing-mode for parameter 1"},
      {"BXX $1000", "", "*** Illegal condition for branch 'XX'", "*** illegal condition for branch"},
      // The sign extensions are named with their size only.
      {"EXTB R0", "", "*** Unknown mnemonic"},
      {"EXTW R0", "", "*** Unknown mnemonic"},
      {"EXTL R0", "", "*** Unknown mnemonic"},
      {"extb.l R0", "8F 10"},
      // An extension entry has no size: its immediate takes the field its value needs.
      {"GPUCHAR #$FF", "01 34 1F FF"},
      {"GPUCHAR #$100", "01 34 2F 01 00"},
      {"MMUBITS #-1", "01 12 0F"},
      // The monitor's MOVEM reads its memory operand in no role: a register passes.
      {"MOVEM <R0125,SP>,R1", "D4 40 27 11", "*** Illegal adressing-mode for register-list", ""},
      {"MOVEM.L R1,<R0125,SP>", "95 11 40 27", "*** Illegal adressing-mode for register-list", ""},
      {"MOVEM <R1>,#5", "", "*** Illegal adressing-mode for register-list", "*** illegal adressing-mode for parameter 2"},
      // Only the store form of FPMOVEM names FP8-FPF.
      {"FPMOVEM <FP8F>,(R1)", "01 83 81 00 21"},
      {"FPMOVEM (R1),<FP07>", "01 84 21 00 81"},
      {"FPMOVEM (R1),<FP8>", "", "*** illegal adressing-mode for floating point register-list"},
      {"FPPOPM <FP9>", "", "*** illegal adressing-mode for floating point register-list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Statement);
    Open();
    SetNames();
    const Outcome file = File(c.Statement);
    EXPECT_EQ(file.Message, c.FileMessage);
    EXPECT_EQ(file.Bytes, c.FileMessage.empty() ? c.Bytes : "");
    Open();
    const Outcome monitor = Monitor(MonitorText(c.Statement));
    EXPECT_EQ(monitor.Message, c.MonitorMessage);
    EXPECT_EQ(monitor.Bytes, c.MonitorMessage.empty() ? c.Bytes : "");
  }
}

// The file assembler reads "#" and a value by a width prefix only; the
// monitor checks it against the instruction's size.
TEST(Statements, FileImmediatesAreCheckedAgainstAWidthPrefixOnly) {
  const struct {
    const char* statement;
    const char* bytes;
    const char* message;
  } cases[] = {
      {"MOVE.W #$FFFF,R0", "53 2F FF FF 10", ""},
      {"MOVE.B #$FFFF,R0", "13 2F FF FF 10", ""},
      {"MOVE.W #:W:$FFFF,R0", "53 0F 10", ""},
      {"MOVE.B #:B:$100,R0", "", "*** Byte-constant (#$100) is out of byte-range"},
      // The width a symbol not yet defined is assumed to have (32 bits here).
      {"MOVE.B #UNDEF,R0", "13 3F FF FF FF FF 10", ""},
      {"MOVE.B #:B:UNDEF,R0", "13 1F FF 10", ""},
      {"MOVE #-9,R0", "", "*** Illegal adressing-mode for source"},
      {"MOVE #:X:-9,R0", "D3 4F FF FF FF FF FF FF FF F7 10", ""},
      {"MOVE.B #:B:-9,R0", "13 1F F7 10", ""},
      {"MOVE #-8,R0", "D3 08 10", ""},
      // A quick form would be sign-extended to .L: $FF goes into a byte field.
      {"MOVE.L #:B:$FF,R0", "93 1F FF 10", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    Open();
    const Outcome o = File(c.statement);
    EXPECT_EQ(o.Message, c.message);
    EXPECT_EQ(o.Bytes, c.bytes);
  }
  // The monitor refuses or shortens what its size cannot or can hold.
  Open();
  EXPECT_EQ(Monitor("MOVE.B #FFFF,R0").Message, "*** illegal adressing-mode for parameter 1");
  EXPECT_EQ(Monitor("MOVE.W #FFFF,R0").Bytes, "53 0F 10");
  EXPECT_EQ(Monitor("MOVE.B #-9,R0").Bytes, "13 1F F7 10");
}

TEST(Statements, AlternativeMnemonicsAreTheirInstructions) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"MODS R1,R2", "DIVS R1,R2,R2"},       {"MODU.W R1,R2", "DIVU.W R1,R2,R2"},
      {"DIV R1,R2", "DIVU R1,R2"},            {"MUL.L R1,R2", "MULU.L R1,R2"},
      {"LSL R1,R2", "ASL R1,R2"},             {"ROL R1,R2", "ROLC R1,R2"},
      {"ROR R1,R2", "RORC R1,R2"},            {"POP.L R3", "MOVE.L (SP)+,R3"},
      {"POPD R3", "MOVE (RD)+,R3"},           {"PUSH.W R1", "MOVE.W R1,-(SP)"},
      {"PUSHD R1", "MOVE R1,-(RD)"},          {"PUSHM <R12>", "MOVEM <R12>,-(SP)"},
      {"POPM.L <R12>", "MOVEM.L (SP)+,<R12>"}, {"INC R1", "ADD #$1,R1"},
      {"INC.W R1", "ADD.W #$1,R1"},           {"DEC.B (R2)", "SUB.B #$1,(R2)"},
      {"PEA $1000", "LEA $1000,-(SP)"},       {"PEA.X (R1)", "LEA (R1),-(SP)"},
      {"SETC", "BITSET #$0,SR,SR"},           {"SETV", "BITSET #$1,SR,SR"},
      {"SETE", "BITSET #$18,SR,SR"},          {"SETS", "BITSET #$1F,SR,SR"},
      {"CLRC", "BITCLR #$0,SR,SR"},           {"CLRE", "BITCLR #$18,SR,SR"},
      {"CLRS", "BITCLR #$1F,SR,SR"},          {"FPSQR FP2", "FPMUL FP2,FP2"},
      {"FPSIN FP1", "FPSIN FP1,FP1"},         {"FPPUSHM <FP1>", "FPMOVEM <FP1>,-(SP)"},
      {"FPPOPM <FP1>", "FPMOVEM (SP)+,<FP1>"}, {"DIVS R1,R2", "DIVS R1,R2,VOID"},
  };
  for (const auto& [alias, instruction] : pairs) {
    SCOPED_TRACE(alias);
    for (const auto& assemble : {File, Monitor}) {
      const bool file = assemble == File;
      Open();
      const Outcome expected = assemble(file ? instruction : MonitorText(instruction));
      ASSERT_EQ(expected.Message, "") << instruction;
      Open();
      const Outcome got = assemble(file ? alias : MonitorText(alias));
      EXPECT_EQ(got.Message, "");
      EXPECT_EQ(got.Bytes, expected.Bytes);
    }
  }
}

// ---- Round trip over the instruction description --------------------------------------

// Operand encodings to try in the operand fields, three at a time: registers,
// quick and byte immediates, every register mode, displacements, an absolute
// address, SR and the floating-point registers, so that the alternative
// mnemonics (INC, POP, PUSH, CLRC, MODS ...) come up too.
const std::vector<std::vector<std::vector<uint8_t>>> kOperandSets = {
    {{0x11}, {0x12}, {0x13}},
    {{0x01}, {0x22}, {0x4E}},
    {{0x05}, {0x33}, {0x65, 0x10}},
    {{0x3E}, {0x14}, {0x14}},
    {{0x1F, 0x7F}, {0x44}, {0xAE, 0x40}},
    {{0x00}, {0x5E}, {0x5E}},
    {{0x01}, {0x5E}, {0x5E}},
    {{0x18}, {0x5E}, {0x5E}},
    {{0xE1}, {0xE2}, {0xE2}},
    {{0xE3}, {0xE3}, {0xE3}},
    {{0x11}, {0x11}, {0x11}},
    {{0x76, 0x12, 0x34}, {0x27}, {0xBE, 0x12, 0x34}},
    {{0x3D}, {0x4D}, {0x15}},
};

std::vector<std::vector<uint8_t>> Encodings(int entry, const cpu68_Instruction& row) {
  std::vector<std::vector<uint8_t>> out;
  const uint8_t group = cpu68_GroupOfEntry(entry);
  std::vector<uint8_t> start = entry < 0x100 ? std::vector<uint8_t>{static_cast<uint8_t>(entry)}
                                             : std::vector<uint8_t>{0x01, static_cast<uint8_t>(entry & 0xFF)};
  const auto field = [&](int i) { return row.Operands[static_cast<size_t>(i)].Field; };
  using F = cpu68_Field;
  if (field(0) == F::Condition && field(1) == F::Displacement) {
    // Every condition at a distance only this width reaches (a byte: also WAIT).
    const int bytes = cpu68_SizeBytes(group);
    const int64_t d = bytes == 1 ? 0x10 : bytes == 2 ? 0x1000 : 0x100000;
    for (int c = 0; c < 16; ++c) {
      // Backward too, as far as the addresses below kAt allow (and WAIT).
      for (int64_t disp : {d, bytes == 1 ? int64_t{-3} : bytes == 2 ? -d : d + 2}) {
        std::vector<uint8_t> e = start;
        e.push_back(static_cast<uint8_t>(c));
        for (int k = bytes - 1; k >= 0; --k) e.push_back(static_cast<uint8_t>(static_cast<uint64_t>(disp) >> (8 * k)));
        out.push_back(e);
      }
    }
    return out;
  }
  if (field(0) == F::CounterCondition) {
    const int bytes = cpu68_SizeBytes(group);
    for (int c = 0; c < 16; ++c) {
      std::vector<uint8_t> e = start;
      e.push_back(static_cast<uint8_t>(0x30 + c));
      for (int k = bytes - 1; k >= 0; --k) e.push_back(k == 0 ? 0x20 : 0x00);
      if (bytes > 1) e[e.size() - 2] = 0x01;  // beyond a byte's reach
      out.push_back(e);
    }
    return out;
  }
  for (size_t set = 0; set < kOperandSets.size(); ++set) {
    std::vector<uint8_t> e = start;
    int ea = 0;
    for (const cpu68_OperandField& f : row.Operands) {
      switch (f.Field) {
        case F::None: break;
        case F::Condition: e.push_back(static_cast<uint8_t>(set)); break;
        case F::RegisterList: e.insert(e.end(), {0x00, 0x26}); break;
        case F::FPRegisterList: e.insert(e.end(), {0x00, 0x03}); break;
        case F::RegisterPair: e.push_back(set % 2 ? 0x66 : 0xE6); break;
        case F::TrapNumber: e.push_back(static_cast<uint8_t>(set)); break;
        case F::CommandByte: e.push_back(static_cast<uint8_t>(set)); break;
        case F::Word: e.insert(e.end(), {0x12, static_cast<uint8_t>(set)}); break;
        default: {
          const std::vector<uint8_t>& o = kOperandSets[set][static_cast<size_t>(ea++)];
          e.insert(e.end(), o.begin(), o.end());
        }
      }
    }
    out.push_back(e);
  }
  return out;
}

// The disassembler's text in source syntax: the PC-relative comment and the
// coprocessor command's name dropped, hex numbers with "$" for the file assembler.
std::string SourceText(std::string text, bool file) {
  if (const size_t brace = text.find(" {"); brace != std::string::npos) text.resize(brace);
  if (const size_t name = text.find(" ("); text.starts_with("COP") && name != std::string::npos) text.resize(name);
  if (!file) return text;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
    if (j == i) {
      out += text[i++];
      continue;
    }
    const std::string word = text.substr(i, j - i);
    // After the mnemonic field, a word of hex digits alone is a number.
    const bool number = i >= 9 && word.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
                        (i == 0 || text[i - 1] != '<');
    out += (number ? "$" : "") + word;
    i = j;
  }
  return out;
}

// Whether the file assembler refuses the disassembled statement for an
// immediate where the core reads a source but the file assembler wants a
// destination (CMP R1,#5, TST #1): the disassembler shows what the core
// executes, and only the monitor shares those roles.
bool FileReadsImmediateAsDestination(std::string_view text) {
  std::string upper;
  for (char c : text)
    if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const cpu68_Mnemonic* m = cpu68_FindMnemonic(upper);
  const cpu68_RoleOverride* o = m ? cpu68_RoleOverrideOf(m->Text, cpu68_FrontEnd::File) : nullptr;
  if (o == nullptr) return false;
  std::string_view rest = text.substr(std::min(text.find(' '), text.size()));
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  for (size_t i = 0; i < o->Roles.size(); ++i) {
    const size_t comma = rest.find(',');
    const bool immediate = rest.starts_with('#');
    if (immediate && o->Roles[i] == cpu68_Field::Destination && m->Row->Operands[i].Field == cpu68_Field::Source)
      return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

TEST(Statements, EveryEncodingDisassemblesAndAssemblesBackInBothAssemblers) {
  Open();
  SetNames();
  for (int entry = 0; entry < cpu68_EntryCount; ++entry) {
    const cpu68_Instruction* row = cpu68_InstructionOf(entry);
    if (row == nullptr || row->Op == cpu68_Op::Prefix) continue;
    int takenForEntry = 0;
    for (const std::vector<uint8_t>& encoding : Encodings(entry, *row)) {
      Open();
      Load(kAt, encoding);
      const cpu68_DisAsmListing listed = cpu68_DisAsmLine(kAt, 139);
      const std::string text = cpu68_DisAsmText;
      // Not every operand fits every field: those read "???".
      if (text.find("???") != std::string::npos || listed.Length != static_cast<int64_t>(encoding.size())) continue;
      ++takenForEntry;
      for (const bool file : {true, false}) {
        SCOPED_TRACE(Hex(encoding) + "  " + text + (file ? "  (file)" : "  (monitor)"));
        Open();
        const Outcome o = file ? File(SourceText(text, true)) : Monitor(SourceText(text, false));
        if (file && FileReadsImmediateAsDestination(text)) {
          EXPECT_EQ(o.Message, "*** Illegal adressing-mode for destination");
          continue;
        }
        EXPECT_EQ(o.Message, "");
        EXPECT_EQ(o.Bytes, Hex(encoding));
      }
    }
    // Each instruction is checked with at least one of its encodings.
    EXPECT_GT(takenForEntry, 0) << "entry " << entry;
  }
}

// ---- Failed statements ----------------------------------------------------------------------

TEST(Statements, AFailedStatementTakesBackItsFixupRecords) {
  Open();
  // The first operand is recorded for the link phase, the second is refused.
  const Outcome o = File("MOVE.L LATER,#5");
  EXPECT_NE(o.Message, "");
  EXPECT_EQ(o.Bytes, "");
  EXPECT_TRUE(asm_fixups.empty());
  EXPECT_FALSE(asm_IsReferenced("LATER"));
  // A statement that succeeds keeps its record.
  EXPECT_EQ(File("MOVE.L LATER,R1").Message, "");
  ASSERT_EQ(asm_fixups.size(), 1u);
  EXPECT_EQ(asm_fixups[0].Address, kAt + 2);
  EXPECT_TRUE(asm_IsReferenced("LATER"));
}

TEST(Statements, RandomLinesGiveAMessageOrBytesAndNeverCrash) {
  // A fixed generator, so a failure can be repeated.
  uint64_t state = 0x9E3779B97F4A7C15u;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const std::string alphabet = "ABCDEFLMNOPRSTVXW0123456789#$(),.-+<>:*\" ";
  std::vector<std::string> stems;
  for (const cpu68_Mnemonic& m : cpu68_Mnemonics()) stems.push_back(m.Text);
  for (int n = 0; n < 3000; ++n) {
    std::string line = stems[next() % stems.size()];
    const size_t length = next() % 24;
    for (size_t i = 0; i < length; ++i) line += alphabet[next() % alphabet.size()];
    if (next() % 4 == 0) line[next() % line.size()] = static_cast<char>(next() & 0xFF);
    SCOPED_TRACE(line);
    Open();
    const Outcome file = File(line);
    // Either bytes (the size counts them) or a message, never both or neither.
    EXPECT_NE(file.Message.empty(), file.Bytes.empty()) << file.Message;
    if (!file.Message.empty()) {
      EXPECT_EQ(file.Message.substr(0, 4), "*** ");
    }
    Open();
    cpu_Monitor_SetAdr = kAt;
    const Bytes m = cpu68_AsmLine(B(line));
    if (line.find(':') == std::string::npos) {
      EXPECT_EQ(cpu_Monitor_SetAdr, kAt);
    }
    if (!m.empty()) {
      EXPECT_EQ(std::string(m.begin(), m.begin() + 4), "*** ");
    }
  }
}

// ---- The monitor's line ----------------------------------------------------------------------

TEST(MonitorLine, AddressPartBlanksAndCase) {
  const struct {
    std::string Line;
    int64_t Address;
    std::string Bytes;
  } cases[] = {
      {"1000: NOP", 0x1000, "00"},
      {"1000:NOP", 0x1000, "00"},
      {"  2000 :   move.l   #5 ,  r1  ", 0x2000, "93 05 11"},
      {"2000:MOVE.L#5,R1", 0x2000, "93 05 11"},
      {"$1000: NOP", 0, "00"},
      {":NOP", 0, "00"},
      {"2000: WAIT", 0x2000, "06 00 FD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    Open();
    Load(0, {0xAA});
    cpu_Monitor_SetAdr = 0x3000;
    EXPECT_TRUE(cpu68_AsmLine(B(c.Line)).empty());
    EXPECT_EQ(cpu_Monitor_SetAdr, c.Address);
    const size_t n = c.Bytes.size() / 3 + 1;
    EXPECT_EQ(Hex(Peek(c.Address, n)), c.Bytes);
  }
}

TEST(MonitorLine, AnEmptyStatementEndsAssembleModeAndRestoresThePrompt) {
  Open();
  Load(51, {'!'});
  cpu68_SavedPrompt = '>';
  cpu68_AssembleMode = true;
  cpu_Monitor_SetAdr = 0x3000;
  EXPECT_TRUE(cpu68_AsmLine(B("1000:")).empty());
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1000);
  EXPECT_FALSE(cpu68_AssembleMode);
  EXPECT_EQ(Peek(51, 1), std::vector<uint8_t>{'>'});
  EXPECT_EQ(Peek(0x1000, 1), std::vector<uint8_t>{0});
  // Out of the mode an empty line changes nothing.
  Load(51, {'#'});
  EXPECT_TRUE(cpu68_AsmLine(B("   ")).empty());
  EXPECT_EQ(Peek(51, 1), std::vector<uint8_t>{'#'});
}

TEST(MonitorLine, AFailedLineLeavesItsBytesAndTheAddress) {
  Open();
  cpu_Monitor_SetAdr = kAt;
  EXPECT_EQ(std::string(cpu68_AsmLine(B("LINK #10")).size() ? "refused" : ""), "refused");
  EXPECT_EQ(cpu_Monitor_SetAdr, kAt);
  EXPECT_EQ(Hex(Peek(kAt, 2)), "01 05");
}

}  // namespace
