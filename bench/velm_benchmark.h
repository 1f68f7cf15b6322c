#pragma once
// Registers a benchmark under its file's name, "cdx_index/BM_CdxBuild". The benchmark files
// share one program; "./velm bench" runs each file's benchmarks in a process of their own
// (--benchmark_filter=^cdx_index/), because a file's benchmarks set process-wide state (the
// run-time settings' scratch folder and deleted-records switch, fixtures kept until the end)
// that another file's benchmarks must not start from. VELM_BENCH_FILE is set per source file
// by bench/CMakeLists.txt.
//
// A benchmark that lets an exception out (a fixture that could not be made, see require.h)
// ends with the exception's message as its error instead of ending the program; the
// program's exit status tells that a benchmark failed (main.cpp).
//
// The registration is the library's, with the settings the benchmark files use; a set
// number of iterations is kept aside, so that the test run ("--velm_once", main.cpp) can run
// every benchmark once.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace velm::bench {

template <void (*Function)(benchmark::State&)>
void reportingFailures(benchmark::State& state)
{
    try {
        Function(state);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

class Registration {
public:
    using Benchmark = benchmark::internal::Benchmark;

    explicit Registration(Benchmark* benchmark) : benchmark_(benchmark) {}

    Registration* Arg(std::int64_t value) { return with(benchmark_->Arg(value)); }
    Registration* Args(const std::vector<std::int64_t>& values) { return with(benchmark_->Args(values)); }
    Registration* ArgNames(const std::vector<std::string>& names) { return with(benchmark_->ArgNames(names)); }
    Registration* ArgsProduct(const std::vector<std::vector<std::int64_t>>& lists)
    {
        return with(benchmark_->ArgsProduct(lists));
    }
    Registration* DenseRange(std::int64_t first, std::int64_t last)
    {
        return with(benchmark_->DenseRange(first, last));
    }
    Registration* Apply(void (*apply)(Benchmark*)) { return with(benchmark_->Apply(apply)); }
    Registration* Unit(benchmark::TimeUnit unit) { return with(benchmark_->Unit(unit)); }
    Registration* UseRealTime() { return with(benchmark_->UseRealTime()); }
    Registration* Iterations(benchmark::IterationCount count)
    {
        setCounts().push_back(benchmark_);
        return with(benchmark_->Iterations(count));
    }

    // Every benchmark with a set number of iterations runs one.
    static void runEachOnce()
    {
        for (Benchmark* benchmark : setCounts())
            benchmark->Iterations(1);
    }

private:
    Registration* with(Benchmark*) { return this; }

    static std::vector<Benchmark*>& setCounts()
    {
        static std::vector<Benchmark*> benchmarks;
        return benchmarks;
    }

    Benchmark* benchmark_;
};

}  // namespace velm::bench

#define VELM_BENCHMARK(function)                                            \
    [[maybe_unused]] static ::velm::bench::Registration* const BENCHMARK_PRIVATE_NAME(function) = \
        (new ::velm::bench::Registration(::benchmark::RegisterBenchmark(     \
            VELM_BENCH_FILE "/" #function, &::velm::bench::reportingFailures<function>)))
