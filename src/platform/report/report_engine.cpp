/*
 * Runs report jobs addressed by number: a template is opened as a job, given one output (preview
 * window, printer or export file), then started. Starting copies the tables into memory, lays out
 * the pages step by step while events are pumped, and hands the finished pages to the output.
 * Calls that take a job number look it up in the shared job map, and a failure is stored as code
 * and text under that number for the error calls to read. Texts go out as handles that are fetched
 * once. The preview's tool bar comes back in through callbacks that carry the job number, and
 * prints or exports the pages already made unless their layout was cut short. Output, formulas,
 * selection and table locations have to be set before the start.
 */
#include "platform/report/report_engine.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/printing_device.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/report/report_job.h"
#include "platform/report/report_printer.h"
#include "platform/report/template_reader.h"
#include "platform/runtime/ascii_case.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/win/user_folders.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <optional>

namespace velm::report {

namespace {

// Records between two turns of the event loop while a job lays out.
constexpr std::uint32_t kRecordsPerPump = 8;
constexpr std::uint32_t kWindowVisible = 0x10000000;  // the window style's "visible" bit
// Upper bound on texts handed out but not yet fetched; handOut drops entries to stay within it.
constexpr std::size_t kMaxOpenHandles = 256;

// Sorts a table layer error into one of two codes: NotFound becomes TableMissing, and every other
// kind counts as TableDamaged. The error's own text travels separately as the detail given to
// fail.
std::int16_t tableErrorCode(const rt::Error& error)
{
    return error.kind == rt::ErrorKind::NotFound ? pe_error::TableMissing : pe_error::TableDamaged;
}

// Keeps the windows alive while a job lays out. A preview's user may page, cancel or close it
// meanwhile; while a print or an export is laid out, keys and clicks wait until it is done, so
// that no command (a second print, another printer, an end of the program's preview) starts
// under it.
void pumpEvents(OutputKind output)
{
    // Printing and exporting also work without an application object; there is then no event loop
    // to turn.
    if (!QCoreApplication::instance())
        return;
    if (output == OutputKind::Window)
        gui::processPendingEvents();
    else
        gui::processPendingEventsExceptInput();
}

// The wait pointer while the report is laid out for a print or an export; the keys and
// clicks that waited meanwhile are handed on after it.
struct WaitPointer {
    // Qt keeps override cursors on a stack, so the one pushed here has to be popped once by the
    // destructor.
    WaitPointer()
    {
        if (QGuiApplication::instance())
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs when the owning scope is left, on failure returns as well. The input delivered here can
    // run program commands, even one that closes the job, so code that runs after this point
    // cannot take the job for granted.
    ~WaitPointer()
    {
        if (!QGuiApplication::instance())
            return;
        // The pointer is restored first, so that whatever the delivered input opens does not
        // appear under the wait cursor.
        QGuiApplication::restoreOverrideCursor();
        // The keys and clicks given meanwhile act now.
        gui::deliverWaitingInput();
    }
    // A copy would restore the cursor a second time and take away an override set by someone else.
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// A print dialog of a preview window with the program's print file of the session: offered
// when the job names no file of its own, and told what the confirmed dialog chose.
bool askWithPrintFileMemory(const PrintFileMemory& memory, QPrinter& printer,
                            const std::function<bool(QPrinter&)>& dialog)
{
    // The offer applies only while the printer has no output file; a file the job already names
    // stays as it is.
    if (memory.offered && gui::chosenOutputFile(printer).empty()) {
        if (const std::string offered = memory.offered(); !offered.empty()) {
            // The format is set explicitly because Qt derives PDF from the file name only when it
            // ends in .pdf; an offered name with another ending would not switch it.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(gui::toQt(offered));
        }
    }
    if (!dialog(printer))
        return false;
    // Reached only after a confirmed dialog, so cancelling leaves the remembered file as it was.
    // The name passed on is empty when the dialog settled on a printer instead of a file.
    if (memory.chosen)
        memory.chosen(gui::chosenOutputFile(printer));
    return true;
}

}  // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

bool ReportEngine::openEngine()
{
    open_ = true;
    return true;
}

// Drops the jobs together with their errors and any texts not yet fetched. The counters for jobs
// and handles are not reset, so numbering goes on from where it was when the engine is opened
// again.
void ReportEngine::closeEngine()
{
    jobs_.clear();
    errors_.clear();
    handles_.clear();
    open_ = false;
}

// Finds a free number between 1 and 32767 by counting on from the last one given, so that a number
// just closed is not reused at once. Zero means that each number is taken, and doubles as the
// error slot for failures that belong to no job.
JobNumber ReportEngine::nextJobNumber()
{
    for (int tries = 0; tries < 0x7FFF; ++tries) {
        // Wraps from 32767 to 1. With 32767 as the last number and job 1 still open, the first try
        // gives 1, which is taken, and the second gives 2.
        lastJob_ = lastJob_ >= 0x7FFF ? 1 : static_cast<JobNumber>(lastJob_ + 1);
        if (!jobs_.contains(lastJob_))
            return lastJob_;
    }
    return 0;
}

// Reads the template and files it as a new job; no table is opened yet, which waits for
// startPrintJob or checkFormula. Returns 0 on failure with the reason stored under job 0, since
// there is no number of its own to store it under.
JobNumber ReportEngine::openPrintJob(std::string_view reportFile)
{
    if (!open_)
        return fail(0, pe_error::EngineNotOpen, "die Druckausgabe ist nicht ge\xF6" "ffnet"), 0;
    const std::string name(reportFile);
    auto found = rt::findExisting(rt::toNativePath(name));
    if (name.empty() || !found || std::filesystem::is_directory(*found))
        return fail(0, pe_error::TemplateMissing, "der Bericht " + name + " ist nicht vorhanden"), 0;
    auto tpl = readTemplate(*found);
    if (!tpl) {
        // The file was found just above but can still vanish before it is read, so NotFound is
        // told apart from a template that cannot be understood.
        const std::int16_t code =
            tpl.is(rt::ErrorKind::NotFound) ? pe_error::TemplateMissing : pe_error::TemplateError;
        return fail(0, code, tpl.error()), 0;
    }
    JobNumber number = nextJobNumber();
    if (number == 0)
        return fail(0, pe_error::PrintFailed, "zu viele offene Druckauftr\xE4ge"), 0;
    jobs_[number] = std::make_unique<ReportJob>(name, std::move(*tpl));
    // A call made with this number before it was in use has left an UnknownJob record behind;
    // without the erase the new job would start out with that error.
    errors_.erase(number);
    return number;
}

// Takes the job's error record away with it, so an error has to be read before closing. This can
// run from inside layOut, when an event handled there closes the job, which is why layOut looks
// the job up again after each pump.
bool ReportEngine::closePrintJob(JobNumber job)
{
    if (!find(job))
        return false;
    jobs_.erase(job);
    errors_.erase(job);
    return true;
}

// Reports success whatever is passed: the arguments are not read, and neither the engine's state
// nor the job is checked.
bool ReportEngine::logonSqlServerWithPrivateInfo(std::string_view, const void*)
{
    return true;
}

// The gate for calls that take a job: it checks that the engine is open and the job known, and
// records the error itself, so callers just return on null. The pointer holds only until the job
// is closed; after anything that may run events it has to be looked up again.
ReportJob* ReportEngine::find(JobNumber job)
{
    if (!open_)
        return fail(job, pe_error::EngineNotOpen, "die Druckausgabe ist nicht ge\xF6" "ffnet"), nullptr;
    auto it = jobs_.find(job);
    if (it == jobs_.end())
        return fail(job, pe_error::UnknownJob, "kein offener Druckauftrag " + std::to_string(job)), nullptr;
    return it->second.get();
}

// Like find, but also demands a preview window. The error is already recorded on null, either
// find's or NoWindow. A non-null result means that the job is in the map, which the callers using
// jobs_.at rely on.
PreviewWindow* ReportEngine::previewOf(JobNumber job)
{
    ReportJob* j = find(job);
    if (!j)
        return nullptr;
    if (!j->window)
        return fail(job, pe_error::NoWindow, "der Druckauftrag hat kein Vorschaufenster"), nullptr;
    return j->window.data();
}

// Stores the error under the job number, replacing the one before, and returns false so that a
// bool method can return the call itself. Methods with another result type add theirs after a
// comma, as in fail(...), nullptr. Successful calls do not clear the record.
bool ReportEngine::fail(JobNumber job, std::int16_t code, std::string detail)
{
    errors_[job] = ErrorRecord{code, std::move(detail)};
    return false;
}

// Keeps the text under a new handle until getHandleString fetches it, and reports the buffer size
// needed, terminating zero included: "abc" gives length 4.
TextHandle ReportEngine::handOut(std::string text, std::int16_t& length)
{
    if (text.size() > 0x7FFE)
        text.resize(0x7FFE);
    // The cut at 32766 bytes above makes this at most 32767, the largest value the 16-bit length
    // can hold.
    length = static_cast<std::int16_t>(text.size() + 1);
    // A driver that never copies its texts must not make the engine grow: the oldest go.
    while (handles_.size() >= kMaxOpenHandles)
        handles_.erase(handles_.begin());
    // With 256 texts waiting one has been dropped, so this insert brings the count back to 256. A
    // dropped handle later makes getHandleString return false.
    handles_[++lastHandle_] = std::move(text);
    return lastHandle_;
}

// ---- outputs --------------------------------------------------------------------

bool ReportEngine::outputToWindow(JobNumber job, std::string_view title, int left, int top, int width,
                                  int height, std::uint32_t style, QWidget* parent)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    if (width <= 0 || height <= 0)
        return fail(job, pe_error::BadArgument, "die Fenstergr\xF6\xDF" "e muss positiv sein");
    if (!QCoreApplication::instance())
        return fail(job, pe_error::NoWindow, "es gibt keine Oberfl\xE4" "che, auf der ein Fenster erscheinen kann");
    // Only notes the choice; the window itself is made in startPrintJob. Each output call
    // overwrites the kind set by an earlier one, so the last successful one before the start
    // decides.
    j->output = OutputKind::Window;
    // A style of 0 counts as visible; any other style must carry the visible bit, or the window is
    // built but not shown. The last field remembers that a parent was given, so that a parent gone
    // by the start can be told from none at all.
    j->windowOutput = WindowOutput{std::string(title), QRect(left, top, width, height),
                                   style == 0 || (style & kWindowVisible) != 0, parent, parent != nullptr};
    return true;
}

bool ReportEngine::outputToPrinter(JobNumber job, std::int16_t copies)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    // The default printer is looked up only if neither a printer nor a file was selected before. A
    // job that prints into a file therefore needs no default printer.
    if (j->printer.printerName.empty() && j->printer.outputFile.empty()) {
        std::string name = defaultPrinterName();
        if (name.empty())
            return fail(job, pe_error::NoDefaultPrinter, "es ist kein Standarddrucker eingestellt");
        j->printer.printerName = name;
    }
    // Replaces the copies taken from an earlier selectPrinter, and zero or a negative count
    // becomes 1. Calling selectPrinter with a device mode afterwards replaces the count again.
    j->printer.copies = copies > 0 ? copies : 1;
    j->output = OutputKind::Printer;
    return true;
}

// Sets what the job's next print uses, and is accepted even after the start, so a preview can be
// sent to another printer. The driver and port arguments are not read.
bool ReportEngine::selectPrinter(JobNumber job, std::string_view, std::string_view device, std::string_view,
                                 const DeviceMode* mode)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    // Printing into a file needs no printer: the device's name is then only kept.
    const bool intoFile = mode && !mode->outputFile.empty();
    std::string name = findPrinter(device);
    if (name.empty() && !intoFile)
        return fail(job, pe_error::UnknownPrinter, "den Drucker \"" + std::string(device) + "\" gibt es nicht");
    j->printer.printerName = name;
    // Selecting without a file clears one set earlier, so the job goes back to printing on the
    // device.
    j->printer.outputFile = intoFile ? mode->outputFile : std::string();
    if (mode) {
        j->printer.copies = mode->copies > 0 ? mode->copies : 1;
        // A device mode naming no paper or orientation keeps what the job has.
        if (mode->page != PageChoice{})
            j->printer.page = mode->page;
    }
    return true;
}

