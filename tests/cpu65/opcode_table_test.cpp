// The opcode table a processor type gets: the level filter, COP on every
// type, the 65QV24 patch, the bit-instruction rows and the register state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "cpu65/opcode_table.h"
#include "cpu65ext/prefix_dispatch.h"
#include "machine65.h"
#include "support/log_capture.h"
#include "tools/host.h"
#include "tools/text_buffer.h"
#include "windows/menus.h"

namespace {

// Copies Bytes to std::string byte for byte, so rows compare as text.
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// "SHORT SIZED level prefix|suffix code" of a slot.
std::string Row(int slot) {
  // For example, slot $02 gives "COP COP 4 #| 1" on every type.
  return Text(cpu65_OpMnemonic[slot]) + " " + Text(cpu65_OpMnemonicSized[slot]) + " " +
         std::to_string(cpu65_OpLevel[slot]) + " " + Text(cpu65_OpPrefix[slot]) + "|" +
         Text(cpu65_OpSuffix[slot]) + " " + std::to_string(cpu65_OpOperandCode[slot]);
}

// Tallies over all cpu65_SlotCount slots, filled in by Count.
struct Census {
  int disabledPage0 = 0;   // page-0 rows reading "???"
  int disabledExt = 0;     // rows of pages 1-3 reading "???"
  int nopHandlers = 0;     // page-0 slots running cpu65_NOP
  int emptyHandlers = 0;   // slots still holding cpu65_EmptyHandler
};

Census Count() {
  Census c;
  for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
    const bool disabled = Text(cpu65_OpMnemonic[slot]) == "???";
    (slot < 256 ? c.disabledPage0 : c.disabledExt) += disabled;
    // NOP is counted on page 0 only, so NOP handlers on the extension pages (slots $380-$3FF on
    // type 5) do not change the per-type totals.
    c.nopHandlers += slot < 256 && cpu65_OpHandler[slot] == cpu65_NOP;
    c.emptyHandlers += cpu65_OpHandler[slot] == cpu65_EmptyHandler;
  }
  return c;
}

// Expected results after initialising one type. disabledExt is 768 for every type below 5, because
// all of pages 1-3 ($100-$3FF) are off.
struct TypeCase {
  cpu_CPUType type;
  int disabledPage0;  // levels above the type, except COP
  int disabledExt;
  int64_t addressMask;
};

class OpcodeTable : public ::testing::TestWithParam<TypeCase> {};

TEST_P(OpcodeTable, DisablesWhatTheTypeLacks) {
  const TypeCase& t = GetParam();
  machine65::Open(t.type);
  const Census c = Count();
  EXPECT_EQ(c.disabledPage0, t.disabledPage0);
  EXPECT_EQ(c.disabledExt, t.disabledExt);
  // Disabled page-0 slots run cpu65_NOP, as does $EA itself, hence one more than the disabled
  // count.
  EXPECT_EQ(c.nopHandlers, t.disabledPage0 + 1);  // the disabled ones and NOP ($EA)
  // No slot may keep the placeholder handler after set-up.
  EXPECT_EQ(c.emptyHandlers, 0);
  EXPECT_EQ(cpu65_AddressMask, t.addressMask);
  EXPECT_EQ(Row(0x02), "COP COP 4 #| 1");  // COP on every type
  for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
    if (Text(cpu65_OpMnemonic[slot]) != "???") continue;
    // A disabled row also loses its prefix, suffix and code, and takes the type as its level.
    EXPECT_EQ(Row(slot), "??? ??? " + std::to_string(t.type) + " | 0") << "slot " << slot;
  }
}

