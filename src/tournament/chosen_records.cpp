/*
 * Looks up again, under lock, the riders and competitions a save refers to, so that they cannot
 * change while it writes. Both hold functions open the table for writing, replace it by a reading
 * server when that does not open, then look the rows up. They return true with what they could
 * hold left in the hold object, or false with the refusal queued in `boxes`. The text functions
 * word the rider refusals. findChosenRider works on a table its caller opened, takes no hold and
 * shows its box at once.
 */
#include "tournament/chosen_records.h"

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "tournament/fees/competition_slots.h"

namespace velm::tournament {

// The name stands beside the number so that a record moved by a pack is told from its successor:
// if the rider of record 7 moves to record 6, record 7 carries another key or is gone.
dbs::RecordKey riderKey()
{
    return dbs::fieldsKey({"RPNR", "NAME"});
}

dbs::RecordKey feeTypeKey()
{
    return dbs::fieldsKey({"GEBIDENT", "GEBSCHL"});
}

std::string riderGoneText()
{
    return std::string(kChosenRiderGoneText) + "\r\nW\xE4hlen Sie den Reiter neu.";
}

std::string riderKeyChangedText(std::string_view key, std::string_view keyNow)
{
    // Both keys are trimmed for display only: " 456" now and " 123" before read as "456 (bisher
    // 123)".
    return "Der Reiter hat inzwischen an einer anderen Station eine neue Nummer erhalten: " + rt::AllTrim(keyNow) +
           " (bisher " + rt::AllTrim(key) + "). Es wurde nichts gespeichert.\r\nW\xE4hlen Sie den Reiter neu.";
}

std::string riderInUseText()
{
    return "Der Reiter wird gerade an einer anderen Station bearbeitet; seine Nummer kann sich dabei \xE4ndern. "
           "Es wurde nichts gespeichert.\r\nSpeichern Sie erneut, sobald er dort gespeichert ist.";
}

bool holdTakenRider(toolkit::BoxesAfterRelease& boxes, QWidget* field, const data::DataHost& host,
                    const std::string& table, data::ReferenceTaken taken, TakenRiderHold& hold,
                    bool editedTaken)
{
    // `table` must be a class findTable knows, because the result is dereferenced unchecked.
    const data::tournament::TournamentTable& riders = *data::tournament::findTable(table);
    hold.riders = std::make_unique<data::tournament::TournamentServer>(riders, host);
    if (!hold.riders->isOpen())
        hold.riders = std::make_unique<data::tournament::TournamentServer>(riders, host, data::OpenArgs::forReading());
    // The row is looked up on the server kept in `hold`, so that server has to be in place first
    // and must outlive the row.
    hold.row.emplace(*hold.riders, data::ReferenceFields{"RPNR", "NAME"}, taken,
                     toolkit::lockWaitDialog(field));
    // A table that cannot be read has no row to look at.
    if (hold.row->stores() || hold.row->found() == data::ReferenceFound::Unreadable ||
        (editedTaken && hold.row->found() == data::ReferenceFound::Locked))
        return true;
    // The text is put together while the row still exists, since the KeyChanged case reads the new
    // number from it.
    std::string text;
    switch (hold.row->found()) {
    case data::ReferenceFound::KeyChanged: text = riderKeyChangedText(taken.key, hold.row->keyNow()); break;
    case data::ReferenceFound::Locked: text = riderInUseText(); break;
    default: text = riderGoneText(); break;
    }
    hold.row.reset();
    return boxes.refuseAt(field, text);
}

bool holdAssignedCompetitions(toolkit::BoxesAfterRelease& boxes, QWidget* field, const data::DataHost& host,
                              std::string_view assignment, AssignedCompetitionsHold& hold, std::string* refused)
{
    // Returning here leaves `hold` empty, so true does not mean that `hold.competitions` is set.
    if (fees::readSlots(assignment).empty())
        return true;  // no competition to look up
    const auto eventKey = data::tournament::competitionEventKey(host.CVANUMMER());
    if (!eventKey)
        return true;  // no event's competitions to look at
    const data::tournament::TournamentTable& table = *data::tournament::findTable("PR");
    hold.competitions = std::make_unique<data::tournament::TournamentServer>(table, host);
    if (!hold.competitions->isOpen())
        hold.competitions =
            std::make_unique<data::tournament::TournamentServer>(table, host, data::OpenArgs::forReading());
    if (!hold.competitions->isOpen())
        return true;
    const rt::Status held = fees::holdAssignedCompetitions(*hold.competitions, *eventKey, assignment, hold.rows,
                                                           toolkit::lockWaitDialog(field), refused);
    // Only a deleted or locked competition stops the save. Other errors count as true, so the
    // caller cannot take true as proof that each row is held.
    if (held.ok() || !(held.is(rt::ErrorKind::Deleted) || held.is(rt::ErrorKind::Locked)))
        return true;
    // Nothing is reset here: what `hold` has taken stays until the caller releases it or it goes
    // out of scope.
    return boxes.refuseAt(field, held.error());
}

bool findChosenRider(dbs::DbServer& riders, const dbs::ListedRecord& chosen)
{
    if (!riders.isOpen()) {
        toolkit::STOPBOXSERVER(riders);
        return false;
    }
    if (dbs::findListed(riders, chosen, riderKey()) > 0)
        return true;
    toolkit::STOPBOX(kChosenRiderGoneText);
    return false;
}

}  // namespace velm::tournament
