#pragma once
// CRW wraps one print job of the report engine on one report template: it opens the engine
// on first use in the process, opens the job, keeps its numbers and status, and offers
// output to a window or a printer, export to files, error reports with the program's own
// texts, and the report's tables and formulas. Every operation is virtual, so that the
// program's report job (CRWREP) replaces them where the wrapper calls its own operations.
//
// The engine is shared by the process: it is opened by the first job and closed by the
// CLOSE that leaves no job open. A wrapper that ends with its job still open closes it
// (and the engine with the last job).
//
// Failures are recorded in the job's ERRWAR (the last one) and kept in order in REPORTS,
// so that the holder can show the first when its request ends; a user's cancel (engine
// code 545) is not kept. Texts are Windows-1252.

#include "platform/report/print_engine.h"
#include "platform/runtime/value.h"
#include "print/errwar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QWidget;

namespace velm::print {

using report::JobNumber;

// The process-wide state of the engine shared by all wrappers.
struct EngineUse {
    bool LENGINEOPEN = false;
    // Jobs opened by a wrapper and not yet closed; none until the first wrapper is made.
    std::optional<std::vector<JobNumber>> AJOBLIST;
};
EngineUse& engineUse();

// The options argument of an export: missing, a number, or a list of values.
using ExportArgument = std::variant<std::monostate, double, std::vector<rt::Value>>;

// A printer as device, driver and port (the stored printer of the main window adds the
// number of copies as a fourth element).
using PrinterTriple = std::vector<std::string>;

// A failure as the wrapper recorded it.
struct CrwReport {
    std::string code;  // kind + "CCR" + engine code, or kind + "CCR-" with an own text
    std::string method;
    std::string function;
    std::string text;
};

class CRW {
public:
    // The template's path (missing: asked for with an open dialog for "*.RPT"), the error
    // mode (0 ignore, 1 or 2 record; missing 1, any other 0), a connection handle for the
    // engine's database logon, and the owner of the open dialog.
    explicit CRW(std::optional<std::string> reportFile = std::nullopt,
                 std::optional<int> errorMode = std::nullopt, const void* connection = nullptr,
                 QWidget* dialogOwner = nullptr);
    virtual ~CRW();
    CRW(const CRW&) = delete;
    CRW& operator=(const CRW&) = delete;

    bool ISVALID() const { return SIJOB > 0; }
    virtual bool CLOSE();
    void ODS(std::string_view text) const;

    // Output (print job output).
    virtual bool GETJOBSTATUS();
    virtual bool OUTPUTTOWINDOW();
    virtual bool DLGOUTPUTTOWINDOW(std::string_view title = "Report", QWidget* owner = nullptr,
                                   bool noPrinterSelection = false);
    virtual bool OUTPUTTOPRINTER(int copies = 1);
    virtual bool PRINTTO(PrinterTriple printer = {}, int copies = 1);
    virtual bool PRINTDIRECTTO(PrinterTriple printer = {}, int copies = 1);
    virtual bool PRINTWINDOW();
    virtual bool STARTPRINTJOB();
    virtual bool CANCELJOB();
    virtual CRW& SELECTPRINTER(std::string_view driver, std::string_view device, std::string_view port);
    virtual PrinterTriple GETPRINTER();
    virtual bool SHOWPRINTCONTROLS(bool show = true);
    virtual bool SHOWFIRSTPAGE();
    virtual bool SHOWLASTPAGE();
    virtual bool SHOWNEXTPAGE();
    virtual bool SHOWPREVIOUSPAGE();
    virtual bool SHOWNTHPAGE(int page);
    virtual bool ZOOMPREVIEWWINDOW(std::optional<int> level = std::nullopt);
    virtual bool NEXTPRINTWINDOWMAGNIFICATION();
    virtual int GETNPAGES();

    // Export to a file.
    virtual bool EXPORTTO();
    virtual bool EXPORTTOFILE(std::optional<std::string> file, std::string_view format,
                              ExportArgument options = {});
    virtual bool EXPORTDIRECTTOFILE(std::optional<std::string> file, std::string_view format,
                                    ExportArgument options = {});
    virtual bool IEXPORTTOFILE(std::optional<std::string> file, std::string_view format,
                               ExportArgument options, bool freshJob);
    virtual bool GETEXPORTOPTIONS();

