// The pass over a whole source: lines, statements, the driver's directives,
// meta-commands, modules and the error entries.
#include "assembler/assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "tools/number_text.h"

namespace {

using asmtest::Assemble;
using asmtest::Entries;
using asmtest::Entry;
using asmtest::ErrorEntries;
using asmtest::Executed;
using asmtest::Listed;
using asmtest::Peek;
using asmtest::WithStatement;
using Lines = std::vector<std::string>;
using Bytes8 = std::vector<uint8_t>;

std::string At(int64_t address) { return asmtest::Text(hex10bytes(address)) + ":  "; }

// The code column of a statement that failed but still takes room.
std::string FailedRoom(int64_t address, int bytes) {
  std::string code;
  for (int i = 0; i < bytes; ++i) code += "FF ";
  code.resize(51, ' ');
  return At(address) + code + "???";
}

Lines Joined(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Driver, LineEndsCommentsAndBlanks) {
  const Lines expected = {
      Entry(0, Executed("CPU", "6502"), "CPU 6502"),
      Entry(0, Executed("ORG", "1000"), "ORG $1000"),
      WithStatement(Listed(0x1000, "A9 41", "LDA.B    #41"), "LDA #$41"),
      WithStatement(Listed(0x1002, "A2 3B", "LDX.B    #3B"), "LDX #\";\""),
  };
  // CR, LF and CR LF end lines alike; comments of every form and blanks and
  // tabs outside quotes go; lines left empty are not listed.
  const char* sources[] = {
      "CPU 6502\rORG $1000\rLDA #$41\rLDX #\";\"",
      "CPU 6502\r\nORG $1000\r\nLDA #$41\r\nLDX #\";\"\r\n",
      "  CPU\t6502 ; processor\n\n  ORG $1000 // origin\n' a remark\n\tLDA\t# $41\t\t; load\n LDX #\";\" ;\n",
  };
  for (const char* source : sources) {
    asmtest::Reset();
    Assemble(source);
    EXPECT_EQ(Entries(), expected) << source;
    EXPECT_EQ(Peek(0x1000, 4), (std::vector<uint8_t>{0xA9, 0x41, 0xA2, 0x3B}));
    EXPECT_EQ(asm_errorCount, 0);
  }
}

TEST(Driver, MnemonicIsThreeOrFiveCharacters) {
  asmtest::Use("65QV24");
  Assemble("ORG $2000\nlda.b#$12\nLDA$1234\nnop\nLDA.\nAB");
  EXPECT_EQ(Peek(0x2000, 6), (std::vector<uint8_t>{0xA9, 0x12, 0xAD, 0x34, 0x12, 0xEA}));
  const Lines e = Entries();
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[1], WithStatement(Listed(0x2000, "A9 12", "LDA.B    #12"), "lda.b #$12"));
  EXPECT_EQ(e[3], WithStatement(Listed(0x2005, "EA", "NOP"), "nop"));
  // "LDA." and "AB" are mnemonics alone, unknown ones.
  EXPECT_EQ(Lines(e.begin() + 4, e.begin() + 8),
            ErrorEntries(FailedRoom(0x2006, 1), "LDA.", "*** Error: Unknown mnemonic"));
  EXPECT_EQ(Lines(e.begin() + 8, e.end()), ErrorEntries(FailedRoom(0x2007, 1), "AB", "*** Error: Unknown mnemonic"));
  EXPECT_EQ(asm_errorCount, 2);
}

