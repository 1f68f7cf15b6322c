/*
 * Locks the competitions named by an assignment, one slot after the other, and gives up all of
 * them as soon as one is refused. The caller has to keep the holds alive until the assignment is
 * written, since the locks end with them.
 */
#include "tournament/fees/assigned_competitions.h"

#include "data/tournament/competition_key.h"
#include "tournament/fees/competition_slots.h"

#include <string>

namespace velm::tournament::fees {
namespace {

bool sameCompetition(std::string_view stored, std::string_view key)
{
    // Compares numbers, not texts. The first test is needed because two texts without a number
    // would otherwise count as equal.
    const auto number = data::tournament::storedCompetitionNumber(stored);
    return number && number == data::tournament::storedCompetitionNumber(key);
}

std::string competitionDeletedText(std::string_view number)
{
    // The literal is split after the umlaut because the following "f" is a hex digit and would be
    // read as part of the escape.
    return "Die Pr\xFC""fung " + std::string(number) +
           " gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht. Es wurde nichts "
           "gespeichert.\r\nNehmen Sie die Pr\xFC""fung aus der Zuordnung, oder legen Sie sie wieder an.";
}

std::string competitionInUseText(std::string_view number)
{
    return "Die Pr\xFC""fung " + std::string(number) +
           " wird gerade an einer anderen Station bearbeitet; ihre Nummer kann sich dabei \xE4ndern. Es wurde "
           "nichts gespeichert.\r\nSpeichern Sie erneut, sobald sie dort gespeichert ist.";
}

}  // namespace

rt::Status holdAssignedCompetitions(dbs::DbServer& competitions, std::string_view eventKey,
                                    std::string_view assignment, CompetitionHolds& holds, const data::LockWait& wait,
                                    std::string* refused)
{
    // Releases what an earlier call still held before new locks are taken.
    holds.clear();
    const data::ReferenceFields fields{
        .key = "PRNR", .name = {}, .sameKey = sameCompetition, .scopeField = "VNR", .scope = eventKey};
    for (const CompetitionSlot& slot : readSlots(assignment)) {
        const data::ReferenceHold& hold =
            holds.emplace_back(competitions, fields, data::ReferenceTaken{.key = slot.competition}, wait);
        const data::ReferenceFound found = hold.found();
        if (found == data::ReferenceFound::There || found == data::ReferenceFound::Missing)
            continue;
        // Set before the cases part, so that each kind of refusal names its competition.
        if (refused)
            *refused = slot.competition;
        switch (found) {
        case data::ReferenceFound::Unreadable: {
            // The failure is copied out first: the hold is a reference into the list, and clearing
            // the list destroys it.
            rt::Error failure = hold.failure();
            holds.clear();
            return failure;
        }
        case data::ReferenceFound::Locked:
            holds.clear();
            return rt::fail(rt::ErrorKind::Locked, competitionInUseText(slot.competition));
        default:
            holds.clear();
            return rt::fail(rt::ErrorKind::Deleted, competitionDeletedText(slot.competition));
        }
    }
    return {};
}

}  // namespace velm::tournament::fees
