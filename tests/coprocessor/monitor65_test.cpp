#include "coprocessor/cop65_files.h"
#include "coprocessor/cop65_registers.h"
#include "coprocessor/monitor_dump.h"
#include "coprocessor/monitor_state.h"
#include "cpu65/disassembler.h"
#include "tools/conversion.h"
#include "tools/host_headless.h"
#include "windows/memory_map.h"

namespace {

using namespace cop65;

constexpr uint8_t kMonitor = 0x1A;
constexpr int64_t kBank = 0x020000;  // the data bank: the line lies at $020200
constexpr int64_t kDirect = 0x0A00;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string Dump(int64_t start, int64_t end) { return Text(cpu_DumpText(start, end, 5)); }
std::string Listing(int64_t address) { return Text(cpu65_DisassembleLine(address).Text); }

class Monitor65Test : public Cop65FileTest {
 protected:
  void SetUp() override {
    Cop65FileTest::SetUp();
    cpu65_DBR = kBank;
    cpu65_D = kDirect;
    cpu65_S = 0x01FF;
    // LDA #$41; STA $0400; RTS
    Poke(0x300, {0xA9, 0x41, 0x8D, 0x00, 0x04, 0x60});
  }
  // Types the line at $200 of the data bank, ended by CR, and runs COP 26.
  static std::string Monitor(const std::string& line) {
    PokeText(kBank + 0x200, line + "\r");
    return Run();
  }
  // The COP instruction at the address (its bank is the program bank).
  static std::string Run(int64_t at = kCode) {
    cpu_TextBuffer = B("old");
    machine65::Execute(at, {0x02, kMonitor});
    return Buffer();
  }
  static int64_t Direct24(uint8_t offset) {
    return Direct(offset) | Direct(offset + 1) << 8 | Direct(offset + 2) << 16;
  }
};

TEST_F(Monitor65Test, LinesGiveTheirText) {
  struct Case {
    int64_t next;       // cpu_Monitor_NextAdr before
    std::string line;
    std::string text;
    int64_t nextAfter;
  };
  const Case cases[] = {
      // Dumps: a range, the rest of the row of the next address, a single byte.
      {0, "300.30F", "\r" + Dump(0x300, 0x30F), 0x310},
      {0x310, "", "\r" + Dump(0x310, 0x31F), 0x320},
      {0x304, "   ", "\r" + Dump(0x304, 0x30F), 0x310},
      {0, "300", "\r000300: A9", 0x301},
      {0, "300 302", "\r000300: A9\r000302: 8D", 0x303},
      {0, "301.", "\r" + Dump(0x301, 0x301), 0x302},   // a start without an end is one byte
      {0x305, ".", "\r" + Dump(0x305, 0x305), 0x306},  // "." alone starts at the next address
      {0, "2ff.302", "\r" + Dump(0x2FF, 0x2FF) + "\r" + Dump(0x300, 0x302), 0x303},
      // Empty and wrapping ranges dump nothing; a typed end keeps its 24 address bits.
      {0, "310.300", "\r", 0x301},
      {0, "FFFFF0.10", "\r", 0x11},
      {0, "300.1000302", "\r" + Dump(0x300, 0x302), 0x303},
      {0, "FFFFF8.123456789", "\r", 0x45678A},
      {0, "FFFFF8.FFFFFF", "\r" + Dump(0xFFFFF8, 0xFFFFFF), 0},
      {0xFFFFFA, "", "\r" + Dump(0xFFFFFA, 0xFFFFFF), 0},
      // Huge numbers: 64 bits wrap; a value whose top bit is set counts as none.
      {0, "123456789ABCDEF0123", "\rEF0123: 00", 0xEF0124},
      {0, "FFFFFFFFFFFFFFFF300", "\r000300: A9", 0x301},
      // Calculator: strictly from left to right, in 64 bits.
      {0, "10+20", "=30", 0},
      {0, "FF*2", "=1FE", 0},
      {0x1234, "+1", "=1235", 0x1234},
      {0, "10+20*2", "=60", 0},
      {0, "10-20", "=FFFFFFFFFFFFFFF0", 0},
      {0, "0-1*2+3", "=1", 0},  // the negative result in between stays the left side
      {0, "7/0", "=0", 0},
      {0, "7%0", "=7", 0},
      {0, "10+", "=10", 0},  // no right side: 0
      {0, "F0&3C|1^2", "=33", 0},
      {0, "2+1.303", "\r" + Dump(0x3, 0x303), 0x304},  // "." completes the calculation
      // Screen codes.
      {0, "@IN", "\x0C\x0F\x0E", 0},
      // Errors end the line; what came before stays.
      {0, "Q", "\r*** Error: Illegal character 'Q' in line.\a", 0},
      {0, "300 Q 301", "\r000300: A9\r*** Error: Illegal character 'Q' in line.\a", 0x301},
      {0, "300,301", "\r*** Error: Illegal character ',' in line.\a", 0},
      {0, "\x01", "\r*** Error: Illegal character '^A' in line.\a", 0},
      {0, "\x0C", "\r*** Error: Illegal character '^L' in line.\a", 0},
      {0, "#", "\r*** Error: Illegal character '#' in line.\a", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.line + "\"");
    cpu_Monitor_NextAdr = c.next;
    EXPECT_EQ(Monitor(c.line), c.text);
    EXPECT_EQ(cpu_Monitor_NextAdr, c.nextAfter);
    EXPECT_EQ(cpu65_FlagV, 0);
  }
}

TEST_F(Monitor65Test, DepositStoresTypedBytes) {
  struct Case {
    std::string line;
    Bytes stored;  // from $400
    int64_t setAdr;
  };
  const Case cases[] = {
      {"400:A9 00 60", {0xA9, 0x00, 0x60}, 0x403},
      {"400:A900", {0xA9, 0x00}, 0x402},
      {"400:0012", {0x00, 0x12}, 0x402},
      {"400:012", {0x01, 0x02}, 0x402},
      {"400:123", {0x01, 0x23}, 0x402},
      {"400: 1 2", {0x01, 0x02}, 0x402},
      {"400:123456789ABCDEF0123", {0x00, 0x04, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x03}, 0x40A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Poke(0x400, Bytes(16, 0xEE));
    EXPECT_EQ(Monitor(c.line), "");
    Bytes expected = c.stored;
    expected.resize(16, 0xEE);
    EXPECT_EQ(PeekText(0x400, 16), Text(expected));
    EXPECT_EQ(cpu_Monitor_SetAdr, c.setAdr);
  }
  // The store address carries over to the next line and wraps at the top.
  EXPECT_EQ(Monitor(":77"), "");
  EXPECT_EQ(Peek(0x40A), 0x77);
  EXPECT_EQ(Monitor("FFFFFF:1 2"), "");
  EXPECT_EQ(Peek(0xFFFFFF), 1);
  EXPECT_EQ(Peek(0), 2);
}

TEST_F(Monitor65Test, MoveVerifyAndSearch) {
  // Without a destination they only end the value: the CR dumps the start.
  Poke(0x2000, {0x33});
  EXPECT_EQ(Monitor("2000.20FFM"), "\r" + Dump(0x2000, 0x2000));
  EXPECT_EQ(Peek(0x3000), 0);
  for (int64_t a = 0; a < 0x100; ++a) Poke(0x2000 + a, {static_cast<uint8_t>(a ^ 0x5A)});
  EXPECT_EQ(Monitor("3000<2000.20FFM"), "");
  EXPECT_EQ(PeekText(0x3000, 0x100), PeekText(0x2000, 0x100));
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x2000);  // the start
  EXPECT_EQ(Monitor("3000<2000.20FFV"), "");
  Poke(0x3005, {0x61});
  EXPECT_EQ(Monitor("3000<2000.20FFV"), "\r002005: 5F (61)");
  EXPECT_EQ(Monitor("A9<300.3FFS"), "\r000300:");
  EXPECT_EQ(Monitor("41<.S"), "");  // one byte at the next address ($300)
  EXPECT_EQ(Monitor("41<301S"), "\r000301:");  // a bare value ends a range from the next address ($300)
  EXPECT_EQ(Monitor("41<300.302S"), "\r000301:");
  // A destination inside the source repeats its first bytes: the copy runs upward.
  EXPECT_EQ(Monitor("301<300.303M"), "");
  EXPECT_EQ(PeekText(0x300, 6), std::string(5, '\xA9') + "\x60");
  // The destination wraps at the top of memory; a typed end keeps its 24 address bits.
  Poke(0xFFFFFE, {0x11, 0x22});
  EXPECT_EQ(Monitor("FFFFFF<FFFFFE.1FFFFFFM"), "");
  EXPECT_EQ(Peek(0xFFFFFF), 0x11);
  EXPECT_EQ(Peek(0), 0x11);
  Poke(0x2100, {0x77});
  EXPECT_EQ(Monitor("5000<2000.10020FFM"), "");
  EXPECT_EQ(PeekText(0x5000, 0x100), PeekText(0x2000, 0x100));
  EXPECT_EQ(Peek(0x5100), 0);
  EXPECT_EQ(Monitor("5A<2000.10020FFS"), "\r002000:");
  // An end below the start visits nothing.
  EXPECT_EQ(Monitor("0<20FF.2000S"), "");
}

TEST_F(Monitor65Test, ListsInstructions) {
  std::string twenty;
  int64_t a = 0x300;
  for (int i = 0; i < 20; ++i) {
    twenty += "\r" + Listing(a);
    a += cpu65_DisassembleLine(a).Length;
  }
  EXPECT_EQ(Monitor("300L"), twenty);
  EXPECT_EQ(cpu_Monitor_NextAdr, a);
  // The instruction that begins at the end is listed.
  EXPECT_EQ(Monitor("300.305l"), "\r" + Listing(0x300) + "\r" + Listing(0x302) + "\r" + Listing(0x305));
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x306);
  EXPECT_EQ(Monitor("305.300L"), "");
  // A typed end keeps its 24 address bits; the listing ends at the top of memory.
  EXPECT_EQ(Monitor("300.1000302L"), "\r" + Listing(0x300) + "\r" + Listing(0x302));
  Poke(0xFFFFFD, {0xEA, 0xEA, 0xEA});
  EXPECT_EQ(Monitor("FFFFFE.FFFFFFFFFFL"), "\r" + Listing(0xFFFFFE) + "\r" + Listing(0xFFFFFF));
  EXPECT_EQ(cpu_Monitor_NextAdr, 0);
}

