#pragma once
// The main function of the benchmarks that drive windows: the offscreen platform, message
// boxes answered without a display (Yes to a question, OK otherwise), then the benchmarks.

#include "platform/gui/application.h"
#include "platform/gui/message_box.h"

#include <benchmark/benchmark.h>
#include <QByteArray>

namespace velm::bench {

inline int runOffscreenBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::Application application(argc, argv);
    gui::ScopedMessageBoxHook quiet([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace velm::bench
