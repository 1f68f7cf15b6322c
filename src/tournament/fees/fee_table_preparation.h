#pragma once
// The fee capture's open routines (OPENGEBDAT, OPENPRUEFDAT, OPENNGBDAT, OPENSCHECKDAT) as
// one step before its tables are opened: every fee table of the event that is missing is
// created with its tags (the catalogue with its template or default rows). A create that
// fails is reported with the table's name; the tables that exist are left as they are.

#include "data/lock_retry.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// How the competition table "PR.DBF", which belongs to the tournament program, is awaited
// before the fee capture creates it.
struct CompetitionTableWait {
    // LDUNAPAKTIV: the tournament program runs and creates the table itself.
    bool tournamentProgramRunning = false;
    // WARTESEKUNDEN: a pause of the given seconds while the window system runs; none: the
    // table is looked for without pausing.
    std::function<void(double seconds)> wait;
    // What a progress dialog shows while a table another station holds for itself is
    // waited for (its pauses are `wait`).
    data::LockWait shown{};
};

// The competition table's step of OPENPRUEFDAT: a missing "PR.DBF" is looked for again
// after each of up to ten pauses of half a second; still missing, it is created with its
// tags unless the tournament program runs (then it is refused with kCompetitionTableMissing,
// NotFound). A missing index file of an existing table gets its tags.
rt::Status prepareCompetitionTable(const std::filesystem::path& dataFolder, const CompetitionTableWait& how);

inline constexpr std::string_view kCompetitionTableMissing =
    "Die Pr\xFC"
    "fungstabelle PR.DBF fehlt; das Turnierprogramm legt sie an.";

inline constexpr std::string_view kCompetitionTableHeld =
    "Die Pr\xFC"
    "fungstabelle PR.DBF ist an einer anderen Station f\xFCr sich allein ge\xF6"
    "ffnet.";

// What the user can do about it.
inline constexpr std::string_view kCompetitionTableHeldAdvice =
    "\r\nWarten Sie, bis die andere Station die Tabelle freigibt (etwa wenn das Turnierprogramm dort ihren "
    "Index aufgebaut hat), und w\xE4hlen Sie den Befehl dann noch einmal.";

// OPENPRUEFDAT: "PR.DBF" made ready as above and opened with order 1: shared, or with
// `exclusive` for exclusive use, falling back to a shared open after a beep when another
// station has the table open. A table another station holds for itself is tried again
// after each of up to ten pauses of half a second; still held, the open is refused with
// kCompetitionTableHeld (InUse), followed by the system's reason and what the user can do;
// the wait is shown through `how.shown`. With `readOnly` it is opened shared for reading only, so
// that a table the system lets read but not write serves; so is a table left as found (an
// older layout, an index file its header names but that is gone), its orders from its records.
rt::Result<std::unique_ptr<dbs::DbServer>> OPENPRUEFDAT(const std::filesystem::path& dataFolder,
                                                        bool exclusive, const CompetitionTableWait& how,
                                                        const std::function<void()>& beep,
                                                        bool readOnly = false);

// Every fee table of the event, the competition table made ready as above.
rt::Status prepareFeeTables(const std::filesystem::path& dataFolder, std::string_view eventNumber,
                            const CompetitionTableWait& how = {});

}  // namespace velm::tournament::fees
