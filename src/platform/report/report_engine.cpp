#include "platform/report/report_engine.h"

#include "platform/report/report_job.h"

#include <algorithm>
#include <cstring>

namespace velm::report {

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

bool ReportEngine::openEngine()
{
    open_ = true;
    return true;
}

void ReportEngine::closeEngine()
{
    jobs_.clear();
    errors_.clear();
    handles_.clear();
    open_ = false;
}

JobNumber ReportEngine::nextJobNumber()
{
    for (int tries = 0; tries < 0x7FFF; ++tries) {
        lastJob_ = lastJob_ >= 0x7FFF ? 1 : static_cast<JobNumber>(lastJob_ + 1);
        if (!jobs_.contains(lastJob_)) return lastJob_;
    }
    return 0;
}

JobNumber ReportEngine::openPrintJob(std::string_view reportFile)
{
    if (!open_) return fail(0, pe_error::EngineNotOpen, "the engine is not open"), 0;
    JobNumber number = nextJobNumber();
    if (number == 0) return fail(0, pe_error::PrintFailed, "too many open jobs"), 0;
    jobs_[number] = std::make_unique<ReportJob>(std::string(reportFile));
    errors_.erase(number);
    return number;
}

bool ReportEngine::closePrintJob(JobNumber job)
{
    if (!find(job)) return false;
    jobs_.erase(job);
    errors_.erase(job);
    return true;
}

bool ReportEngine::logonSqlServerWithPrivateInfo(std::string_view, const void*) { return true; }

ReportJob* ReportEngine::find(JobNumber job)
{
    if (!open_) return fail(job, pe_error::EngineNotOpen, "the engine is not open"), nullptr;
    auto it = jobs_.find(job);
    if (it == jobs_.end()) return fail(job, pe_error::UnknownJob, "no open job " + std::to_string(job)), nullptr;
    return it->second.get();
}

bool ReportEngine::fail(JobNumber job, std::int16_t code, std::string detail)
{
    errors_[job] = ErrorRecord{code, std::move(detail)};
    return false;
}

TextHandle ReportEngine::handOut(std::string text, std::int16_t& length)
{
    if (text.size() > 0x7FFE) text.resize(0x7FFE);
    length = static_cast<std::int16_t>(text.size() + 1);
    handles_[++lastHandle_] = std::move(text);
    return lastHandle_;
}

bool ReportEngine::outputToWindow(JobNumber job, std::string_view, int, int, int, int, std::uint32_t, QWidget*)
{
    return fail(job, pe_error::NoWindow, "preview not available");
}

bool ReportEngine::outputToPrinter(JobNumber job, std::int16_t)
{
    return fail(job, pe_error::UnknownPrinter, "printing not available");
}

bool ReportEngine::selectPrinter(JobNumber job, std::string_view, std::string_view, std::string_view,
                                 const DeviceMode*)
{
    return fail(job, pe_error::UnknownPrinter, "printing not available");
}

bool ReportEngine::exportTo(JobNumber job, const ExportOptions&)
{
    return fail(job, pe_error::ExportFormat, "export not available");
}

bool ReportEngine::getExportOptions(JobNumber job, ExportOptions&)
{
    return fail(job, pe_error::ExportFormat, "export not available");
}

bool ReportEngine::startPrintJob(JobNumber job, bool)
{
    ReportJob* j = find(job);
    if (!j) return false;
    if (j->output == OutputKind::None) return fail(job, pe_error::NoOutput, "no output chosen");
    return fail(job, pe_error::PrintFailed, "layout not available");
}

void ReportEngine::cancelPrintJob(JobNumber job)
{
    if (ReportJob* j = find(job)) j->cancelRequested = true;
}

std::int16_t ReportEngine::getJobStatus(JobNumber job, JobInfo& info)
{
    ReportJob* j = find(job);
    if (!j) return pe_status::Unknown;
    info = j->info;
    return j->status;
}

std::int16_t ReportEngine::getErrorCode(JobNumber job)
{
    auto it = errors_.find(job);
    return it == errors_.end() ? pe_error::None : it->second.code;
}

bool ReportEngine::getErrorText(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    auto it = errors_.find(job);
    handle = handOut(it == errors_.end() ? std::string() : it->second.detail, length);
    return true;
}

bool ReportEngine::getHandleString(TextHandle handle, char* buffer, std::int16_t length)
{
    auto it = handles_.find(handle);
    if (it == handles_.end() || !buffer || length <= 0) return false;
    std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    handles_.erase(it);
    return true;
}

bool ReportEngine::showFirstPage(JobNumber job) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::showNextPage(JobNumber job) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::showPreviousPage(JobNumber job) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::showLastPage(JobNumber job) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::showNthPage(JobNumber job, std::int16_t) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::nextPrintWindowMagnification(JobNumber job) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::zoomPreviewWindow(JobNumber job, std::int16_t) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::printWindow(JobNumber job, bool) { return fail(job, pe_error::NoWindow, "no preview"); }
bool ReportEngine::showPrintControls(JobNumber job, bool) { return find(job) != nullptr; }
QWidget* ReportEngine::getWindowHandle(JobNumber) { return nullptr; }

bool ReportEngine::getWindowOptions(JobNumber job, WindowOptions& options)
{
    ReportJob* j = find(job);
    if (!j) return false;
    options = j->windowOptions;
    return true;
}

bool ReportEngine::setWindowOptions(JobNumber job, const WindowOptions& options)
{
    ReportJob* j = find(job);
    if (!j) return false;
    j->windowOptions = options;
    return true;
}

std::int16_t ReportEngine::getNPages(JobNumber job) { return find(job) ? 0 : -1; }
std::int16_t ReportEngine::getNTables(JobNumber job) { return find(job) ? 0 : -1; }

bool ReportEngine::getNthTableLocation(JobNumber job, std::int16_t, TableLocation&)
{
    return fail(job, pe_error::BadArgument, "no such table");
}
bool ReportEngine::setNthTableLocation(JobNumber job, std::int16_t, const TableLocation&)
{
    return fail(job, pe_error::BadArgument, "no such table");
}
bool ReportEngine::getNthTableType(JobNumber job, std::int16_t, TableType&)
{
    return fail(job, pe_error::BadArgument, "no such table");
}
bool ReportEngine::getFormula(JobNumber job, std::string_view, TextHandle&, std::int16_t&)
{
    return fail(job, pe_error::UnknownFormula, "no such formula");
}
bool ReportEngine::setFormula(JobNumber job, std::string_view, std::string_view)
{
    return fail(job, pe_error::UnknownFormula, "no such formula");
}
bool ReportEngine::checkFormula(JobNumber job, std::string_view)
{
    return fail(job, pe_error::UnknownFormula, "no such formula");
}
bool ReportEngine::getSelectionFormula(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    if (!find(job)) return false;
    handle = handOut("", length);
    return true;
}
bool ReportEngine::setSelectionFormula(JobNumber job, std::string_view) { return find(job) != nullptr; }

}  // namespace velm::report
