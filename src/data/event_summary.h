#pragma once
// The event a station works on, read where it is used. A station keeps the number of its
// event (taken at its start or by its last "Auswahl"); the event's name, venue, days and the
// master data the report file sends are read by that number from the events table
// "QMSTAMM.DBF" as it holds them now. So an edit saved under "Veranstaltung ändern" counts at
// once and at every station, and the active-event record "QMSTAMMLOC.DBF", which any
// station's "Auswahl" rewrites, never mixes a second event into what a station prints, shows
// or sends.

#include "data/data_host.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/text_page.h"
#include "platform/runtime/strings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::data {

// What the windows show, print and check of an event, its texts trimmed.
struct EventSummary {
    std::string number{};
    std::string name{};
    std::string postcode{};
    std::string place{};
    std::string street{};
    std::string federation{};  // the regional federation's number (LVBNUM)
    // The two days as stored (trimmed) and as dates: a blank day is today; a stored text that
    // is no date ("03.04.1985" written by another program) gives an empty date, and a message
    // that rests on it names the stored text.
    std::string storedFirstDay{};
    std::string storedLastDay{};
    rt::Date firstDay{};
    rt::Date lastDay{};
    // The code page of the table the texts were read from: a message or caption that quotes
    // them shows the letters that table holds (rt::HeldText).
    rt::TextPage page = rt::CodePage::Windows1252;
};

// The event's texts as a message or caption quotes them, each with the letters its table holds.
inline rt::HeldTexts heldTexts(const EventSummary& event)
{
    return {{event.number, event.page},
            {event.name, event.page},
            {event.postcode, event.page},
            {event.place, event.page},
            {event.street, event.page}};
}

// A stored day as the windows check it: today when blank.
rt::Date eventDay(std::string_view stored);

// The summary of the current record of an event table ("QMSTAMM.DBF" or "QMSTAMMLOC.DBF").
template <typename Events>
EventSummary summaryOf(const Events& events)
{
    return {.number = rt::AllTrim(events.VANUM()),
            .name = rt::AllTrim(events.VABEZ()),
            .postcode = rt::AllTrim(events.OPLZ()),
            .place = rt::AllTrim(events.OORT()),
            .street = rt::AllTrim(events.OSTRASSE()),
            .federation = rt::AllTrim(events.LVBNUM()),
            .storedFirstDay = rt::AllTrim(events.BEGINN()),
            .storedLastDay = rt::AllTrim(events.ENDE()),
            .firstDay = eventDay(events.BEGINN()),
            .lastDay = eventDay(events.ENDE()),
            .page = events.textPage()};
}

// Moves `events` to the record of event `number` (numbers compared without surrounding
// blanks; records marked deleted are passed over). False when the table holds no such event.
bool goToEvent(VASTAMM& events, std::string_view number);

// Event `number` as "QMSTAMM.DBF" holds it now; nothing when the table is missing or cannot be
// read, or holds no such event (another station deleted it).
std::optional<EventSummary> readEvent(const DataHost& host, std::string_view number);

// The number of the event that the data folder names as active (the first record of
// "QMSTAMMLOC.DBF", which the last "Auswahl" of any station wrote), trimmed; empty when the
// table is missing, cannot be read or holds none. The table is never created here.
std::string dataFolderActiveEvent(const std::filesystem::path& dataFolder);

}  // namespace velm::data
