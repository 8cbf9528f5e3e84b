// The reports on the virtual printer, the statistics for the console and
// the object file.
#include "assembler/reports.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "memory/binary_files.h"
#include "support/log_capture.h"
#include "windows/printer.h"

namespace {

using asmtest::TempFolder;
using asmtest::Text;
using Lines = std::vector<std::string>;

// Only the reports the test names are on.
void OnlyReports(bool list, bool symbols, bool statistic) {
  // Source, binary and binary-save output are off, so only the chosen reports add entries to
  // asm_listingLines.
  asm_optSource = asm_optBinary = asm_optBinarySave = false;
  asm_optList = list;
  asm_optSymbols = symbols;
  asm_optStatistic = statistic;
}

// Copies the listing entries into strings so a whole report can be compared in one check.
Lines AllEntries() {
  Lines out;
  for (const std::string_view e : asm_listingLines) out.emplace_back(e);
  return out;
}

std::string Printed() { return Text(p_PrinterBuffer.Copy()); }

TEST(Reports, HeadingsAreCentredInThePageWidth) {
  asmtest::Reset();
  // Each title with its count of leading dashes on the 139-column page: a 16-character title
  // leaves 123 columns, split as 61 before and 62 after; an 18-character title leaves 121, split
  // as 60 and 61.
  const struct {
    std::string_view title;
    size_t before;
  } cases[] = {
      {" Korvel Listing ", 61},   {" Korvel Symbole ", 61},         {" Korvel Statistik ", 60},
      {" Korvel Quellcode ", 60}, {" Korvel Bin\xE4rdaten ", 60},
  };
  for (const auto& c : cases) {
    const std::string heading = Text(asm_ReportHeading(c.title));
    EXPECT_EQ(heading.size(), 139u);
    EXPECT_EQ(heading, std::string(c.before, '-') + std::string(c.title) +
                           std::string(139 - c.before - c.title.size(), '-'));
  }
}

TEST(Reports, ListingEntriesAreFittedToThePage) {
  asmtest::Reset();
  OnlyReports(true, false, false);
  // 150 characters are wider than the 139-column page.
  const std::string wide(150, 'x');
  // Three entries: one over-long line; an over-long first line followed by a second line; and a
  // short first line followed by a long one.
  asm_listingLines = {wide, wide + "\rsecond line " + wide, "short\r" + wide};
  const Bytes source;
  // A lone line is cut to 139 characters. A multi-line entry's first line is cut to 136 plus three
  // dots, which is again 139, and the rest is kept. A short first line leaves the entry untouched
  // even when a later line is long.
  asm_Report({source, "", "", 0, 0});
  // A single line is cut; of several lines only the first, marked.
  EXPECT_EQ(AllEntries(), (Lines{Text(asm_ReportHeading(" Korvel Listing ")), "", wide.substr(0, 139),
                                 wide.substr(0, 136) + "...\rsecond line " + wide, "short\r" + wide}));
}

TEST(Reports, SymbolsThreeToAnEntry) {
  asmtest::Use("6502");
  OnlyReports(false, true, false);
  const char* names[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN"};
  // Seven symbols, at 0x1234 up to 0x123A.
  for (int i = 0; i < 7; ++i) asm_AddSymbol(B(names[i]), 0x1234 + i);
  const Bytes source;
  asm_Report({source, "", "", 0, 0});
  // Each symbol but the last in an entry is padded to 45 columns; three fit in 139, so seven
  // symbols give entries of 3, 3 and 1.
  auto cell = [](const std::string& text) { return text + std::string(45 - text.size(), ' '); };
  EXPECT_EQ(AllEntries(),
            (Lines{Text(asm_ReportHeading(" Korvel Symbole ")), "",
                   cell("001234 = ONE") + cell("001235 = TWO") + "001236 = THREE",
                   cell("001237 = FOUR") + cell("001238 = FIVE") + "001239 = SIX", "00123A = SEVEN"}));

  // The 68QV64 shows ten digits; a page narrower than one column takes all.
  asmtest::Use("68QV64");
  // Use starts over, so the reports are chosen again.
  OnlyReports(false, true, false);
  // 40 is narrower than one 45-column cell, yet both symbols are expected on one entry, the first
  // still padded.
  asm_pageWidth = 40;
  asm_AddSymbol(B("A"), 0x123456789A);
  asm_AddSymbol(B("B"), 1);
  asm_Report({source, "", "", 0, 0});
  // Ten hex digits under the 68QV64, so the value 1 shows as 0000000001.
  EXPECT_EQ(AllEntries().back(), cell("123456789A = A") + "0000000001 = B");
}

TEST(ObjectFile, NameFromTheSourceOrObj) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"PROG.ASM", "PROG.obj"}, {"demo", "demo.obj"},   {"demo.OBJ", "demo.obj"}, {"a.b.Asm", "a.b.obj"},
      {"x.asmx", "x.asmx.obj"}, {".asm", ""},           {"", ""},                 {"obj", "obj.obj"},
  };
  for (const auto& c : cases) EXPECT_EQ(asm_ObjectFileName(c.name), c.file) << c.name;
}

