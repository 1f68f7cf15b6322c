/*
 * Splits the line in one pass, then hands the first part to startProgram as the path and the
 * others as its arguments.
 */
#include "platform/win/command_line.h"

#include "platform/runtime/file_location.h"

namespace velm::win {

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    bool inPart = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone opens a part, so "" yields an empty argument instead of vanishing.
            inPart = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inPart)
                parts.push_back(std::move(part));
            // A moved-from string has no specified content, so it is cleared before the next part.
            part.clear();
            inPart = false;
        } else {
            part += c;
            inPart = true;
        }
    }
    // The last part has no blank after it; an unclosed quote simply runs to the end.
    if (inPart)
        parts.push_back(std::move(part));
    return parts;
}

rt::Result<ProcessId> startCommandLine(std::string_view commandLine)
{
    std::vector<std::string> parts = splitCommandLine(commandLine);
    if (parts.empty())
        return rt::fail(rt::ErrorKind::Invalid, "no program to start");
    const std::filesystem::path program = rt::FileSpec(parts.front()).nativePath();
    parts.erase(parts.begin());
    return startProgram(program, parts);
}

}  // namespace velm::win
