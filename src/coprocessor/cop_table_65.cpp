// The 65xx COP command table: one row per command byte binds the name that
// the disassembler shows to the service the dispatcher runs. Rows without a
// service are unassigned; rows 27-30 and 36-39 exist only for their number.
#include "coprocessor/cop65_basic.h"
#include "coprocessor/cop65_basic_files.h"
#include "coprocessor/cop65_basic_helpers.h"
#include "coprocessor/cop65_catalogue.h"
#include "coprocessor/cop65_clock.h"
#include "coprocessor/cop65_console.h"
#include "coprocessor/cop65_file_calls.h"
#include "coprocessor/cop65_hires.h"
#include "coprocessor/cop65_lores.h"
#include "coprocessor/cop65_slots.h"
#include "coprocessor/cop65_strings.h"
#include "coprocessor/coprocessor65.h"

namespace {

// Which flags a file call sets from its result word.
constexpr auto Z = cpu65_FileFlags::Z;
// Short names for the flag choice that the file-call rows pass to cpu65_FileCall.
constexpr auto ZV = cpu65_FileFlags::ZV;

// constexpr, so the whole table is built during compilation.
constexpr std::array<cpu65_COPRow, 256> buildTable() {
  std::array<cpu65_COPRow, 256> table{};
  table.fill({"???", nullptr});
  const cpu65_COPRow named[] = {
    /* 00 */ {"NOP", cpu65_COP_00},
    /* 01 */ {"ClearBuffer", cpu65_COP_01},
    /* 02 */ {"PrintChar", cpu65_COPPrintChar},
    /* 03 */ {"KeyAvail", cpu65_COP_03},
    /* 04 */ {"KeyStrobe", cpu65_COP_04},
    /* 05 */ {"InvCursor", cpu65_COP_05},
    /* 06 */ {"KeyPress", cpu65_COP_06},
    /* 07 */ {"ReadScrn", cpu65_COP_07},
    /* 08 */ {"WriteScrn", cpu65_COP_08},
    /* 09 */ {"ReadText", cpu65_COP_09},
    /* 0A */ {"WriteText", cpu65_COP_0A},
    /* 0B */ {"BorderColor", cpu65_COP_0B},
    /* 0C */ {"COLOR", cpu65_COP_0C},
    /* 0D */ {"PLOT", cpu65_COP_0D},
    /* 0E */ {"HLIN", cpu65_COP_0E},
    /* 0F */ {"VLIN", cpu65_COP_0F},
    /* 10 */ {"GR", cpu65_COP_10},
    /* 11 */ {"TEXT", cpu65_COP_11},
    /* 12 */ {"Escape", cpu65_COP_12},
    /* 13 */ {"DisAsm", nullptr},  // line services: not served yet
    /* 14 */ {"UpperCase", nullptr},  // line services: not served yet
    /* 15 */ {"SCRN", cpu65_COP_15},
    /* 16 */ {"HexDump", nullptr},  // line services: not served yet
    /* 17 */ {"Assemble", nullptr},  // line services: not served yet
    /* 18 */ {"RegInfo", cpu65_COP_18},
    /* 19 */ {"BasicInfo", cpu65_COP_19},
    /* 1A */ {"Monitor", nullptr},  // monitor: not served yet
    /* 1B */ {"LoadReg", cpu65_COPNothing},
    /* 1C */ {"SaveReg", cpu65_COPNothing},
    /* 1D */ {"LoadBin", cpu65_COPNothing},
    /* 1E */ {"SaveBin", cpu65_COPNothing},
    /* 1F */ {"CAT", cpu65_COP_1F},
    /* 20 */ {"PR#", cpu65_COP_20},
    /* 21 */ {"PutSlot#1", cpu65_COP_21},
    /* 22 */ {"PutSlot#2", cpu65_COP_22},
    /* 23 */ {"PutSlot#3", cpu65_COP_23},
    /* 24 */ {"PutSlot#4", cpu65_COPNothing},
    /* 25 */ {"PutSlot#5", cpu65_COPNothing},
    /* 26 */ {"PutSlot#6", cpu65_COPNothing},
    /* 27 */ {"PutSlot#7", cpu65_COPNothing},
    /* 28 */ {"Illegal", nullptr},
    /* 29 */ {"Illegal", nullptr},
    /* 2A */ {"Illegal", nullptr},
    /* 2B */ {"Illegal", nullptr},
    /* 2C */ {"Illegal", nullptr},
    /* 2D */ {"Illegal", nullptr},
    /* 2E */ {"Illegal", nullptr},
    /* 2F */ {"Illegal", nullptr},
    /* 30 */ {"IN#", cpu65_COP_30},
    /* 31 */ {"GetSlot#1", cpu65_COP_31},
    /* 32 */ {"GetSlot#2", cpu65_COP_32},
    /* 33 */ {"GetSlot#3", cpu65_COP_33},
    /* 34 */ {"GetSlot#4", cpu65_COP_33},
    /* 35 */ {"GetSlot#5", cpu65_COP_33},
    /* 36 */ {"GetSlot#6", cpu65_COP_33},
    /* 37 */ {"GetSlot#7", cpu65_COP_33},
    /* 38 */ {"Illegal", nullptr},
    /* 39 */ {"Illegal", nullptr},
    /* 3A */ {"Illegal", nullptr},
    /* 3B */ {"Illegal", nullptr},
    /* 3C */ {"Illegal", nullptr},
    /* 3D */ {"Illegal", nullptr},
    /* 3E */ {"Illegal", nullptr},
    /* 3F */ {"Illegal", nullptr},
    /* 40 */ {"LOAD", cpu65_COP_40},
    /* 41 */ {"SAVE", cpu65_COP_41},
    /* 42 */ {"BasicErr", cpu65_COP_42},
    /* 43 */ {"DEL", cpu65_COP_43},
    /* 44 */ {"Str2Buf", cpu65_COP_44},
    /* 45 */ {"RENAME", cpu65_COP_45},
    /* 46 */ {"HFill", cpu65_COP_46},
    /* 47 */ {"HFill2", cpu65_COP_47},
    /* 48 */ {"MilliSeconds", cpu65_COP_48},
    /* 49 */ {"HPLOT", cpu65_COP_49},
    /* 4A */ {"HPLOTTO", cpu65_COP_4A},
    /* 4B */ {"BLOAD", cpu65_COP_4B},
    /* 4C */ {"BSAVE", cpu65_COP_4C},
    /* 4D */ {"FuncAdr", cpu65_COP_4D},
    /* 4E */ {"CPX#Str", cpu65_COP_4E},
    /* 4F */ {"TickCount", cpu65_COP_4F},
    /* 50 */ {"TIME$", cpu65_COP_50},
    /* 51 */ {"DATE$", cpu65_COP_51},
    /* 52 */ {"PrefixLen", cpu65_COP_52},
    /* 53 */ {"PREFIX$", cpu65_COP_53},
    /* 54 */ {"HEXBYTE$", cpu65_COP_54},
    /* 55 */ {"GetTPA", cpu65_COP_55},
    /* 56 */ {"Random", cpu65_COP_56},
    /* 57 */ {"Suspend", cpu65_COP_57},
    /* 58 */ {"PrintHex", cpu65_COP_58},
    /* 59 */ {"MicroSeconds", cpu65_COP_59},
    /* 5A */ {"NanoSeconds", cpu65_COP_5A},
    /* 5B */ {"Illegal", nullptr},
    /* 5C */ {"Illegal", nullptr},
    /* 5D */ {"Illegal", nullptr},
    /* 5E */ {"Illegal", nullptr},
    /* 5F */ {"Illegal", nullptr},
    /* 60 */ {"Illegal", nullptr},
    /* 61 */ {"Illegal", nullptr},
    /* 62 */ {"Illegal", nullptr},
    /* 63 */ {"Illegal", nullptr},
    /* 64 */ {"Illegal", nullptr},
    /* 65 */ {"Illegal", nullptr},
    /* 66 */ {"Illegal", nullptr},
    /* 67 */ {"Illegal", nullptr},
    /* 68 */ {"Illegal", nullptr},
    /* 69 */ {"Illegal", nullptr},
    /* 6A */ {"Illegal", nullptr},
    /* 6B */ {"Illegal", nullptr},
    /* 6C */ {"Illegal", nullptr},
    /* 6D */ {"Illegal", nullptr},
    /* 6E */ {"Illegal", nullptr},
    /* 6F */ {"Illegal", nullptr},
    /* 70 */ {"Illegal", nullptr},
    /* 71 */ {"Illegal", nullptr},
    /* 72 */ {"Illegal", nullptr},
    /* 73 */ {"Illegal", nullptr},
    /* 74 */ {"Illegal", nullptr},
    /* 75 */ {"Illegal", nullptr},
    /* 76 */ {"Illegal", nullptr},
    /* 77 */ {"Illegal", nullptr},
    /* 78 */ {"Illegal", nullptr},
    /* 79 */ {"Illegal", nullptr},
    /* 7A */ {"Illegal", nullptr},
    /* 7B */ {"Illegal", nullptr},
    /* 7C */ {"Illegal", nullptr},
    /* 7D */ {"Illegal", nullptr},
    /* 7E */ {"Illegal", nullptr},
    /* 7F */ {"STP", cpu65_COP_7F},
    /* 80 */ {"FSError", cpu65_COP_80},
    /* 81 */ {"FSGetPrefix", cpu65_COP_81},
    /* 82 */ {"FSSetPrefix", cpu65_COP_82},
    /* 83 */ {"FSCatLoad", cpu65_FileCall<FSCatLoad, Z, cpu65_P0>},
    /* 84 */ {"FSCatToBuf", cpu65_FileCall<FSCatToBuf, Z>},
    /* 85 */ {"FSCatInfo", cpu65_FileCall<FSCatInfo, Z, cpu65_L0, cpu65_B4, cpu65_At200>},
    /* 86 */ {"FSOpenDialog", cpu65_FileCall<FSOpenDialog, Z, cpu65_L0, cpu65_L4, cpu65_At200, cpu65_B8, cpu65_B9>},
    /* 87 */ {"FSSaveDialog", cpu65_FileCall<FSSaveDialog, Z, cpu65_P0, cpu65_P4, cpu65_P8, cpu65_At200, cpu65_B12, cpu65_B13>},
    /* 88 */ {"FSFileDialog", cpu65_FileCall<FSFileDialog, Z, cpu65_P0, cpu65_P4, cpu65_At200, cpu65_B8>},
    /* 89 */ {"FSCreate", cpu65_FileCall<FSCreate, Z, cpu65_P0>},
    /* 8A */ {"FSOpen", cpu65_FileCall<FSOpen, Z, cpu65_B4, cpu65_B5, cpu65_P0>},
    /* 8B */ {"FSClose", cpu65_FileCall<FSClose, Z, cpu65_B0>},
    /* 8C */ {"FSFlush", cpu65_FileCall<FSFlush, Z, cpu65_B0>},
    /* 8D */ {"FSGetInfo", cpu65_FileCall<FSGetInfo, ZV, cpu65_B0, cpu65_B1, cpu65_At200>},
    /* 8E */ {"FSSetInfo", cpu65_FileCall<FSSetInfo, ZV, cpu65_B0, cpu65_B1, cpu65_At200>},
    /* 8F */ {"FSFreNextBuf", cpu65_FileCall<FSFreNextBuf, Z>},
    /* 90 */ {"FSReadByte", cpu65_FileCall<FSReadByte, ZV, cpu65_B0>},
    /* 91 */ {"FSWriteByte", cpu65_FileCall<FSWriteByte, ZV, cpu65_B0, cpu65_B1>},
    /* 92 */ {"FSInsertBytes", cpu65_FileCall<FSInsertBytes, ZV, cpu65_B0, cpu65_B1, cpu65_B2>},
    /* 93 */ {"FSDeleteBytes", cpu65_FileCall<FSDeleteBytes, ZV, cpu65_B0, cpu65_B1>},
    /* 94 */ {"FSReadStr", cpu65_FileCall<FSReadStr, ZV, cpu65_B4, cpu65_B5, cpu65_P0>},
    /* 95 */ {"FSWriteStr", cpu65_FileCall<FSWriteStr, ZV, cpu65_B4, cpu65_P0>},
    /* 96 */ {"FSInsertStr", cpu65_FileCall<FSInsertStr, ZV, cpu65_B4, cpu65_P0>},
    /* 97 */ {"FSSearchStr", cpu65_FileCall<FSSearchStr, ZV, cpu65_B4, cpu65_P0>},
    /* 98 */ {"FSDelete", cpu65_FileCall<FSDelete, Z, cpu65_P0>},
    /* 99 */ {"FSRename", cpu65_FileCall<FSRename, Z, cpu65_P0, cpu65_P4>},
    /* 9A */ {"FSLock", cpu65_FileCall<FSLock, Z, cpu65_P0, cpu65_B4>},
    /* 9B */ {"FSBinInfo", cpu65_FileCall<FSBinInfo, Z, cpu65_P0, cpu65_B4, cpu65_At200>},
    /* 9C */ {"FSBinLoad", cpu65_FileCall<FSBinLoad, Z, cpu65_P0, cpu65_P4, cpu65_Family65>},
    /* 9D */ {"FSBinSave", cpu65_FileCall<FSBinSave, Z, cpu65_P0, cpu65_P4, cpu65_P8, cpu65_Family65>},
    /* 9E */ {"FSBinRun", cpu65_COP_9E},
    /* 9F */ {"FSFileInfo", nullptr},
  };
  // The list is copied by index, and its size (160 rows) bounds the loop, so rows beyond it stay
  // as filled.
  for (size_t n = 0; n < std::size(named); ++n) table[n] = named[n];
  return table;
}

}  // namespace

// constinit requires constant initialization, so the table is complete before any dynamic
// initializer could use it.
constinit const std::array<cpu65_COPRow, 256> cpu65_COPTable = buildTable();
