#pragma once
// The name of the file an error concerns, in front of its message.

#include "platform/runtime/result.h"

#include <string_view>

namespace velm::rt {

// The error with the file it concerns in front ("APRSTAMM.DBF: " + reason), keeping its kind,
// unless the message names the file already, in front or quoted ("Tabelle "X.DBF": ..."): a
// refusal handed up through layers that each name the table says its name once.
Error namingFile(std::string_view file, const Error& cause);

}  // namespace velm::rt
