// The operand forms of both front ends: the bytes they write from the
// assembly address on, and their messages.
#include "asm68/operand_forms.h"

#include <functional>
#include <string>
#include <vector>

#include "asm68/effective_address.h"
#include "asm68/list_forms.h"
#include "asm68_fixture.h"
#include "assembler/symbols.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace asm68test;

// L marks the register-list operand of MOVEM.
constexpr int S = cpu68_RoleSource, D = cpu68_RoleDestination, A = cpu68_RoleAddress, L = cpu68_RoleList;


TEST(OperandForms, MonitorOneOperand) {
  // With both flags true, a size suffix is read and ORed into the opcode, and no suffix means .X,
  // so 0x08 becomes 0xC8. In the rows that pass false, the opcode is written unchanged. A bad
  // suffix writes nothing, and a refused operand leaves the opcode written.
  const auto clr = [](const char* operand) { return [=] { return cpu68_Asm1Param(operand, 0x08, D, true, true); }; };
  CheckForms({
      {"no suffix is .X", clr(" R1"), {0xC8, 0x11}},
      {".B", clr(".B R1"), {0x08, 0x11}},
      {".W memory", clr(".W (R1)"), {0x48, 0x21}},
      {".L with data", clr(".L 8(R1)"), {0x88, 0x61, 0x08}},
      {"SR at .X", clr("SR"), {0xC8, 0x5E}},
      {"unknown suffix", clr(".Q R1"), {}, "*** illegal argument length"},
      {"VOID", clr("VOID"), {0xC8}, "*** illegal adressing-mode for parameter"},
      {"immediate", clr("#5"), {0xC8}, "*** illegal adressing-mode for parameter"},
      {"address form", [] { return cpu68_Asm1Param("(R1)", 0x80, A, false, false); }, {0x80, 0x21}},
      {"register as address", [] { return cpu68_Asm1Param("R1", 0x80, A, false, false); }, {0x80},
       "*** illegal adressing-mode for parameter"},
      // EXTB.W reads its operand at .B, so CCR is its destination.
      {"row size", [] { return cpu68_Asm1Param("CCR", 0x4F, D, false, false); }, {0x4F, 0x5E}},
  });
}

TEST(OperandForms, MonitorTwoOperands) {
  // move and add differ only in the last flag, which lets SR be a .L destination: move writes 0x5E
  // there, while add is refused for parameter 2.
  const auto move = [](const char* operand) {
    return [=] { return cpu68_Asm2Param(operand, 0x13, S, D, true, true); };
  };
  const auto add = [](const char* operand) { return [=] { return cpu68_Asm2Param(operand, 0x02, S, D, true, false); }; };
  // Bytes go out operand by operand, so a refusal keeps the operands before it; for example, VOID
  // second leaves 0xD3, 0x11. In ".W 10(R1),1234", 0x61 0x10 is a byte displacement and 0xBE 0x12
  // 0x34 an absolute word. #100 is 256, which is too wide for .B.
  CheckForms({
      {"registers", move(".L R1,R2"), {0x93, 0x11, 0x12}},
      {"blanks", move(" .L  R1 ,  R2 "), {0x93, 0x11, 0x12}},
      {"immediate source", move(".L #12345678,R1"), {0x93, 0x3F, 0x12, 0x34, 0x56, 0x78, 0x11}},
      {"both with data", move(".W 10(R1),1234"), {0x53, 0x61, 0x10, 0xBE, 0x12, 0x34}},
      {"SR where it is allowed", move(".L R1,SR"), {0x93, 0x11, 0x5E}},
      {"SR where it is not", add(".L R1,SR"), {0x82, 0x11}, "*** illegal adressing-mode for parameter 2"},
      {"no comma", move("R1"), {0xD3}, "*** missing second argument"},
      {"VOID first", move("VOID,R1"), {0xD3}, "*** illegal adressing-mode for parameter 1"},
      {"VOID second", move("R1,VOID"), {0xD3, 0x11}, "*** illegal adressing-mode for parameter 2"},
      {"byte too wide", move(".B #100,R1"), {0x13}, "*** illegal adressing-mode for parameter 1"},
      // CMP's second operand is read, not written, so an immediate is fine there.
      {"second as source", [] { return cpu68_Asm2Param("R1,#5", 0x09, S, S, true, true); }, {0xC9, 0x11, 0x05}},
  });
  Open();
  LogCapture log;
  cpu68_Asm2Param(".L R1,R2", 0x13, S, D, true, true);
  // 80 is the .L size code, and -1 is the data of R1, which has no data field.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_Asm2Param: datalen = 80", "cpu68_Asm2Param: Source Zeile = R1",
                                                   "cpu68_Asm2Param: Source arg = -1 = FFFFFFFFFFFFFFFF"}));
}

