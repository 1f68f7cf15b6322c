// The output operations of the print job wrapper: status, preview window, printers,
// starting and cancelling, and page moves in a preview.

#include "print/crw.h"

#include "platform/gui/printing_device.h"
#include "platform/report/pe_calls.h"
#include "platform/runtime/strings.h"
#include "print/error_texts.h"

#include <QPrinter>
#include <memory>

namespace velm::print {

using namespace report;

namespace {

// Carries over the copies and the output file only. The page choice keeps DeviceMode's default,
// which selectPrinterFor takes as no choice made.
DeviceMode deviceMode(const gui::PrintingDevice& device)
{
    DeviceMode mode;
    mode.copies = static_cast<std::int16_t>(device.Copies());
    mode.outputFile = device.OutputFile();
    return mode;
}

// The device a print goes to: asked for in the platform's printer set-up when the triple is
// not complete (the triple then takes the device's names), else the named printer.
struct ChosenPrinter {
    std::unique_ptr<gui::PrintingDevice> device;
    // Stays true for a named printer, where no set-up is shown that the user could cancel.
    bool confirmed = true;
};

// The triple is taken by reference because an incomplete one is filled in for the caller, who then
// selects the printer from it.
ChosenPrinter choosePrinter(PrinterTriple& printer)
{
    ChosenPrinter chosen;
    // Any length other than three opens the set-up. That includes an empty triple and the stored
    // printer with its fourth element for the copies.
    if (printer.size() != 3) {
        chosen.device = std::make_unique<gui::PrintingDevice>();
        chosen.confirmed = chosen.device->Setup();
        // The names are taken even after a cancel, so a complete triple does not mean that the
        // user agreed; confirmed tells that.
        printer = {chosen.device->Device(), chosen.device->Driver(), chosen.device->Port()};
    } else {
        chosen.device =
            std::make_unique<gui::PrintingDevice>(printer[0] + "," + printer[1] + "," + printer[2]);
    }
    return chosen;
}

}  // namespace

bool CRW::GETJOBSTATUS()
{
    JobInfo info;
    const std::int16_t status = PEGetJobStatus(SIJOB, info);
    // When the status is unknown, the counts and page numbers keep the values of the previous
    // call.
    if (status != pe_status::Unknown) {
        NNUMRECORDSREAD = static_cast<std::int32_t>(info.numRecordsRead);
        NNUMRECORDSSELECTED = static_cast<std::int32_t>(info.numRecordsSelected);
        NNUMRECORDSPRINTED = static_cast<std::int32_t>(info.numRecordsPrinted);
        NDISPLAYPAGEN = info.displayPageN;
        NLATESTPAGEN = info.latestPageN;
        NSTARTPAGEN = info.startPageN;
        LPRINTENDED = info.printEnded;
    }
    // The status is stored even when unknown, and CANCELJOB later decides by it. The method
    // returns true either way, so callers must look at SIJOBSTATUS.
    SIJOBSTATUS = status;
    SJOBSTATUS = std::string(jobStatusText(status));
    return true;
}

bool CRW::OUTPUTTOWINDOW()
{
    // The engine's own window carries the template's path as its title.
    if (!PEOutputToWindow(SIJOB, SREPORTFILE, 10, 10, 10000, 10000, 0, nullptr)) {
        DOERROR("CRW:OutputToWindow", "PEOutputToWindow()", "W");
        return false;
    }
    // The call above only sets the destination; the job runs from here. That is why a refused
    // window returns before this point.
    return STARTPRINTJOB();
}

bool CRW::OUTPUTTOPRINTER(int copies)
{
    if (!PEOutputToPrinter(SIJOB, static_cast<std::int16_t>(copies))) {
        DOERROR("CRW:OutputToPrinter", "PEOutputToPrinter()", "W");
        return false;
    }
    // The answer is kept first because CLOSE then ends the wrapper's job, whether or not the start
    // succeeded. Only a refused destination, above, leaves the job open.
    const bool started = STARTPRINTJOB();
    CLOSE();
    return started;
}

bool CRW::PRINTTO(PrinterTriple printer, int copies)
{
    ChosenPrinter chosen = choosePrinter(printer);
    const DeviceMode mode = deviceMode(*chosen.device);
    if (printer.size() != 3) {
        DOERROR("CRW:PrintTo", "-", "E",
                "Interner Fehler: Die Methode CRW:PrintTo wurde mit falschem Array aufgerufen");
    } else if (chosen.confirmed) {
        printOnFreshJob(printer, copies, mode);
    }
    // Tells whether the set-up was confirmed, not whether the print worked: a failed start on the
    // fresh job still gives true and is found only in the reports.
    return chosen.confirmed;
}

bool CRW::PRINTDIRECTTO(PrinterTriple printer, int copies)
{
    ChosenPrinter chosen = choosePrinter(printer);
    const DeviceMode mode = deviceMode(*chosen.device);
    if (printer.size() != 3) {
        DOERROR("CRW:PrintTo", "-", "E",
                "Interner Fehler: Die Methode CRW:PrintTo wurde mit falschem Array aufgerufen");
        return false;
    }
    bool started = false;
    if (!selectPrinterFor(SIJOB, printer, mode))
        DOERROR("CRW:PrintTo", "PESelectPrinter", "W");
    else if (!PEOutputToPrinter(SIJOB, static_cast<std::int16_t>(copies)))
        DOERROR("CRW:PrintTo", "PEOutputToPrinter", "W");
    else if (PEStartPrintJob(SIJOB, true) != 1)
        DOERROR("CRW:PrintTo", "PEStartPrintJob", "W");
    else
        started = true;
    // The close runs after a failed step as well. Its own failure is reported but does not change
    // the result, which stands for the start alone.
    if (!PEClosePrintJob(SIJOB))
        DOERROR("CRW:PrintTo", "PEClosePrintJob", "W");
    return started;
}

// Needs a triple of three elements, since they are read by index without a check.
bool CRW::selectPrinterFor(JobNumber job, const PrinterTriple& printer, const DeviceMode& mode)
{
    // A device without a name (the system names no default printer) selects none: the
    // engine prints on its own default printer, on the paper and in the orientation chosen.
    // A print into a file always selects.
    if (printer[0].empty() && mode.outputFile.empty()) {
        // The page choice is sent only when it differs from the default, so otherwise the job's
        // own page settings are left alone.
        if (mode.page != report::PageChoice{})
            PESetPageChoice(job, mode.page);
        return true;
    }
    // The triple holds device, driver, port, but the engine wants the driver first, hence the
    // indices 1, 0, 2.
    return PESelectPrinter(job, printer[1], printer[0], printer[2], &mode);
}

void CRW::printOnFreshJob(const PrinterTriple& printer, int copies, const DeviceMode& mode)
{
    const JobNumber fresh = openFreshJob("CRW:PrintTo");
    // openFreshJob has already reported the failure, and there is no job to close.
    if (fresh == 0)
        return;
    // Printer, destination and start must follow in this order, and the first failure ends the
    // chain. The close below still runs, so the fresh job never outlives this call.
    if (!selectPrinterFor(fresh, printer, mode))
        DOERROR("CRW:PrintTo", "PESelectPrinter", "W", "", fresh);
    else if (!PEOutputToPrinter(fresh, static_cast<std::int16_t>(copies)))
        DOERROR("CRW:PrintTo", "PEOutputToPrinter", "W", "", fresh);
    else if (PEStartPrintJob(fresh, true) != 1)
        DOERROR("CRW:PrintTo", "PEStartPrintJob", "W", "", fresh);
    (void)closeFreshJob(fresh, "CRW:PrintTo");  // a failed close is reported in the job
}

PrinterTriple CRW::GETPRINTER()
{
    gui::PrintingDevice device;
    // The answer is not used: after a cancel the caller gets whatever names the device then holds.
    // The order returned is the one PRINTTO expects.
    device.Setup();
    return {device.Device(), device.Driver(), device.Port()};
}

// Takes the driver before the device, unlike PrinterTriple. A refusal shows only in the reports,
// because the return value is the wrapper itself, for chaining.
CRW& CRW::SELECTPRINTER(std::string_view driver, std::string_view device, std::string_view port)
{
    if (!PESelectPrinter(SIJOB, driver, device, port, nullptr))
        DOERROR("CRW:SelectPrinter", "PESelectPrinter", "W");
    return *this;
}

bool CRW::STARTPRINTJOB()
{
    const std::int16_t answer = PEStartPrintJob(SIJOB, true);
    if (answer != 1)
        DOERROR("CRW:StartPrintJob", "PEStartPrintJob", "W");
    return answer == 1;
}

bool CRW::CANCELJOB()
{
    // Goes by the status stored at the last GETJOBSTATUS and does not ask the engine again, so
    // that call should come first.
    if (SIJOBSTATUS < pe_status::Completed)
        PECancelPrintJob(SIJOB);
    return true;
}

bool CRW::PRINTWINDOW()
{
    const bool answer = PEPrintWindow(SIJOB, true);
    if (!answer)
        DOERROR("CRW:PrintWindow", "PEPrintWindow", "W");
    return answer;
}

bool CRW::SHOWPRINTCONTROLS(bool show)
{
    const std::int16_t answer = PEShowPrintControls(SIJOB, show);
    if (answer != 1)
        DOERROR("CRW:ShowPrintControls", "PEShowPrintControls", "W");
    return answer == 1;
}

// This and the three moves after it pass the engine's answer on without a report, so a refused
// move leaves no entry for the holder to show.
bool CRW::SHOWFIRSTPAGE()
{
    return PEShowFirstPage(SIJOB);
}
bool CRW::SHOWLASTPAGE()
{
    return PEShowLastPage(SIJOB);
}
bool CRW::SHOWNEXTPAGE()
{
    return PEShowNextPage(SIJOB);
}
bool CRW::SHOWPREVIOUSPAGE()
{
    return PEShowPreviousPage(SIJOB);
}

bool CRW::SHOWNTHPAGE(int page)
{
    // NDISPLAYPAGEN is as recent as the last GETJOBSTATUS; the page moves here do not update it.
    if (page == NDISPLAYPAGEN)
        return true;
    return PEShowNthPage(SIJOB, static_cast<std::int16_t>(page));
}

bool CRW::ZOOMPREVIEWWINDOW(std::optional<int> level)
{
    // Levels 0 to 2 pass unchanged; a missing level, -1 or 3 becomes 0. The report below names the
    // level sent, not the one asked for.
    const int zoom = level && *level >= 0 && *level <= 2 ? *level : 0;
    const std::int16_t answer = PEZoomPreviewWindow(SIJOB, static_cast<std::int16_t>(zoom));
    if (answer != 1)
        DOERROR("CRW:ZoomPreviewWindow", "PEZoomPreviewWindow(" + rt::Str(zoom, 10) + ")", "W");
    return answer == 1;
}

bool CRW::NEXTPRINTWINDOWMAGNIFICATION()
{
    const bool answer = PENextPrintWindowMagnification(SIJOB);
    if (!answer)
        DOERROR("CRW:NextPrintWindowMagnification", "PENextPrintWindowMagnification()", "W");
    return answer;
}

int CRW::GETNPAGES()
{
    const int pages = PEGetNPages(SIJOB);
    // The -1 is reported and also returned, so callers must test for it before using the result as
    // a count.
    if (pages == -1)
        DOERROR("CRW:GetNPages", "PEGetNPages", "W");
    return pages;
}

}  // namespace velm::print