bool ReportEngine::exportTo(JobNumber job, const ExportOptions& options)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    // The format is recognised by its DLL name alone; formatType plays no part here.
    auto format = exportFormatFor(options.formatDllName);
    if (!format)
        return fail(job, pe_error::ExportFormat, "das Exportformat " + options.formatDllName + " wird nicht unterst\xFCtzt");
    // The one destination accepted is a file on disk, named by this DLL in any letter case
    // together with type 0.
    if (!rt::equalsNoCaseAscii(options.destinationDllName, "u2ddisk.dll") || options.destinationType != 0)
        return fail(job, pe_error::ExportFormat,
                    "das Exportziel " + options.destinationDllName + " wird nicht unterst\xFCtzt");
    if (options.fileName.empty())
        return fail(job, pe_error::BadArgument, "Export ohne Dateinamen");
    j->exportOutput = ExportOutput{*format, options.fileName};
    j->output = OutputKind::Export;
    return true;
}

// Asks the user for file and format and fills the options with values that exportTo accepts. It
// exports nothing itself and works before the start as well, then with no owner window. A
// cancelled dialog returns false with the Cancelled code and leaves the caller's options
// untouched.
bool ReportEngine::getExportOptions(JobNumber job, ExportOptions& options)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    struct Choice {
        const char* description;
        const char* pattern;
        const char* dll;
    };
    // The order matters: the dialog's filters are filled from this table and its answer is an
    // index back into it. Each DLL name must also be known to exportFormatFor, whose result
    // exportFromPreview uses without a check.
    static constexpr Choice kChoices[] = {{"PDF", "*.pdf", "crxf_pdf.dll"},
                                          {"HTML", "*.htm", "u2fhtml.dll"},
                                          {"Word (RTF)", "*.doc", "u2fwordw.dll"}};
    gui::FileDialogRequest request;
    request.owner = j->window ? j->window.data() : nullptr;
    request.caption = "Bericht exportieren";
    // The user's documents folder (the home folder without one) at first, where the other
    // exports go, then the folder saved into last.
    request.folder =
        rt::fromUtf8((lastExportFolder_.empty() ? win::documentsFolder() : lastExportFolder_).string());
    for (const Choice& choice : kChoices)
        request.filters.push_back({choice.description, choice.pattern});
    gui::FileDialogAnswer answer = gui::saveAsDialog(request);
    if (!answer.accepted || answer.path.empty())
        return fail(job, pe_error::Cancelled, "Export abgebrochen");
    // Kept on the engine and not on the job, so the next export of any job opens in the same
    // folder.
    lastExportFolder_ = rt::toNativePath(answer.path).parent_path();
    // The dialog counts filters from 1: answer 2 picks entry 1, HTML. An answer outside 1 to 3
    // falls back to PDF.
    const Choice& chosen =
        kChoices[answer.filterIndex >= 1 && answer.filterIndex <= 3 ? answer.filterIndex - 1 : 0];
    options = ExportOptions{};
    options.formatDllName = chosen.dll;
    options.formatType = 0;
    options.destinationDllName = "u2ddisk.dll";
    options.destinationType = 0;
    options.fileName = answer.path;
    return true;
}