TEST(Driver, LabelsAndEquates) {
  asmtest::Use("6502");
  Assemble(
      "ORG $0800\nlbl start\nLBL START\nNOP\nEQU ten,10\nEQU TEN=$A\nLBL Start2\nEQU 5\n"
      "EQU TEN,11\nNOP\nLBL start");
  EXPECT_EQ(asm_FindSymbol(B("START")).Value, 0x800);
  EXPECT_EQ(asm_FindSymbol(B("TEN")).Value, 10);
  EXPECT_EQ(asm_FindSymbol(B("START2")).Value, 0x801);
  EXPECT_EQ(asm_FindSymbol(B("")).Value, 5);  // no separator: the name is empty
  const Lines expected = Joined({
      {Entry(0, Executed("ORG", "800"), "ORG $0800"), Entry(0x800, Executed("LBL", "START"), "lbl start"),
       // The same value again is no error and shows only the address.
       Entry(0x800, "", "LBL START"), WithStatement(Listed(0x800, "EA", "NOP"), "NOP"),
       Entry(0x801, Executed("EQU", "TEN,A"), "EQU ten,10"), Entry(0x801, "", "EQU TEN=$A"),
       Entry(0x801, Executed("LBL", "START2"), "LBL Start2"), Entry(0x801, Executed("EQU", ",5"), "EQU 5"),
       // A directive that failed is listed, then its error.
       Entry(0x801, "", "EQU TEN,11")},
      ErrorEntries(At(0x801), "EQUTEN,11", "*** Error: Duplicate symbol (with different value)"),
      {WithStatement(Listed(0x801, "EA", "NOP"), "NOP"), Entry(0x802, "", "LBL start")},
      ErrorEntries(At(0x802), "LBLstart", "*** Error: Duplicate label (with different value)"),
  });
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(asm_errorCount, 2);
}

TEST(Driver, ProcessorAndObjectName) {
  asmtest::Reset();
  Assemble("cpu 65c02\nCPU X\nOBJ\n@LISTOFF ; a remark\n@LISTON\n@list-off");
  EXPECT_EQ(asm_cpuType, cpu_Type65C02);
  EXPECT_EQ(asmtest::Text(asm_cpuName), "65c02");
  const Lines expected = Joined({
      {Entry(0, Executed("CPU", "65C02"), "cpu 65c02")},
      // An operand that is no processor name makes CPU an instruction.
      // X is taken for a symbol not yet defined: two operand bytes.
      ErrorEntries(FailedRoom(0, 3), "CPUX", "*** Error: Unknown mnemonic"),
      {Entry(3, "", "OBJ")},
      ErrorEntries(At(3), "OBJ", "*** Error: OBJ filename empty"),
      ErrorEntries(At(3), "@list-off", "*** Error: Illegal meta-command: LIST-OFF"),
  });
  EXPECT_EQ(Entries(), expected);
}

TEST(Driver, BannerAndFailedRoom) {
  asmtest::Use("6502");
  Assemble("ORG $1000\nbas Main program\nLDA #$100");
  const Lines e = Entries();
  ASSERT_EQ(e.size(), 6u);
  const std::string banner = At(0x1000) + "// " + std::string(47, '=') + " Mainprogram " + std::string(63, '=');
  EXPECT_EQ(e[1], banner);
  EXPECT_EQ(e[1].size(), 139u);
  EXPECT_EQ(Lines(e.begin() + 2, e.end()),
            ErrorEntries(FailedRoom(0x1000, 3), "LDA#$100", "*** Error: Addressing mode not possible for this mnemonic"));
  // The failed statement still takes its room.
  EXPECT_EQ(asm_address, 0x1003);
}

struct OriginCase {
  const char* source;  // after ORG $1000 and three bytes of code
  int64_t address;     // afterwards
  std::string code;    // the ORG's code column after the address ("" for none)
  const char* error;
};

