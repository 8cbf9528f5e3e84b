// The commands both monitors share, driven the way the 68QV64 monitor binds
// its keys to them, on a 68QV64 memory map.
#include <climits>
#include <filesystem>

#include "coprocessor/cop65_files.h"
#include "coprocessor/monitor_commands.h"
#include "coprocessor/monitor_dump.h"
#include "coprocessor/monitor_files.h"
#include "coprocessor/monitor_memory_map.h"
#include "memory/mmu.h"
#include "tools/byte_strings.h"
#include "tools/host_headless.h"
#include "tools/hostfile.h"
#include "tools/number_text.h"
#include "windows/terminal_memory.h"

namespace {

using namespace cop65;

// Dump is the reference for the monitor's own dump output: the 68QV64 dump (cpu 6) of start to end
// inclusive.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string Dump(int64_t start, int64_t end) { return Text(cpu_DumpText(start, end, 6)); }
// Returns n copies of part joined; n of 0 or less gives an empty string.
std::string Repeat(const std::string& part, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += part;
  return text;
}

class MonitorTest : public Cop65FileTest {
 protected:
  void SetUp() override {
    Cop65FileTest::SetUp();
    // Memory is cleared after the MMU is set up, so every byte not poked reads 0, which the dumps
    // of $2000 and the moves rely on.
    ASSERT_TRUE(mmu_Init(6, 8));
    mmu_ClearMemory();
    // $10FC-$10FF readable, the page $1100 unmapped, the page $1200 refused.
    Poke(0x10FC, {0x7F, 0xC1, 0x41, 0x0D});
    // Reads in this page fail; 68QV64 dumps show them as "--" and 65xx dumps as 00.
    mmu_StoreEntry(0x11, mmu_TypeUnmapped);
    // The page is mapped but its rights make the monitor's accesses fail; dumps show these bytes
    // as PV.
    mmu_StoreEntry(0x12, 0x1200 | mmu_TypeCPU | mmu_UserRead | mmu_SupervisorWrite);
  }