// ---- running a job --------------------------------------------------------------

bool ReportEngine::prepare(JobNumber number, ReportJob& job)
{
    // Reads the tables at this moment, at the locations the template holds now; this is why
    // locations can be changed up to the start.
    auto data = ReportData::load(job.tpl.tables);
    if (!data)
        return fail(number, tableErrorCode(data.failure()), data.error());
    // The data moves into the job before the layout is prepared, because the layout is built on
    // this copy and the copy has to last as long as the layout does.
    job.data = std::move(*data);
    auto layout = ReportLayout::prepare(job.tpl, *job.data, rt::today().toText());
    if (!layout) {
        // A NotFound from the layout means a formula that does not exist; other kinds are reported
        // as an error within a formula.
        const std::int16_t code =
            layout.is(rt::ErrorKind::NotFound) ? pe_error::UnknownFormula : pe_error::FormulaError;
        return fail(number, code, layout.error());
    }
    job.layout = std::move(*layout);
    // The pages are shared with the layout, which goes on adding to them; a preview given them now
    // shows pages as they are made.
    job.pages = job.layout->pages();
    return true;
}

// Builds the preview before the first record is laid out, so the user can watch the pages arrive
// and cancel. The options and the tool bar setting collected on the job so far take effect here.
void ReportEngine::openWindow(JobNumber number, ReportJob& job)
{
    const WindowOutput& out = job.windowOutput;
    auto* window = new PreviewWindow(out.parent, gui::toQt(out.title), job.windowOptions);
    QRect geometry = out.geometry;
    // A window of its own (no parent) asked "as large as it gets" stays on the screen.
    if (!out.hadParent) {
        // A request for 30000 by 30000 at the corner of a screen with 1920 by 1040 available
        // becomes 1920 by 1040. A request lying wholly off the screen leaves nothing and gets 800
        // by 600 at its own corner.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            geometry = geometry.intersected(screen->availableGeometry());
        if (geometry.isEmpty())
            geometry = QRect(out.geometry.topLeft(), QSize(800, 600));
    }
    window->setGeometry(geometry);
    window->setToolBarShown(job.showPrintControls);
    // The callbacks hold the job's number and not its address, so a click that comes after the job
    // was closed ends in a failed lookup and not in a dead pointer.
    window->onCancel = [this, number] { cancelPrintJob(number); };
    window->onExport = [this, number] { exportFromPreview(number); };
    window->onPrint = [this, number] { printFromPreview(number); };
    window->onPrinterSetup = [this, number] { printerSetupFromPreview(number); };
    window->setPages(job.pages);
    if (out.visible)
        window->show();
    job.window = window;
}

