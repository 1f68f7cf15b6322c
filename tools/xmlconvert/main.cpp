// VelmXmlConvert: shows the converter's dialog, or writes one schema file over several
// tables with "--xsd SCHEMA.XSD TABLE.DBF...". A command line works without a display: its
// messages then go to standard error.
#include "platform/gui/application.h"
#include "platform/gui/display.h"
#include "platform/runtime/terminal_text.h"
#include "xmlconvert/xmlconvert_tool.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The converter's dialog needs a display; without one only the command line works.
    if (argc == 1 && !velm::gui::displayAvailable()) {
        std::cerr << velm::xmlconvert::kNoDisplayText;
        return 2;
    }
    if (argc > 1)
        velm::gui::prepareCommandLineRun();
    velm::gui::Application application(argc, argv, velm::xmlconvert::kXmlConvertLanguage);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::ostringstream err;
    const int code = velm::xmlconvert::runXmlConvert(args, err);
    std::cerr << velm::rt::terminalText(err.str());
    return code;
}
