#pragma once
// Whether the active event is still in the event table. A station keeps the event it had
// active at its start or last activation; another station may have activated another event
// since and deleted this one. Every write into the active event asks first (through its
// data host, DataHost::activeEventRefusal), so that nothing is written into an event that is
// gone, none of its tables is made again, and the station says which event is gone.

#include "data/data_host.h"
#include "platform/runtime/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::data {

// What the user does when the active event is gone.
inline constexpr std::string_view kChooseAnotherEventText =
    "Es kann nichts mehr in sie gespeichert werden. Bitte w\xE4hlen Sie unter \"Stammdaten\" - "
    "\"Veranstaltung\" eine andere Veranstaltung.";

// Whether `error` is the refusal below: it explains itself, as no kind of error would.
bool isEventGoneRefusal(const rt::Error& error);

// "Die Veranstaltung S000000001 - Sommerturnier gibt es nicht mehr: ..." (the name left out
// when it is not known).
std::string eventGoneText(std::string_view number, std::string_view name);

// The refusal of every write into event `number` of the host's data folder when no record of
// the event table (not marked deleted) holds that number: it names the event (with its name
// while the deleted record still holds it) and what the user can do. None while the event is
// there, and none when the event table is missing or cannot be read, also in part (a table
// cut short holds records it cannot give): the commands that read it name that themselves.
std::optional<rt::Error> eventGoneRefusal(const DataHost& host, std::string_view number);

}  // namespace velm::data
