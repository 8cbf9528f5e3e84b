/*
 * Checks the assembler's global option state: what asm_ResetOptions puts back, how asm_MetaCommand
 * maps each meta-command word onto one flag or onto the unresolved-symbol width, and how
 * asm_SetCPU records a processor's type, listed name and family. The options, the CPU choice, the
 * error text and the two machine hooks are globals shared by all tests, so each test goes through
 * a reset before it checks anything. A test that sets a hook clears it again at its end. The CPU
 * tests also show three rules: once a processor is chosen, a change must stay within its family;
 * picking the 68QV64 raises the width; and that choice maps memory for an earlier ORG above 24
 * bits.
 */
#include "assembler/options.h"

#include <gtest/gtest.h>

#include <string>

#include "assembler/cpu_directive.h"
#include "assembler_fixture.h"
#include "cpu65/cpu65.h"
#include "support/log_capture.h"
#include "windows/printer.h"

namespace {

using asmtest::Reset;

TEST(ResetOptions, EveryReportOnAndNoProcessor) {
  // The report flags are turned off and the widths given odd values, so the checks below prove
  // that asm_ResetOptions writes each of them rather than leaving them as they were.
  asm_optList = asm_optSource = asm_optBinarySave = asm_optDecimal = asm_objectFileBesideSource = false;
  asm_unresolvedBits = 64;
  asm_linkSizeCode = 128;
  asm_listCodeWidth = 3;
  // A 68 family choice made first shows that the reset drops the type and name and goes back to
  // the 65 family.
  asm_SetCPU("68QV64");
  asm_ResetOptions();
  EXPECT_TRUE(asm_optSource && asm_optList && asm_optSymbols && asm_optStatistic && asm_optBinary &&
              asm_optBinarySave && asm_optPrinter && asm_optModulesAuto && asm_optDecimal &&
              asm_objectFileBesideSource);
  EXPECT_EQ(asm_unresolvedBits, 16);
  EXPECT_EQ(asm_linkSizeCode, -1);
  EXPECT_EQ(asm_listCodeWidth, 100);
  EXPECT_EQ(asm_listBannerWidth, 51);
  EXPECT_EQ(asm_listMnemonicWidth, 9);
  EXPECT_EQ(asm_listBytesPerLine, 16);
  EXPECT_EQ(asm_cpuType, cpu_TypeNone);
  EXPECT_TRUE(asm_cpuName.empty());
  // Data before any CPU directive takes the 65xx byte order.
  EXPECT_EQ(asm_cpuFamily, asm_Family65);
}

TEST(MetaCommand, EachWordSetsItsOption) {
  struct Case {
    const char* word;
    bool* option;
    bool value;
  };
  // Each option has a pair of words, the false word first; for MODULES the word ON gives false and
  // AUTO gives true.
  const Case cases[] = {
      {"BINARYOFF", &asm_optBinary, false},       {"BINARYON", &asm_optBinary, true},
      {"BINARYEDIT", &asm_optBinarySave, false},  {"BINARYSAVE", &asm_optBinarySave, true},
      {"DECIMALOFF", &asm_optDecimal, false},     {"DECIMALON", &asm_optDecimal, true},
      {"LISTOFF", &asm_optList, false},           {"LISTON", &asm_optList, true},
      {"PRINTEROFF", &asm_optPrinter, false},     {"PRINTERON", &asm_optPrinter, true},
      {"SOURCEOFF", &asm_optSource, false},       {"SOURCEON", &asm_optSource, true},
      {"STATISTICOFF", &asm_optStatistic, false}, {"STATISTICON", &asm_optStatistic, true},
      {"SYMBOLSOFF", &asm_optSymbols, false},     {"SYMBOLSON", &asm_optSymbols, true},
      {"MODULESON", &asm_optModulesAuto, false},  {"MODULESAUTO", &asm_optModulesAuto, true},
  };
  Reset();
  for (const Case& c : cases) {
    *c.option = !c.value;
    // Cleared before each word, so an error left by an earlier word cannot be taken for this
    // one's.
    asm_errorText.clear();
    asm_MetaCommand(B(c.word));
    EXPECT_EQ(*c.option, c.value) << c.word;
    EXPECT_EQ(asm_errorText, "") << c.word;
  }
}

TEST(MetaCommand, CaseAndBlanksDoNotMatterButTheWholeWordMust) {
  Reset();
  asm_MetaCommand(B("listoff"));
  EXPECT_FALSE(asm_optList);
  // The blank between LIST and ON is ignored, as was the lower case of listoff.
  asm_MetaCommand(B("LIST ON"));
  EXPECT_TRUE(asm_optList);
  // A word with extra letters is refused outright, the option keeps its value and the error
  // repeats the word.
  asm_MetaCommand(B("LISTOFFX"));
  EXPECT_TRUE(asm_optList);
  EXPECT_EQ(asm_errorText, "*** Error: Illegal meta-command: LISTOFFX");
  // An empty word is still an error, with nothing after the colon.
  asm_MetaCommand({});
  EXPECT_EQ(asm_errorText, "*** Error: Illegal meta-command: ");
}

TEST(MetaCommand, UnresolvedWidths) {
  Reset();
  LogCapture log;
  // 16 comes last, so the log check sees exactly one line, from the return to the default width.
  for (int bits : {24, 32, 64, 16}) {
    asm_MetaCommand(B("UNRESOLVED" + std::to_string(bits)));
    EXPECT_EQ(asm_unresolvedBits, bits);
  }
  // Only the return to 16 bits is logged.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"asm_unresolvedBits = 16"}));
  // 8 is not an accepted width: the width stays at the last value, 16, and the error is set.
  asm_MetaCommand(B("UNRESOLVED8"));
  EXPECT_EQ(asm_unresolvedBits, 16);
  EXPECT_EQ(asm_errorText, "*** Error: Illegal meta-command: UNRESOLVED8");
}

TEST(MetaCommand, PrinterClearEmptiesThePrinterAtOnce) {
  Reset();
  // Both the printer text and its buffer are filled, so the check shows that the meta-command
  // empties each of them, not just one.
  p_SetPrinter("Alter Bericht");
  p_PrinterBuffer.Assign(B("Alter Bericht"));
  asm_MetaCommand(B("PRINTERCLEAR"));
  EXPECT_EQ(p_GetPrinter(), "");
  // Also the text the printer task copies into the view.
  EXPECT_TRUE(p_PrinterBuffer.Empty());
}

// One processor choice: the name passed to asm_SetCPU, the type and listed name it must record,
// its family, and whether sized mnemonics end up on.
struct Selection {
  const char* name;
  cpu_CPUType type;
  const char* listed;
  uint8_t family;
  bool sized;
};

TEST(SetCPU, EachProcessorRecordsTypeNameAndFamily) {
  const Selection cases[] = {
      {"6502", cpu_Type6502, "6502", asm_Family65, false},
      {"65C02", cpu_Type65C02, "65c02", asm_Family65, false},
      {"65816", cpu_Type65816, "65816", asm_Family65, false},
      {"65QV24", cpu_Type65QV24, "65QV24", asm_Family65, true},
      {"68QV64", cpu_Type68QV64, "68QV64", asm_Family68, true},
  };
  for (const Selection& c : cases) {
    Reset();
    // Sized mnemonics and a 24-bit width are set first so the checks see asm_SetCPU change them;
    // for example 6502 gives false and 16, while 68QV64 gives true and 32.
    cpu65_SizedMnemonics = true;
    asm_unresolvedBits = 24;
    EXPECT_EQ(asm_SetCPU(c.name), "") << c.name;
    EXPECT_EQ(asm_cpuType, c.type);
    EXPECT_EQ(asmtest::Text(asm_cpuName), c.listed);
    EXPECT_EQ(asm_cpuFamily, c.family);
    EXPECT_EQ(cpu65_SizedMnemonics, c.sized) << c.name;
    // A 65xx choice undoes an earlier width; the 68QV64 needs at least 32 bits.
    EXPECT_EQ(asm_unresolvedBits, c.family == asm_Family65 ? 16 : 32);
    // cpu65_CPUType follows only 65xx choices, so it is checked only for them.
    if (c.family == asm_Family65) {
      EXPECT_EQ(cpu65_CPUType, c.type);
    }
  }
}

TEST(SetCPU, The68QV64KeepsAWiderWidth) {
  Reset();
  // The 68QV64 raises a width below 32 to 32; a width of 64 is already above and stays.
  asm_unresolvedBits = 64;
  EXPECT_EQ(asm_SetCPU("68QV64"), "");
  EXPECT_EQ(asm_unresolvedBits, 64);
}

TEST(SetCPU, RefusesTheOtherFamilyAndUnknownNames) {
  Reset();
  ASSERT_EQ(asm_SetCPU("65QV24"), "");
  // After 65QV24, a 68 family name is refused and the chosen type and name stay.
  EXPECT_EQ(asm_SetCPU("68QV64"), "*** Error: CPU-type redefined with wrong CPU-family");
  EXPECT_EQ(asm_SetCPU("6809"), "*** Error: CPU-type unknown");
  // asm_SetCPU does not upper-case on its own, so the lower-case name is unknown.
  EXPECT_EQ(asm_SetCPU("65c02"), "*** Error: CPU-type unknown");  // the driver upper-cases
  EXPECT_EQ(asm_cpuType, cpu_Type65QV24);
  EXPECT_EQ(asmtest::Text(asm_cpuName), "65QV24");
  // Within the family a change is allowed and builds the machine again.
  EXPECT_EQ(asm_SetCPU("6502"), "");
  EXPECT_EQ(cpu65_CPUType, cpu_Type6502);
  EXPECT_FALSE(cpu65_SizedMnemonics);

  // The other direction: after 68QV64 a 65xx name is refused, while choosing 68QV64 again is
  // allowed.
  Reset();
  ASSERT_EQ(asm_SetCPU("68QV64"), "");
  EXPECT_EQ(asm_SetCPU("6502"), "*** Error: CPU-type redefined with wrong CPU-family");
  EXPECT_EQ(asm_cpuFamily, asm_Family68);
  EXPECT_EQ(asm_SetCPU("68QV64"), "");
}

TEST(SetCPU, CallsTheMachineHooksOfTheFamily) {
  Reset();
  int coprocessor65 = 0, machine68 = 0;
  // The counters show that each 65xx selection calls the coprocessor hook (two selections, count
  // 2) and that the 68QV64 calls the machine hook once.
  asm_InitCoprocessor65Hook = [&] { ++coprocessor65; };
  asm_InitMachine68Hook = [&] { ++machine68; };
  asm_SetCPU("65816");
  asm_SetCPU("6502");
  EXPECT_EQ(coprocessor65, 2);
  Reset();
  asm_SetCPU("68QV64");
  EXPECT_EQ(machine68, 1);
  // Cleared so later tests do not call lambdas that capture this test's locals.
  asm_InitCoprocessor65Hook = nullptr;
  asm_InitMachine68Hook = nullptr;
}

TEST(SetCPU, The68QV64MapsMemoryForAnEarlierOrgAboveThe24BitRange) {
  Reset();
  LogCapture log;
  // 0x2000000 lies above the 24-bit range (0xFFFFFF), so choosing the 68QV64 after this ORG must
  // map memory; the byte written and read back at 0x2000010 shows the mapping exists.
  asm_address = 0x2000000;
  ASSERT_EQ(asm_SetCPU("68QV64"), "");
  EXPECT_TRUE(log.contains("CPU 68QV64: mmu_Init for ORG which is not in normal memory space"));
  EXPECT_EQ(mmu_SetByte(0x2000010, 0x5A, true), 0);
  EXPECT_EQ(mmu_GetByte(0x2000010, true), 0x5A);
}

}  // namespace
