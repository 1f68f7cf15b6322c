#pragma once
// Composing an event report into the lines of its file: one tag per line, attributes in
// the fixed order of their tables, the two "A" lines of judges and riders ending "/> ".
// Lines are UTF-8, as the report's values are (each read from its table in the table's own
// code page, see event_report.h); the file holds them each ended by CR LF, without a
// byte-order mark.

#include "exchange/event_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

// A value as the report carries it: "&" becomes "+" (the federation relies on it) and a
// control character a blank, so that the file is well-formed.
std::string reportValue(std::string_view text);
// A value escaped for an attribute: '"', "<" and ">" as entities.
std::string escapeAttribute(std::string_view value);

std::vector<std::string> composeReportLines(const EventReport& report);
// The bytes of the file: every line (UTF-8) followed by CR LF.
std::string reportFileBytes(const std::vector<std::string>& lines);

}  // namespace velm::exchange
