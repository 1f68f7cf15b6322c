/*
 * Thin inline wrappers that keep no state: each one asks printEngine() anew, so a change of engine
 * takes effect with the next call. The job number from PEOpenPrintJob ties the later calls
 * together and is passed on unchecked. Results come back in two styles, a plain bool or a 16-bit
 * number, and some of the numbers are just a bool turned into 1 or 0. Longer texts such as errors
 * and formulas come back as a handle and a length, to be fetched with PEGetHandleString.
 */
#pragma once
// The report engine's calls under the names the print driver uses. Each forwards to the
// engine in use (printEngine(), print_engine.h), so a test of the driver sees its fake.
//
// Order of use: PEOpenEngine once; PEOpenPrintJob; one output (PEOutputToWindow;
// PESelectPrinter and PEOutputToPrinter; or PEExportTo); PEStartPrintJob; page and zoom
// calls while a preview is open; PEClosePrintJob; PECloseEngine when no job is left.

#include "platform/report/print_engine.h"

namespace velm::report {

// Success is 1 and failure 0, so a caller must not read the 0 as "no error".
inline std::int16_t PEOpenEngine()
{
    return printEngine().openEngine() ? 1 : 0;
}
// Returns nothing, so a caller can't learn from this call whether the engine closed.
inline void PECloseEngine()
{
    printEngine().closeEngine();
}
inline JobNumber PEOpenPrintJob(std::string_view reportFile)
{
    return printEngine().openPrintJob(reportFile);
}
inline bool PEClosePrintJob(JobNumber job)
{
    return printEngine().closePrintJob(job);
}
// Belongs to no job. The connection is an untyped pointer, so the compiler can't check it: caller
// and engine must agree on the structure behind it.
inline std::int16_t PELogonSQLServerWithPrivateInfo(std::string_view dllName, const void* connection)
{
    return printEngine().logonSqlServerWithPrivateInfo(dllName, connection) ? 1 : 0;
}

inline bool PEOutputToWindow(JobNumber job, std::string_view title, int left, int top, int width, int height,
                             std::uint32_t style, QWidget* parent)
{
    return printEngine().outputToWindow(job, title, left, top, width, height, style, parent);
}
inline bool PEOutputToPrinter(JobNumber job, std::int16_t copies)
{
    return printEngine().outputToPrinter(job, copies);
}
// The mode is a pointer and is handed on without a null check; the engine decides what a null
// means.
inline bool PESelectPrinter(JobNumber job, std::string_view driver, std::string_view device,
                            std::string_view port, const DeviceMode* mode)
{
    return printEngine().selectPrinter(job, driver, device, port, mode);
}
inline bool PEExportTo(JobNumber job, const ExportOptions& options)
{
    return printEngine().exportTo(job, options);
}
// Fills the caller's options, which can then go to PEExportTo; the bool tells whether the engine
// reports success.
inline bool PEGetExportOptions(JobNumber job, ExportOptions& options)
{
    return printEngine().getExportOptions(job, options);
}

// Folds the engine's bool into 1 or 0, unlike PEPrintWindow, which takes the same wait flag but
// returns the bool itself.
inline std::int16_t PEStartPrintJob(JobNumber job, bool waitUntilDone)
{
    return printEngine().startPrintJob(job, waitUntilDone) ? 1 : 0;
}
inline void PECancelPrintJob(JobNumber job)
{
    printEngine().cancelPrintJob(job);
}
// Two results at once: the number is the engine's own status, not a 1 or 0 for success, and the
// details go into info.
inline std::int16_t PEGetJobStatus(JobNumber job, JobInfo& info)
{
    return printEngine().getJobStatus(job, info);
}

inline std::int16_t PEGetErrorCode(JobNumber job)
{
    return printEngine().getErrorCode(job);
}
// Delivers no characters yet, only the handle and length to pass to PEGetHandleString with a
// buffer of the caller's.
inline bool PEGetErrorText(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    return printEngine().getErrorText(job, handle, length);
}
// The length is all the engine learns about the buffer's size, so it must not exceed what the
// caller really allocated. Being 16-bit, it can't go above 32767.
inline bool PEGetHandleString(TextHandle handle, char* buffer, std::int16_t length)
{
    return printEngine().getHandleString(handle, buffer, length);
}

// The paging calls pass only the job, so the page now showing is the engine's to remember, not the
// caller's.
inline bool PEShowFirstPage(JobNumber job)
{
    return printEngine().showFirstPage(job);
}
inline bool PEShowNextPage(JobNumber job)
{
    return printEngine().showNextPage(job);
}
inline bool PEShowPreviousPage(JobNumber job)
{
    return printEngine().showPreviousPage(job);
}
inline bool PEShowLastPage(JobNumber job)
{
    return printEngine().showLastPage(job);
}
// The page number is 16-bit: a wider count has to be checked before the call, or it is narrowed on
// the way in.
inline bool PEShowNthPage(JobNumber job, std::int16_t page)
{
    return printEngine().showNthPage(job, page);
}
inline bool PENextPrintWindowMagnification(JobNumber job)
{
    return printEngine().nextPrintWindowMagnification(job);
}
inline std::int16_t PEZoomPreviewWindow(JobNumber job, std::int16_t level)
{
    return printEngine().zoomPreviewWindow(job, level) ? 1 : 0;
}
inline bool PEPrintWindow(JobNumber job, bool waitUntilDone)
{
    return printEngine().printWindow(job, waitUntilDone);
}
inline std::int16_t PEShowPrintControls(JobNumber job, bool show)
{
    return printEngine().showPrintControls(job, show) ? 1 : 0;
}
// A raw pointer that nothing here guards; a caller that keeps it must itself notice when the
// window is gone.
inline QWidget* PEGetWindowHandle(JobNumber job)
{
    return printEngine().getWindowHandle(job);
}
inline bool PEGetWindowOptions(JobNumber job, WindowOptions& options)
{
    return printEngine().getWindowOptions(job, options);
}
// Passes a whole set of options. To change one and keep the others, read them first with
// PEGetWindowOptions.
inline bool PESetWindowOptions(JobNumber job, const WindowOptions& options)
{
    return printEngine().setWindowOptions(job, options);
}
inline std::int16_t PEGetNPages(JobNumber job)
{
    return printEngine().getNPages(job);
}

inline std::int16_t PEGetNTables(JobNumber job)
{
    return printEngine().getNTables(job);
}
inline bool PEGetNthTableLocation(JobNumber job, std::int16_t table, TableLocation& location)
{
    return printEngine().getNthTableLocation(job, table, location);
}
// The counterpart of PEGetNthTableLocation, with the same job and table number; PEGetNTables gives
// the number of tables.
inline bool PESetNthTableLocation(JobNumber job, std::int16_t table, const TableLocation& location)
{
    return printEngine().setNthTableLocation(job, table, location);
}
inline bool PEGetNthTableType(JobNumber job, std::int16_t table, TableType& type)
{
    return printEngine().getNthTableType(job, table, type);
}
inline bool PEGetFormula(JobNumber job, std::string_view name, TextHandle& handle, std::int16_t& length)
{
    return printEngine().getFormula(job, name, handle, length);
}
inline bool PESetFormula(JobNumber job, std::string_view name, std::string_view text)
{
    return printEngine().setFormula(job, name, text);
}
// Takes only the name, not a text, so a formula to be checked has to be in the job already, for
// instance through PESetFormula.
inline bool PECheckFormula(JobNumber job, std::string_view name)
{
    return printEngine().checkFormula(job, name);
}
inline bool PEGetSelectionFormula(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    return printEngine().getSelectionFormula(job, handle, length);
}
// Returns 1 or 0, while PESetFormula returns a bool; both mean success when not zero.
inline std::int16_t PESetSelectionFormula(JobNumber job, std::string_view text)
{
    return printEngine().setSelectionFormula(job, text) ? 1 : 0;
}

inline bool PEGetReportTitle(JobNumber job, TextHandle& handle, std::int16_t& length)
{
    return printEngine().getReportTitle(job, handle, length);
}
// The listener is taken by value and moved on, so a caller can hand over a temporary or keep its
// own copy.
inline void PESetFailureListener(JobNumber job, FailureListener listener)
{
    printEngine().setFailureListener(job, std::move(listener));
}
inline void PESetPrintFileMemory(JobNumber job, PrintFileMemory memory)
{
    printEngine().setPrintFileMemory(job, std::move(memory));
}
inline void PESetPageChoice(JobNumber job, const PageChoice& page)
{
    printEngine().setPageChoice(job, page);
}
inline bool PEGetPageChoice(JobNumber job, PageChoice& page)
{
    return printEngine().getPageChoice(job, page);
}
// Writes the device name straight into the caller's string, with no handle to fetch it by as
// PEGetReportTitle has.
inline bool PEGetSelectedPrinter(JobNumber job, std::string& device)
{
    return printEngine().getSelectedPrinter(job, device);
}

}  // namespace velm::report