// Steps the layout to its end and turns the event loop after every eighth step. False means
// cancelled, with the error recorded, or that the job was closed meanwhile; in that second case
// the reference is dead and the caller must not touch it.
bool ReportEngine::layOut(JobNumber number, ReportJob& job)
{
    std::uint32_t sincePump = 0;
    while (job.layout->step()) {
        if (++sincePump < kRecordsPerPump)
            continue;
        sincePump = 0;
        if (job.window) {
            job.window->refresh();
            job.window->setProgress(job.layout->recordsRead(), true);
        }
        pumpEvents(job.output);
        // The job may have been closed by what ran meanwhile.
        auto still = jobs_.find(number);
        // The number alone is not enough: it may have been closed and given to another job, so the
        // address is compared too, without reading through the old reference.
        if (still == jobs_.end() || still->second.get() != &job)
            return false;
        if (job.cancelRequested) {
            // The status is set here so that startPrintJob can tell a cancel from a failure and
            // does not overwrite it.
            job.status = pe_status::Cancelled;
            // The preview goes on with the pages made so far.
            job.layout->cutShort();
            if (job.window) {
                job.window->refresh();
                job.window->setProgress(job.layout->recordsRead(), false);
            }
            return fail(number, pe_error::Cancelled, "beim Aufbau der Seiten abgebrochen");
        }
    }
    if (job.window) {
        job.window->refresh();
        job.window->setProgress(job.layout->recordsRead(), false);
    }
    return true;
}

// Gives the pages a print or export from the preview may use: the preview's own if they are whole,
// otherwise a fresh set. Null means the error is already recorded. The fresh layout reads the
// tables again, so its figures can differ from the preview's if the tables have changed.
std::shared_ptr<const PageSet> ReportEngine::wholePages(JobNumber number, ReportJob& job)
{
    if (!job.pages || !job.pages->complete)
        return fail(number, pe_error::PrintFailed, "der Bericht ist noch nicht aufgebaut"), nullptr;
    if (!job.pages->cutShort)
        return job.pages;
    // The preparation of the preview was cut short: a print or export is never the part
    // passed off as the whole report, so the whole report is laid out afresh for it.
    const WaitPointer waiting;
    auto data = ReportData::load(job.tpl.tables);
    if (!data)
        return fail(number, tableErrorCode(data.failure()), data.error()), nullptr;
    // The layout refers to the data, so both are locals declared in this order: on return the
    // layout goes first and the data after it.
    auto layout = ReportLayout::prepare(job.tpl, **data, rt::today().toText());
    if (!layout) {
        const std::int16_t code =
            layout.is(rt::ErrorKind::NotFound) ? pe_error::UnknownFormula : pe_error::FormulaError;
        return fail(number, code, layout.error()), nullptr;
    }
    (*layout)->run();
    // Shared ownership keeps the page set alive after the layout that made it is gone.
    return (*layout)->pages();
}

// The common last step of each way to print. The file is asked of the printer object and not of
// the job, since a dialog may have changed it.
bool ReportEngine::printOn(JobNumber number, QPrinter& printer, const PageSet& pages,
                           const std::string& printerName)
{
    const std::string file = gui::chosenOutputFile(printer);
    const std::string target = file.empty() ? printerName : file;
    // The spooler's job name, and the title of a PDF file printed to.
    if (const ReportJob* job = find(number))
        printer.setDocName(gui::toQt(job->title()));
    if (auto printed = printPages(printer, pages, target); !printed)
        return fail(number, pe_error::PrintFailed, printed.error());
    return true;
}

// Tells the program that a tool bar command failed, by the name of the matching engine call. The
// error has to be recorded before this, so that the listener can ask for it. The job is looked up
// directly in the map, so a job already closed leaves no new error behind.
void ReportEngine::toolBarFailed(JobNumber number, std::string_view function)
{
    auto it = jobs_.find(number);
    if (it == jobs_.end() || !it->second->failureListener)
        return;
    // The listener may close the job: it works on its own copy.
    const FailureListener listener = it->second->failureListener;
    listener(function);
}