// Assembles the source file in the folder with every report on.
asm_AssemblyResult AssembleIn(const TempFolder& folder, const std::string& name, const std::string& source) {
  asmtest::Reset();
  folder.Write(name, source);
  // The source is written to disk as well as passed in, because the path decides where the object
  // file goes; 139 is the page width.
  return asm_Assemble(B(source), folder.Path() + name, 139);
}

TEST(ObjectFile, WrittenBesideTheSourceAndLoadedBack) {
  TempFolder folder;
  LogCapture log;
  // The JMP to a later label needs the link step; the saved bytes 4C 05 10 show the label resolved
  // to 0x1005, right after the five bytes from 0x1000.
  const asm_AssemblyResult r = AssembleIn(folder, "PROG.ASM", "CPU 6502\nORG $1000\nLDA #1\nJMP later\nLBL later");
  EXPECT_EQ(asm_errorCount, 0);
  EXPECT_EQ(r.ObjectPath, folder.Path() + "PROG.obj");
  EXPECT_TRUE(log.contains("Save ObjectFile 2: '" + folder.Path() + "', #2'"));
  // The object file is text with CR line ends: name, start, end, length and CPU family, a blank
  // line, then the address and its bytes.
  EXPECT_EQ(folder.Read("PROG.obj"),
            "Filename: PROG.obj\rStart   : 00001000\rEnd     : 00001004\rLength  : 00000005\rCPU     : 65x\r\r"
            "00001000: A9 01 4C 05 10 ");
  // Memory is zeroed before loading, so the bytes checked afterwards can only come from the file.
  asmtest::Fill(0x1000, 5, 0);
  const cpu_LoadResult loaded = cpu_LoadBinary(r.ObjectPath, -1, 5);
  EXPECT_EQ(loaded, (cpu_LoadResult{"PROG.obj", 0x1000, 0x1004, "65x"}));
  EXPECT_EQ(asmtest::Peek(0x1000, 5), (std::vector<uint8_t>{0xA9, 0x01, 0x4C, 0x05, 0x10}));
}