TEST(Driver, OriginSetsTheStartOrFillsUpToIt) {
  const OriginCase cases[] = {
      {"ORG $1008", 0x1008, "00 00 00 00 00 " + std::string(36, ' ') + "DSD.B    00,5", ""},
      {"ORG $1003", 0x1003, std::string(51, ' ') + "DSD.B    00,0", ""},
      {"ORG $1020", 0x1020, "00 (29 Bytes)" + std::string(38, ' ') + "DSD.B    00,1D", ""},
      {"ORG $0FFF", 0x1003, "", "*** Error: ORG must be >= current address ($1003)"},
      // A term that failed goes nowhere; neither does an address below 0 or
      // a fill beyond the 16 MiB of the 65xx family.
      {"ORG LATER", 0x1003, "", "*** Symbol could not be resolved"},
      {"ORG $10G0", 0x1003, "", "*** Error: Illegal character in hexadecimal value"},
      {"ORG 0-1", 0x1003, "", "*** Error: ORG address must not be negative"},
      {"ORG $1000001", 0x1003, "", "*** Error: ORG beyond the memory of the CPU-family"},
  };
  for (const OriginCase& c : cases) {
    asmtest::Use("65QV24");
    asmtest::Fill(0x1000, 0x40, 0xEE);
    Assemble(std::string("ORG $1000\nDCB 1,2,3\n") + c.source);
    EXPECT_EQ(asm_address, c.address) << c.source;
    EXPECT_EQ(asm_startAddress, 0x1000) << c.source;
    const int64_t filled = c.address - 0x1003;
    EXPECT_EQ(Peek(0x1003, filled + 1), [&] {
      std::vector<uint8_t> bytes(static_cast<size_t>(filled), 0);
      bytes.push_back(0xEE);
      return bytes;
    }()) << c.source;
    const Lines e = Entries();
    const std::string line = std::string(c.source).replace(3, 1, "");
    if (*c.error == '\0') {
      ASSERT_EQ(e.size(), 3u) << c.source;
      EXPECT_EQ(e[2], Entry(0x1003, c.code, c.source));
    } else {
      EXPECT_EQ(Lines(e.begin() + 2, e.end()),
                Joined({{Entry(0x1003, "", c.source)}, ErrorEntries(At(0x1003), line, c.error)}));
    }
  }
  // Before any code ORG may go anywhere, also lower.
  asmtest::Use("6502");
  Assemble("ORG $2000\nORG $1000\nNOP");
  EXPECT_EQ(asm_startAddress, 0x1000);
  EXPECT_EQ(asm_address, 0x1001);
  // Anywhere the machine has addresses: counting on from the top of the
  // number range would run over.
  for (const char* cpu : {"", "6502"}) {
    if (*cpu == '\0') asmtest::Reset();
    else asmtest::Use(cpu);
    Assemble("ORG $7FFFFFFFFFFFFFFF\nDCW 1");
    EXPECT_EQ(asm_address, 2) << cpu;
    const Lines e = Entries();
    ASSERT_GE(e.size(), 5u) << cpu;
    EXPECT_EQ(Lines(e.begin(), e.begin() + 5),
              Joined({{Entry(0, "", "ORG $7FFFFFFFFFFFFFFF")},
                      ErrorEntries(At(0), "ORG$7FFFFFFFFFFFFFFF", "*** Error: ORG beyond the memory of the CPU-family")}))
        << cpu;
  }
}