// Sends the finished pages to the chosen output. A window has had its pages since openWindow, so
// nothing is left to do for it, and startPrintJob has already turned away a job without output.
bool ReportEngine::deliver(JobNumber number, ReportJob& job)
{
    switch (job.output) {
    case OutputKind::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, chosenPage(job.tpl.page, job.printer.page), job.printer.printerName, job.printer.copies, job.printer.outputFile);
        return printOn(number, printer, *job.pages, job.printer.printerName);
    }
    case OutputKind::Export: {
        const std::filesystem::path target = rt::resolveForWrite(rt::toNativePath(job.exportOutput.fileName));
        if (auto written = writeExport(*job.pages, job.exportOutput.format, target, job.title()); !written)
            return fail(number, pe_error::ExportFailed,
                        "Export nach " + job.exportOutput.fileName + ": " + written.error());
        return true;
    }
    case OutputKind::Window:
    case OutputKind::None: return true;
    }
    return true;
}

// Runs the job from start to end before it returns: checks, data and layout, preview window,
// pages, output. A job runs once. For a preview, true means that the pages are all made; the
// window stays open and works on the same job.
bool ReportEngine::startPrintJob(JobNumber job, bool)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    if (j->output == OutputKind::None)
        return fail(job, pe_error::NoOutput, "keine Ausgabe gew\xE4hlt");
    if (j->output == OutputKind::Window && j->windowOutput.hadParent && !j->windowOutput.parent)
        return fail(job, pe_error::NoWindow, "das Fenster, in dem die Vorschau erscheinen sollte, ist geschlossen");
    // Set before anything can fail, so a failed or cancelled job cannot be started again; it has
    // to be opened anew.
    j->started = true;
    if (j->cancelRequested) {
        j->status = pe_status::Cancelled;
        return fail(job, pe_error::Cancelled, "vor dem Start abgebrochen");
    }
    j->status = pe_status::InProgress;
    if (!prepare(job, *j)) {
        j->status = pe_status::Failed;
        return false;
    }
    if (j->output == OutputKind::Window)
        openWindow(job, *j);
    // Prints and exports hold the wait pointer until this method returns. By then the status is
    // settled and the job is no longer used here, so the held-back input may even close it.
    std::optional<WaitPointer> waiting;
    if (j->output != OutputKind::Window)
        waiting.emplace();
    if (!layOut(job, *j)) {
        // The job may be gone by now; only if the same one is still in the map is its status
        // touched. A cancel has already set its own status.
        auto still = jobs_.find(job);
        if (still != jobs_.end() && still->second.get() == j && j->status != pe_status::Cancelled)
            j->status = pe_status::Failed;
        return false;
    }
    if (!deliver(job, *j)) {
        j->status = pe_status::Failed;
        return false;
    }
    j->status = pe_status::Completed;
    return true;
}

// Only raises a flag. A running layout sees it after its next turn of the event loop, so up to
// eight more records are laid out first. A job not yet started is marked at once and then refused
// by startPrintJob; one that has ended is left alone.
void ReportEngine::cancelPrintJob(JobNumber job)
{
    ReportJob* j = find(job);
    if (!j || j->status >= pe_status::Completed)
        return;
    j->cancelRequested = true;
    if (!j->started)
        j->status = pe_status::Cancelled;
}

// May be called while the job runs, for instance from events handled during the layout. Each part
// of the info is filled only once its source exists, so before the start the counts stay at their
// defaults.
std::int16_t ReportEngine::getJobStatus(JobNumber job, JobInfo& info)
{
    ReportJob* j = find(job);
    if (!j)
        return pe_status::Unknown;
    info = JobInfo{};
    if (j->layout) {
        info.numRecordsRead = j->layout->recordsRead();
        info.numRecordsSelected = j->layout->recordsSelected();
        info.numRecordsPrinted = j->layout->recordsPrinted();
    }
    if (j->pages) {
        // While pages are being made the last is left out: with 3 made the latest is reported as
        // 2, and once complete as 3. The count stops at 65535, the most the field can hold.
        const std::size_t made = j->pages->pages.size();
        const std::size_t count =
            j->pages->complete || made == 0 ? made : made - 1;  // the last one still grows
        info.latestPageN = static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF));
        info.startPageN = info.latestPageN > 0 ? 1 : 0;
    }
    if (j->window)
        info.displayPageN = static_cast<std::uint16_t>(j->window->currentPage());
    info.printEnded = j->status >= pe_status::Completed;
    return j->status;
}

// ---- errors ---------------------------------------------------------------------

std::int16_t ReportEngine::getErrorCode(JobNumber job)
{
    // Reads the map without find, because a failed lookup there would overwrite the very error
    // being asked for. This also lets job 0 be asked after a failed openPrintJob.
    auto it = errors_.find(job);
    return it == errors_.end() ? pe_error::None : it->second.code;
}

// Succeeds even without an error: the caller then gets a handle to an empty text with length 1.
// The record stays and can be read again.
bool ReportEngine::getErrorText(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    auto it = errors_.find(job);
    handle = handOut(it == errors_.end() ? std::string() : it->second.detail, length);
    return true;
}

// Copies the text and uses up the handle: a second call with it returns false. A null buffer or a
// length below 1 is refused before that, so the handle stays valid for another try.
bool ReportEngine::getHandleString(TextHandle handle, char* buffer, std::int16_t length)
{
    auto it = handles_.find(handle);
    if (it == handles_.end() || !buffer || length <= 0)
        return false;
    // One byte is held back for the terminating zero: a length of 10 takes at most 9 characters.
    // What does not fit is lost with the handle, so the buffer should have the length handOut
    // reported.
    std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    handles_.erase(it);
    return true;
}

// ---- the preview ----------------------------------------------------------------

