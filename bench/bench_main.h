// The benchmark programs' main, as the application's: a session owns the
// system while a benchmark runs, so that the machines' tasks have ended
// before main returns and the static objects go.
#pragma once

#include <benchmark/benchmark.h>

#include "app/session.h"

// Runs body(argc, argv) under a session; its status.
template <class Body>
int bench_Main(int argc, char** argv, Body body) {
  app_Session session;
  return session.End(body(argc, argv));
}

// Google Benchmark's own main under a session.
inline int bench_RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#define KORVEL_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return bench_Main(argc, argv, bench_RunBenchmarks); }
