// The reports of an assembly, each under its heading, joined into one text
// in the order source, listing, symbols, statistics, binary data, and handed
// to the virtual printer in one piece.
#include "assembler/reports.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/listing.h"
#include "assembler/options.h"
#include "assembler/symbols.h"
#include "tools/conversion.h"
#include "tools/mapped_buffer.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "windows/events.h"
#include "windows/printer.h"

namespace {

constexpr uint8_t kCR = 13;
constexpr int64_t kSymbolColumns = 45;

// The titles in the program's character set ($E4 is the "ä").
constexpr std::string_view kListingTitle = " Korvel Listing ";
constexpr std::string_view kSymbolsTitle = " Korvel Symbole ";
constexpr std::string_view kStatisticsTitle = " Korvel Statistik ";
constexpr std::string_view kSourceTitle = " Korvel Quellcode ";
constexpr std::string_view kBinaryTitle = " Korvel Bin\xE4rdaten ";

void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void Append(Bytes& out, const Bytes& text) { out.insert(out.end(), text.begin(), text.end()); }

bool StartsWith(std::string_view entry, std::string_view text) { return entry.substr(0, text.size()) == text; }

// Entries wider than the page: a single line is cut; of several lines the
// first is cut with "..." and the others stay.
void FitToPage(size_t n) {
  const std::string_view entry = asm_listingLines[n];
  const auto width = static_cast<size_t>(asm_pageWidth < 0 ? 0 : asm_pageWidth);
  if (entry.size() <= width) return;
  const size_t first = entry.find(static_cast<char>(kCR));
  if (first == std::string_view::npos) return asm_listingLines.Cut(n, width);
  if (first <= width) return;
  const size_t keep = width >= 3 ? width - 3 : 0;
  Bytes cut(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(keep));
  Append(cut, "...");
  Append(cut, entry.substr(first));
  asm_listingLines.Replace(n, asm_View(cut));
}

// Without the listing only its error entries stay, so that LISTOFF never
// hides an error.
void KeepErrorsOnly() {
  asm_Listing errors;
  for (const std::string_view entry : asm_listingLines) {
    if (!StartsWith(entry, "*** ")) continue;
    errors.Append(entry);
    errors.AppendBlank();
  }
  asm_listingLines.Clear();
  for (const std::string_view entry : errors) asm_listingLines.Append(entry);
}

void ListingReport() {
  if (!asm_optList) return KeepErrorsOnly();
  for (size_t n = 0; n < asm_listingLines.size(); ++n) FitToPage(n);
  const Bytes heading = asm_ReportHeading(kListingTitle);
  const asm_Listing::Insertion top[] = {{0, asm_View(heading)}, {0, {}}};
  asm_listingLines.Insert(top);
}

void SymbolReport() {
  if (!asm_optSymbols || asm_symbolNames.empty()) return;
  asm_ListingBlankLine();
  asm_listingLines.Append(asm_ReportHeading(kSymbolsTitle));
  asm_listingLines.AppendBlank();
  const int64_t perEntry = asm_pageWidth / kSymbolColumns;
  const size_t count = asm_symbolNames.size();
  Bytes entry;
  for (size_t i = 0; i < count; ++i) {
    const size_t start = entry.size();
    const int64_t value = asm_symbolValues[i];
    Append(entry, asm_cpuFamily == asm_Family65 ? hex6bytes(value) : hex10bytes(value));
    Append(entry, " = ");
    Append(entry, asm_symbolNames[i]);
    const bool last = i + 1 == count || (perEntry > 0 && (i + 1) % static_cast<size_t>(perEntry) == 0);
    if (!last) {
      if (entry.size() - start < kSymbolColumns) entry.resize(start + kSymbolColumns, ' ');
      continue;
    }
    asm_listingLines.Append(entry);
    entry.clear();
  }
}

// ---- Statistics ----------------------------------------------------------------

Bytes Grouped(int64_t value) { return B(padnumber(value, 32, 0, true)); }

// "$" and the address in ten digits, " = ", a grouped count and its unit.
Bytes Area(std::string_view label, int64_t address, int64_t count, std::string_view unit) {
  Bytes line = B(label);
  Append(line, "$");
  Append(line, hex10bytes(address));
  Append(line, " = ");
  Append(line, Grouped(count));
  Append(line, unit);
  return line;
}

Bytes Address(std::string_view label, int64_t address) {
  Bytes line = B(label);
  Append(line, "$");
  Append(line, hex10bytes(address));
  return line;
}

Bytes Text(std::string_view label, const Bytes& text) {
  Bytes line = B(label);
  Append(line, text);
  return line;
}

int64_t SymbolValue(std::string_view name) { return asm_FindSymbol(name).Value; }

// The size of an area between two marks; a program may give its marks any
// values, so the difference wraps rather than overflows.
int64_t Span(int64_t start, int64_t end) {
  return static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(start));
}