TEST(OperandForms, RegisterListsOfMOVEM) {
  const auto store = [](cpu68_FrontEnd fe, const char* operand) {
    return [=] {
      return fe == cpu68_FrontEnd::File ? asm_Asm68TwoParam(operand, 0x14, L, A, true, false)
                                        : cpu68_Asm2Param(operand, 0x14, L, A, true, false);
    };
  };
  const auto load = [](cpu68_FrontEnd fe, const char* operand) {
    return [=] {
      return fe == cpu68_FrontEnd::File ? asm_Asm68TwoParam(operand, 0x15, A, L, true, false)
                                        : cpu68_Asm2Param(operand, 0x15, A, L, true, false);
    };
  };
  constexpr auto M = cpu68_FrontEnd::Monitor;
  constexpr auto F = cpu68_FrontEnd::File;
  // The list is a two-byte mask with one bit per hex digit after R. R0125 sets 0x0027, and SP, as
  // register 14, adds 0x4000, giving 0x40 0x27. The list follows the address in a load and
  // precedes it in a store. The two front ends word some refusals differently even when the bytes
  // are the same.
  CheckForms({
      {"store", store(M, ".L <R0125,SP>,-(SP)"), {0x94, 0x40, 0x27, 0x4E}},
      {"store, file", store(F, ".L<R0125,SP>,-(SP)"), {0x94, 0x40, 0x27, 0x4E}},
      {"load", load(M, ".L (SP)+,<R1,SP>"), {0x95, 0x3E, 0x40, 0x02}},
      {"load behind data", load(M, ".X 1234,<R1>"), {0xD5, 0xBE, 0x12, 0x34, 0x00, 0x02}},
      {"load behind data, file", load(F, "$1234,<R1>"), {0xD5, 0xBE, 0x12, 0x34, 0x00, 0x02}},
      // A .B or .W load has no room for SP and PC.
      {"load .W with SP", load(M, ".W (SP)+,<R1,SP>"), {0x55, 0x3E}, "*** illegal adressing-mode for register-list"},
      {"load .W with SP, file", load(F, ".W(SP)+,<R1,SP>"), {0x55, 0x3E},
       "*** Illegal adressing-mode for register-list"},
      {"bad list", store(M, "<R1,R2>,-(SP)"), {0xD4}, "*** illegal adressing-mode for register-list"},
      {"register as address", store(M, "<R1>,R2"), {0xD4, 0x00, 0x02}, "*** illegal adressing-mode for parameter 2"},
      {"register as address, file", store(F, "<R1>,R2"), {0xD4, 0x00, 0x02},
       "*** Illegal adressing-mode for register-list"},
      {"register to load from", load(M, "R2,<R1>"), {0xD5}, "*** illegal adressing-mode for parameter 1"},
      {"no comma", load(F, "(SP)+"), {0xD5}, "*** Missing second argument"},
  });
  Open();
  LogCapture log;
  cpu68_Asm2Param(".L 12,<R0,PC>", 0x15, A, L, true, false);
  // PC is register 15, so <R0,PC> gives mask 8001.
  EXPECT_TRUE(log.contains("Register List = <R0,PC>, size = 1"));
  EXPECT_TRUE(log.contains("Register List = 8001"));
}

TEST(OperandForms, SecondOperandOptional) {
  // A single operand is written twice. If it cannot be a destination, it is written once as the
  // source and then refused as the second operand.
  CheckForms({
      {"one stands for both", [] { return cpu68_Asm2OptParam("R1", 0x13, S, D, true); }, {0xD3, 0x11, 0x11}},
      {"two", [] { return cpu68_Asm2OptParam(".W R1 , R2", 0x13, S, D, true); }, {0x53, 0x11, 0x12}},
      {"file, one", [] { return asm_Asm68TwoOptParam("FP1", 0x13, S, D, false, false); }, {0x13, 0xE1, 0xE1}},
      {"one that is no destination", [] { return cpu68_Asm2OptParam("#1", 0x13, S, D, true); }, {0xD3, 0x01},
       "*** illegal adressing-mode for parameter 2"},
  });
}

