/*
 * Answers the report engine's calls from plain fields, so the code under test runs without a real
 * engine or printer. Nearly all calls go through pass, which notes the name and tells whether the
 * test wants that call to fail; on success the method then answers from the fields or stores what
 * it was given. Texts travel in two steps: a getter hands out a handle and a length, and
 * getHandleString then copies the text kept under that handle. Some setters store their argument
 * even when the call is made to fail, so a test can see what was attempted.
 */
#pragma once
// A print engine for the wrapper's tests: it records every call by name, opens numbered
// jobs, and fails the calls a test names. Its answers (status, pages, tables, formulas,
// error codes) are fields the test sets.

#include "platform/report/print_engine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velm::test {

// Apart from closing, the methods do not look at the job number they get. Status, tables, formulas
// and selection exist once for the whole engine, so two open jobs share them.
class FakeEngine : public report::PrintEngine {
public:
    // In the order of the calls, with the failed ones included, because a name is noted before the
    // outcome is decided.
    std::vector<std::string> calls;
    std::set<std::string> failing;          // names of calls that fail
    std::int16_t errorCode = 0;             // PEGetErrorCode's answer
    std::string errorText = "engine text";  // PEGetErrorText's text
    std::int16_t status = report::pe_status::NotStarted;
    // Copied out as a whole by getJobStatus; showNthPage writes the page asked for into it, so the
    // next status query reports that page.
    report::JobInfo info;
    std::vector<std::string> tables;
    std::map<std::string, std::string> formulas;
    std::string selection;
    bool engineOpen = false;
    // Holds the jobs opened and not yet closed, so a test finds here a job that was left open.
    std::vector<report::JobNumber> openJobs;
    // Only exports that succeeded; a refused one leaves just its name in calls.
    std::vector<report::ExportOptions> exports;
    std::vector<std::pair<std::string, std::int16_t>> printed;  // device, copies
    std::string lastSelectedDevice;

