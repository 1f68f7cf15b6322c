#pragma once
// The report engine as the program's print driver sees it: an engine that is opened once,
// print jobs on report templates (".rpt"), one output per job (a preview window, a printer
// or an export file), start, status, page moves in the preview, close.
//
// PrintEngine is the interface; pe_calls.h offers the same operations under the names the
// print driver calls (PEOpenEngine ... PEExportTo), forwarding to the engine in use. Tests
// of the driver put a fake in place with ScopedPrintEngine.
//
// Numbers follow the driver's conventions: jobs are signed 16-bit numbers, 0 = failure;
// counts and codes are 16-bit; an operation that "succeeds or not" returns bool (true
// reads as 1). Text is Windows-1252 program text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class QWidget;

namespace velm::report {

using JobNumber = std::int16_t;

// Error codes the engine reports per job (PEGetErrorCode). The driver holds the German
// text of every code; these are the ones this engine gives.
namespace pe_error {
constexpr std::int16_t None = 0;
constexpr std::int16_t UnknownJob = 501;
constexpr std::int16_t TemplateMissing = 504;
constexpr std::int16_t NoOutput = 505;
constexpr std::int16_t UnknownFormula = 510;
constexpr std::int16_t EngineNotOpen = 512;
constexpr std::int16_t UnknownPrinter = 513;
constexpr std::int16_t FormulaError = 515;
constexpr std::int16_t NoWindow = 519;
constexpr std::int16_t StartedTwice = 520;
constexpr std::int16_t TemplateError = 525;
constexpr std::int16_t NoDefaultPrinter = 526;
constexpr std::int16_t PrintFailed = 530;
constexpr std::int16_t TableDamaged = 533;
constexpr std::int16_t TableMissing = 537;
constexpr std::int16_t ExportFormat = 540;
constexpr std::int16_t ExportFailed = 541;
constexpr std::int16_t AtFirstPage = 542;
constexpr std::int16_t AtLastPage = 543;
constexpr std::int16_t Cancelled = 545;
constexpr std::int16_t BadPageNumber = 550;
constexpr std::int16_t BadArgument = 553;
constexpr std::int16_t Internal = 999;
}  // namespace pe_error

// Job status (PEGetJobStatus); -1 when the status cannot be told (unknown job).
namespace pe_status {
constexpr std::int16_t Unknown = -1;
constexpr std::int16_t NotStarted = 1;
constexpr std::int16_t InProgress = 2;
constexpr std::int16_t Completed = 3;
constexpr std::int16_t Failed = 4;
constexpr std::int16_t Cancelled = 5;
}  // namespace pe_status

// What a status query tells besides the status.
struct JobInfo {
    std::uint32_t numRecordsRead = 0;
    std::uint32_t numRecordsSelected = 0;
    std::uint32_t numRecordsPrinted = 0;
    std::uint16_t displayPageN = 0;  // page shown in the preview (1-based, 0 = none)
    std::uint16_t latestPageN = 0;   // last page laid out so far
    std::uint16_t startPageN = 0;    // first page (1 once a page exists)
    bool printEnded = false;         // the job has laid out (and printed) everything
};

// The preview window's tool bar. Each flag is 1 (on) or 0 (off); -1 in a set call leaves
// the current value.
struct WindowOptions {
    std::int16_t hasGroupTree = 0;
    std::int16_t canDrillDown = 0;
    std::int16_t hasNavigationControls = 1;
    std::int16_t hasCancelButton = 1;
    std::int16_t hasPrintButton = 1;
    std::int16_t hasExportButton = 1;
    std::int16_t hasZoomControl = 1;
    std::int16_t hasCloseButton = 0;
    std::int16_t hasProgressControls = 1;
    std::int16_t hasSearchButton = 0;
    std::int16_t hasPrintSetupButton = 1;
    std::int16_t hasRefreshButton = 0;
    std::int16_t showToolbarTips = 1;
    std::int16_t showDocumentTips = 0;
    std::int16_t hasLaunchButton = 0;
};

// One value of a format options record (a logical, a number or a text).
using ExportOptionValue = std::variant<bool, std::int64_t, std::string>;

// A format options record as the driver filled it: its record name ("UXFDIFOptions",
// "UXFHTML3Options", ...) and its fields in record order. This engine reads none of them.
struct FormatOptions {
    std::string record;
    std::vector<ExportOptionValue> values;
};

// Where and how a job is exported. The format is chosen by the format library's name
// (compared without case): "crxf_pdf.dll" PDF; "u2fhtml.dll" HTML (one UTF-8 file);
// "u2fwordw.dll" and "u2frtf.dll" RTF. The destination library "u2ddisk.dll" with type 0
// writes to `fileName`, exactly as given (Windows form, mapped by the run time).
struct ExportOptions {
    std::string formatDllName;
    std::uint32_t formatType = 0;
    std::optional<FormatOptions> formatOptions;
    std::string destinationDllName;
    std::uint32_t destinationType = 0;
    std::string fileName;  // the disk destination's file name
};

// Location of a report table as the template names it (Windows form, at most 255 bytes).
struct TableLocation {
    std::string location;
};

// Kind of a report table.
struct TableType {
    std::string dllName;          // "xbase" for the table layer
    std::string descriptiveName;  // "dBase (DBF/CDX/FPT)"
    std::int16_t dbType = 1;      // 1 = a table read record by record
};

// The paper and orientation a printer set-up chose for the prints; each left empty keeps
// the template's.
struct PageChoice {
    std::optional<bool> landscape;
    std::optional<std::pair<double, double>> paper;  // width x height in mm, upright
    bool operator==(const PageChoice&) const = default;
};

// The printer's device settings handed to PESelectPrinter (the device-mode record).
struct DeviceMode {
    std::int16_t copies = 1;
    PageChoice page;
    // The print dialog's "print to file": the pages go as PDF into this file (its native
    // path as program text) instead of onto the printer; empty: the printer.
    std::string outputFile;
};

// Told when an action of the preview window's own tool bar (print, export, printer set-up)
// fails: the engine function that failed, after the job's error code and text are set.
using FailureListener = std::function<void(std::string_view function)>;

// The program's print file of the session for a job's preview print dialogs: `offered`
// gives the file the dialog offers when the job names none (empty: none), `chosen` hears
// what a confirmed dialog chose (empty: a printer).
struct PrintFileMemory {
    std::function<std::string()> offered;
    std::function<void(const std::string& file)> chosen;
};

// A text the engine hands out through a handle (error text, formula text): the driver
// learns the length first, then copies the text with PEGetHandleString.
using TextHandle = std::uint32_t;

class PrintEngine {
public:
    virtual ~PrintEngine() = default;

