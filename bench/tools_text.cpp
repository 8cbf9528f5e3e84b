// Figures for the tool library's hottest text functions: the hex writers of
// listings and dumps, byte-string search of the assembler, and the String
// cutters on the ASCII texts that dominate in practice.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "tools/tools.h"

static void HexWriters(benchmark::State& state) {
  int64_t v = 0x123456789A;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hex8bytes(v));
    benchmark::DoNotOptimize(hex2bytes(v));
    ++v;
  }
}
BENCHMARK(HexWriters);

static void HexValue(benchmark::State& state) {
  Bytes text = B("FFD2abcd");
  for (auto _ : state) benchmark::DoNotOptimize(hexvaluebytes(text));
}
BENCHMARK(HexValue);

static void PositionInSourceLine(benchmark::State& state) {
  Bytes line = B("LOOP    LDA  ($20),Y      ; fetch the next byte of the table");
  Bytes semicolon = B(";");
  for (auto _ : state) benchmark::DoNotOptimize(position(line, semicolon, 1));
}
BENCHMARK(PositionInSourceLine);

static void LeftMidAscii(benchmark::State& state) {
  String path = "/home/user/Documents/Korvel/sources/monitor.asm";
  for (auto _ : state) {
    benchmark::DoNotOptimize(left(path, 20));
    benchmark::DoNotOptimize(mid(path, 21));
  }
}
BENCHMARK(LeftMidAscii);

static void LeftMidUnicode(benchmark::State& state) {
  String path = "/home/jürgen/Dokumente/Übungen/größe.asm";
  for (auto _ : state) {
    benchmark::DoNotOptimize(left(path, 20));
    benchmark::DoNotOptimize(mid(path, 21));
  }
}
BENCHMARK(LeftMidUnicode);

static void FindFromUnicode(benchmark::State& state) {
  String text = "Straße Grüße Öl Übung Ärger e\u0301t\u00E9 fin";
  String sub = "\u00E9t\u00E9";
  for (auto _ : state) benchmark::DoNotOptimize(findfrom(text, sub, 1));
}
BENCHMARK(FindFromUnicode);

// A source file with umlauts in its comments, all its CR turned into LF.
static void ReplaceAllInUnicodeFile(benchmark::State& state) {
  String text;
  for (int k = 0; k < 2000; ++k) text += "        LDA #$00   ; Zähler löschen\r";
  for (auto _ : state) benchmark::DoNotOptimize(replacestring(text, "\r", "\n", true));
}
BENCHMARK(ReplaceAllInUnicodeFile);

static void LzwDecode(benchmark::State& state) {
  std::vector<int64_t> codes{0};
  for (int64_t k = 256; k < 256 + 1000; ++k) codes.push_back(k);
  for (auto _ : state) benchmark::DoNotOptimize(packbits64map(codes));
}
BENCHMARK(LzwDecode);

KORVEL_BENCHMARK_MAIN()
