#pragma once
// The German texts of the print engine's error codes and of its job states, as the print
// job shows them in its reports. Texts are Windows-1252.

#include <string_view>

namespace velm::print {

// The text of an engine error code (0, 500 to 559, 999); "Unbekannter Fehlercode" for any
// other code.
std::string_view GETERRORTEXT(int code);

// The text of a job state (1 not started ... 5 cancelled); "Print Job Fehler" for any other
// state, the failed query (-1) included.
std::string_view jobStatusText(int status);

}  // namespace velm::print