TEST(Driver, NoByteGoesWhereTheFamilyHasNoMemory) {
  const char* const kCode = "*** Error: Code beyond the memory of the CPU-family";
  const Bytes8 none(2, 0);
  const struct {
    const char* source;
    const char* failed;  // the statement that gets the error, "" for none
    const char* error;
    Bytes8 top;          // the last bytes of the memory afterwards, up to $FFFFFF
  } cases[] = {
      {"CPU 6502\nORG $FFFFFF\nNOP\nNOP", "NOP", kCode, {0x00, 0xEA}},
      // An origin beyond the memory holds no byte yet: only a byte placed
      // there is refused.
      {"CPU 6502\nORG $FFFFFFFF", "", "", none},
      {"CPU 6502\nORG $FFFFFFFF\nLBL top\nEQU one,1", "", "", none},
      {"CPU 6502\nORG $FFFFFFFF\nNOP", "NOP", kCode, none},
      {"CPU 65QV24\nORG $1000001\nNOP", "NOP", kCode, none},
      {"CPU 6502\nORG $1000000\nNOP", "NOP", kCode, none},
      // A refused statement leaves none of its bytes, not even those that
      // would have fitted.
      {"CPU 65QV24\nORG $FFFFFE\nLDA $1234", "LDA$1234", kCode, none},
      {"CPU 6502\nORG $FFFFFE\nLDA $FFFF", "LDA$FFFF", kCode, none},
      {"CPU 6502\nORG $FFFFFE\nJMP later\nLBL later", "JMPlater", kCode, none},
      {"CPU 6502\nORG $FFFFFF\nDCW $1234", "DCW$1234", kCode, none},
      {"CPU 6502\nORG $FFFFF0\nDCX 1,2,3", "DCX1,2,3", kCode, Bytes8(16, 0)},
      {"CPU 6502\nORG $FFFFFE\nSTR \"AB\"", "STR\"AB\"", kCode, none},
      {"CPU 6502\nORG $FFFFFE\nLDI #$1234", "LDI#$1234", kCode, none},
      // Before any processor the origin may lie anywhere (a 68QV64 maps
      // memory there); a 65xx statement there still finds none.
      {"ORG $2000000\nCPU 65816\nNOP", "NOP", kCode, none},
      // An empty block places nothing, wherever it stands.
      {"CPU 6502\nORG $2000000\nDSB 0,0", "", "", none},
      {"CPU 6502\nORG $1000000\nDSB 0,0", "", "", none},
      {"CPU 6502\nORG $FFFFFE\nDCB 1\nNOP", "", "", {0x01, 0xEA}},
  };
  // The machine's memory made once, so that zeroing it below lasts.
  asmtest::Use("6502");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    asmtest::TempFolder folder;
    asmtest::Reset();
    std::memset(t_memory, 0, 0x1000000);
    const std::string source = c.source;
    folder.Write("p.asm", source);
    const asm_AssemblyResult r = asm_Assemble(B(source), folder.Path() + "p.asm", 139);
    const bool fails = *c.failed != '\0';
    EXPECT_EQ(asm_errorCount, fails ? 1 : 0);
    EXPECT_EQ(r.ObjectPath.empty(), fails);
    EXPECT_EQ(std::filesystem::exists(folder.Path() + "p.obj"), !fails);
    const auto top = static_cast<int64_t>(c.top.size());
    EXPECT_EQ(Peek(0x1000000 - top, top), c.top);
    if (!fails) continue;
    const Lines e = Entries();
    const std::string error = std::string(c.error) + ": " + c.failed;
    EXPECT_NE(std::find(e.begin(), e.end(), error), e.end()) << error;
  }
}

