// Throughput of the run-time text functions that index keys and grade handling call on
// every record: Upper, Val, Str, Round, the code-page table and the UTF-8 edge.

#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "velm_benchmark.h"

#include <string>

namespace {

using namespace velm::rt;

// Windows-1252 text with trailing blanks, like a field of fixed width. It is split after \xFC and
// \xDF because the d and e that follow would otherwise be read as further hex digits.
const std::string kName =
    "M\xFCller-L\xFC"
    "denscheidt, Stra\xDF"
    "e 12            ";

void BM_Upper(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Upper(kName));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kName.size()));
}
VELM_BENCHMARK(BM_Upper);

void BM_Val(benchmark::State& state)
{
    // A decimal point, a comma after a leading blank, a whole number, no number at all and a long
    // fraction. The 5 in the loop must match this count.
    const std::string grades[] = {"7.5", " 8,25", "10", "abc", "6.333333"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Val(grades[i++ % 5]));
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_Val);

void BM_Str(benchmark::State& state)
{
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Str(value, 10, 2));
        // A new value each time keeps the compiler from working out the result once in advance.
        value += 1.37;
    }
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_Str);

void BM_Round(benchmark::State& state)
{
    // Steps of 0.1 from 0.05 stay near the halfway points, 0.05, 0.15, 0.25, where rounding to one
    // decimal is most delicate.
    double value = 0.05;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Round(value, 1));
        value += 0.1;
    }
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_Round);

void BM_ConvertToOem850(benchmark::State& state)
{
    std::string record(4096, '\0');
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = kName[i % kName.size()];
    for (auto _ : state) {
        // The buffer is converted in place, so from the second pass on the input is the previous
        // output; the number of bytes stays the same.
        convertInPlace(record.data(), record.size(), CodePage::Windows1252, CodePage::Oem850);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}
VELM_BENCHMARK(BM_ConvertToOem850);

void BM_Utf8RoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fromUtf8(toUtf8(kName)));
    // Counts the code-page bytes, not the longer UTF-8 form, in which ü takes two.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kName.size()));
}
VELM_BENCHMARK(BM_Utf8RoundTrip);

}  // namespace