    virtual bool openEngine() = 0;
    virtual void closeEngine() = 0;

    // Job on a report template (Windows-form path); 0 when it cannot be opened (the error
    // is then kept for job 0).
    virtual JobNumber openPrintJob(std::string_view reportFile) = 0;
    virtual bool closePrintJob(JobNumber job) = 0;
    // Database logon: this engine reads tables, so it accepts and ignores the logon.
    virtual bool logonSqlServerWithPrivateInfo(std::string_view dllName, const void* connection) = 0;

    // Outputs: one of window, printer or export per start.
    virtual bool outputToWindow(JobNumber job, std::string_view title, int left, int top, int width,
                                int height, std::uint32_t style, QWidget* parent) = 0;
    virtual bool outputToPrinter(JobNumber job, std::int16_t copies) = 0;
    virtual bool selectPrinter(JobNumber job, std::string_view driver, std::string_view device,
                               std::string_view port, const DeviceMode* mode) = 0;
    virtual bool exportTo(JobNumber job, const ExportOptions& options) = 0;
    // Asks the user for a format and a file (the export button's question); false when
    // cancelled.
    virtual bool getExportOptions(JobNumber job, ExportOptions& options) = 0;

    virtual bool startPrintJob(JobNumber job, bool waitUntilDone) = 0;
    virtual void cancelPrintJob(JobNumber job) = 0;
    virtual std::int16_t getJobStatus(JobNumber job, JobInfo& info) = 0;

    // Last error of a job (job 0: the last failed open) and the engine's own detail text.
    virtual std::int16_t getErrorCode(JobNumber job) = 0;
    virtual bool getErrorText(JobNumber job, TextHandle& handle, std::int16_t& length) = 0;
    // Copies a handed-out text (with its terminating zero when `length` leaves room) and
    // releases the handle.
    virtual bool getHandleString(TextHandle handle, char* buffer, std::int16_t length) = 0;

