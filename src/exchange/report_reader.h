#pragma once
// Parses an event report or a regional federation's event file (root "ABZIMPORT") into an
// EventReport. The XML is parsed for real, streaming: entities are decoded, ";" is kept,
// and a file that is not well-formed is refused with its line and column. Values come back
// as Windows-1252 text; elements and attributes the vocabulary does not know are skipped.

#include "exchange/event_report.h"
#include "platform/runtime/result.h"

#include <string_view>

namespace velm::exchange {

class ImportedLetters;

// Failures, by kind: Invalid for a file that is not well-formed, not UTF-8 or holds more
// than one event (the message says which; one that breaks off inside an element the import
// reads names that element); NotFound, with an empty message, for a file
// whose root is not "ABZIMPORT" or that holds no event: it is no event file at all.
rt::Result<EventReport> parseEventReport(std::string_view bytes, ImportedLetters* letters = nullptr);

}  // namespace velm::exchange
