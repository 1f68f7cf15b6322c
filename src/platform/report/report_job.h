#pragma once
// One print job of the report engine: the template it was opened on, its output, its
// status and counts, and the pages laid out so far.

#include "platform/report/print_engine.h"

#include <string>

namespace velm::report {

enum class OutputKind { None, Window, Printer, Export };

class ReportJob {
public:
    explicit ReportJob(std::string reportFile) : reportFile_(std::move(reportFile)) {}

    const std::string& reportFile() const { return reportFile_; }

    OutputKind output = OutputKind::None;
    std::int16_t status = pe_status::NotStarted;
    JobInfo info;
    WindowOptions windowOptions;
    bool cancelRequested = false;

private:
    std::string reportFile_;
};

}  // namespace velm::report