TEST(ObjectFile, ObjNamesStayInTheSourcesFolder) {
  TempFolder folder;
  // sub exists, so an OBJ path into it is accepted; nosuch does not exist.
  std::filesystem::create_directories(folder.Path() + "sub");
  const struct {
    const char* obj;
    const char* written;  // "" for none
    const char* error;
  } cases[] = {
      {"demo", "demo.obj", ""},
      {"demo.OBJ", "demo.obj", ""},
      {"sub/demo", "sub/demo.obj", ""},
      {"nosuch/demo", "", "*** Error: Objectfile could not be saved in non existing path"},
      {"sub/../../demo", "", "*** Error: Objectfile could not be saved in non existing path"},
      {"/tmp/demo", "", "*** Error: Objectfile could not be saved in non existing path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obj);
    const asm_AssemblyResult r = AssembleIn(folder, "p.asm", std::string("CPU 6502\nOBJ ") + c.obj + "\nNOP");
    EXPECT_EQ(r.ObjectPath, *c.written == '\0' ? "" : folder.Path() + c.written);
    // The saving errors are listed but leave the assembly without errors.
    EXPECT_EQ(asm_errorCount, 0);
    std::string error;
    for (const std::string& entry : AllEntries())
      if (entry.rfind("*** ", 0) == 0) error = entry;
    EXPECT_EQ(error, c.error);
  }
  // The .. case must not have written a file above the folder.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "../demo.obj"));

  // Without a folder there is nowhere to write.
  asmtest::Reset();
  // A source path with no folder gives no object path, and the error is listed.
  EXPECT_EQ(asm_Assemble(B("CPU 6502\nNOP"), "p.asm", 139).ObjectPath, "");
  const Lines e = AllEntries();
  EXPECT_NE(std::find(e.begin(), e.end(), "*** Error: Objectfile could not be saved in empty path"), e.end());
}

TEST(ObjectFile, NeverWrittenOverTheSourceOrAnInclude) {
  namespace fs = std::filesystem;
  const char* const kControl = "*** Error: OBJ filename with control character";
  const char* const kSource = "*** Error: Objectfile would replace a source file: ";
  enum class Extra { None, Include, SymbolicLink, HardLink };
  // Four control characters in the OBJ name are refused: NUL, a C0 code, DEL and a C1 code. The
  // other cases would put the object file on the source itself, on an included file, or on a
  // symbolic or hard link to the source.
  const struct {
    const char* label;
    const char* source;   // its file name
    std::string obj;      // the OBJ statement's operand, "" for none
    Extra extra;          // lib.obj to include, or link.obj naming the source
    const char* error;    // kSource is followed by the path
  } cases[] = {
      {"NUL", "src.asm", std::string("src.asm\0x", 9), Extra::None, kControl},
      {"C0", "src.asm", "src\x01", Extra::None, kControl},
      {"DEL", "src.asm", "src\x7F", Extra::None, kControl},
      {"C1", "src.asm", "src\x85", Extra::None, kControl},
      {"source named .obj", "prog.obj", "", Extra::None, kSource},
      {"an include", "src.asm", "lib", Extra::Include, kSource},
      {"a link to the source", "src.asm", "link", Extra::SymbolicLink, kSource},
      {"a second name of the source", "src.asm", "link", Extra::HardLink, kSource},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    // lib.obj is a file the source may include, so an object file of that name would overwrite
    // source text.
    folder.Write("lib.obj", "NOP\n");
    std::string source = "CPU 6502\nORG $1000\n";
    if (c.extra == Extra::Include) source += "INS lib.obj\n";
    if (!c.obj.empty()) source += "OBJ " + c.obj + "\n";
    source += "NOP\n";
    // Write returns the full path, which the links are made to.
    const std::string path = folder.Write(c.source, source);
    if (c.extra == Extra::SymbolicLink) fs::create_symlink(path, folder.Path() + "link.obj");
    if (c.extra == Extra::HardLink) fs::create_hard_link(path, folder.Path() + "link.obj");
    asmtest::Reset();
    // The reset comes after the files are written, and the assembly is given the on-disk path the
    // links point to.
    const asm_AssemblyResult r = asm_Assemble(B(source), path, 139);
    EXPECT_EQ(r.ObjectPath, "");
    // The refused write counts as one error, unlike the path errors of the test above.
    EXPECT_EQ(asm_errorCount, 1);
    EXPECT_EQ(folder.Read(c.source), source);
    EXPECT_EQ(folder.Read("lib.obj"), "NOP\n");
    // The path named in the error is the file that would be replaced: lib.obj for the include,
    // link.obj for either link, else the source itself.
    const std::string written = c.extra == Extra::Include ? "lib.obj" : c.extra == Extra::None ? c.source : "link.obj";
    const std::string error = c.error == kSource ? kSource + folder.Path() + written : c.error;
    std::string listed;
    for (const std::string& entry : AllEntries())
      if (entry.rfind(c.error, 0) == 0) listed = entry.substr(0, error.size());
    EXPECT_EQ(listed, error);
    // Nothing was written under another name either.
    for (const auto& item : fs::directory_iterator(folder.Path()))
      EXPECT_TRUE(item.path().filename() == c.source || item.path().filename() == "lib.obj" ||
                  item.path().filename() == "link.obj")
          << item.path();
  }
}

TEST(ObjectFile, AFailedWriteIsAnErrorAndOffersNothingToRun) {
  TempFolder folder;
  p_PrinterBuffer.Clear();
  folder.Write("p.obj", "old");
  // A read-only p.obj makes the write fail, so its old content must survive.
  ASSERT_EQ(chmod((folder.Path() + "p.obj").c_str(), 0444), 0);
  const asm_AssemblyResult r = AssembleIn(folder, "p.asm", "CPU 6502\nORG $1000\nNOP");
  EXPECT_EQ(r.ObjectPath, "");
  EXPECT_EQ(asm_errorCount, 1);
  EXPECT_EQ(folder.Read("p.obj"), "old");
  const Lines e = AllEntries();
  EXPECT_NE(std::find(e.begin(), e.end(), "*** Error: Objectfile could not be written: " + folder.Path() + "p.obj"),
            e.end());
  // What could not be written is still shown.
  EXPECT_NE(Printed().find("Bin\xC3\xA4rdaten"), std::string::npos);
  // The binary report still shows the single NOP byte, EA, at 0x1000.
  EXPECT_NE(Printed().find("00001000: EA "), std::string::npos);
}

TEST(ObjectFile, WrittenOnlyWithoutErrorsAndUnlessBinaryEdit) {
  TempFolder folder;
  // An assembly that emits no bytes still writes an object file, but an empty one.
  EXPECT_NE(AssembleIn(folder, "a.asm", "CPU 6502\nEQU x,1").ObjectPath, "");
  EXPECT_EQ(folder.Read("a.obj"), "");  // nothing assembled: an empty text
  // @BINARYEDIT turns saving off; an out-of-range operand and an unresolved symbol each give an
  // error; none of the three writes a file.
  EXPECT_EQ(AssembleIn(folder, "b.asm", "CPU 6502\nNOP\n@BINARYEDIT").ObjectPath, "");
  EXPECT_EQ(AssembleIn(folder, "c.asm", "CPU 6502\nNOP\nLDA #$100").ObjectPath, "");
  EXPECT_EQ(AssembleIn(folder, "d.asm", "CPU 6502\nJMP nowhere").ObjectPath, "");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "b.obj"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "c.obj"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "d.obj"));
}