TEST(OperandForms, ThreeOperands) {
  const auto divs = [](cpu68_FrontEnd fe, const char* operand) {
    return [=] {
      // divs writes a left-out third operand as VOID, 0x1F, while bitchg, called with other flags,
      // requires it.
      return fe == cpu68_FrontEnd::File ? asm_Asm68ThreeParam(operand, 0x0B, S, D, D, false, true, false)
                                        : cpu68_Asm3Param(operand, 0x0B, S, D, D, false, true, false);
    };
  };
  const auto bitchg = [](const char* operand) {
    return [=] { return asm_Asm68ThreeParam(operand, 0x07, S, S, D, true, false, true); };
  };
  constexpr auto M = cpu68_FrontEnd::Monitor;
  constexpr auto F = cpu68_FrontEnd::File;
  // The file form needs no blank after the suffix. 0x12345 needs the long immediate 0x3F, and
  // 8(R2) takes the byte displacement 0x62 0x08. A trailing comma leaves an empty third operand,
  // which is refused rather than read as VOID.
  CheckForms({
      {"three", divs(M, ".W R1,R2,R3"), {0x4B, 0x11, 0x12, 0x13}},
      {"third left out is VOID", divs(M, ".W R1,R2"), {0x4B, 0x11, 0x12, 0x1F}},
      {"VOID written", divs(F, "R1,R2,VOID"), {0xCB, 0x11, 0x12, 0x1F}},
      {"with data", divs(F, ".L#$12345,8(R2),R3"), {0x8B, 0x3F, 0x00, 0x01, 0x23, 0x45, 0x62, 0x08, 0x13}},
      {"no comma", divs(M, "R1"), {0xCB}, "*** missing second argument"},
      {"no comma, file", divs(F, "R1"), {0xCB}, "*** Missing second argument"},
      {"immediate third", divs(M, "R1,R2,#5"), {0xCB, 0x11, 0x12}, "*** illegal adressing-mode for parameter 3"},
      {"immediate third, file", divs(F, "R1,R2,#5"), {0xCB, 0x11, 0x12},
       "*** Illegal adressing-mode for destination"},
      {"immediate second, file", divs(F, "R1,#5,R2"), {0xCB, 0x11}, "*** Illegal adressing-mode for destination"},
      {"SR flags", bitchg("#3,SR,SR"), {0x07, 0x03, 0x5E, 0x5E}},
      {"third required", bitchg("#3,R1"), {0x07, 0x03, 0x11}, "*** Missing third argument"},
      {"third required, monitor", [] { return cpu68_Asm3Param("#3,R1", 0x07, S, S, D, true, false, true); },
       {0x07, 0x03, 0x11}, "*** missing third argument"},
      {"a left-out address is no VOID", [] { return cpu68_Asm3Param("R1,R2", 0x07, S, S, A, false, false, false); },
       {0x07, 0x11, 0x12}, "*** illegal adressing-mode for parameter 3"},
      {"trailing comma", divs(M, "R1,R2,"), {0xCB, 0x11, 0x12}, "*** illegal adressing-mode for parameter 3"},
  });
  Open();
  LogCapture log;
  cpu68_Asm3Param("R1,8(R2)", 0x0B, S, D, D, false, true, false);
  EXPECT_TRUE(log.contains("cpu68_Asm3Param: length = 0, longSR = false"));
}

TEST(OperandForms, FileMessages) {
  // File messages name the bad suffix, and the role instead of a parameter number, and they are
  // compared exactly, capitals included. Lower-case suffixes and registers are read, and "a" is
  // the byte 0x61.
  CheckForms({
      {"unknown suffix", [] { return asm_Asm68OneParam(".QR1", 0x08, D, true, true); }, {},
       "*** Illegal argument length '.Q'"},
      {"lone dot", [] { return asm_Asm68OneParam(".", 0x08, D, true, true); }, {}, "*** Illegal argument length '.'"},
      {"VOID where no source is meant", [] { return asm_Asm68OneParam("VOID", 0x08, D, true, true); }, {0xC8},
       "*** illegal adressing-mode for destination"},
      {"immediate destination", [] { return asm_Asm68OneParam("#5", 0x08, D, true, true); }, {0xC8},
       "*** Illegal adressing-mode for destination"},
      {"register as address", [] { return asm_Asm68OneParam("R1", 0x80, A, false, false); }, {0x80},
       "*** Illegal adressing-mode for address"},
      {"expression error", [] { return asm_Asm68OneParam("$1G", 0x08, D, true, true); }, {0xC8},
       "*** Error: Illegal character in hexadecimal value"},
      {"range", [] { return asm_Asm68TwoParam(".B#:B:256,R1", 0x13, S, D, true, true); }, {0x13},
       "*** Byte-constant (#$100) is out of byte-range"},
      {"VOID second", [] { return asm_Asm68TwoParam("R1,VOID", 0x13, S, D, true, true); }, {0xD3, 0x11},
       "*** Illegal adressing-mode for destination"},
      {"lower case", [] { return asm_Asm68TwoParam(".l#\"a\",r1", 0x13, S, D, true, true); }, {0x93, 0x1F, 0x61, 0x11}},
  });
}