  // One line through the keys of the shared commands.
  static std::string Line(const std::string& typed) {
    // Blanks are compressed and a CR appended, so every line ends by running the show command,
    // which is what dumps a lone address.
    Bytes line = compressblanks(B(typed));
    line.push_back(13);
    cpu_TextBuffer.clear();
    // The line length is given before any character is handled, and the buffer is cleared, so the
    // returned text belongs to this line only.
    cpu_MonitorStartLine(static_cast<int64_t>(line.size()));
    for (const uint8_t c : line) {
      cpu_MonitorOpChar = c;
      // Hex digits go to the value being typed and never reach the switch.
      if (cpu_MonitorDigit(c)) continue;
      // Letters are folded to capitals by subtracting 32, so "m" selects the same command as "M".
      switch (c >= 'a' && c <= 'z' ? c - 32 : c) {
        case 13:
        case ' ': cpu_Monitor_20(); break;
        case '.': cpu_Monitor_46(); break;
        case '<': cpu_Monitor_3C(); break;
        case ':': cpu_Monitor_3A(); break;
        case '%':
        case '&':
        case '*':
        case '+':
        case '-':
        case '/':
        case '^':
        // All operator characters share one handler, which reads the operator from
        // cpu_MonitorOpChar set above.
        case '|': cpu_MonitorCalc(); break;
        case 19: cpu_Monitor_13(); break;
        case 'M': cpu_Monitor_4D(); break;
        case 'V': cpu_Monitor_56(); break;
        // The 6 chooses the 68QV64 family for reading and writing files, and W also passes its
        // name.
        case 'R': cpu_Monitor_52(6); break;
        case 'W': cpu_Monitor_57("68QV64", 6); break;
        case 23: cpu_Monitor_17(6); break;
        // Any other character reports a syntax error, and the loop goes on with the next one.
        default: cpu_MonitorSyntaxError(); break;
      }
    }
    return Buffer();
  }
  // Bells of the headless host count the failed accesses, since a refused byte rings without
  // adding text.
  static int64_t Bells() { return host_Headless()->BellCount(); }
};

TEST_F(MonitorTest, DumpLinesOfBothFamilies) {
  struct Case {
    int64_t address, count;
    uint8_t cpu;
    std::string line;
  };
  // The padding keeps the character part at one column: six bytes shown leave 10 × 3 blanks plus
  // one, hence 31; two bytes leave 14 × 3 + 1 = 43.
  const Case cases[] = {
      // 68QV64: unmapped bytes "--", refused ones "PV", both shown as 127; bytes of 32 and more as themselves.
      {0x10FC, 6, 6, "00000010FC: 7F C1 41 0D -- -- " + std::string(31, ' ') + "\x7F\xC1" "A\x11M\x11\x7F\x7F"},
      {0x11FF, 2, 6, "00000011FF: -- PV " + std::string(43, ' ') + "\x7F\x7F"},
      // 65xx: failed reads as 00, characters of seven bits.
      {0x10FC, 6, 5, "0010FC: 7F C1 41 0D 00 00 " + std::string(31, ' ') + "\x7F" "AA\x11M\x11\x11@\x11\x11@\x11"},
      // A whole row: the character part right after one blank.
      {0x2000, 16, 6, "0000002000: " + Repeat("00 ", 16) + " " + Repeat("\x11@\x11", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The count is how many bytes from address this row shows, out of a row of 16.
    EXPECT_EQ(Text(cpu_DumpLine(c.address, c.count, 16, c.cpu)), c.line);
  }
}

// The dump breaks at 16-byte rows: $1008-$1021 gives rows of 8, 16 and 2 bytes.
TEST_F(MonitorTest, DumpTextSplitsAtRows) {
  EXPECT_EQ(Dump(0x1008, 0x1021), Text(cpu_DumpLine(0x1008, 8, 16, 6)) + "\r" + Text(cpu_DumpLine(0x1010, 16, 16, 6)) +
                                      "\r" + Text(cpu_DumpLine(0x1020, 2, 16, 6)));
  EXPECT_EQ(Dump(0x1005, 0x1005), Text(cpu_DumpLine(0x1005, 1, 16, 6)));
  // An end below the start gives no text at all.
  EXPECT_EQ(Dump(0x1006, 0x1005), "");
}

TEST_F(MonitorTest, OperatorsWrapAndNeverTrap) {
  struct Case {
    int64_t left, op, right, value;
    bool failed;
  };
  // Arithmetic wraps in 64 bits; a division by 0 gives 0, a remainder by 0 gives the left side,
  // INT64_MIN / -1 stays INT64_MIN, shift counts go modulo 64 (1 < 65 is 2), > keeps the sign (-16
  // > 2 is -4), and an op of -1 returns the left side without failing.
  const Case cases[] = {
      {1, '+', 2, 3, false},
      {INT64_MAX, '+', 1, INT64_MIN, false},
      {0x10, '-', 0x20, -0x10, false},
      {INT64_MAX, '*', 2, -2, false},
      {7, '/', 2, 3, false},
      {-7, '/', 2, -3, false},
      {7, '/', 0, 0, false},
      {INT64_MIN, '/', -1, INT64_MIN, false},
      {-7, '%', 2, -1, false},
      {7, '%', 0, 7, false},
      {7, '\\', 3, 1, false},
      {INT64_MIN, '%', -1, 0, false},
      {0xF0, '&', 0x3C, 0x30, false},
      {0xF0, '|', 0x0F, 0xFF, false},
      {0xFF, '^', 0x0F, 0xF0, false},
      {1, '<', 65, 2, false},
      {-16, '>', 2, -4, false},
      {16, '>', 66, 4, false},
      {5, -1, 9, 5, false},
      {5, '?', 9, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.op) + " " + std::to_string(c.right));
    const cpu_MonitorOperation result = cpu_MonitorOperator(c.left, c.op, c.right);
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(result.failed, c.failed);
  }
}

TEST_F(MonitorTest, LinesGiveTheirText) {
  struct Case {
    int64_t next;
    std::string line;
    std::string text;
    int64_t nextAfter;
  };
  // An empty line dumps from the next address to the end of its row: $1005 gives $1005-$100F and
  // leaves $1010; a calculation prints "=" and the hex value and leaves the next address as it
  // was.
  const Case cases[] = {
      {0, "1000", "\r" + Dump(0x1000, 0x1000), 0x1001},
      {0x1005, "", "\r" + Dump(0x1005, 0x100F), 0x1010},
      {0, "1008.1021", "\r" + Dump(0x1008, 0x1021), 0x1022},
      {0, "1008.", "\r" + Dump(0x1008, 0x1008), 0x1009},
      {0, "1010.1008", "\r", 0x1009},
      // A range past the virtual top ends there, without a line per byte beyond it.
      {0, "FFFFFFF8.FFFFFFFFFFFF", "\r" + Dump(0xFFFFFFF8, 0xFFFFFFFF), 0x100000000},
      {0, "10-20", "=FFFFFFFFFFFFFFF0", 0},
      {0, "7/0", "=0", 0},
      {0, "7%0", "=7", 0},
      {0, "10+20*2", "=60", 0},
      {0, "10-20+1+1", "=FFFFFFFFFFFFFFF2", 0},  // a result with its top bit set stays the left side
      {0x1000, "+10", "=1010", 0x1000},
      {0, "10+", "", 0},  // no right side: nothing to show
      {0, "2+1.1008", "\r" + Dump(0x3, 0x1008), 0x1009},
      {0, "1000.1010M", "\r" + Dump(0x1000, 0x1000), 0x1001},  // without "<" M only ends the value
      // Syntax errors, and the line goes on.
      {0, "~", "\r*** Error: Illegal character '~' (7E) in line.\a", 0},
      {0, "\x01", "\r*** Error: Illegal character '^A' (1) in line.\a", 0},
      {0, "\xC3", "\r*** Error: Illegal character '\xC3\x83' (C3) in line.\a", 0},
      {0, "~1000", "\r*** Error: Illegal character '~' (7E) in line.\a\r" + Dump(0x1000, 0x1000), 0x1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.line + "\"");
    // Each case sets its own next address, since an empty line dumps from there.
    cpu_Monitor_NextAdr = c.next;
    LogCapture log;
    EXPECT_EQ(Line(c.line), c.text);
    EXPECT_EQ(cpu_Monitor_NextAdr, c.nextAfter);
    // No case may log an address outside the virtual range, including the one whose typed end lies
    // above $FFFFFFFF.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("not in virtual address range"), std::string::npos);
  }
}

TEST_F(MonitorTest, StoreMode) {
  struct Case {
    std::string line;
    Bytes stored;  // from $2000
    int64_t setAdr;
  };
  // Each case stores two bytes from the typed digits, so the store address ends two past $2000.
  const Case cases[] = {
      {"2000:12 34", {0x12, 0x34}, 0x2002},
      {"2000:0012", {0x00, 0x12}, 0x2002},
      {"2000:012", {0x01, 0x02}, 0x2002},
      {"2000:123", {0x01, 0x23}, 0x2002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Filling with $EE makes any byte written beyond the expected ones show up in the comparison.
    Poke(0x2000, Bytes(4, 0xEE));
    EXPECT_EQ(Line(c.line), "");
    Bytes expected = c.stored;
    expected.resize(4, 0xEE);
    EXPECT_EQ(PeekText(0x2000, 4), Text(expected));
    EXPECT_EQ(cpu_Monitor_SetAdr, c.setAdr);
  }
  // A refused byte rings the bell and the store goes on.
  const int64_t bells = Bells();
  EXPECT_EQ(Line("10FF:1 2 3"), "");
  EXPECT_EQ(Peek(0x10FF), 1);
  EXPECT_EQ(Bells() - bells, 2);
  // The store address moves past the refused bytes too: $10FF plus three bytes is $1102.
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1102);
  // The store address wraps at the virtual top.
  EXPECT_EQ(Line("FFFFFFFF:5 6"), "");
  // $FFFFFFFF takes 5 and the next byte goes to 0, so the store address ends at 1.
  EXPECT_EQ(cpu_Monitor_SetAdr, 1);
  EXPECT_EQ(Peek(0), 6);
}

TEST_F(MonitorTest, SearchMoveAndVerify) {
  // Search for $41 in $10F0-$1110 finds the one at $10FE and prints its address.
  EXPECT_EQ(Line("41<10F0.1110\x13"), "\r000010FE:");
  EXPECT_EQ(Line("0<10FE.10FD\x13"), "");  // an empty range
  // Failed reads compare by their error values.
  EXPECT_EQ(Line("1100<10FE.10FFV"), "\r000010FE: 41 (FF)\r000010FF: 0D (FF)");
  // Reads refused by page rights compare as $FE, unmapped ones as $FF.
  EXPECT_EQ(Line("1200<10FE.10FEV"), "\r000010FE: 41 (FE)");
  // Comparing a range with itself prints nothing.
  EXPECT_EQ(Line("10FC<10FC.10FFV"), "");
  // A failed byte is skipped; only the first failure rings.
  int64_t bells = Bells();
  EXPECT_EQ(Line("3000<10FC.1101M"), "");
  // $10FC-$10FF copy over; $1100 and $1101 fail and their destination bytes keep the 0 from the
  // cleared memory.
  EXPECT_EQ(PeekText(0x3000, 6), Text({0x7F, 0xC1, 0x41, 0x0D, 0, 0}));
  EXPECT_EQ(Bells() - bells, 1);
  // After M the next address is the source start, and both extra parameters are back at -1.
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x10FC);
  EXPECT_EQ(cpu_MonitorParam2, -1);
  EXPECT_EQ(cpu_MonitorParam3, -1);
  bells = Bells();
  // Writing into the unmapped page fails for each byte, yet rings once.
  EXPECT_EQ(Line("1100<10FC.10FFM"), "");
  EXPECT_EQ(Bells() - bells, 1);
  // Upward, byte by byte: a destination inside the source repeats its start.
  EXPECT_EQ(Line("3001<3000.3003M"), "");
  // Each byte copied is read back as the next source: $3000 holds $7F, $3001 gets it, then $3002
  // gets $3001's new $7F, and so on to $3004.
  EXPECT_EQ(PeekText(0x3000, 5), std::string(5, '\x7F'));
  // Nothing is written above the virtual top.
  bells = Bells();
  EXPECT_EQ(Line("FFFFFFFF<3000.3001M"), "");
  // Only the byte at $FFFFFFFF is written; the second is dropped and rings instead of wrapping to
  // 0.
  EXPECT_EQ(Peek(0), 0);
  EXPECT_EQ(Bells() - bells, 1);
}

TEST_F(MonitorTest, RangesAreBounded) {
  // A line of length 2 is started so the parameters below are read as that line's typed range.
  cpu_MonitorStartLine(2);
  cpu_MonitorParam2 = 0;
  cpu_MonitorParam1 = 0x7FFFFFFFFFFFFFFF;
  const cpu_MonitorRange range = cpu_MonitorDefaultRange(cpu_Monitor68Family());
  EXPECT_EQ(range.Start, 0);
  // The end is cut so the range spans at most cpu_MonitorMaxRange bytes.
  EXPECT_EQ(range.End, cpu_MonitorMaxRange - 1);

  // A dump stops once its text reaches the limit and says so; the next
  // line goes on from where it stopped.
  const std::string text = Line("0.FFFFFFFF");
  const std::string message = "\r*** Output limit reached\a";
  EXPECT_GT(text.size(), cpu_MonitorTextLimit);
  EXPECT_LT(text.size(), cpu_MonitorTextLimit + 200);
  const int64_t next = cpu_Monitor_NextAdr;
  // The dump stops at a row boundary, so the next address is a multiple of 16.
  EXPECT_EQ(next % 16, 0);
  const std::string tail = "\r" + Dump(next - 16, next - 1) + message;
  // The text ends with the last full row dumped, followed by the limit message.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // An empty line then dumps the row right after the one where the output stopped.
  EXPECT_EQ(Line(""), "\r" + Dump(next, next + 15));
}

TEST_F(MonitorTest, WriteAndReadFiles) {
  // W without a range prints nothing; with only a start, or an end below it, it reports the error.
  EXPECT_EQ(Line("W"), "");  // no range
  EXPECT_EQ(Line("10FC.W"), "\r*** End address must be greater than start address\a");
  EXPECT_EQ(Line("10FC.10FBW"), "\r*** End address must be greater than start address\a");
  struct Case {
    std::string keys, line, text, file;
  };
  // The keys answer the name prompt: a name without extension gets .bin, .OBJ is kept, .Bin and
  // .BIN become .bin, Escape cancels, and a name that is only ".bin" also cancels.
  const Case cases[] = {
      {"data\r", "10FC.10FFW", "\rWrite 000010FC.000010FF: data.bin", "data.bin"},
      {"prog.OBJ\r", "10FC.10FFW", "\rWrite 000010FC.000010FF: prog.OBJ", "prog.OBJ"},
      {"x.Bin\r", "10FC.10FFW", "\rWrite 000010FC.000010FF: x.bin", "x.bin"},
      {"DATA.BIN\r", "10FC.10FF\x17", "\rWrite 000010FC.000010FF: DATA.bin", "DATA.bin"},
      {"\x1B", "10FC.10FFW", "\rCancel", ""},
      {".bin\r", "10FC.10FF\x17", "\rCancel", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " " + c.keys);
    // Keys are queued before the line, so the prompt W or \x17 opens reads them as typed.
    Keys(c.keys);
    EXPECT_EQ(Line(c.line), c.text);
    if (!c.file.empty()) {
      EXPECT_TRUE(Exists(Root() + c.file));
    }
    // Written or cancelled, the next address is the range start.
    EXPECT_EQ(cpu_Monitor_NextAdr, 0x10FC);
  }
  // The file holds the four bytes $10FC-$10FF, the end included.
  EXPECT_EQ(ReadFile(Root() + "DATA.bin"), Bytes({0x7F, 0xC1, 0x41, 0x0D}));
  EXPECT_FALSE(Exists(Root() + ".bin"));
}

TEST_F(MonitorTest, ReadLoadsAChosenFile) {
  Keys("data\r");
  Line("10FC.10FFW");
  // At the typed address, or where the file says.
  Keys("\r");
  // The typed address wins over the one stored in the file, and the text gives the range loaded.
  EXPECT_EQ(Line("4000R"), "\rRead 00004000.00004003: data.bin");
  EXPECT_EQ(PeekText(0x4000, 4), "\x7F\xC1\x41\x0D");
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x4000);
  Keys("\r");
  EXPECT_EQ(Line("R"), "\rRead 000010FC.000010FF: data.bin");
  // Cancelled: the line's text gives way to "Cancel.", and the next address
  // stays (at -1 an empty line would dump from the top of memory).
  cpu_Monitor_NextAdr = 0x2000;
  Keys("\x1B");
  EXPECT_EQ(Line("1000 R"), "\rCancel.");
  // The blank after 1000 already showed $1000 and moved the next address to $1001; cancelling R
  // leaves it there.
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x1001);
  Keys("\x1B");
  EXPECT_EQ(Line("R"), "\rCancel.");
  // The empty line continues from $1001 to the end of that row.
  EXPECT_EQ(Line(""), "\r" + Dump(0x1001, 0x100F));
}

