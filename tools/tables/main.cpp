#include "tables/tables_tool.h"

#include "platform/runtime/codepage.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// The tool's texts are the program's Windows-1252 texts; the console gets them as UTF-8.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::ostringstream out, err;
    const int code = velm::tables::runTablesTool(args, out, err);
    std::cout << velm::rt::toUtf8(out.str());
    std::cerr << velm::rt::toUtf8(err.str());
    return code;
}
