#pragma once
// Event numbers of new events: the duplicate test over "QMSTAMM.DBF" and the append of a
// new event record that runs that test again under the table lock, so that two stations
// creating one number at the same moment cannot both succeed.

#include "data/data_host.h"
#include "data/vastamm.h"
#include "platform/runtime/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kNumberExistsText = "Diese Veranstaltungsnummer ist bereits vorhanden";

// Whether the events table shows an event of this number (deleted records are hidden);
// numbers compare whole, without surrounding blanks and without regard to case.
bool eventNumberExists(data::VASTAMM& events, std::string_view number);
rt::Result<bool> eventNumberExists(const data::DataHost& host, std::string_view number);

// A name beside it for a results table ("<number>APR.DBF") that a deleted event left
// behind (its removal failed): "<number>APR.alt<moment>", one no file holds yet.
std::filesystem::path keptAsideName(const std::filesystem::path& table);

// Appends the record of a new event with this number: the number must be valid and must
// not be held yet (ErrorKind::Invalid, ErrorKind::InUse). The test and the append run
// under the table lock; the new record carries the number and stays locked and current
// when this returns. Returns its record number. Under the same lock, after the test, a
// results table of that number a deleted event left behind is renamed aside first (its
// stale index goes once the event is made), and `broughtResults`, when given (a restore's
// copy of the event's results table, in the data folder under a name of its own), takes the
// name "<number>APR.DBF"; when either rename fails, no event is made, and when no event is
// made, both tables go back to their names. The table lock goes while the record's lock
// stays, so that no other station can hold the new record before the caller fills it.
rt::Result<std::uint32_t> appendEventRecord(data::VASTAMM& events, std::string_view number,
                                            const std::filesystem::path& broughtResults = {});

// The message when a new event was written part-way (restored from a backup, taken from
// the federation's file): the reason the writing stopped, then what the data folder holds
// of the event, e.g. "Die Veranstaltung S000000042 wurde angelegt; 2 von 5 Prüfungen
// wiederhergestellt." `examsDone` is the participle that ends it.
std::string partlyWrittenEventText(std::string_view reason, std::string_view number, bool eventWritten,
                                   std::size_t examsWritten, std::size_t examCount,
                                   std::string_view examsDone);

}  // namespace velm::events