TEST_F(MonitorTest, FilesOutsideTheReachableFoldersAreNeitherReadNorWritten) {
  // The save returns the file name alone, without the folder.
  ASSERT_EQ(cpu_MonitorSaveRaw(Root() + "image.bin", 0x10FC, 4, 6), "image.bin");
  std::filesystem::copy_file(Root() + "image.bin", Outside() + "image.bin");
  std::filesystem::create_directory_symlink(Outside(), Root() + "link");
  // Three ways out of the root: a path outside it, a "../" step, and a link inside the root that
  // points outside.
  const String outside[] = {Outside() + "image.bin", Root() + "../image.bin", Root() + "link/image.bin"};
  for (const String& path : outside) {
    SCOPED_TRACE(path);
    Poke(0x5000, {0xEE});
    const cpu_LoadResult loaded = cpu_MonitorLoad(path, 0x5000, 6);
    // A refused load reports a start of -1 and leaves memory untouched, so $5000 keeps its $EE.
    EXPECT_EQ(loaded.start, -1);
    EXPECT_EQ(Peek(0x5000), 0xEE);
    // The name written is the path with "2.bin" in place of ".bin"; both save forms must refuse it
    // and return an empty name.
    const String written = path.substr(0, path.size() - 4) + "2.bin";
    EXPECT_EQ(cpu_MonitorSaveHex(written, 0x10FC, 4, "68QV64", 6), "");
    EXPECT_EQ(cpu_MonitorSaveRaw(written, 0x10FC, 4, 6), "");
  }
  EXPECT_FALSE(Exists(Outside() + "image2.bin"));
  // The same name inside is read.
  EXPECT_EQ(cpu_MonitorLoad(Root() + "image.bin", 0x5000, 6).start, 0x5000);
  EXPECT_EQ(Peek(0x5000), 0x7F);
}