// Types 1 and 3 fill 32 slots ($x7, $xF, all level 4 otherwise) with bit
// instructions. Type 5 disables nothing (below).
INSTANTIATE_TEST_SUITE_P(Types, OpcodeTable,
                         ::testing::Values(TypeCase{0, 104, 768, 0xFFFF}, TypeCase{1, 104 - 32, 768, 0xFFFF},
                                           TypeCase{2, 77, 768, 0xFFFF}, TypeCase{3, 77 - 32, 768, 0xFFFF},
                                           TypeCase{4, 0, 768, 0xFFFFFF}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// On type 5 nine page-0 rows change, including $42, $CB and $DB, the bytes that precede pages 1-3
// in the assembler tests; these three get handlers of their own. Every other page-0 slot keeps its
// page-0 handler.
TEST(OpcodeTable65QV24, PatchesNinePage0RowsAndKeepsTheRest) {
  machine65::Open(cpu_Type65QV24);
  const std::map<int, std::string> patched = {
      {0x0B, "PHD PHD.L 5 | 0"}, {0x2B, "PLD PLD.L 5 | 0"}, {0x42, "Q#V Q#V 5 | 0"},
      {0x5B, "TAD TAD.L 5 | 0"}, {0x7B, "TDA TDA.L 5 | 0"}, {0x8B, "PHN PHN 4 | 0"},
      {0xAB, "PLN PLN 4 | 0"},   {0xCB, "Q#V Q#V 5 | 0"},   {0xDB, "Q#V Q#V 5 | 0"},
  };
  for (const auto& [slot, row] : patched) EXPECT_EQ(Row(slot), row) << "slot " << slot;
  EXPECT_EQ(cpu65_OpHandler[0x42], cpu65_65QV24_42);
  EXPECT_EQ(cpu65_OpHandler[0xCB], cpu65_65QV24_CB);
  EXPECT_EQ(cpu65_OpHandler[0xDB], cpu65_65QV24_DB);
  EXPECT_EQ(cpu65_OpHandler[0x0B], cpu65_65QV24_0B);
  EXPECT_EQ(cpu65_OpHandler[0x8B], cpu65_Page0Rows[0x8B].Handler);  // PHN still pushes the data bank
  EXPECT_EQ(cpu65_AddressMask, 0xFFFFFF);
  for (int slot = 0; slot < 256; ++slot) {
    if (patched.count(slot)) continue;
    EXPECT_NE(Text(cpu65_OpMnemonic[slot]), "???") << "slot " << slot;
    EXPECT_EQ(cpu65_OpHandler[slot], cpu65_Page0Rows[slot].Handler) << "slot " << slot;
  }
  // The top 128 slots, empty extension rows, run cpu65_NOP.
  for (int slot = 0x380; slot < 0x400; ++slot) EXPECT_EQ(cpu65_OpHandler[slot], cpu65_NOP);
  // $140 is STP in the extension rows and has a handler of its own.
  EXPECT_EQ(cpu65_OpHandler[0x140], cpu65_65QV24_140);
}

// On type 4 the same three slots keep their 65816 instructions.
TEST(OpcodeTable65816, KeepsWdmWaiAndStp) {
  machine65::Open(cpu_Type65816);
  EXPECT_EQ(Row(0x42), "WDM WDM 4 | 1");
  EXPECT_EQ(Row(0xCB), "WAI WAI 4 | 0");
  EXPECT_EQ(Row(0xDB), "STP STP 4 | 0");
}

TEST(OpcodeTableBits, WritesTheBitRowsOnTypes1And3) {
  for (cpu_CPUType type : {cpu_Type6502Bits, cpu_Type65C02Bits}) {
    machine65::Open(type);
    const std::string level = std::to_string(type);
    EXPECT_EQ(Row(0x07), "RMB RMB.B " + level + " #| 5");
    EXPECT_EQ(Row(0xF7), "SMB SMB.B " + level + " #| 5");
    EXPECT_EQ(Row(0x0F), "BBR BBR.B " + level + " #| 13");
    EXPECT_EQ(Row(0xFF), "BBS BBS.B " + level + " #| 13");
  }
}

// Every register is first set to something else, so a matching value can only come from
// cpu65_Init. S resets to $0100 and P reads $20, the bit cpu65_GetP always sets.
TEST(OpcodeTableInit, ClearsTheRegistersOnEveryInit) {
  machine65::Open(cpu_Type65QV24);
  cpu65_PC = 0x1234;
  cpu65_A = cpu65_B = cpu65_X = cpu65_Y = 1;
  cpu65_C = cpu65_Z = cpu65_D = cpu65_DBR = 0x100;
  cpu65_S = 0x1FF;
  cpu65_SetP(0xFF);
  cpu65_FlagE = 1;
  cpu_TextBuffer = B("left over");
  cpu65_Init(cpu_Type65C02, false);
  EXPECT_TRUE(cpu_TextBuffer.empty());
  EXPECT_EQ(machine65::Differences(
                {.A = 0, .B = 0, .C = 0, .X = 0, .Y = 0, .Z = 0, .D = 0, .S = 0x0100, .DBR = 0, .PC = 0, .P = 0x20, .E = 0}),
            "");
  EXPECT_EQ(cpu65_CPUType, cpu_Type65C02);
}

}  // namespace

namespace {

class RomImage : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so no two tests or test processes
  // share a folder. The resources path is given with a trailing slash.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("cpu65_rom_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    host_SetResourcesFolder(folder_.string() + "/");
  }
  // The resources folder is reset before the folder is deleted, so later tests do not look in a
  // removed folder.
  void TearDown() override {
    host_SetResourcesFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

// Open first builds the machine without the image. The second cpu65_Init, with loadRom true, reads
// KorROM65.obj from the resources folder and reports success.
TEST_F(RomImage, LoadsTheImageAtF800) {
  const char image[] = {'\xEA', '\x4C', '\x00', '\xF8'};
  std::ofstream(folder_ / "KorROM65.obj", std::ios::binary).write(image, sizeof image);
  machine65::Open(cpu_Type65QV24);
  EXPECT_TRUE(cpu65_Init(cpu_Type65QV24, true));
  EXPECT_EQ(machine65::MemoryDifferences({{0xF800, 0xEA}, {0xF801, 0x4C}, {0xF802, 0x00}, {0xF803, 0xF8}}), "");
}

// The fixture folder is empty, so the image is missing. Init returns false, yet the type-5 table
// and the registers are still set up.
TEST_F(RomImage, AMissingImageIsLoggedAndTheTableIsBuiltAllTheSame) {
  LogCapture log;
  EXPECT_FALSE(cpu65_Init(cpu_Type65QV24, true));
  EXPECT_TRUE(log.contains("cpu65_Init: KorROM65 file not found"));
  EXPECT_EQ(Row(0x42), "Q#V Q#V 5 | 0");
  EXPECT_EQ(cpu65_S, 0x0100);
}

// False also comes back when no load is asked for, and then no missing-file line is logged.
TEST_F(RomImage, WithoutLoadRomTheFileIsNotLookedFor) {
  LogCapture log;
  EXPECT_FALSE(cpu65_Init(cpu_Type65QV24, false));
  EXPECT_FALSE(log.contains("cpu65_Init: KorROM65 file not found"));
}

}  // namespace

namespace {

// Item 1 stays titled BRK-Calls Trace after switching from type 5 to type 0, and no item called
// BRK is found, so the title changes in place.
TEST(ExecutionMenu, EveryInitRenamesTheBrkItemInItsPlace) {
  machine65::Open(cpu_Type65QV24);
  EXPECT_EQ(t_MenuItemTitle("Execution", 1), "BRK-Calls Trace");
  cpu65_Init(cpu_Type6502, false);
  EXPECT_EQ(t_MenuItemTitle("Execution", 1), "BRK-Calls Trace");
  EXPECT_EQ(t_MenuItemIndex("Execution", "BRK"), -1);
}

}  // namespace
