/*
 * Keeps the station's copy of its event in step with the events table, and tells the user when a
 * start-up check has moved the station to another event. A read by number refreshes the copy in
 * ShellState, and that copy is the answer when the read fails. For a change of event, the caller
 * needs a summary taken before the load, since takeLoadedEvent compares it with the state
 * afterwards. The result waits in eventLeft until tellEventLeft shows and empties it.
 */
#include "shell/station_event.h"

#include "platform/runtime/strings.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"

#include <utility>

namespace velm::shell {
namespace {

// "12" and "Cup" give "12 - Cup"; a blank name gives "12" alone, without the dash.
std::string named(std::string_view number, std::string_view name)
{
    return rt::AllTrim(name).empty() ? rt::AllTrim(number) : rt::AllTrim(number) + " - " + rt::AllTrim(name);
}

}  // namespace

// Mirror of keepEventSummary: a field carried by only one of the two would be lost when
// stationEvent falls back to the copy.
data::EventSummary keptEventSummary(const ShellState& state)
{
    return {.number = state._CVANUMMER,
            .name = state._CVANAME,
            .postcode = state._CVAPLZ,
            .place = state._CVAORT,
            .street = state._CVASTRASSE,
            .federation = state._CLVBNUM,
            .storedFirstDay = state.storedFirstDay,
            .storedLastDay = state.storedLastDay,
            .firstDay = state._DBEGINN,
            .lastDay = state._DENDE,
            .page = state.eventPage};
}

void keepEventSummary(ShellState& state, const data::EventSummary& event)
{
    state._CVANUMMER = event.number;
    state._CVANAME = event.name;
    state._CVAPLZ = event.postcode;
    state._CVAORT = event.place;
    state._CVASTRASSE = event.street;
    state._CLVBNUM = event.federation;
    state.storedFirstDay = event.storedFirstDay;
    state.storedLastDay = event.storedLastDay;
    state._DBEGINN = event.firstDay;
    state._DENDE = event.lastDay;
    state.eventPage = event.page;
}

data::EventSummary stationEvent(VELMSHELLWINDOW& window)
{
    const auto stored = data::readEvent(window.dataHost(), window._CVANUMMER);
    if (!stored)
        return keptEventSummary(window);
    // The caption names the event only from a start-up check until a result window closes
    // (then it is the plain caption): one that names it shows the event as stored.
    const bool captionNamesIt = window.caption() == activeEventCaption(window);
    // The caption has to be compared before this call, because afterwards a changed name would no
    // longer match the caption still showing.
    keepEventSummary(window, *stored);
    if (captionNamesIt)
        window.setCaption(activeEventCaption(window));
    return *stored;
}

void takeLoadedEvent(ShellState& state, const data::EventSummary& before)
{
    // Emptied even when the event stayed the same, so the mark holds for one check only.
    const std::string chosen = std::exchange(state.eventChosenHere, std::string());
    if (state._CVANUMMER == before.number)
        return;
    state.withdrawnJudges.clear();
    // From 12 to 15 with nothing chosen here, eventLeft names 12; with "15" chosen here it is not
    // set.
    if (!before.number.empty() && state._CVANUMMER != chosen)
        state.eventLeft = named(before.number, before.name);
}

std::string eventLeftText(const ShellState& state, std::string_view command)
{
    const std::string number = rt::AllTrim(state._CVANUMMER);
    const std::string left = rt::AllTrim(state.eventLeft);
    // Cuts "12 - Cup" to "12"; without a space, find gives npos and the whole text stays.
    const std::string leftNumber = left.substr(0, left.find(' '));
    return "Dieser Arbeitsplatz arbeitet jetzt mit der Veranstaltung " + named(number, state._CVANAME) +
           ", nicht mehr mit " + left + ".\r\n\r\nDie Veranstaltung " + number +
           " ist im Datenordner als aktive Veranstaltung eingetragen, weil ein anderer Arbeitsplatz sie "
           "zuletzt aktiviert hat (mit \x84"
           "Auswahl\x93, beim Anlegen oder beim Einlagern). Die Pr\xFC"
           "fung der Tabellen nach " +
           std::string(command) +
           " hat sie deshalb \xFC"
           "bernommen, mit ihren Richtern: Pr\xFC"
           "fungen, Teilnehmer, Listen, "
           "Urkunden und die R\xFC"
           "ckmeldung gelten jetzt ihr.\r\n\r\nUm weiter mit der Veranstaltung " +
           leftNumber +
           " zu arbeiten, w\xE4hlen Sie sie unter \x84Stammdaten\x93 - \x84Veranstaltung\x93 mit "
           "\x84"
           "Auswahl\x93.";
}

void tellEventLeft(VELMSHELLWINDOW& window, std::string_view command)
{
    if (window.eventLeft.empty())
        return;
    const std::string text = eventLeftText(window, command);
    // The event left was read from the same events table as the event taken.
    rt::HeldTexts held = data::heldTexts(keptEventSummary(window));
    held.push_back({window.eventLeft, window.eventPage});
    // Emptied only after the text and the held entry have been built from it.
    window.eventLeft.clear();
    toolkit::INFOBOX(text, std::nullopt, held);
}

}  // namespace velm::shell
