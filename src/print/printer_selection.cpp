#include "print/printer_selection.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"

#include <QPrinter>
#include <algorithm>

namespace velm::print {

bool WWPRINTINGDEVICE::SETUP()
{
    // The dialog works on a copy of the settings, so that Cancel leaves the device unchanged.
    QPrinter& settings = GetDevMode();
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPrinterName(settings.printerName());
    chosen.setCopyCount(settings.copyCount());
    chosen.setPageLayout(settings.pageLayout());
    chosen.setPrintRange(QPrinter::AllPages);
    if (!OutputFile().empty())
        chosen.setOutputFileName(settings.outputFileName());
    if (!gui::printDialog(nullptr, chosen))
        return false;
    settings.setPrinterName(chosen.printerName());
    settings.setCopyCount(chosen.copyCount());
    settings.setPageLayout(chosen.pageLayout());
    // A printer chosen after a file prints on paper again; a file chosen keeps its name.
    settings.setOutputFormat(chosen.outputFormat());
    settings.setOutputFileName(chosen.outputFileName());
    takeChosenPrinter();
    return true;
}

void WWPRINTINGDEVICE::offerFile(const std::string& file)
{
    GetDevMode().setOutputFormat(QPrinter::PdfFormat);
    GetDevMode().setOutputFileName(gui::toQt(file));
}

bool TXPRINTER::CALLPRINTER(int firstPage, int lastPage)
{
    gui::PrintingDevice device;
    QPrinter& printer = device.GetDevMode();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(firstPage, lastPage);
    printer.setCopyCount(1);
    if (!gui::printDialog(nullptr, printer))
        return false;
    // Page numbers cannot be edited in the dialog: the range stays as offered.
    NVONSEITE = firstPage;
    NBISSEITE = lastPage;
    NCOPIES = static_cast<std::uint16_t>(std::max(1, printer.copyCount()));
    CDEVICE = device.Device();
    CDRIVER = device.Driver();
    CPORT = device.Port();
    return true;
}

}  // namespace velm::print