TEST(Statistics, MemoryMapOfAProgram) {
  TempFolder folder;
  folder.Write("inc.asm", "EQU ARRAY,$4000\r\n");
  p_PrinterBuffer.Clear();
  const std::string source =
      "CPU 6502\nORG $1000\nEQU DATA,$3000\nEQU ENDOFDATA,$3010\nEQU VAR,$2000\nEQU ENDOFVAR,$2000\n"
      "INS inc.asm\nLDA #1\nLBL STARTRUNTIME\nDSB 0,4658\n@PRINTEROFF";
  const asm_AssemblyResult r = AssembleIn(folder, "PROG.ASM", source);
  const std::string console = Text(r.ConsoleText);
  // 17 is the length of inc.asm's text, so the data counted covers the source and its include.
  const std::string bytes = std::to_string(source.size() + 17);
  // Worked from the source: LDA #1 fills 0x1000 to 0x1001, and STARTRUNTIME at 0x1002 begins 4658
  // reserved bytes ending at 0x1002 + 4658 - 1 = 0x2233. The object data is 0x1234 = 4660 bytes.
  // An area ends one below its end mark, so DATA is 0x3000 to 0x300F (16 bytes), and VAR with an
  // equal end mark gives 0 bytes ending at 0x1FFF. Counts use a dot between thousands.
  const std::regex expected(
      "Verzeichnis      = " + folder.Path() + "\r"
      "Korvel Datei     = PROG\\.ASM\r"
      "Korvel Fehler    = 0\r"
      "Korvel Dauer     = [0-9.]+ ms\\.\r"
      "Korvel CPU       = 6502\r"
      "Korvel Daten     = \\$00000000[0-9A-F]{2} = " + bytes + " Bytes\r"
      "Objektdatei      = PROG\\.obj\r"
      "Objektdaten      = \\$0000001234 = 4\\.660 Bytes\r"
      "Programm Start   = \\$0000001000 = 2 Bytes Programm Daten\r"
      "DATA Start       = \\$0000003000 = 16 Bytes DATA Daten\r"
      "DATA Ende        = \\$000000300F\r"
      "Runtime Start    = \\$0000001002 = 4\\.658 Bytes Runtime Daten\r"
      "Runtime Ende     = \\$0000002233\r"
      "Programm Ende    = \\$0000002233\r"
      // An empty area of variables still shows its end.
      "Variablen Start  = \\$0000002000 = 0 Bytes Variablen\r"
      "Variablen Ende   = \\$0000001FFF\r"
      "Arrays Start     = \\$0000004000 = -16\\.385 Bytes Arrays\r");
  EXPECT_TRUE(std::regex_match(console, expected)) << console;
  // PRINTEROFF: nothing printed, the console still gets the statistics.
  EXPECT_EQ(Printed(), "");
  // The listing holds the same lines after the statistics heading.
  const Lines e = AllEntries();
  // After the heading come a blank entry and the folder line, so the file line is the third entry
  // after it.
  const auto heading = std::find(e.begin(), e.end(), Text(asm_ReportHeading(" Korvel Statistik ")));
  ASSERT_NE(heading, e.end());
  EXPECT_EQ(*(heading + 3), "Korvel Datei     = PROG.ASM");
  // The listing ends with a blank entry.
  EXPECT_EQ(e.back(), "");
}