// A statement that runs beyond the top of the 65xx memory leaves no byte
// there, in the pass or in the link phase, whatever refused it: with forward
// references the link phase would assemble it again, and a value it then
// skips (out of range now that it is known) lets the values before it fit.
TEST(Driver, ARefusedStatementAtTheTopLeavesTheMemoryAsItWas) {
  const char* const kCode = "*** Error: Code beyond the memory of the CPU-family";
  const char* const kPrefix = "*** Error: Illegal prefix-symbol #37 ('%') found";
  const struct {
    const char* source;
    const char* failed;  // the refused statement
    const char* error;   // its only error
  } cases[] = {
      // Forward references that come out too wide for their unit.
      {"ORG $FFFFFC\nDCW 1,FWD,FWD,%\nLBL FWD", "DCW1,FWD,FWD,%", kPrefix},
      {"ORG $FFFFFC\nDCW 1,FWD,FWD,%\nEQU FWD,$12345", "DCW1,FWD,FWD,%", kPrefix},
      {"ORG $FFFFFE\nDCW 1,FWD\nEQU FWD,$12345", "DCW1,FWD", kCode},
      {"ORG $FFFFF8\nDCL 1,FWD,FWD,%\nEQU FWD,$123456789", "DCL1,FWD,FWD,%", kPrefix},
      {"ORG $FFFFF8\nDCL 1,FWD,FWD\nEQU FWD,$123456789", "DCL1,FWD,FWD", kCode},
      // Forward references that fit.
      {"ORG $FFFFFC\nDCW 1,FWD,FWD,%\nEQU FWD,5", "DCW1,FWD,FWD,%", kPrefix},
      {"ORG $FFFFFE\nDCB 1,<FWD,>FWD,%\nEQU FWD,$1234", "DCB1,<FWD,>FWD,%", kPrefix},
      {"ORG $FFFFFE\nDCB 1,<FWD,>FWD\nEQU FWD,$1234", "DCB1,<FWD,>FWD", kCode},
      {"ORG $FFFFF8\nDCX 1,FWD\nEQU FWD,5", "DCX1,FWD", kCode},
      {"ORG $FFFFFE\nLDI FWD\nEQU FWD,$1234", "LDIFWD", kCode},
      // No forward reference.
      {"ORG $FFFFFC\nDCW 1,2,3,%", "DCW1,2,3,%", kPrefix},
      {"ORG $FFFFFE\nDCB 1,2,3", "DCB1,2,3", kCode},
      {"ORG $FFFFFA\nDCL 1,2,%", "DCL1,2,%", kPrefix},
      {"ORG $FFFFF8\nDCX 1,2", "DCX1,2", kCode},
      {"ORG $FFFFFE\nSTR \"AB\",X", "STR\"AB\",X", "*** Error: Comma separator expected"},
  };
  const int64_t kTop = 0xFFFFF0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    asmtest::Use("6502");
    asmtest::Fill(kTop, 16, 0x5A);
    Assemble(c.source);
    EXPECT_EQ(Peek(kTop, 16), Bytes8(16, 0x5A));
    EXPECT_EQ(asm_errorCount, 1);
    const Lines e = Entries();
    const std::string error = std::string(c.error) + ": " + c.failed;
    EXPECT_NE(std::find(e.begin(), e.end(), error), e.end()) << error;
  }
}

// A 68QV64 assembly that placed code above 16 MiB, then a 65xx machine in
// the same process: no 65xx read reaches that code, and a statement at the
// top of the 65xx memory that is refused, for whatever error, leaves both
// memories as they were.
TEST(Driver, A65xxMachineReachesNothingA68QV64PlacedAbove) {
  const struct {
    const char* source;  // the 68QV64 assembly
    int64_t pageBits;    // of its machine
    int64_t code;        // where its bytes went
  } assemblies[] = {
      {"CPU 68QV64\nORG $100000000\nDCB $11,$22,$33,$44", 16, 0x100000000},
      {"ORG $1000000\nCPU 68QV64\nDCB $11,$22,$33,$44", 8, 0x1000000},
      {"CPU 68QV64\nORG $1000\nDCB 0\nORG $1000000\nDCB $11,$22,$33,$44", 8, 0x1000000},
      {"ORG $1000000\nCPU 68QV64\nDCB $11,$22,$33,$44", 16, 0x1000000},
  };
  const struct {
    const char* mnemonic;
    const char* operand;
    const char* error;
  } refused[] = {
      {"DCL", "$11223344,$55667788", "*** Error: Code beyond the memory of the CPU-family"},
      {"STR", "\"HELLO\",X", "*** Error: Comma separator expected"},
      {"DCB", "1,2,3,4,5,6,7,%", "*** Error: Illegal prefix-symbol #37 ('%') found"},
  };
  const int64_t kTop = 0xFFFFF0;
  for (const auto& a : assemblies) {
    for (const auto& r : refused) {
      SCOPED_TRACE(std::string(a.source) + " / " + r.mnemonic + " " + r.operand);
      asmtest::Reset();
      const int64_t bits = a.pageBits;
      asm_InitMachine68Hook = [bits] { mmu_Init(6, bits); };
      Assemble(a.source);
      asm_InitMachine68Hook = nullptr;
      ASSERT_EQ(asm_errorCount, 0);
      ASSERT_EQ(Peek(a.code, 4), (Bytes8{0x11, 0x22, 0x33, 0x44}));
      const Bytes8 rom(rom_memory, rom_memory + 16);
      const Bytes8 cpu(cpu_memory + 0x1000000, cpu_memory + 0x1000010);

      asmtest::Use("6502");
      for (const int64_t address : {int64_t{0x1000000}, int64_t{0x1000003}, int64_t{0x3FFFFFF}, int64_t{0xFFFFFFFF}})
        EXPECT_EQ(mmu_GetByte(address, true), -1) << std::hex << address;
      asmtest::Fill(kTop, 16, 0x5A);
      asmtest::Line(0xFFFFFC, r.mnemonic, r.operand);
      EXPECT_EQ(asm_errorText, r.error);
      EXPECT_EQ(Peek(kTop, 16), Bytes8(16, 0x5A));
      EXPECT_EQ(Bytes8(rom_memory, rom_memory + 16), rom);
      EXPECT_EQ(Bytes8(cpu_memory + 0x1000000, cpu_memory + 0x1000010), cpu);
    }
  }
}

