#include "platform/report/print_engine.h"

#include "platform/report/report_engine.h"

namespace velm::report {

namespace {

// The engine the PE calls reach when no other is put in place: the process's one report
// engine (its jobs live as long as the process, as the driver expects).
PrintEngine*& engineInUse()
{
    static PrintEngine* engine = nullptr;
    return engine;
}

}  // namespace

PrintEngine& printEngine()
{
    if (PrintEngine* engine = engineInUse())
        return *engine;
    static ReportEngine reportEngine;
    return reportEngine;
}

PrintEngine* setPrintEngine(PrintEngine* engine)
{
    PrintEngine* previous = engineInUse();
    engineInUse() = engine;
    return previous;
}

}  // namespace velm::report