bool ReportEngine::showFirstPage(JobNumber job)
{
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    if (window->pageCount() == 0)
        return fail(job, pe_error::BadPageNumber, "keine Seite aufgebaut");
    return window->showPage(1);
}

bool ReportEngine::showNextPage(JobNumber job)
{
    // The count is what the window has now; while the report is still being laid out, the last
    // page so far counts as the end.
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    if (window->currentPage() >= window->pageCount())
        return fail(job, pe_error::AtLastPage, "schon auf der letzten Seite");
    return window->showPage(window->currentPage() + 1);
}

bool ReportEngine::showPreviousPage(JobNumber job)
{
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    if (window->currentPage() <= 1)
        return fail(job, pe_error::AtFirstPage, "schon auf der ersten Seite");
    return window->showPage(window->currentPage() - 1);
}

bool ReportEngine::showLastPage(JobNumber job)
{
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    if (window->pageCount() == 0)
        return fail(job, pe_error::BadPageNumber, "keine Seite aufgebaut");
    return window->showPage(window->pageCount());
}

bool ReportEngine::showNthPage(JobNumber job, std::int16_t page)
{
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    // The window itself checks the number; its refusal is turned into an error naming the page
    // asked for and how many there are.
    if (!window->showPage(page))
        return fail(job, pe_error::BadPageNumber,
                    "keine Seite " + std::to_string(page) + " von " + std::to_string(window->pageCount()));
    return true;
}

bool ReportEngine::nextPrintWindowMagnification(JobNumber job)
{
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    window->nextZoomLevel();
    return true;
}

bool ReportEngine::zoomPreviewWindow(JobNumber job, std::int16_t level)
{
    PreviewWindow* window = previewOf(job);
    if (!window)
        return false;
    if (level < 0 || level > 2)
        return fail(job, pe_error::BadArgument, "ung\xFCltige Vergr\xF6\xDF" "erungsstufe " + std::to_string(level));
    window->setZoomLevel(level);
    return true;
}

// Prints the preview's report on the job's printer without a dialog; the second argument is not
// read. It answers its caller directly and does not call the failure listener, which is for tool
// bar commands.
bool ReportEngine::printWindow(JobNumber job, bool)
{
    if (!previewOf(job))
        return false;
    ReportJob& j = *jobs_.at(job);
    if (!j.pages || !j.pages->complete)
        return fail(job, pe_error::PrintFailed, "der Bericht ist noch nicht aufgebaut");
    // The default printer is used for this print only and not stored in the job, so a later change
    // of the default is followed. Having no printer is accepted when the job prints into a file.
    std::string name = j.printer.printerName.empty() ? defaultPrinterName() : j.printer.printerName;
    if (name.empty() && j.printer.outputFile.empty())
        return fail(job, pe_error::NoDefaultPrinter, "es ist kein Standarddrucker eingestellt");
    // Comes after the cheaper checks because it may lay out the whole report again.
    const std::shared_ptr<const PageSet> pages = wholePages(job, j);
    if (!pages)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, chosenPage(j.tpl.page, j.printer.page), name, j.printer.copies, j.printer.outputFile);
    return printOn(job, printer, *pages, name);
}

// The tool bar's print command: dialog, then whole pages, then print. It returns quietly while the
// pages are still being made or when the dialog is cancelled; only a failure after the dialog
// reaches the listener. Unlike the printer set-up, the printer, file and copies chosen here apply
// to this print alone.
void ReportEngine::printFromPreview(JobNumber job)
{
    if (!previewOf(job))
        return;
    ReportJob& j = *jobs_.at(job);
    if (!j.pages || !j.pages->complete)
        return;
    QPrinter printer(QPrinter::HighResolution);
    std::string name = j.printer.printerName.empty() ? defaultPrinterName() : j.printer.printerName;
    setUpPrinter(printer, chosenPage(j.tpl.page, j.printer.page), name, j.printer.copies, j.printer.outputFile);
    const auto dialog = [&j](QPrinter& chosen) { return gui::printDialog(j.window, chosen); };
    if (!askWithPrintFileMemory(j.printFileMemory, printer, dialog))
        return;
    // The paper and orientation confirmed in the dialog are this print's, and the preview's
    // next prints open on them, as after its printer set-up.
    j.printer.page = pageChoiceOf(printer);
    // The dialog can leave the printer without a name, as when printing into a file; the name from
    // before the dialog is then kept.
    const std::string chosen = printer.printerName().isEmpty() ? name : gui::fromQt(printer.printerName());
    const std::shared_ptr<const PageSet> pages = wholePages(job, j);
    if (!pages || !printOn(job, printer, *pages, chosen))
        toolBarFailed(job, "PEPrintWindow");
}

// Changes what the job prints with and prints nothing. It needs no finished pages, so it also
// works while the report is being laid out.
void ReportEngine::printerSetupFromPreview(JobNumber job)
{
    if (!previewOf(job))
        return;
    ReportJob& j = *jobs_.at(job);
    QPrinter printer(QPrinter::HighResolution);
    std::string name = j.printer.printerName.empty() ? defaultPrinterName() : j.printer.printerName;
    // The dialog opens on what the job prints with: the paper and orientation chosen last.
    setUpPrinter(printer, chosenPage(j.tpl.page, j.printer.page), name, j.printer.copies, j.printer.outputFile);
    const auto dialog = [&j](QPrinter& chosen) { return gui::printerSetupDialog(j.window, chosen); };
    if (!askWithPrintFileMemory(j.printFileMemory, printer, dialog))
        return;
    // What the set-up chose, a printer or a file, is what the job's next print uses.
    j.printer.outputFile = gui::chosenOutputFile(printer);
    // An empty name keeps the printer the job had, so that a set-up ending in a file does not lose
    // it.
    if (!printer.printerName().isEmpty())
        j.printer.printerName = gui::fromQt(printer.printerName());
    j.printer.copies = static_cast<std::int16_t>(std::max(printer.copyCount(), 1));
    j.printer.page = pageChoiceOf(printer);
}

