/*
 * Holds a QPrinter together with the device, driver and port texts that name it. These texts are
 * copies: the constructors fill them, and after a change made through GetDevMode() they stay as
 * they were until takeChosenPrinter() is called, which Setup() does itself. The number of copies
 * and the output file are read from the printer at each call instead.
 */
#include "platform/gui/printing_device.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace velm::gui {

namespace {

std::string makeAndModel(const QString& printerName)
{
    if (printerName.isEmpty())
        return {};
    return fromQt(QPrinterInfo::printerInfo(printerName).makeAndModel());
}

}  // namespace

PrintingDevice::PrintingDevice() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (!standard.isNull())
        printer_->setPrinterName(standard.printerName());
    device_ = fromQt(printer_->printerName());
    driver_ = makeAndModel(printer_->printerName());
}

PrintingDevice::PrintingDevice(std::string_view description)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // "Laser,drv,LPT1:" splits at 5 into "Laser" and "drv,LPT1:", then at 3 into "drv" and
    // "LPT1:"; further commas stay in the port. Without a comma the whole text is the device, and
    // driver and port are empty.
    const std::size_t first = description.find(',');
    const std::string_view device = description.substr(0, first);
    std::string_view rest =
        first == std::string_view::npos ? std::string_view() : description.substr(first + 1);
    const std::size_t second = rest.find(',');
    const std::string_view driver = rest.substr(0, second);
    port_ = second == std::string_view::npos ? std::string() : std::string(rest.substr(second + 1));
    // Taken from the text, not read back from the printer, so that Device() returns the name as
    // given.
    device_ = std::string(device);
    printer_->setPrinterName(toQt(device));
    driver_ = makeAndModel(printer_->printerName());
    if (driver_.empty())
        driver_ = std::string(driver);
}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
PrintingDevice::~PrintingDevice() = default;

std::string PrintingDevice::Device() const
{
    return device_;
}

std::string PrintingDevice::Driver() const
{
    return driver_;
}

std::string PrintingDevice::Port() const
{
    return port_;
}

int PrintingDevice::Copies() const
{
    return printer_->copyCount();
}

std::string PrintingDevice::OutputFile() const
{
    return chosenOutputFile(*printer_);
}

std::string chosenOutputFile(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return {};
    return fromQt(printer.outputFileName());
}

rt::Status outputFileReplaceable(const QPrinter& printer)
{
    const std::string file = chosenOutputFile(printer);
    if (file.empty())
        return {};
    // The literal in the message is split after \xFC because the following "b" and "e" are
    // hexadecimal digits and would be read as part of the escape.
    if (auto allowed = rt::mayReplace(rt::toNativePath(file)); !allowed)
        return rt::failAs(allowed.failure(), "Die Datei \"" + file + "\" kann nicht \xFC" "berschrieben werden: " +
                                                 rt::reasonOrMessage(allowed.failure()) + ".");
    return {};
}

bool PrintingDevice::Setup(QWidget* owner)
{
    // A cancelled dialog leaves the three texts untouched.
    if (!printerSetupDialog(owner, *printer_))
        return false;
    takeChosenPrinter();
    return true;
}

void PrintingDevice::takeChosenPrinter()
{
    const QString chosen = printer_->printerName();
    if (chosen.isEmpty())
        return;
    device_ = fromQt(chosen);
    driver_ = makeAndModel(chosen);
    // The port came with the text of the constructor and says nothing about a printer chosen
    // since; it is cleared even when the same printer is confirmed.
    port_.clear();
}

}  // namespace velm::gui
