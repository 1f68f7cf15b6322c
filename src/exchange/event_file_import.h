#pragma once
// The regional federation's event file ("ABZIMPORT") into one new event and one exam per
// known badge type, in the scratch copies of the event and exam tables. The whole file is
// parsed and checked before anything is written: a refused file leaves the scratch tables
// empty. Participations of the file are not taken.

#include "data/dbinterface.h"
#include "exchange/event_report.h"
#include "exchange/imported_letters.h"
#include "platform/runtime/result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

inline constexpr std::string_view kEventKind = "Abzeichenveranstaltung";
inline constexpr std::string_view kSkippedCaption = "Veranstaltungsdatei";
inline constexpr std::string_view kSkippedIntro =
    "Folgende Angaben der Veranstaltungsdatei wurden nicht \xFC"
    "bernommen:";

// A file date as the tables store it: eight digits YYYYMMDD or YYYY-MM-DD of a day the
// calendar has give YYYY-MM-DD, an empty (or blank) value ten blanks; anything else (also
// 20260231) is no date.
std::optional<std::string> importDate(std::string_view value);
// Sex of a contact or course leader: the report's "1" (woman) and "2" (man) become "W" and
// "M"; other values are kept in upper case.
std::string importSex(std::string_view value);
// The course leader's licence class from the text that marks it (EventReport's licence):
// "A", "B" or "C" when the text holds that letter with a blank on each side (first A, then B,
// then C), else a blank.
std::string licenceClass(std::string_view licenceText);

// What was checked and prepared before the tables are written.
struct EventFilePlan {
    std::string number;
    std::string dateFrom;
    std::string dateTo;
};

// Checks the event of a parsed event file: a root tag without attributes, a valid event
// number, dates that are dates. Quotes are dropped from every value first.
rt::Result<EventFilePlan> checkEventFile(EventReport& report);

// Writes the event record and its exams into the holder's scratch copies; returns what was
// not taken (duplicate or unknown badge types), one line each. A letter a table cannot hold
// is written as its plain letter and noted in `letters`. Fails when a scratch copy cannot be
// opened or take a record.
rt::Result<std::vector<std::string>> writeEventFile(const EventReport& report, const EventFilePlan& plan,
                                                    data::DBINTERFACE& tables, ImportedLetters& letters);

}  // namespace velm::exchange
