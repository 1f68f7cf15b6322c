/*
 * Puts a file's name before an error's message, or returns the error unchanged when the name is
 * empty or already there.
 */
#include "platform/runtime/file_naming.h"

#include <string>

namespace velm::rt {

Error namingFile(std::string_view file, const Error& cause)
{
    const std::string name(file);
    const bool named = name.empty() || cause.message.starts_with(name + ": ") ||
                       cause.message.find('"' + name + '"') != std::string::npos;
    return named ? cause : failAs(cause, name + ": " + cause.message);
}

}  // namespace velm::rt
