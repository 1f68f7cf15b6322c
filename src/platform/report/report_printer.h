#pragma once
// Printing a laid-out report. The printers the engine sees and the last step before the
// pages are painted go through replaceable hooks, as the standard dialogs do, so that a
// test lists its own printers and prints into a PDF file.

#include "platform/report/page_set.h"
#include "platform/report/print_engine.h"
#include "platform/runtime/result.h"

#include <functional>
#include <string>
#include <vector>

class QPrinter;

namespace velm::report {

struct PrinterHooks {
    std::function<std::vector<std::string>()> printerNames;  // installed printers
    std::function<std::string()> defaultPrinterName;         // empty: no default printer
    // The printer is set up for the named printer (a name the system does not know is
    // left out of the QPrinter); the pages follow.
    std::function<void(QPrinter&, const std::string& printerName)> beforePrint;
};

// Replaces the hooks (members left empty use the system's printers); returns the old set.
PrinterHooks setPrinterHooks(PrinterHooks hooks);

class ScopedPrinterHooks {
public:
    explicit ScopedPrinterHooks(PrinterHooks hooks) : previous_(setPrinterHooks(std::move(hooks))) {}
    ~ScopedPrinterHooks() { setPrinterHooks(std::move(previous_)); }
    ScopedPrinterHooks(const ScopedPrinterHooks&) = delete;
    ScopedPrinterHooks& operator=(const ScopedPrinterHooks&) = delete;

private:
    PrinterHooks previous_;
};

std::vector<std::string> installedPrinters();
std::string defaultPrinterName();
// The installed printer of that name (compared without case), or empty.
std::string findPrinter(std::string_view name);

// Sets the printer to the report's paper, the whole sheet as drawing surface. With an
// output file (native path as program text) the pages go as PDF into that file.
void setUpPrinter(QPrinter& printer, const PageSetup& setup, const std::string& printerName, int copies,
                  const std::string& outputFile = {});

// The page a print is made on: the template's, turned and on the paper a printer set-up chose.
PageSetup chosenPage(PageSetup page, const PageChoice& choice);

// The paper and orientation a printer set-up dialog left on the printer.
PageChoice pageChoiceOf(const QPrinter& printer);
// Puts the paper and orientation of a choice on the printer, so that its dialog opens on
// them; a part the choice leaves empty stays as the printer has it.
void showPageChoice(QPrinter& printer, const PageChoice& choice);

// Paints every page on the printer (after the beforePrint hook), made smaller where the
// printer's paper is smaller than the pages.
rt::Status printPages(QPrinter& printer, const PageSet& pages, const std::string& printerName);

}  // namespace velm::report
