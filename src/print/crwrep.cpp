#include "print/crwrep.h"

#include "platform/gui/method_target.h"
#include "platform/report/pe_calls.h"
#include "platform/report/report_printer.h"
#include "print/dlgdunapdruck.h"
#include "print/printer_selection.h"
#include "print/report_host.h"

namespace velm::print {

using namespace report;

CRWREP::CRWREP(ReportHost* host, std::optional<std::string> reportFile, std::optional<int> errorMode,
               const void* connection, QWidget* owner)
    : CRW(std::move(reportFile), errorMode, connection, owner), OWNER(owner), host_(host)
{
    // The job prints on the paper and in the orientation the main printer set-up chose (none:
    // the template's), until a choice made for this job's own prints replaces them.
    if (host_ && ISVALID())
        PESetPageChoice(SIJOB, host_->page);
}

CRWREP::~CRWREP()
{
    // A preview still showing this job loses it before the job goes.
    if (auto* preview = qobject_cast<DLGDUNAPDRUCK*>(OWNER.data()))
        preview->jobGone();
}

bool CRWREP::DLGOUTPUTTOWINDOW(std::string_view title, QWidget* owner, bool noPrinterSelection)
{
    return CRW::DLGOUTPUTTOWINDOW(title, owner, noPrinterSelection);
}

bool CRWREP::OUTPUTTOWINDOW(std::string_view title)
{
    constexpr std::uint32_t kMaximisedWithFrame = 0x010C0000;
    if (!PEOutputToWindow(SIJOB, title, 10, 10, 10000, 10000, kMaximisedWithFrame, nullptr)) {
        DOERROR("CRW:OutputToWindow", "PEOutputToWindow()", "W");
        return false;
    }
    return STARTPRINTJOB();
}

bool CRWREP::CLOSE()
{
    OWNER = nullptr;
    return CRW::CLOSE();
}

bool CRWREP::DUNAPDRUCK(std::string_view title, QWidget* owner, std::string_view exportName,
                        bool noPrinterSelection, bool groupTree)
{
    // The dialog renders the whole preview before this returns; it may be ended meanwhile,
    // or go with its owner.
    QPointer<DLGDUNAPDRUCK> dialog = new DLGDUNAPDRUCK(title, this, owner, groupTree, host_);
    if (!dialog->render(title) || !dialog)
        return false;
    if (dialog->LERRFLAG) {
        dialog->NOPRINTERSELECTION(noPrinterSelection);
        if (!exportName.empty())
            dialog->SHOWEXPORTBUTTONS(exportName);
        return true;
    }
    dialog->ENDDIALOG();
    return false;
}

bool CRWREP::PRINTTO(PrinterTriple printer, int copies)
{
    // The paper and orientation chosen last for this job's prints: in its preview's set-up or
    // print dialogs, else in the main printer set-up, else the template's.
    PageChoice page = host_ ? host_->page : PageChoice{};
    if (PageChoice current; SIJOB > 0 && PEGetPageChoice(SIJOB, current))
        page = current;
    std::unique_ptr<WWPRINTINGDEVICE> device;
    if (printer.size() < 3) {
        // The printer chosen last for this job's prints (in its preview's printer set-up),
        // else the one the main printer set-up chose, else the system's default printer.
        std::string offered = host_ ? host_->printerName : std::string();
        if (std::string chosen; SIJOB > 0 && PEGetSelectedPrinter(SIJOB, chosen) && !chosen.empty())
            offered = chosen;
        device = !offered.empty() ? std::make_unique<WWPRINTINGDEVICE>(offered + ",,")
                                  : std::make_unique<WWPRINTINGDEVICE>();
        // The file printed into last in this session is offered again.
        if (host_ && !host_->printFile.empty())
            device->offerFile(host_->printFile);
        // The dialog opens on that paper and orientation; what it confirms is this print's,
        // and the preview's next prints ("Drucken" too) open on it.
        showPageChoice(device->GetDevMode(), page);
        if (!device->SETUP())
            return false;
        page = pageChoiceOf(device->GetDevMode());
        if (SIJOB > 0)
            PESetPageChoice(SIJOB, page);
        if (host_)
            host_->printFile = device->OutputFile();
        printer = {device->Device(), device->Driver(), device->Port()};
        copies = device->Copies();
    } else {
        device = std::make_unique<WWPRINTINGDEVICE>(printer[0] + "," + printer[1] + "," + printer[2]);
    }
    DeviceMode mode;
    mode.copies = static_cast<std::int16_t>(device->Copies());
    // The dialog's "print to file" goes with the printer: the pages go into that file.
    mode.outputFile = device->OutputFile();
    mode.page = page;

    printOnFreshJob(printer, copies, mode);
    return true;
}

void CRWREP::ENDDIALOG()
{
    if (auto* target = dynamic_cast<gui::MethodTarget*>(OWNER.data()))
        target->callMethod("ENDDIALOG");
}

bool CRWREP::fillExportFormat(std::string_view format, const ExportArgument& options, ExportOptions& record)
{
    if (format == "PDF") {
        record.formatDllName = "crxf_pdf.dll";
        record.formatType = 0;
        record.formatOptions.reset();
        return true;
    }
    if (!CRW::fillExportFormat(format, options, record))
        return false;
    // The HTML library is always told the target file.
    if (format == "HTML")
        record.formatOptions = FormatOptions{"UXFHTML3Options", {record.fileName}};
    return true;
}

}  // namespace velm::print
