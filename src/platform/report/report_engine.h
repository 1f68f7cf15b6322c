#pragma once
// The report engine of this library: jobs on our own report templates, laid out into
// pages in memory and shown in a preview window, printed or exported.

#include "platform/report/page_set.h"
#include "platform/report/print_engine.h"
#include "platform/report/report_template.h"

#include <filesystem>
#include <map>

class QPrinter;
#include <memory>
#include <string>

namespace velm::report {

class PreviewWindow;
class ReportJob;
struct PageSet;

class ReportEngine : public PrintEngine {
public:
    ReportEngine();
    ~ReportEngine() override;
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    bool openEngine() override;
    void closeEngine() override;
    JobNumber openPrintJob(std::string_view reportFile) override;
    bool closePrintJob(JobNumber job) override;
    bool logonSqlServerWithPrivateInfo(std::string_view dllName, const void* connection) override;

    bool outputToWindow(JobNumber job, std::string_view title, int left, int top, int width, int height,
                        std::uint32_t style, QWidget* parent) override;
    bool outputToPrinter(JobNumber job, std::int16_t copies) override;
    bool selectPrinter(JobNumber job, std::string_view driver, std::string_view device, std::string_view port,
                       const DeviceMode* mode) override;
    bool exportTo(JobNumber job, const ExportOptions& options) override;
    bool getExportOptions(JobNumber job, ExportOptions& options) override;

    bool startPrintJob(JobNumber job, bool waitUntilDone) override;
    void cancelPrintJob(JobNumber job) override;
    std::int16_t getJobStatus(JobNumber job, JobInfo& info) override;

    std::int16_t getErrorCode(JobNumber job) override;
    bool getErrorText(JobNumber job, TextHandle& handle, std::int16_t& length) override;
    bool getHandleString(TextHandle handle, char* buffer, std::int16_t length) override;

    bool showFirstPage(JobNumber job) override;
    bool showNextPage(JobNumber job) override;
    bool showPreviousPage(JobNumber job) override;
    bool showLastPage(JobNumber job) override;
    bool showNthPage(JobNumber job, std::int16_t page) override;
    bool nextPrintWindowMagnification(JobNumber job) override;
    bool zoomPreviewWindow(JobNumber job, std::int16_t level) override;
    bool printWindow(JobNumber job, bool waitUntilDone) override;
    bool showPrintControls(JobNumber job, bool show) override;
    QWidget* getWindowHandle(JobNumber job) override;
    bool getWindowOptions(JobNumber job, WindowOptions& options) override;
    bool setWindowOptions(JobNumber job, const WindowOptions& options) override;
    std::int16_t getNPages(JobNumber job) override;

    std::int16_t getNTables(JobNumber job) override;
    bool getNthTableLocation(JobNumber job, std::int16_t table, TableLocation& location) override;
    bool setNthTableLocation(JobNumber job, std::int16_t table, const TableLocation& location) override;
    bool getNthTableType(JobNumber job, std::int16_t table, TableType& type) override;
    bool getFormula(JobNumber job, std::string_view name, TextHandle& handle, std::int16_t& length) override;
    bool setFormula(JobNumber job, std::string_view name, std::string_view text) override;
    bool checkFormula(JobNumber job, std::string_view name) override;
    bool getSelectionFormula(JobNumber job, TextHandle& handle, std::int16_t& length) override;
    bool setSelectionFormula(JobNumber job, std::string_view text) override;
    bool getReportTitle(JobNumber job, TextHandle& handle, std::int16_t& length) override;
    void setFailureListener(JobNumber job, FailureListener listener) override;
    void setPrintFileMemory(JobNumber job, PrintFileMemory memory) override;
    void setPageChoice(JobNumber job, const PageChoice& page) override;
    bool getPageChoice(JobNumber job, PageChoice& page) override;
    bool getSelectedPrinter(JobNumber job, std::string& device) override;

    bool isOpen() const { return open_; }

private:
    struct ErrorRecord {
        std::int16_t code = 0;
        std::string detail;
    };

    // The job, or nullptr after recording 512 (engine closed) or 501 (no such job) for it.
    ReportJob* find(JobNumber job);
    // The job with its preview window, or nullptr after recording 519 (no window).
    PreviewWindow* previewOf(JobNumber job);
    // Reads the tables and compiles the template for the job; records the error.
    bool prepare(JobNumber number, ReportJob& job);
    // Lays out every record, letting pending events run now and then; false when
    // cancelled (545).
    bool layOut(JobNumber number, ReportJob& job);
    bool deliver(JobNumber number, ReportJob& job);
    // The pages a print or export of the job gives: the preview's, or the whole report laid
    // out afresh when the user cut the preview's preparation short; nullptr after recording
    // why there are none.
    std::shared_ptr<const PageSet> wholePages(JobNumber number, ReportJob& job);
    bool printOn(JobNumber number, QPrinter& printer, const PageSet& pages, const std::string& printerName);
    void openWindow(JobNumber number, ReportJob& job);
    void exportFromPreview(JobNumber number);
    void printFromPreview(JobNumber number);
    void printerSetupFromPreview(JobNumber number);
    // Tells the job's failure listener that an action of the preview's tool bar failed.
    void toolBarFailed(JobNumber number, std::string_view function);
    bool fail(JobNumber job, std::int16_t code, std::string detail);
    TextHandle handOut(std::string text, std::int16_t& length);
    JobNumber nextJobNumber();

    bool open_ = false;
    JobNumber lastJob_ = 0;
    // The folder the export dialog saved into last this session; empty: none yet.
    std::filesystem::path lastExportFolder_;
    std::map<JobNumber, std::unique_ptr<ReportJob>> jobs_;
    std::map<JobNumber, ErrorRecord> errors_;  // job 0: the last failed open
    std::map<TextHandle, std::string> handles_;
    TextHandle lastHandle_ = 0;
};

}  // namespace velm::report