// Each operand's fix-up points at its own data field.
TEST(OperandForms, FileForwardReferencesPatchTheirFields) {
  Open();
  asm_unresolvedBits = 32;
  EXPECT_EQ(asm_Asm68ThreeParam("$12(R1),LATER,OTHER", 0x0B, S, D, D, false, false, false), "");
  // The opcode sits at kAt, and 0x61 0x12 fill kAt+1 and kAt+2. Each unknown symbol then writes
  // mode 0xCE and four bytes of ones, so the two fields start at kAt+4 and kAt+9. Because
  // asm_unresolvedBits is 32, both fields are long, size code 0x80.
  EXPECT_EQ(Written(13), Expected({0x0B, 0x61, 0x12, 0xCE, 0xFF, 0xFF, 0xFF, 0xFF, 0xCE, 0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_EQ(asm_fixups.size(), 2u);
  EXPECT_EQ(asm_fixups[0].Address, kAt + 4);
  EXPECT_EQ(asm_fixups[1].Address, kAt + 9);
  EXPECT_EQ(asm_fixups[1].Size, 0x80);
}

// The extension wrappers write the prefix, run the form behind it and leave
// the assembly address where it was.
TEST(OperandForms, ExtensionPage) {
  // The wrappers return nothing, so the lambda hands asm_errorText to CheckForms as the message.
  const auto file = [](std::function<void()> wrapper) {
    return [=] {
      wrapper();
      return asm_errorText;
    };
  };
  // Every row starts with 0x01 and the extension code, and a refusal keeps the bytes before the
  // bad operand.
  CheckForms({
      {"one", file([] { asm_Asm68ExtOneParam("R1", 0x1F, D); }), {0x01, 0x1F, 0x11}},
      {"source and destination", file([] { asm_Asm68ExtSrcDst("R1,R2", 0x14); }), {0x01, 0x14, 0x11, 0x12}},
      {"two roles", file([] { asm_Asm68ExtTwoParam("(R1),R2", 0x11, A, D); }), {0x01, 0x11, 0x21, 0x12}},
      {"one for both", file([] { asm_Asm68ExtTwoOptParam("FP1", 0xA0); }), {0x01, 0xA0, 0xE1, 0xE1}},
      {"two given", file([] { asm_Asm68ExtTwoOptParam("FP1,FP2", 0xA0); }), {0x01, 0xA0, 0xE1, 0xE2}},
      {"missing", file([] { asm_Asm68ExtSrcDst("R1", 0x14); }), {0x01, 0x14}, "*** Missing second argument"},
      // Three operands with the roles of their own row.
      {"block move", file([] { asm_Asm68ExtParams("R1,(R2),(R3)", 0x0E, false); }), {0x01, 0x0E, 0x11, 0x22, 0x23}},
      {"block move to a register", file([] { asm_Asm68ExtParams("R1,R2,(R3)", 0x0F, false); }), {0x01, 0x0F, 0x11},
       "*** Illegal adressing-mode for address"},
      {"character line", file([] { asm_Asm68ExtParams("#1,#2,#3", 0x37, false); }), {0x01, 0x37, 0x01, 0x02, 0x03}},
      {"memory allocation", file([] { asm_Asm68ExtParams("#1,R2,(R3)", 0x13, false); }),
       {0x01, 0x13, 0x01, 0x12, 0x23}},
      {"character plot", file([] { asm_Asm68ExtParams("R1,R2", 0x36, false); }), {0x01, 0x36, 0x11, 0x12}},
      {"function of one", file([] { asm_Asm68ExtParams("FP3", 0xB0, true); }), {0x01, 0xB0, 0xE3, 0xE3}},
      // An immediate takes the field its value needs, though the core decodes
      // GPUCHAR's operand as a byte: the extension entries have no size of their own.
      {"byte operand", file([] { asm_Asm68ExtParams("#$FF", 0x34, false); }), {0x01, 0x34, 0x1F, 0xFF}},
      {"wider operand", file([] { asm_Asm68ExtParams("#$100", 0x34, false); }), {0x01, 0x34, 0x2F, 0x01, 0x00}},
      {"monitor, byte operand", [] { return cpu68_AsmExtParams("#FF", 0x34, false); }, {0x01, 0x34, 0x1F, 0xFF}},
      {"monitor, wider operand", [] { return cpu68_AsmExtParams("#100", 0x34, false); },
       {0x01, 0x34, 0x2F, 0x01, 0x00}},
      {"monitor", [] { return cpu68_AsmExtParams("R1,(R2),(R3)", 0x0E, false); }, {0x01, 0x0E, 0x11, 0x22, 0x23}},
      {"monitor, one for both", [] { return cpu68_AsmExtParams("FP1", 0x9A, true); }, {0x01, 0x9A, 0xE1, 0xE1}},
      {"monitor refusal", [] { return cpu68_AsmExtParams("R1,R2,R3", 0x0E, false); }, {0x01, 0x0E, 0x11},
       "*** illegal adressing-mode for parameter 2"},
  });
}

TEST(ListForms, FloatingPointRegisterLists) {
  // Checks that the returned message equals the one left in asm_errorText.
  const auto file = [](String (*form)(std::string_view, uint8_t), const char* operand, uint8_t code) {
    return [=] {
      const String message = form(operand, code);
      EXPECT_EQ(asm_errorText, message);
      return message;
    };
  };
  // An FP list is a two-byte mask with one bit per hex digit after FP: FP01EF sets bits 0, 1, 14
  // and 15, giving 0xC003. A store writes the list before the address, and a load writes it after.
  CheckForms({
      {"store", [] { return cpu68_AsmFPListStore("<FP01EF>,-(SP)", 0x83); }, {0x01, 0x83, 0xC0, 0x03, 0x4E}},
      {"store FP8", [] { return cpu68_AsmFPListStore("<FP8>,(R1)", 0x83); }, {0x01, 0x83, 0x01, 0x00, 0x21}},
      // Loading names FP0-FP7 only.
      {"load FP7", [] { return cpu68_AsmFPListLoad("(SP)+,<FP7>", 0x84); }, {0x01, 0x84, 0x3E, 0x00, 0x80}},
      {"load FP8", [] { return cpu68_AsmFPListLoad("(SP)+,<FP8>", 0x84); }, {0x01, 0x84, 0x3E},
       "*** illegal adressing-mode for floating point register-list"},
      {"file load FP8", file(asm_Asm68FPListLoad, "(R1),<FP8>", 0x84), {0x01, 0x84, 0x21},
       "*** illegal adressing-mode for floating point register-list"},
      {"load behind data", [] { return cpu68_AsmFPListLoad("1234,<FP7>", 0x84); },
       {0x01, 0x84, 0xBE, 0x12, 0x34, 0x00, 0x80}},
      {"no comma", [] { return cpu68_AsmFPListStore("<FP0>", 0x83); }, {0x01, 0x83}, "*** missing second argument"},
      {"bad list", [] { return cpu68_AsmFPListStore("<FPX>,(R1)", 0x83); }, {0x01, 0x83},
       "*** illegal adressing-mode for floating point register-list"},
      {"bad list to load", [] { return cpu68_AsmFPListLoad("(R1),<R1>", 0x84); }, {0x01, 0x84, 0x21},
       "*** illegal adressing-mode for floating point register-list"},
      {"register to store to", [] { return cpu68_AsmFPListStore("<FP0>,R1", 0x83); }, {0x01, 0x83, 0x00, 0x01},
       "*** illegal adressing-mode for parameter 2"},
      {"register to load from", [] { return cpu68_AsmFPListLoad("R1,<FP0>", 0x84); }, {0x01, 0x84},
       "*** illegal adressing-mode for parameter 1"},
      {"file store", file(asm_Asm68FPListStore, "<FP0>,$12", 0x83), {0x01, 0x83, 0x00, 0x01, 0xAE, 0x12}},
      {"file load", file(asm_Asm68FPListLoad, "$12,<FP0>", 0x84), {0x01, 0x84, 0xAE, 0x12, 0x00, 0x01}},
      {"file expression error", file(asm_Asm68FPListLoad, "$1G,<FP0>", 0x84), {0x01, 0x84},
       "*** Error: Illegal character in hexadecimal value"},
  });
  Open();
  asm_unresolvedBits = 32;
  EXPECT_EQ(asm_Asm68FPListStore("<FP0>,LATER", 0x83), "");
  ASSERT_EQ(asm_fixups.size(), 1u);
  // The prefix, code and list fill kAt to kAt+3, and the mode byte sits at kAt+4, so LATER's field
  // is at kAt+5.
  EXPECT_EQ(asm_fixups[0].Address, kAt + 5);
  LogCapture log;
  // The monitor load logs the stored address 1234, then the list and its mask, 1 for FP0.
  cpu68_AsmFPListLoad("1234,<FP0>", 0x84);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_AsmStoreArgument: 1234", "Register List = <FP0>, size = 2",
                                                   "Register List = 1"}));
}

}  // namespace