// The memory map of a program that marks its areas with the symbols
// STARTRUNTIME, DATA/ENDOFDATA, VAR/ENDOFVAR and ARRAY/ENDOFARRAY.
std::vector<Bytes> StatisticLines(const asm_AssemblyFacts& facts, const String& objectFileName, int64_t endTime) {
  const int64_t start = asm_startAddress;
  const int64_t end = asm_address;
  std::vector<Bytes> lines;
  lines.push_back(Text("Verzeichnis      = ", bytesfromstringescaped(parentpath(facts.SourcePath), true)));
  lines.push_back(Text("Korvel Datei     = ", bytesfromstringescaped(lastpathcomponent(facts.SourcePath), true)));
  lines.push_back(Text("Korvel Fehler    = ", B(std::to_string(asm_errorCount))));
  Bytes duration = Grouped(endTime - facts.StartTime);
  Append(duration, " ms.");
  lines.push_back(Text("Korvel Dauer     = ", duration));
  lines.push_back(Text("Korvel CPU       = ", asm_cpuName));
  lines.push_back(Area("Korvel Daten     = ", facts.SourceBytes, facts.SourceBytes, " Bytes"));
  lines.push_back(Text("Objektdatei      = ", bytesfromstringescaped(objectFileName, true)));
  lines.push_back(Area("Objektdaten      = ", end - start, end - start, " Bytes"));
  const int64_t runtime = SymbolValue("STARTRUNTIME");
  lines.push_back(Area("Programm Start   = ", start, (runtime >= 0 ? runtime : end) - start, " Bytes Programm Daten"));
  if (const int64_t data = SymbolValue("DATA"); data >= 0) {
    const int64_t dataEnd = SymbolValue("ENDOFDATA");
    lines.push_back(Area("DATA Start       = ", data, Span(data, dataEnd), " Bytes DATA Daten"));
    if (data < dataEnd) lines.push_back(Address("DATA Ende        = ", dataEnd - 1));
  }
  if (runtime >= 0) {
    lines.push_back(Area("Runtime Start    = ", runtime, end - runtime, " Bytes Runtime Daten"));
    if (runtime < end) lines.push_back(Address("Runtime Ende     = ", end - 1));
  }
  if (end != 0) lines.push_back(Address("Programm Ende    = ", end - 1));
  // Variables and arrays show their end also when the area is empty.
  if (const int64_t var = SymbolValue("VAR"); var >= 0) {
    const int64_t varEnd = SymbolValue("ENDOFVAR");
    lines.push_back(Area("Variablen Start  = ", var, Span(var, varEnd), " Bytes Variablen"));
    if (var <= varEnd) lines.push_back(Address("Variablen Ende   = ", varEnd - 1));
  }
  if (const int64_t array = SymbolValue("ARRAY"); array >= 0) {
    const int64_t arrayEnd = SymbolValue("ENDOFARRAY");
    lines.push_back(Area("Arrays Start     = ", array, Span(array, arrayEnd), " Bytes Arrays"));
    if (array <= arrayEnd) lines.push_back(Address("Arrays Ende      = ", arrayEnd - 1));
  }
  return lines;
}

Bytes StatisticReport(const asm_AssemblyFacts& facts, const String& objectFileName, int64_t endTime) {
  Bytes console;
  if (!asm_optStatistic) return console;
  asm_ListingBlankLine();
  asm_listingLines.Append(asm_ReportHeading(kStatisticsTitle));
  asm_listingLines.AppendBlank();
  for (const Bytes& line : StatisticLines(facts, objectFileName, endTime)) {
    Append(console, line);
    console.push_back(kCR);
    asm_listingLines.Append(line);
  }
  asm_listingLines.AppendBlank();
  return console;
}