TEST(Statistics, AreasMarkedWithAnyValuesStillGiveTheirLines) {
  TempFolder folder;
  // Marks a program got wrong: the sizes wrap instead of overflowing.
  const asm_AssemblyResult r = AssembleIn(folder, "p.asm",
                                          "CPU 6502\n@PRINTEROFF\nEQU DATA,1\nEQU ENDOFDATA,$8000000000000000\n"
                                          "EQU VAR,$7FFFFFFFFFFFFFFF\nEQU ENDOFVAR,0-2");
  const std::string console = Text(r.ConsoleText);
  EXPECT_NE(console.find("\rDATA Start       = $0000000001 = 9.223.372.036.854.775.807 Bytes DATA Daten\r"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("\rVariablen Start  = $FFFFFFFFFF = 9.223.372.036.854.775.807 Bytes Variablen\r"),
            std::string::npos)
      << console;
}

TEST(Reports, ListOffKeepsOnlyTheErrors) {
  TempFolder folder;
  // With the listing off, the two errors, each followed by a blank entry, come first; the
  // statistics still follow.
  AssembleIn(folder, "p.asm", "CPU 6502\n@LISTOFF\nORG $1000\nLDA #$100\nJMP nowhere\nNOP");
  EXPECT_EQ(asm_errorCount, 2);
  const Lines e = AllEntries();
  const Lines errors(e.begin(), e.begin() + 4);
  EXPECT_EQ(errors, (Lines{"*** Error: Addressing mode not possible for this mnemonic: LDA#$100", "",
                           "*** Linker Error: Symbol could not be resolved: \"nowhere\"", ""}));
  EXPECT_NE(std::find(e.begin(), e.end(), "Korvel Fehler    = 2"), e.end());
}

TEST(Reports, PrintedInOrderAsOnePiece) {
  TempFolder folder;
  // The 8 earlier characters stay in front of the new output.
  p_PrinterBuffer.Assign(B("earlier\r"));  // the printer keeps what it had
  const std::string source = "CPU 6502\r\nORG $1000\r\nNOP\r\n";
  AssembleIn(folder, "p.asm", source);
  const std::string printed = Printed();
  const auto at = [&](const std::string& text) { return printed.find(text); };
  // The source as given, then listing, symbols, statistics, binary data.
  const std::string sourceReport = Text(asm_ReportHeading(" Korvel Quellcode ")) + "\r\r" + source + "\r\r";
  EXPECT_EQ(printed.substr(0, 8 + sourceReport.size()), "earlier\r" + sourceReport);
  EXPECT_EQ(at(Text(asm_ReportHeading(" Korvel Listing "))), 8 + sourceReport.size());
  EXPECT_LT(at(" Korvel Listing "), at(" Korvel Statistik "));
  EXPECT_EQ(at(" Korvel Symbole "), std::string::npos);  // no symbols, no report
  const std::string binary = "----- Korvel Bin\xC3\xA4rdaten -----";
  ASSERT_NE(at(binary), std::string::npos);
  EXPECT_LT(at(" Korvel Statistik "), at(binary));
  // The object text ends the printout in the object file's format, with a closing CR.
  const std::string tail = "\r\rFilename: p.obj\rStart   : 00001000\rEnd     : 00001000\rLength  : 00000001\r"
                           "CPU     : 65x\r\r00001000: EA \r";
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);

  // Errors keep the binary data out.
  p_PrinterBuffer.Clear();
  // With an error no binary report is printed, yet the printout still ends in a CR.
  AssembleIn(folder, "p.asm", "CPU 6502\nLDA #$100");
  EXPECT_EQ(Printed().find(binary), std::string::npos);
  EXPECT_EQ(Printed().back(), '\r');
}

}  // namespace
