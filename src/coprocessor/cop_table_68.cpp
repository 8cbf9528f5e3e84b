// The 68QV64 COP command table: one row per command byte binds the name that
// the assemblers accept and the disassembler shows to the service the
// dispatcher runs. Rows without a name read "(Illegal)"; 159 is named but
// has no service, like every unassigned row.
#include "coprocessor/cop68_assemble.h"
#include "coprocessor/cop68_file_calls.h"
#include "coprocessor/cop68_services.h"
#include "coprocessor/cop68_slots.h"
#include "coprocessor/coprocessor68.h"

namespace {

// Short names for the two flag modes of cpu68_FileCall, so each row fits on a line; each file call
// picks one of them.
constexpr auto Z = cpu68_FileFlags::Z;
constexpr auto ZV = cpu68_FileFlags::ZV;

// Pairs a command byte with its row, so kNamed lists only the named commands and need not be in
// numeric order.
struct Numbered {
  uint8_t Number;
  cpu68_COPRow Row;
};

// buildTable copies these rows in order, so a repeated number keeps its last row. Rows with
// cpu68_COPNoDevice raise the illegal-instruction exception without a log line, while the nullptr
// row is logged as an unknown command by the dispatcher before that same exception. Each
// cpu68_FileCall instantiation serves as an ordinary service function, built from the call, its
// flag mode and its further template arguments.
constexpr Numbered kNamed[] = {
    {0x00, {"Monitor", cpu68_COP_1A}},
    {0x01, {"ReadText", cpu68_COP_01}},
    {0x02, {"WriteText", cpu68_COP_02}},
    {0x03, {"HexDump", cpu68_COP_03}},
    {0x04, {"DisAsm", cpu68_COP_04}},
    {0x05, {"Assemble", cpu68_COP_05}},
    {0x06, {"RegInfo", cpu68_COP_06}},
    {0x21, {"PutSlot#1", cpu68_COP_21}},
    {0x22, {"PutSlot#2", cpu68_COP_22}},
    {0x23, {"PutSlot#3", cpu68_COP_23}},
    {0x24, {"PutSlot#4", cpu68_COPNoDevice}},
    {0x25, {"PutSlot#5", cpu68_COPNoDevice}},
    {0x26, {"PutSlot#6", cpu68_COPNoDevice}},
    {0x27, {"PutSlot#7", cpu68_COPNoDevice}},
    {0x31, {"GetSlot#1", cpu68_COP_31}},
    {0x32, {"GetSlot#2", cpu68_COP_32}},
    {0x33, {"GetSlot#3", cpu68_COPNoDevice}},
    {0x34, {"GetSlot#4", cpu68_COPNoDevice}},
    {0x35, {"GetSlot#5", cpu68_COPNoDevice}},
    {0x36, {"GetSlot#6", cpu68_COPNoDevice}},
    {0x37, {"GetSlot#7", cpu68_COPNoDevice}},
    {0x80, {"FSGetError", cpu68_COP_80}},
    {0x81, {"FSGetPrefix", cpu68_COP_81}},
    {0x82, {"FSSetPrefix", cpu68_COP_82}},
    {0x83, {"FSCatLoad", cpu68_FileCall<FSCatLoad, Z, cpu68_E0>}},
    {0x84, {"FSCatToBuf", cpu68_FileCall<FSCatToBuf, Z>}},
    {0x85, {"FSCatInfo", cpu68_FileCall<FSCatInfo, Z, cpu68_E0, cpu68_B8, cpu68_At200>}},
    {0x86, {"FSOpenDialog", cpu68_FileCall<FSOpenDialog, Z, cpu68_E0, cpu68_E8, cpu68_At200, cpu68_B16, cpu68_B17>}},
    {0x87, {"FSSaveDialog",
            cpu68_FileCall<FSSaveDialog, Z, cpu68_E0, cpu68_E8, cpu68_E16, cpu68_At200, cpu68_B24, cpu68_B25>}},
    {0x88, {"FSFileDialog", cpu68_FileCall<FSFileDialog, Z, cpu68_E0, cpu68_E8, cpu68_At200, cpu68_B16>}},
    {0x89, {"FSCreate", cpu68_FileCall<FSCreate, Z, cpu68_E0>}},
    {0x8A, {"FSOpen", cpu68_FileCall<FSOpen, Z, cpu68_B8, cpu68_B9, cpu68_E0>}},
    {0x8B, {"FSClose", cpu68_FileCall<FSClose, Z, cpu68_B0>}},
    {0x8C, {"FSFlush", cpu68_FileCall<FSFlush, Z, cpu68_B0>}},
    {0x8D, {"FSGetInfo", cpu68_FileCall<FSGetInfo, ZV, cpu68_B0, cpu68_B1, cpu68_At200>}},
    {0x8E, {"FSSetInfo", cpu68_FileCall<FSSetInfo, ZV, cpu68_B0, cpu68_B1, cpu68_At200>}},
    {0x8F, {"FSFreNextBuf", cpu68_FileCall<FSFreNextBuf, Z>}},
    {0x90, {"FSReadByte", cpu68_FileCall<FSReadByte, ZV, cpu68_B0>}},
    {0x91, {"FSWriteByte", cpu68_FileCall<FSWriteByte, ZV, cpu68_B0, cpu68_B1>}},
    {0x92, {"FSInsertBytes", cpu68_FileCall<FSInsertBytes, ZV, cpu68_B0, cpu68_B1, cpu68_B2>}},
    {0x93, {"FSDeleteBytes", cpu68_FileCall<FSDeleteBytes, ZV, cpu68_B0, cpu68_B1>}},
    {0x94, {"FSReadStr", cpu68_FileCall<FSReadStr, ZV, cpu68_B8, cpu68_B9, cpu68_E0>}},
    {0x95, {"FSWriteStr", cpu68_FileCall<FSWriteStr, ZV, cpu68_B8, cpu68_E0>}},
    {0x96, {"FSInsertStr", cpu68_FileCall<FSInsertStr, ZV, cpu68_B8, cpu68_E0>}},
    {0x97, {"FSSearchStr", cpu68_FileCall<FSSearchStr, ZV, cpu68_B8, cpu68_E0>}},
    {0x98, {"FSDelete", cpu68_FileCall<FSDelete, Z, cpu68_E0>}},
    {0x99, {"FSRename", cpu68_FileCall<FSRename, Z, cpu68_E0, cpu68_E8>}},
    {0x9A, {"FSLock", cpu68_FileCall<FSLock, Z, cpu68_E0, cpu68_B8>}},
    {0x9B, {"FSBinInfo", cpu68_FileCall<FSBinInfo, Z, cpu68_E0, cpu68_B8, cpu68_At200>}},
    {0x9C, {"FSBinLoad", cpu68_FileCall<FSBinLoad, Z, cpu68_E0, cpu68_E8, cpu68_Family68>}},
    {0x9D, {"FSBinSave", cpu68_FileCall<FSBinSave, Z, cpu68_E0, cpu68_E8, cpu68_E16, cpu68_Family68>}},
    {0x9E, {"FSBinRun", cpu68_COP_9E}},
    {0x9F, {"FSFileInfo", nullptr}},
};

// First fills every row with the illegal name and no service, then overwrites the named rows;
// Number is a uint8_t, so each index is below 256. Because the function is constexpr, it can run
// at compile time.
constexpr std::array<cpu68_COPRow, 256> buildTable() {
  std::array<cpu68_COPRow, 256> table{};
  table.fill({"(Illegal)", nullptr});
  for (const Numbered& n : kNamed) table[n.Number] = n.Row;
  return table;
}

}  // namespace

// constinit forces constant initialisation, so the table is complete before any dynamic
// initialiser runs and cpu68_InitCoprocessor can copy the names whenever it is called; a row that
// cannot be built at compile time stops the build.
constinit const std::array<cpu68_COPRow, 256> cpu68_COPTable = buildTable();