TEST(Driver, ModulesAreSkippedUnlessReferencedEarlier) {
  const struct {
    const char* reference;  // a statement before the module
    int64_t size;
    bool modulesOn;
    bool assembled;
  } cases[] = {
      {"NOP", 1, false, false},
      {"JSR print", 3, false, true},
      {"JSR Print+3", 3, false, true},  // names inside a term count, in any case
      {"LDA #<PRINT", 2, false, true},
      {"LDA #<PRINTER", 2, false, false},
      {"NOP", 1, true, true},
  };
  for (const auto& c : cases) {
    asmtest::Use("6502");
    asm_optModulesAuto = !c.modulesOn;
    Assemble(std::string("ORG $1000\n") + c.reference + "\nMDL print\nLDA #1\nRTS\nMDE\nBRK\nLBL printer");
    const int64_t after = 0x1000 + c.size;
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(asm_errorCount, 0);
    const Lines e = Entries();
    if (c.assembled) {
      EXPECT_EQ(asm_FindSymbol(B("PRINT")).Value, after);
      EXPECT_EQ(asm_address, after + 4);
      ASSERT_EQ(e.size(), 8u);
      // The module's banner: rules of dashes around the directive and name,
      // printed to the page width.
      const std::string banner = At(after) + "// " + std::string(47, '-') + " MDL PRINT " + std::string(75, '-');
      EXPECT_EQ(e[2], banner.substr(0, 139));
      EXPECT_EQ(e[5], Entry(after + 3, std::string(51, ' ') + "MDE", "MDE"));
    } else {
      EXPECT_EQ(asm_FindSymbol(B("PRINT")).Index, -1);
      EXPECT_EQ(asm_address, after + 1);
      // Nothing of the module is listed; the BRK after its MDE is.
      ASSERT_EQ(e.size(), 4u);
      EXPECT_EQ(e[2], WithStatement(Listed(after, "00", "BRK"), "BRK"));
    }
  }
}

TEST(Driver, ASkippedModuleEndsAtItsMdeOrAtTheEndOfTheSource) {
  const struct {
    const char* source;
    int64_t address;  // afterwards
    size_t entries;   // listed after the heading
  } cases[] = {
      // Already defined: skipped up to its MDE; the next one nothing uses
      // runs to the end of the source, which ends the pass quietly.
      {"ORG $1000\nJMP twice\nLBL TWICE\nMDL twice\nNOP\nMDE\nMDL unused\nNOP\nNOP", 0x1003, 3},
      {"ORG $1000\nNOP\nMDL unused\nNOP\nMDL other\nNOP", 0x1001, 2},
      {"ORG $1000\nJSR used\nMDL used\nNOP", 0x1004, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    asmtest::Use("6502");
    Assemble(c.source);
    EXPECT_EQ(asm_address, c.address);
    EXPECT_EQ(Entries().size(), c.entries);
    EXPECT_EQ(asm_errorCount, 0);
  }
}

}  // namespace
