#pragma once
// Registers a benchmark under its file's name, "cdx_index/BM_CdxBuild". The benchmark files
// share one program; "./velm bench" runs each file's benchmarks in a process of their own
// (--benchmark_filter=^cdx_index/), because a file's benchmarks set process-wide state (the
// run-time settings' scratch folder and deleted-records switch, fixtures kept until the end)
// that another file's benchmarks must not start from. VELM_BENCH_FILE is set per source file
// by bench/CMakeLists.txt.

#include <benchmark/benchmark.h>

#define VELM_BENCHMARK(function) BENCHMARK(function)->Name(VELM_BENCH_FILE "/" #function)