// ---- The report text -------------------------------------------------------------
// Built straight as the printer's UTF-8: the report's bytes become their
// characters on the way, so the long text is written once.

void AppendUtf8(MappedBuffer& report, std::string_view bytes) {
  report.Reserve(2 * bytes.size());
  uint8_t* end = writeutf8frombytes(report.end(), bytes);
  report.Extend(static_cast<size_t>(end - report.end()));
}

void SourceReport(MappedBuffer& report, const Bytes& source) {
  AppendUtf8(report, asm_View(asm_ReportHeading(kSourceTitle)));
  report.push_back(kCR);
  if (source.empty() || source.front() != kCR) report.push_back(kCR);
  AppendUtf8(report, asm_View(source));
  const size_t n = source.size();
  if (n >= 2 && source[n - 1] == kCR && source[n - 2] == kCR) return;
  if (n == 0 || source.back() != kCR) report.push_back(kCR);
  report.push_back(kCR);
}

// The report is written into room of its own that the assembly keeps from
// one assembly to the next, and the printer copies it into its own: a
// repeated assembly writes both texts into pages it already has. Never
// destroyed: the program thread may still assemble while exit() runs.
MappedBuffer& reportText = *new MappedBuffer();

// Room made once from the parts, so the long text is written without moving.
MappedBuffer& ReportText(const Bytes& source) {
  size_t size = source.size() + 512;
  for (const std::string_view entry : asm_listingLines) size += entry.size() + 1;
  MappedBuffer& report = reportText;
  report.Clear();
  report.Reserve(size + size / 8);
  if (asm_optSource) SourceReport(report, source);
  for (size_t i = 0; i < asm_listingLines.size(); ++i) {
    if (i > 0) report.push_back(kCR);
    AppendUtf8(report, asm_listingLines[i]);
  }
  return report;
}

// The object file's text, appended as it is made: no copy of it is held.
void BinaryReport(MappedBuffer& report, const String& objectFileName) {
  if (!report.empty()) report.push_back(kCR);
  AppendUtf8(report, asm_View(asm_ReportHeading(kBinaryTitle)));
  report.push_back(kCR);
  report.push_back(kCR);
  if (const HostContent objectText = asm_ObjectContent(objectFileName)) {
    objectText([&report](std::string_view piece) {
      report.Append(piece);
      return true;
    });
  }
}

// Appended in one piece with a closing CR. The printer's text is given room
// to spare, so that the report of a slightly longer source next time still
// fits the room it has.
void Print(MappedBuffer& report) {
  report.push_back(kCR);
  p_PrinterBuffer.Modify([&report](Bytes& text) {
    if (text.capacity() - text.size() < report.size()) text.reserve(text.size() + report.size() + report.size() / 8);
    text.insert(text.end(), report.data(), report.data() + report.size());
  });
  report.Clear();
}

}  // namespace

Bytes asm_ReportHeading(std::string_view title) {
  const auto length = static_cast<int64_t>(title.size());
  const int64_t before = (asm_pageWidth - length) / 2;
  Bytes line;
  if (before > 0) line.insert(line.end(), static_cast<size_t>(before), '-');
  Append(line, title);
  const int64_t after = asm_pageWidth - static_cast<int64_t>(line.size());
  if (after > 0) line.insert(line.end(), static_cast<size_t>(after), '-');
  return line;
}

asm_AssemblyResult asm_Report(const asm_AssemblyFacts& facts) {
  ListingReport();
  SymbolReport();
  const String objectFileName = asm_ObjectFileName(facts.ObjectName);
  // Errors of the pass and the link phase keep the code from the object file
  // and from the binary report.
  const bool clean = asm_errorCount == 0;
  const int64_t endTime = t_EventTime();
  asm_AssemblyResult result;
  if (asm_optBinarySave && !objectFileName.empty() && clean)
    result.ObjectPath = asm_WriteObjectFile(facts.SourcePath, objectFileName, facts.SourceFiles);
  result.ConsoleText = StatisticReport(facts, objectFileName, endTime);
  if (!asm_optPrinter) return result;
  MappedBuffer& report = ReportText(facts.Source);
  // Only the printer shows the binary report: up to 243 MB that nobody would see.
  if (asm_optBinary && clean) BinaryReport(report, objectFileName);
  Print(report);
  return result;
}