// The tool bar's export command. A cancelled dialog ends it without telling the listener, though
// getExportOptions has recorded Cancelled; failures after the dialog are recorded and then
// reported.
void ReportEngine::exportFromPreview(JobNumber job)
{
    if (!previewOf(job))
        return;
    ReportJob& j = *jobs_.at(job);
    if (!j.pages || !j.pages->complete)
        return;
    ExportOptions options;
    if (!getExportOptions(job, options))
        return;
    // Held here until the file is written, since a set laid out afresh has no other owner.
    const std::shared_ptr<const PageSet> pages = wholePages(job, j);
    if (!pages) {
        toolBarFailed(job, "PEExportTo");
        return;
    }
    const std::filesystem::path target = rt::resolveForWrite(rt::toNativePath(options.fileName));
    if (auto written = writeExport(*pages, *exportFormatFor(options.formatDllName), target, j.title());
        !written) {
        fail(job, pe_error::ExportFailed, "Export nach " + options.fileName + ": " + written.error());
        toolBarFailed(job, "PEExportTo");
    }
}

// Keeps the setting for a window opened later and applies it at once to one already open.
bool ReportEngine::showPrintControls(JobNumber job, bool show)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    j->showPrintControls = show;
    if (j->window)
        j->window->setToolBarShown(show);
    return true;
}

// Null means either no such job or no window. Only the first records an error, so a null alone
// does not tell the two apart.
QWidget* ReportEngine::getWindowHandle(JobNumber job)
{
    ReportJob* j = find(job);
    return j ? j->window.data() : nullptr;
}

bool ReportEngine::getWindowOptions(JobNumber job, WindowOptions& options)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    options = j->windowOptions;
    return true;
}

// Merges the given options into the job's own, so a caller can change one and leave the rest. A
// field added to WindowOptions needs its own merge line here, or setting it has no effect.
bool ReportEngine::setWindowOptions(JobNumber job, const WindowOptions& options)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    // -1 keeps the present value; anything else is stored as 0 or 1, so a given 5 becomes 1.
    auto merge = [](std::int16_t& kept, std::int16_t given) {
        if (given != -1)
            kept = given ? 1 : 0;
    };
    WindowOptions& o = j->windowOptions;
    merge(o.hasGroupTree, options.hasGroupTree);
    merge(o.canDrillDown, options.canDrillDown);
    merge(o.hasNavigationControls, options.hasNavigationControls);
    merge(o.hasCancelButton, options.hasCancelButton);
    merge(o.hasPrintButton, options.hasPrintButton);
    merge(o.hasExportButton, options.hasExportButton);
    merge(o.hasZoomControl, options.hasZoomControl);
    merge(o.hasCloseButton, options.hasCloseButton);
    merge(o.hasProgressControls, options.hasProgressControls);
    merge(o.hasSearchButton, options.hasSearchButton);
    merge(o.hasPrintSetupButton, options.hasPrintSetupButton);
    merge(o.hasRefreshButton, options.hasRefreshButton);
    merge(o.showToolbarTips, options.showToolbarTips);
    merge(o.showDocumentTips, options.showDocumentTips);
    merge(o.hasLaunchButton, options.hasLaunchButton);
    // The window gets the merged set and not the caller's, which may still hold -1 for unchanged
    // fields.
    if (j->window)
        j->window->applyOptions(o);
    return true;
}

bool ReportEngine::getReportTitle(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    handle = handOut(j->title(), length);
    return true;
}

// Replaces any listener set before; an empty one turns the notice off. It is read at the moment of
// a failure, so it can be set after the start too.
void ReportEngine::setFailureListener(JobNumber job, FailureListener listener)
{
    if (ReportJob* j = find(job))
        j->failureListener = std::move(listener);
}

void ReportEngine::setPrintFileMemory(JobNumber job, PrintFileMemory memory)
{
    if (ReportJob* j = find(job))
        j->printFileMemory = std::move(memory);
}

// Replaces the choice as a whole, parts left open included, whereas selectPrinter skips an empty
// one. It is allowed after the start and takes effect when the next print sets up its printer.
void ReportEngine::setPageChoice(JobNumber job, const PageChoice& page)
{
    if (ReportJob* j = find(job))
        j->printer.page = page;
}

// Gives the page a print would use now, the template's page combined with the job's choice, and
// not just what was last set.
bool ReportEngine::getPageChoice(JobNumber job, PageChoice& page)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    const PageSetup printed = chosenPage(j->tpl.page, j->printer.page);
    page.landscape = printed.landscape;
    // The paper is given as short side, then long side, with the orientation apart: a landscape
    // page 297 wide and 210 high comes back as 210 by 297 with landscape set.
    page.paper = std::pair{std::min(printed.width, printed.height), std::max(printed.width, printed.height)};
    return true;
}

// Gives the name kept in the job, which is empty as long as no printer was chosen; the default
// printer is not filled in.
bool ReportEngine::getSelectedPrinter(JobNumber job, std::string& device)
{
    const ReportJob* j = find(job);
    if (!j)
        return false;
    device = j->printer.printerName;
    return true;
}

