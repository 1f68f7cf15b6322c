// The benchmark program: every file's benchmarks, run on the offscreen platform with message
// boxes answered without a display (Yes to a question, OK otherwise). "./velm bench" starts
// it once per benchmark file (see velm_benchmark.h).
//
// The exit status is 1 when a benchmark reported an error (its work or its fixture failed)
// or when the filter matched no benchmark, so that a test run of the benchmarks fails on
// a benchmark that no longer does its work. "--velm_once" (the test run's switch) runs
// every benchmark once: one iteration where a benchmark sets its count, the library's
// shortest run otherwise.

#include "platform/gui/application.h"
#include "platform/gui/message_box.h"
#include "velm_benchmark.h"

#include <benchmark/benchmark.h>
#include <QByteArray>

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// The display reporter the command line chose (the library keeps it), counting the runs
// that ended with an error.
class FailureCountingReporter : public benchmark::BenchmarkReporter {
public:
    explicit FailureCountingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++failures_;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

    int failures() const { return failures_; }

private:
    benchmark::BenchmarkReporter* display_;
    int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    using namespace velm;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::Application application(argc, argv);
    gui::ScopedMessageBoxHook quiet([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    std::vector<char*> arguments(argv, argv + argc);
    const auto once = std::find_if(arguments.begin() + 1, arguments.end(),
                                   [](const char* argument) { return std::string_view(argument) == "--velm_once"; });
    char shortestRun[] = "--benchmark_min_time=0.000001";
    if (once != arguments.end()) {
        *once = shortestRun;
        bench::Registration::runEachOnce();
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    FailureCountingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0) {
        std::cerr << "No benchmark matches the filter.\n";
        return 1;
    }
    if (reporter.failures() > 0) {
        std::cerr << reporter.failures() << " benchmark run(s) reported an error.\n";
        return 1;
    }
    return 0;
}