TEST_F(MonitorTest, MemoryMapListsWhatIsMapped) {
  EXPECT_EQ(cpu_MonitorMemoryMap("> "),
            "> 0000000000-0003FFFFFF = Freier cpu-Anwenderspeicher (64 M)\r"
            "> 00FFFFFFFF            = Oberste virtuelle Speicheradresse (4 G)");
  // One page each is enough: the map shows the windows' whole sizes.
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x100, 0x50000000));
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x100, 0x60000000));
  ASSERT_TRUE(mmu_AllocateHardware(2, 0x100, 0x40000000));
  // The free terminal memory is read from t_param_topMemory, so the expected line follows whatever
  // the windows left.
  const int64_t free = t_param_topMemory.load();
  const t_Window& w = t_WindowTable[0];
  auto hex10 = [](int64_t v) { return Text(hex10bytes(v)); };
  const std::string lines[] = {
      "0000000000-0003FFFFFF = Freier cpu-Anwenderspeicher (64 M)",
      "0040000000-" + hex10(0x40000000 + free) + " = Freier Terminal-Speicher (" +
          formatnumber(' ', 1, -2, true, (free + 1) / 1048576.0) + " M)",
      hex10(0x40000000 + w.TextMemoryStart) + "-" + hex10(0x40000000 + w.TextMemoryEnd) +
          " = Textfenster   #0: 80 x 25 Zeichen (" +
          formatnumber(' ', 1, -2, true, (w.TextMemoryEnd - w.TextMemoryStart + 1) / 1024.0) + " K)",
      hex10(0x40000000 + w.MemoryStart) + "-" + hex10(0x40000000 + w.MemoryEnd) + " = Grafikfenster #0: 160 x 50 Pixel x " +
          std::to_string(w.BitDepth) + " Bit (" +
          formatnumber(' ', 1, -2, true, (w.MemoryEnd - w.MemoryStart + 1) / 1024.0) + " K)",
      "0050000000-0050FFFFFF = ROM Speicher (16 M)",
      "0060000000-006007FFFF = I/O Speicher (512 K)",
      "00FFFFFFFF            = Oberste virtuelle Speicheradresse (4 G)",
  };
  // Each expected line must appear somewhere in the map; the order is checked below.
  const String map = cpu_MonitorMemoryMap("");
  for (const std::string& line : lines) EXPECT_NE(map.find(line), String::npos) << line << "\n" << map;
  // Sorted by address, one line per CR.
  std::vector<std::string> got(1);
  for (const char c : map) {
    if (c == '\r')
      got.emplace_back();
    else
      got.back() += c;
  }
  // Sorting the strings sorts by address, since every line starts with a 10-digit hex address of
  // the same width.
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  EXPECT_EQ(got.front(), lines[0]);
  // The last line is the top virtual address, after every mapped window.
  EXPECT_EQ(got.back(), lines[6]);
}

}  // namespace