    // Counts exact matches: each comparison gives 0 or 1, which is added up.
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& call : calls)
            n += call == name;
        return n;
    }

    // The assignment in the second operand is meant: it runs only when the call passes and itself
    // yields true. A failing open leaves engineOpen as it was.
    bool openEngine() override { return pass("PEOpenEngine") && (engineOpen = true); }
    // Has no result to report a failure with, so naming it in failing has no effect.
    void closeEngine() override
    {
        calls.push_back("PECloseEngine");
        engineOpen = false;
    }
    // Job numbers start at 1, since the counter is raised before use. That leaves 0 free to mean
    // that no job was opened.
    report::JobNumber openPrintJob(std::string_view) override
    {
        if (!pass("PEOpenPrintJob"))
            return 0;
        openJobs.push_back(++lastJob_);
        return lastJob_;
    }
    // A refused close leaves the job in openJobs. Closing a number that is not there succeeds and
    // changes nothing.
    bool closePrintJob(report::JobNumber job) override
    {
        if (!pass("PEClosePrintJob"))
            return false;
        std::erase(openJobs, job);
        return true;
    }
    // Recorded under a shorter name than the method has; a test must use exactly PELogon to count
    // it or make it fail.
    bool logonSqlServerWithPrivateInfo(std::string_view, const void*) override { return pass("PELogon"); }
    bool outputToWindow(report::JobNumber, std::string_view, int, int, int, int, std::uint32_t,
                        QWidget*) override
    {
        return pass("PEOutputToWindow");
    }
    bool outputToPrinter(report::JobNumber, std::int16_t copies) override
    {
        if (!pass("PEOutputToPrinter"))
            return false;
        // Pairs the copies with the device selected last, whichever job selected it; the device is
        // empty if none was selected before.
        printed.emplace_back(lastSelectedDevice, copies);
        return true;
    }
    bool selectPrinter(report::JobNumber, std::string_view, std::string_view device, std::string_view,
                       const report::DeviceMode*) override
    {
        // Stored before the outcome is known, so a refused selection also changes the device that
        // later print calls are booked under.
        lastSelectedDevice = std::string(device);
        return pass("PESelectPrinter");
    }
    bool exportTo(report::JobNumber, const report::ExportOptions& options) override
    {
        if (!pass("PEExportTo"))
            return false;
        exports.push_back(options);
        return true;
    }
    bool getExportOptions(report::JobNumber, report::ExportOptions& options) override
    {
        options.formatDllName = "u2frtf.dll";
        options.destinationDllName = "u2ddisk.dll";
        options.fileName = "asked.rtf";
        return pass("PEGetExportOptions");
    }
    bool startPrintJob(report::JobNumber, bool) override { return pass("PEStartPrintJob"); }
    void cancelPrintJob(report::JobNumber) override { calls.push_back("PECancelPrintJob"); }
    // When made to fail it leaves the caller's job information untouched and answers Unknown.
    std::int16_t getJobStatus(report::JobNumber, report::JobInfo& out) override
    {
        if (!pass("PEGetJobStatus"))
            return report::pe_status::Unknown;
        out = info;
        return status;
    }
    std::int16_t getErrorCode(report::JobNumber) override
    {
        calls.push_back("PEGetErrorCode");
        return errorCode;
    }
    bool getErrorText(report::JobNumber, report::TextHandle& handle, std::int16_t& length) override
    {
        if (!pass("PEGetErrorText"))
            return false;
        return handOut(errorText, handle, length);
    }
    // Copies at most length bytes and ends the text only if there is room. "engine text" has 11
    // characters: with length 12 the zero goes to position 11, with length 11 there is none. The
    // length must not be negative, as it is turned into an unsigned size.
    bool getHandleString(report::TextHandle handle, char* buffer, std::int16_t length) override
    {
        if (!pass("PEGetHandleString"))
            return false;
        const std::string& text = handles_[handle];
        text.copy(buffer, static_cast<std::size_t>(length));
        if (static_cast<std::size_t>(length) > text.size())
            buffer[text.size()] = '\0';
        return true;
    }
    bool showFirstPage(report::JobNumber) override { return pass("PEShowFirstPage"); }
    bool showNextPage(report::JobNumber) override { return pass("PEShowNextPage"); }
    bool showPreviousPage(report::JobNumber) override { return pass("PEShowPreviousPage"); }
    bool showLastPage(report::JobNumber) override { return pass("PEShowLastPage"); }
    bool showNthPage(report::JobNumber, std::int16_t page) override
    {
        info.displayPageN = static_cast<std::uint16_t>(page);
        return pass("PEShowNthPage");
    }
    bool nextPrintWindowMagnification(report::JobNumber) override
    {
        return pass("PENextPrintWindowMagnification");
    }
    bool zoomPreviewWindow(report::JobNumber, std::int16_t level) override
    {
        lastZoom = level;
        return pass("PEZoomPreviewWindow");
    }
    bool printWindow(report::JobNumber, bool) override { return pass("PEPrintWindow"); }
    bool showPrintControls(report::JobNumber, bool) override { return pass("PEShowPrintControls"); }
    // Gives no window and leaves no entry in calls.
    QWidget* getWindowHandle(report::JobNumber) override { return nullptr; }
    bool getWindowOptions(report::JobNumber, report::WindowOptions&) override
    {
        return pass("PEGetWindowOptions");
    }
    bool setWindowOptions(report::JobNumber, const report::WindowOptions& options) override
    {
        windowOptions = options;
        return pass("PESetWindowOptions");
    }
    // Three pages on success, -1 on failure.
    std::int16_t getNPages(report::JobNumber) override { return pass("PEGetNPages") ? 3 : -1; }
    std::int16_t getNTables(report::JobNumber) override
    {
        return pass("PEGetNTables") ? static_cast<std::int16_t>(tables.size()) : -1;
    }
    // Tables are counted from 0: with two tables, 0 and 1 get an answer and 2 is refused, though
    // the call is still recorded.
    bool getNthTableLocation(report::JobNumber, std::int16_t table, report::TableLocation& location) override
    {
        if (!pass("PEGetNthTableLocation") || table >= static_cast<std::int16_t>(tables.size()))
            return false;
        location.location = tables[static_cast<std::size_t>(table)];
        return true;
    }
    bool setNthTableLocation(report::JobNumber, std::int16_t, const report::TableLocation&) override
    {
        return pass("PESetNthTableLocation");
    }
    bool getNthTableType(report::JobNumber, std::int16_t, report::TableType& type) override
    {
        type.descriptiveName = "dBase (DBF/CDX/FPT)";
        return pass("PEGetNthTableType");
    }
    bool getFormula(report::JobNumber, std::string_view name, report::TextHandle& handle,
                    std::int16_t& length) override
    {
        if (!pass("PEGetFormula"))
            return false;
        // A name not yet known is added with an empty text, so asking succeeds with length 1 for
        // the closing zero.
        return handOut(formulas[std::string(name)], handle, length);
    }
    bool setFormula(report::JobNumber, std::string_view name, std::string_view text) override
    {
        if (!pass("PESetFormula"))
            return false;
        formulas[std::string(name)] = std::string(text);
        return true;
    }
    bool checkFormula(report::JobNumber, std::string_view) override { return pass("PECheckFormula"); }
    bool getSelectionFormula(report::JobNumber, report::TextHandle& handle, std::int16_t& length) override
    {
        return pass("PEGetSelectionFormula") && handOut(selection, handle, length);
    }
    bool setSelectionFormula(report::JobNumber, std::string_view text) override
    {
        selection = std::string(text);
        return pass("PESetSelectionFormula");
    }

    // Stays -1 until the first zoom call, even one made to fail, stores its level.
    std::int16_t lastZoom = -1;
    report::WindowOptions windowOptions;

private:
    // Notes the call first and then looks it up in failing, so a failure is visible in calls too.
    bool pass(const std::string& name)
    {
        calls.push_back(name);
        return !failing.contains(name);
    }
    // Gives each text a new handle, beginning with 1, and keeps a copy, so a later change of the
    // field does not alter a text already handed out. The length counts the closing zero: 11
    // characters give 12.
    bool handOut(const std::string& text, report::TextHandle& handle, std::int16_t& length)
    {
        handle = ++lastHandle_;
        handles_[handle] = text;
        length = static_cast<std::int16_t>(text.size() + 1);
        return true;
    }
    report::JobNumber lastJob_ = 0;
    report::TextHandle lastHandle_ = 0;
    std::map<report::TextHandle, std::string> handles_;
};

}  // namespace velm::test