    // Error reports.
    virtual bool DOERROR(std::optional<std::string> method = std::nullopt,
                         std::optional<std::string> function = std::nullopt,
                         std::optional<std::string> kind = std::nullopt,
                         std::optional<std::string> text = std::nullopt,
                         std::optional<JobNumber> job = std::nullopt);
    virtual bool SETERRWARVARIABLES(std::string method, std::string function, std::optional<std::string> kind,
                                    std::string text, JobNumber job);
    virtual std::string GETERRORTEXT(int code) const;
    virtual std::string GETPEERRORTEXT(JobNumber job);
    virtual bool ERRSHOW() { return true; }

    // Tables and formulas.
    virtual int GETNTABLES();
    virtual std::string GETTABLES();
    virtual std::string GETNTHTABLELOCATION(int table = 0);
    virtual bool SETNTHTABLELOCATION(std::optional<std::string> location, int table = 0);
    virtual std::string GETNTHTABLETYPE(int table = 0);
    virtual std::string GETFORMULA(std::string_view name = {});
    virtual bool SETFORMULA(std::string_view name = {}, std::string_view text = {});
    virtual std::string GETSELECTIONFORMULA();
    virtual bool SETSELECTIONFORMULA(std::string_view text = " ");
    // The report's title as the engine names it; empty when it names none.
    std::string reportTitle();

    // The failures recorded since the list was last taken, oldest first.
    std::vector<CrwReport> takeReports();
    // Takes the list and shows its first failure in ERRWAR's box (an error is also logged);
    // false when nothing had failed.
    bool showFirstReport();

    JobNumber SIJOB = 0;
    std::string SREPORTFILE;
    ERRWAR OERRWAR;
    int IERRFLAG = 0;
    bool LINITOK = false;
    int ILASTERROR = 0;
    std::int32_t NNUMRECORDSREAD = 0;
    std::int32_t NNUMRECORDSSELECTED = 0;
    std::int32_t NNUMRECORDSPRINTED = 0;
    std::uint16_t NDISPLAYPAGEN = 0;
    std::uint16_t NLATESTPAGEN = 0;
    std::uint16_t NSTARTPAGEN = 0;
    bool LPRINTENDED = false;
    std::int16_t SIJOBSTATUS = 0;
    std::string SJOBSTATUS;
    // The export options the engine gave last (held export options).
    std::optional<report::ExportOptions> heldExportOptions;

protected:
    // Fills the export record for a format code; false (reported) for an unknown code.
    virtual bool fillExportFormat(std::string_view format, const ExportArgument& options,
                                  report::ExportOptions& record);
    // Exports on a fresh job (opened and closed here) or on the wrapper's own job.
    bool runExport(const report::ExportOptions& record, bool freshJob);
    // A job of its own for one print or export on the template, counted with the open jobs
    // until closeFreshJob; 0 (reported under `method`) when it cannot be opened.
    JobNumber openFreshJob(const std::string& method);
    bool closeFreshJob(JobNumber fresh, const std::string& method);
    // Prints the template on a fresh job (opened and closed here) on the printer of a
    // complete triple; each failing step is reported under "CRW:PrintTo".
    void printOnFreshJob(const PrinterTriple& printer, int copies, const report::DeviceMode& mode);
    // Selects the triple's printer for a job. A device without a name (the system names no
    // default printer) selects none: the engine prints on its own default printer.
    static bool selectPrinterFor(JobNumber job, const PrinterTriple& printer, const report::DeviceMode& mode);

private:
    // A text handle's text, reported under `method` when it cannot be copied.
    std::string handleText(report::TextHandle handle, std::int16_t length, const std::string& method);
    bool closedByDestructor_ = false;
    bool lookingUpErrorText_ = false;
    bool jobClosed_ = false;
    std::vector<CrwReport> reports_;
};

// The folder an export without a folder of its own goes to: the user's documents folder.
// An empty folder and the default "c:\Export" mean that folder; other folders stay.
std::string exportFolder(std::string_view folder);

}  // namespace velm::print
