#pragma once
// A printer as the program names it: device (the printer's name), driver (its make and
// model) and port (always empty here), the number of copies, and the printer's settings,
// which stand for the Windows device mode. Created for the default printer or from the
// text "device,driver,port". The name is kept as given even when the system knows no
// such printer; printing on it then fails in the engine. Texts are Windows-1252.

#include "platform/runtime/result.h"

#include <memory>
#include <string>
#include <string_view>

class QPrinter;
class QWidget;

namespace velm::gui {

class PrintingDevice {
public:
    // The default printer (no printer at all: a device with an empty name).
    PrintingDevice();
    // The printer named by "device,driver,port"; the driver text is kept as given when the
    // system does not know the printer.
    explicit PrintingDevice(std::string_view description);
    virtual ~PrintingDevice();
    PrintingDevice(const PrintingDevice&) = delete;
    PrintingDevice& operator=(const PrintingDevice&) = delete;

    std::string Device() const;
    std::string Driver() const;
    std::string Port() const;
    int Copies() const;
    // The file a print dialog chose to print into ("print to file"), as program text;
    // empty when the print goes to the printer.
    std::string OutputFile() const;

    // The printer's settings (the device mode); an engine prints with them.
    QPrinter& GetDevMode() { return *printer_; }
    const QPrinter& GetDevMode() const { return *printer_; }

    // The platform's printer set-up dialog (hooked); true when confirmed.
    bool Setup(QWidget* owner = nullptr);

    // Takes printer name and driver back from the settings after a dialog chose them (a
    // dialog that chose no named printer, printing to a file, keeps the name; the file is
    // OutputFile()).
    void takeChosenPrinter();

private:
    std::unique_ptr<QPrinter> printer_;
    std::string device_;
    std::string driver_;
    std::string port_;
};

// The file the settings print into (PDF output with a file name), as program text; empty
// when they print on a printer.
std::string chosenOutputFile(const QPrinter& printer);

// Whether a print may go where the settings send it: success for a printer and for a file
// that is not there yet; a file that may not be replaced (rt::mayReplace: write-protected,
// a folder) is refused, naming it and the reason, so that the print leaves it as it was.
rt::Status outputFileReplaceable(const QPrinter& printer);

}  // namespace velm::gui
