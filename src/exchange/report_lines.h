#pragma once
// Composing an event report into the lines of its file: one tag per line, attributes in
// the fixed order of their tables, the two "A" lines of judges and riders ending "/> ".
// Lines are Windows-1252 text; the file holds them in UTF-8, each ended by CR LF, without
// a byte-order mark.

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
// The bytes of the file: every line converted to UTF-8 and followed by CR LF.
std::string reportFileBytes(const std::vector<std::string>& lines);

}  // namespace velm::exchange