TEST_F(Monitor65Test, AHugeDumpStopsAtTheOutputLimit) {
  const std::string text = Monitor("0.FFFFFF");
  EXPECT_GT(text.size(), cpu_MonitorTextLimit);
  const std::string message = "\r*** Output limit reached\a";
  ASSERT_GE(text.size(), message.size());
  EXPECT_EQ(text.substr(text.size() - message.size()), message);
  EXPECT_LT(text.size(), cpu_MonitorTextLimit + 200);
  // The next line goes on where the dump stopped: at a row it has not shown.
  const int64_t next = cpu_Monitor_NextAdr;
  EXPECT_EQ(next % 16, 0);
  EXPECT_GT(next, 0x100000);
  const std::string lastShown = "\r" + Dump(next - 16, next - 1) + message;
  EXPECT_EQ(text.substr(text.size() - lastShown.size()), lastShown);
  EXPECT_EQ(Monitor(""), "\r" + Dump(next, next + 15));
}

TEST_F(Monitor65Test, SlotsAndScreen) {
  struct Case {
    std::string line;
    uint8_t cell;
    Bytes word;
  };
  const Case cases[] = {
      {"3\x10", 54, {0x79, 0xF9}}, {"0\x10", 54, {0xF0, 0xFD}}, {"1F\x10", 54, {0x9D, 0xF9}},
      {"0\x0B", 56, {0x1B, 0xFD}}, {"7\x0B", 56, {0xB5, 0xF9}}, {"F\x0B", 56, {0xCD, 0xF9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetDirect(c.cell, {0x11, 0x22});
    EXPECT_EQ(Monitor(c.line), "");
    EXPECT_EQ(Direct(c.cell), c.word[0]);
    EXPECT_EQ(Direct(c.cell + 1), c.word[1]);
  }
  // Without a value nothing changes.
  SetDirect(54, {0x11, 0x22});
  EXPECT_EQ(Monitor("\x10"), "");
  EXPECT_EQ(Direct(54), 0x11);
  EXPECT_EQ(Monitor("x"), Text(bytesfromutf8(t_MemoryMap(""))));
}

TEST_F(Monitor65Test, RegistersAreShownAndChangedInTheDirectPage) {
  SetDirect(58, {0x56, 0x34, 0x12, 0x00, 0xEF, 0xCD, 0xAB, 0x89});
  const std::string shown = "\r" + Text(cpu65_RegInfo());
  EXPECT_EQ(Monitor("\x05"), shown);
  // The values after ":" go to the saved A, B, ... of this direct page.
  Poke(62, {0xEE});
  EXPECT_EQ(Monitor("\x05:12 34"), shown);
  EXPECT_EQ(Direct(62), 0x12);
  EXPECT_EQ(Direct(63), 0x34);
  EXPECT_EQ(Peek(62), 0xEE);
}

TEST_F(Monitor65Test, GoCallsTheProgramAndComesBackForTheRestOfTheLine) {
  EXPECT_EQ(Monitor("300G 302"), "");  // COP at $1000
  EXPECT_EQ(cpu65_FlagV, 1);
  EXPECT_EQ(Direct24(58), 0x000300);
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x300);
  EXPECT_EQ(PeekText(kBank + 0x200, 6), "\x7F 302\r");
  // The return address is the COP instruction minus one, high byte first.
  EXPECT_EQ(cpu65_S, 0x01FD);
  EXPECT_EQ(Peek(0x01FF), 0x0F);
  EXPECT_EQ(Peek(0x01FE), 0xFF);

  // Back at the COP instruction, the marker saves the registers and the rest runs.
  cpu65_C = 0x89AB;
  cpu65_B = 0xCD;
  cpu65_A = 0xEF;
  cpu65_Z = 0x0102;
  cpu65_Y = 0x03;
  cpu65_X = 0x04;
  cpu65_S = 0x01F0;
  cpu65_SetP(0xA5);
  EXPECT_EQ(Run(), "\r000302: 8D");
  EXPECT_EQ(cpu65_FlagV, 0);
  EXPECT_EQ(PeekText(kDirect + 62, 15),
            Text({0xEF, 0xCD, 0xAB, 0x89, 0x04, 0x03, 0x02, 0x01, 0xA5, 0xF0, 0x01, 0x00, 0x00, 0x0A, 0x00}));
  EXPECT_EQ(Direct24(58), 0x000300);  // the PC cells are not written

  // A call with nothing after it leaves an empty rest, which ends at once.
  EXPECT_EQ(Monitor("G"), "");
  EXPECT_EQ(PeekText(kBank + 0x200, 3), Text({0x7F, 0, 0}));
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(cpu65_FlagV, 0);
}

TEST_F(Monitor65Test, TheCopiedRestStopsAtTheEndOfTheLineBuffer) {
  // 256 typed characters fill $200-$2FF; the rest after G and its CR do not
  // fit at $201.
  std::string line = "G";
  while (line.size() < 256) line += line.size() % 2 ? "1" : " ";
  PokeText(kBank + 0x200, line);
  Poke(kBank + 0x300, {0x55});
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(PeekText(kBank + 0x201, 255), line.substr(1));
  EXPECT_EQ(Peek(kBank + 0x300), 0x55);
}

TEST_F(Monitor65Test, UserRoutineAndRomEntries) {
  cpu_Monitor_NextAdr = 0x1234;
  EXPECT_EQ(Monitor("5\x19"), "");
  EXPECT_EQ(Direct24(58), 0x0003F8);
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x1234);

  struct Case {
    std::string line;
    Bytes e000, d000, e003, d113;  // the bytes at those places of the program bank
    uint8_t at1000;
    int64_t resume;  // -1: stays at the prompt
  };
  const Case cases[] = {
      {"\x02", {0x4C}, {0xA0}, {}, {}, 0x12, 0x05E000}, {"\x02", {0x20}, {}, {}, {}, 0x12, 0x05E000},
      {"\x02", {0x00}, {0xA0}, {}, {}, 0x12, 0x05D000}, {"\x02", {}, {}, {}, {}, 0x12, 0x05FA62},
      {"\x02", {}, {}, {}, {}, 0xFF, -1},               {"\x02", {}, {}, {}, {}, 0x00, -1},
      {"\x03", {}, {}, {0x4C}, {0xA9}, 0x12, 0x05E003}, {"\x03", {}, {}, {}, {0xA9}, 0x12, 0x05D113},
      {"\x03", {}, {}, {}, {}, 0x12, 0x051000},         {"\x03", {}, {}, {}, {}, 0xFF, -1},
      {"!", {}, {}, {}, {}, 0x00, 0x05F82B},            {"\x02 300", {}, {}, {}, {}, 0x12, 0x05FA62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.line[0]));
    Poke(0x05E000, Bytes(4, 0));
    Poke(0x05D000, {0});
    Poke(0x05D113, {0});
    Poke(0x05E000, c.e000);
    Poke(0x05D000, c.d000);
    Poke(0x05E003, c.e003);
    Poke(0x05D113, c.d113);
    Poke(0x051000, {c.at1000});
    SetDirect(58, {0, 0, 0});
    const int64_t bells = host_Headless()->BellCount();
    PokeText(kBank + 0x200, c.line + "\r");
    EXPECT_EQ(Run(0x052000), "");  // in bank 5; the line ends with the command
    EXPECT_EQ(cpu65_FlagV, c.resume >= 0);
    EXPECT_EQ(Direct24(58), c.resume >= 0 ? c.resume : 0);
    EXPECT_EQ(host_Headless()->BellCount() - bells, c.at1000 == 0 && c.resume < 0 ? 1 : 0);
  }
}

