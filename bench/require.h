#pragma once
// A benchmark's fixture must be what it claims, and its work must be done: a step that
// fails stops the benchmark with the step's place and reason, instead of timing work on a
// half-filled table. The failure is thrown; every benchmark registered with VELM_BENCHMARK
// (velm_benchmark.h) reports it as its error, and the program goes on with the next one.

#include <filesystem>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velm::bench {

class StepFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void stop(std::string_view why = "a step was refused",
                              std::source_location where = std::source_location::current())
{
    throw StepFailure(std::filesystem::path(where.file_name()).filename().string() + ":" +
                      std::to_string(where.line()) + ": " + std::string(why));
}

inline void require(bool done, std::source_location where = std::source_location::current())
{
    if (!done)
        stop("a write was refused", where);
}

}  // namespace velm::bench