    // Preview pages and zoom (0 = 100 %, 1 = whole page, 2 = page width).
    virtual bool showFirstPage(JobNumber job) = 0;
    virtual bool showNextPage(JobNumber job) = 0;
    virtual bool showPreviousPage(JobNumber job) = 0;
    virtual bool showLastPage(JobNumber job) = 0;
    virtual bool showNthPage(JobNumber job, std::int16_t page) = 0;
    virtual bool nextPrintWindowMagnification(JobNumber job) = 0;
    virtual bool zoomPreviewWindow(JobNumber job, std::int16_t level) = 0;
    virtual bool printWindow(JobNumber job, bool waitUntilDone) = 0;
    virtual bool showPrintControls(JobNumber job, bool show) = 0;
    virtual QWidget* getWindowHandle(JobNumber job) = 0;
    virtual bool getWindowOptions(JobNumber job, WindowOptions& options) = 0;
    virtual bool setWindowOptions(JobNumber job, const WindowOptions& options) = 0;
    virtual std::int16_t getNPages(JobNumber job) = 0;

    // Tables (numbered from 0) and formulas (named without "@").
    virtual std::int16_t getNTables(JobNumber job) = 0;
    virtual bool getNthTableLocation(JobNumber job, std::int16_t table, TableLocation& location) = 0;
    virtual bool setNthTableLocation(JobNumber job, std::int16_t table, const TableLocation& location) = 0;
    virtual bool getNthTableType(JobNumber job, std::int16_t table, TableType& type) = 0;
    virtual bool getFormula(JobNumber job, std::string_view name, TextHandle& handle,
                            std::int16_t& length) = 0;
    virtual bool setFormula(JobNumber job, std::string_view name, std::string_view text) = 0;
    virtual bool checkFormula(JobNumber job, std::string_view name) = 0;
    virtual bool getSelectionFormula(JobNumber job, TextHandle& handle, std::int16_t& length) = 0;
    virtual bool setSelectionFormula(JobNumber job, std::string_view text) = 0;

    // The report's title (the template's "title"; its file name without folder and
    // extension when it has none).
    virtual bool getReportTitle(JobNumber job, TextHandle& handle, std::int16_t& length)
    {
        (void)job;
        handle = 0;
        length = 0;
        return false;
    }
    // Who hears of failures of the preview window's tool bar (none: they are only kept
    // as the job's error).
    virtual void setFailureListener(JobNumber job, FailureListener listener)
    {
        (void)job;
        (void)listener;
    }
    // What the print dialogs of the job's preview window offer and tell (none: the job's
    // own printer only).
    virtual void setPrintFileMemory(JobNumber job, PrintFileMemory memory)
    {
        (void)job;
        (void)memory;
    }
    // The paper and orientation the job prints on, as a printer set-up chose them, whichever
    // printer it prints on (none set: the template's).
    virtual void setPageChoice(JobNumber job, const PageChoice& page)
    {
        (void)job;
        (void)page;
    }
    // The paper and orientation the job prints on now: the choice set for it over the
    // template's own page, both told (false for an unknown job).
    virtual bool getPageChoice(JobNumber job, PageChoice& page)
    {
        (void)job;
        (void)page;
        return false;
    }
    // The printer the job prints on now, as PESelectPrinter or its preview's printer set-up
    // chose it (empty: none chosen, the default printer); false for an unknown job.
    virtual bool getSelectedPrinter(JobNumber job, std::string& device)
    {
        (void)job;
        (void)device;
        return false;
    }
};

// The engine the PE calls reach: the one set by ScopedPrintEngine, else the report
// engine of this library.
PrintEngine& printEngine();
// Puts `engine` in place (nullptr: the report engine again); returns the previous one.
PrintEngine* setPrintEngine(PrintEngine* engine);

class ScopedPrintEngine {
public:
    explicit ScopedPrintEngine(PrintEngine& engine) : previous_(setPrintEngine(&engine)) {}
    ~ScopedPrintEngine() { setPrintEngine(previous_); }
    ScopedPrintEngine(const ScopedPrintEngine&) = delete;
    ScopedPrintEngine& operator=(const ScopedPrintEngine&) = delete;

private:
    PrintEngine* previous_;
};

}  // namespace velm::report
