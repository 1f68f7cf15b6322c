#include "tables/tables_tool.h"

#include "platform/runtime/terminal_text.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// The tool's texts are the program's Windows-1252 texts; the terminal gets them in its own
// character set.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::ostringstream out, err;
    const int code = velm::tables::runTablesTool(args, out, err);
    std::cout << velm::rt::terminalText(out.str());
    std::cerr << velm::rt::terminalText(err.str());
    return code;
}
