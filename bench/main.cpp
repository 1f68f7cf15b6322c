// The benchmark program: every file's benchmarks, run on the offscreen platform with message
// boxes answered without a display (Yes to a question, OK otherwise). "./velm bench" starts
// it once per benchmark file (see velm_benchmark.h).

#include "platform/gui/application.h"
#include "platform/gui/message_box.h"

#include <benchmark/benchmark.h>
#include <QByteArray>

int main(int argc, char** argv)
{
    using namespace velm;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::Application application(argc, argv);
    gui::ScopedMessageBoxHook quiet([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