TEST_F(Monitor65Test, EmptyLinesAndReentry) {
  Poke(kBank + 0x200, {0});
  EXPECT_EQ(Run(), "");
  SetDirect(62, Bytes(15, 0xEE));
  Poke(kBank + 0x200, {0x7F, 0});
  cpu65_A = 0x42;
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(Direct(62), 0x42);  // the registers are saved before the empty line ends the call
}

TEST_F(Monitor65Test, WriteAndReadMemoryImages) {
  // W: the range as hex text, the name given ".bin".
  Keys("image\r");
  EXPECT_EQ(Monitor("300.305W"), "\rWrite 000300.000305: image.bin");
  EXPECT_TRUE(Exists(Root() + "image.bin"));
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x300);
  // R: back at the typed address, or where the file says.
  Keys("\r");
  EXPECT_EQ(Monitor("4000R"), "\rRead 004000.004005: image.bin");
  EXPECT_EQ(PeekText(0x4000, 6), PeekText(0x300, 6));
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x4000);
  Poke(0x300, Bytes(6, 0));
  Keys("\r");
  EXPECT_EQ(Monitor("R"), "\rRead 000300.000305: image.bin");
  EXPECT_EQ(PeekText(0x300, 6), PeekText(0x4000, 6));
}

TEST_F(Monitor65Test, FileCommandsReportWhatTheyCouldNotDo) {
  WriteText(Root() + "empty.bin", "");
  WriteText(Root() + "locked.bin", "old");
  Lock(Root() + "locked.bin");
  struct Case {
    std::string keys, line, text;
  };
  const Case cases[] = {
      // A cancelled or failed read keeps the next address (an empty line then
      // dumps from there, not from the top of memory).
      {"\x1B", "300 R", "\rCancel."},
      {"\r", "R", "\rRead FFFFFF.FFFFFF: "},  // empty.bin, the first file listed
      {"\x1B", "300.305W", "\rCancel."},
      {".bin\r", "300.305W", "\rCancel."},  // only the extension: no name
      {"locked\r", "300.305W", "\r*** File could not be written\a"},
      {"", "305.300W", "\r*** End address must be greater than start address\a"},
      {"", "0.W", "\r*** End address must be greater than start address\a"},  // no end
      {"", "W", ""},  // no range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Keys(c.keys);
    EXPECT_EQ(Monitor(c.line), c.text);
  }
  EXPECT_EQ(ReadText(Root() + "locked.bin"), "old");
  EXPECT_FALSE(Exists(Root() + ".bin"));
  cpu_Monitor_NextAdr = 0x300;
  Keys("\x1B");
  Monitor("R");
  EXPECT_EQ(Monitor(""), "\r" + Dump(0x300, 0x30F));
}

}  // namespace
