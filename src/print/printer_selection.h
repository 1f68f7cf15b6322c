#pragma once
// Printer choice through the print dialog instead of the platform's printer set-up.
//
// WWPRINTINGDEVICE is a printing device whose SETUP shows the print dialog (no page range)
// and takes printer, driver, port and the printer's settings with the number of copies back.
// TXPRINTER is a stand-alone printer description that the print dialog fills; nothing in the
// program creates one. Its device-context and block handles stay 0: this platform hands out
// none.

#include "platform/gui/printing_device.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::print {

class WWPRINTINGDEVICE : public gui::PrintingDevice {
public:
    WWPRINTINGDEVICE() = default;
    explicit WWPRINTINGDEVICE(std::string_view description) : PrintingDevice(description) {}

    // The print dialog; true when the user confirmed it and the device holds the chosen
    // printer. A cancelled dialog leaves the device as it was.
    bool SETUP();
    // Printing into this file (a file name of the program's text) becomes what the dialog
    // offers.
    void offerFile(const std::string& file);

    bool LPAGES = false;
};

class TXPRINTER {
public:
    // The print dialog with the range first..last page offered; true when confirmed.
    bool CALLPRINTER(int firstPage = 1, int lastPage = 9999);

    std::int32_t NVONSEITE = 0;
    std::int32_t NBISSEITE = 0;
    std::int32_t LONGHDC = 0;
    std::uint16_t NCOPIES = 0;
    std::intptr_t HDC = 0;
    std::intptr_t HDEVMODE = 0;
    std::intptr_t HDEVNAMES = 0;
    std::string CDRIVER;
    std::string CDEVICE;
    std::string CPORT;
};

}  // namespace velm::print
