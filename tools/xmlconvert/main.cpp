// VelmXmlConvert: shows the converter's dialog, or writes one schema file over several
// tables with "--xsd SCHEMA.XSD TABLE.DBF...".
#include "platform/gui/application.h"
#include "platform/runtime/codepage.h"
#include "xmlconvert/xmlconvert_tool.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    velm::gui::Application application(argc, argv, velm::xmlconvert::kXmlConvertLanguage);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::ostringstream err;
    const int code = velm::xmlconvert::runXmlConvert(args, err);
    std::cerr << velm::rt::toUtf8(err.str());
    return code;
}