// Gives the number of pages once they are complete, or -1 with an error before that, so a growing
// count is not taken for the total. getJobStatus gives the count so far.
std::int16_t ReportEngine::getNPages(JobNumber job)
{
    ReportJob* j = find(job);
    if (!j)
        return -1;
    if (!j->pages || !j->pages->complete)
        return fail(job, pe_error::NoOutput, "der Bericht ist nicht aufgebaut"), -1;
    // Stops at 32767; a larger count cast to 16 bits could turn negative and look like the error
    // value.
    return static_cast<std::int16_t>(std::min<std::size_t>(j->pages->pages.size(), 0x7FFF));
}

// ---- tables and formulas ----------------------------------------------------------

std::int16_t ReportEngine::getNTables(JobNumber job)
{
    ReportJob* j = find(job);
    // An unknown job gives -1, which differs from the 0 of a template without tables.
    return j ? static_cast<std::int16_t>(j->tpl.tables.size()) : -1;
}

bool ReportEngine::getNthTableLocation(JobNumber job, std::int16_t table, TableLocation& location)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    // Tables are counted from 0: with two tables, 0 and 1 are valid. The sign is tested first,
    // because a negative number cast to an unsigned type would become a huge one.
    if (table < 0 || static_cast<std::size_t>(table) >= j->tpl.tables.size())
        return fail(job, pe_error::BadArgument, "keine Tabelle " + std::to_string(table));
    location.location = j->tpl.tables[static_cast<std::size_t>(table)].location;
    return true;
}

// Points a table of the template at another file for this job. The new location is not opened or
// checked here; a wrong one shows up when checkFormula or startPrintJob loads the tables.
bool ReportEngine::setNthTableLocation(JobNumber job, std::int16_t table, const TableLocation& location)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (table < 0 || static_cast<std::size_t>(table) >= j->tpl.tables.size())
        return fail(job, pe_error::BadArgument, "keine Tabelle " + std::to_string(table));
    if (location.location.empty() || location.location.size() > 255)
        return fail(job, pe_error::BadArgument, "der Ort der Tabelle ist leer oder l\xE4nger als 255 Zeichen");
    // After the start the locations stay fixed because wholePages may load the tables again: a
    // change would make the print come from other data than the preview.
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    j->tpl.tables[static_cast<std::size_t>(table)].location = location.location;
    return true;
}

bool ReportEngine::getNthTableType(JobNumber job, std::int16_t table, TableType& type)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (table < 0 || static_cast<std::size_t>(table) >= j->tpl.tables.size())
        return fail(job, pe_error::BadArgument, "keine Tabelle " + std::to_string(table));
    // Each valid index gives the same answer, as the tables are all read through the one table
    // layer.
    type = TableType{"xbase", "dBase (DBF/CDX/FPT)", 1};
    return true;
}

bool ReportEngine::getFormula(JobNumber job, std::string_view name, TextHandle& handle, std::int16_t& length)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    // Formulas are stored under upper-case names without the leading @, so "Total" and "TOTAL"
    // find the same one. Only ASCII letters are folded.
    auto it = j->tpl.formulas.find(rt::upperAscii(name));
    if (it == j->tpl.formulas.end())
        return fail(job, pe_error::UnknownFormula, "keine Formel @" + std::string(name));
    handle = handOut(it->second.text, length);
    return true;
}

// Replaces the text of a formula the template already has; new ones cannot be added. The text is
// not compiled here, so a mistake shows up in checkFormula or at the start.
bool ReportEngine::setFormula(JobNumber job, std::string_view name, std::string_view text)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    auto it = j->tpl.formulas.find(rt::upperAscii(name));
    if (it == j->tpl.formulas.end())
        return fail(job, pe_error::UnknownFormula, "keine Formel @" + std::string(name));
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    it->second.text = std::string(text);
    // Marks the text as set by the program and no longer the template's; for the formula TOTAL
    // this gives "@TOTAL as set".
    it->second.origin = "@" + it->first + " as set";
    return true;
}

// Compiles the formula's present text without running it, so errors that depend on record values
// are not found. It can be called before the start and changes nothing in the job.
bool ReportEngine::checkFormula(JobNumber job, std::string_view name)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    auto it = j->tpl.formulas.find(rt::upperAscii(name));
    if (it == j->tpl.formulas.end())
        return fail(job, pe_error::UnknownFormula, "keine Formel @" + std::string(name));
    // Reads the fields only, not the records, which keeps the check quick on large tables. The
    // tables must still be reachable, otherwise the table's error is reported and not the
    // formula's.
    auto data = ReportData::load(j->tpl.tables, true);
    if (!data)
        return fail(job, tableErrorCode(data.failure()), data.error());
    auto compiled = xbase::Expression::compile(it->second.text, (*data)->primary());
    if (!compiled)
        return fail(job, pe_error::FormulaError, "@" + it->first + ": " + compiled.error());
    return true;
}

bool ReportEngine::getSelectionFormula(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    handle = handOut(j->tpl.selection, length);
    return true;
}

// Sets the condition that picks the report's records. As with formulas, the text is stored
// unchecked, and it is refused after the start because a fresh layout for printing uses it again.
bool ReportEngine::setSelectionFormula(JobNumber job, std::string_view text)
{
    ReportJob* j = find(job);
    if (!j)
        return false;
    if (j->started)
        return fail(job, pe_error::StartedTwice, "der Druckauftrag ist schon gelaufen");
    std::string selection(text);
    // A text of nothing but spaces is stored as empty, the same as no text given. Otherwise the
    // text is kept exactly, outer spaces included; tabs do not count as blank here.
    if (selection.find_first_not_of(' ') == std::string::npos)
        selection.clear();
    j->tpl.selection = selection;
    return true;
}

}  // namespace velm::report
