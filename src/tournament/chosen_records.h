#pragma once
// A record the host's choosers hand the fee capture (a rider of the archive or of the event, a
// fee type) comes with its key: the chooser has let its table go before the fee capture opens
// the table again, and another station may pack it in between, which renumbers its records. The
// fee capture finds the record again by number and key (platform/dbserver/listed_record.h).

#include "data/referenced_row.h"
#include "data/tournament/tournament_server.h"
#include "platform/dbserver/listed_record.h"
#include "toolkit/boxes_after_release.h"
#include "tournament/fees/assigned_competitions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace velm::tournament {

inline constexpr std::string_view kChosenRiderGoneText =
    "Diesen Reiter gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.";
inline constexpr std::string_view kChosenFeeTypeGoneText =
    "Diese Geb\xFChrenart gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";

// The refusal of a save that would store the key of a rider the form took from the rider
// archive or the event's riders and another station has deleted since, with the way on.
std::string riderGoneText();

// The refusal of a save that would store the key of a rider another station gave another
// person number meanwhile (`keyNow`), with the way on.
std::string riderKeyChangedText(std::string_view key, std::string_view keyNow);
// The refusal of a save whose rider another station is editing right now.
std::string riderInUseText();

// The rider a save stores the key of, held in his table under his row's lock until the object
// goes (members in this order: the row's lock goes before its table).
struct TakenRiderHold {
    std::unique_ptr<data::tournament::TournamentServer> riders;
    std::optional<data::ReferenceHold> row;

    // Lets the row go (before a write into the rider's own row, which takes its own lock).
    void release()
    {
        row.reset();
        riders.reset();
    }
};

// Looks the rider the form took (from the table of class `table`, at the record, with the key
// and name `taken` names) up under his row's lock, kept in `hold` while the save writes; a table that takes
// no writes is only read. A rider another station deleted, gave another person number or is
// editing right now is refused at `field`, naming which, with the way on; with `editedTaken` a
// rider being edited elsewhere is taken as read (his row carried the key when looked at), for
// a save that writes into his row itself and says so when that is refused. False when refused;
// the refusal is kept in `boxes`, shown once the save has let its rows go.
bool holdTakenRider(toolkit::BoxesAfterRelease& boxes, QWidget* field, const data::DataHost& host,
                    const std::string& table, data::ReferenceTaken taken, TakenRiderHold& hold,
                    bool editedTaken = false);

// The competitions a save's assignment names, held in the event's competition table under
// their rows' locks until the object goes (members in this order: the locks go before the
// table).
struct AssignedCompetitionsHold {
    std::unique_ptr<data::tournament::TournamentServer> competitions;
    fees::CompetitionHolds rows;

    // Lets the competitions go (once the save that needed them has written).
    void release()
    {
        rows.clear();
        competitions.reset();
    }
};

// Looks up every competition `assignment` names (fees::holdAssignedCompetitions), kept in
// `hold` while the save writes: also an assignment the form left as it was, since another
// station may have deleted a competition since. A competition deleted or being edited
// elsewhere is refused at `field`, naming it, with the way on. A competition table that
// cannot be read has no row to look at. False when refused; the refusal is kept in `boxes`,
// shown once the save has let its rows go. `refused`, when given, gets the number of the
// competition refused.
bool holdAssignedCompetitions(toolkit::BoxesAfterRelease& boxes, QWidget* field, const data::DataHost& host,
                              std::string_view assignment, AssignedCompetitionsHold& hold,
                              std::string* refused = nullptr);

// A rider of the archive or of the event's riders, by person number and name.
dbs::RecordKey riderKey();
// A fee type of the event's catalogue, by its identifier and code.
dbs::RecordKey feeTypeKey();

// Leaves the riders table on the chosen rider; false, after a stop box saying so, when the
// table did not open or the rider is gone.
bool findChosenRider(dbs::DbServer& riders, const dbs::ListedRecord& chosen);

}  // namespace velm::tournament
