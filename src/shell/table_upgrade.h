#pragma once
// Brings tables written by older releases up to the current layouts at every start-up
// check, and brings the active event's results into line with the participant archive.
// Each table that shows the mark of its older layout is rebuilt safely (see
// table_rebuild.h), after the user agreed where a question is asked.

#include "data/data_host.h"
#include "platform/runtime/result.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm::shell {

inline constexpr std::string_view kUpgradeQuestion =
    "Datenanpassung ! Bitte stellen Sie sicher, das Velm nicht im Netzwerk mehrfach ge\xF6"
    "ffnet ist.";
inline constexpr std::string_view kUpgradeParticipantsCaption =
    "Pr\xFC"
    "fungen/Teilnehmer";
inline constexpr std::string_view kUpgradeRefusedText =
    "Sie haben die Datenanpassung abgelehnt. Dieses kann zu Fehlern in Velm f\xFChren. Starten Sie Velm "
    "f\xFCr eine Wiederholung neu.";
// Below the question: the tables it adapts, one a line.
inline constexpr std::string_view kUpgradeTablesText = "Angepasst werden die Tabellen:";
// Then the fields whose type the current layout changes, one a line.
inline constexpr std::string_view kUpgradeTypeChangesText =
    "Diese Felder haben im heutigen Aufbau einen anderen Typ; Velm wandelt ihre Werte um. L\xE4sst sich ein "
    "Wert nicht umwandeln, wird die Tabelle nicht angepasst und bleibt unver\xE4ndert; die Meldung nennt "
    "dann den Datensatz und den Wert:";
inline constexpr std::string_view kUpgradeDoneText = "Anpassung erfolgt";
inline constexpr std::string_view kUpgradeWriteFailedText =
    "Die Tabellen konnten nicht vollst\xE4ndig angepasst werden.";
// After a table the upgrade cannot have for writing, named with the reason.
inline constexpr std::string_view kUpgradeNotBegunText =
    "Ihre Datenanpassung wurde nicht begonnen; die Tabelle bleibt unver\xE4ndert.";
inline constexpr std::string_view kUpgradeCloseOtherStationsText =
    "Bitte schlie\xDF"
    "en Sie Velm an den anderen Arbeitspl\xE4tzen und starten Sie Velm dann neu: Velm bietet die "
    "Datenanpassung wieder an.";
inline constexpr std::string_view kUpgradeDamagedText =
    "Diese Tabellen k\xF6nnen nicht gelesen werden und werden nicht angepasst:";
// Above the tables in an older layout that are damaged (their repair declined at the start,
// or not possible): each is left as it is, and the way to its repair follows them.
inline constexpr std::string_view kUpgradeDamagedLeftText =
    "Diese Tabellen sind besch\xE4"
    "digt und werden erst nach ihrer Reparatur angepasst; sie bleiben unver\xE4ndert:";
// After that way: the adaptation follows the repair.
inline constexpr std::string_view kUpgradeAfterRepairText =
    "Nach der Reparatur bietet Velm die Datenanpassung wieder an.";

// A seven-digit club number widened to nine digits: its first five digits, "10", its last
// two. Anything else comes back unchanged.
std::string MAKEVNUMMER(std::string_view clubNumber);

// Below the refusal (or a failed rebuild): the tables left in their older layout, which the
// program now reads but does not write.
inline constexpr std::string_view kOlderLayoutHeldText =
    "Bis zur Anpassung kann Velm diese Tabellen nur lesen; \xC4nderungen an ihnen werden abgewiesen:";

// Below those tables, after a value the current layout cannot hold (or that did not read back
// as the older table holds it) stopped an adaptation: what the user can do about it.
inline constexpr std::string_view kUpgradeValueWayText =
    "Berichtigen Sie den genannten Wert mit dem Programm, das ihn gespeichert hat, oder einem "
    "dBase-Werkzeug, oder legen Sie eine Kopie der Tabelle zur\xFC" "ck, deren Werte passen (Velm dabei an "
    "allen Arbeitspl\xE4tzen geschlossen), und starten Sie Velm dann neu: Velm bietet die Datenanpassung "
    "wieder an.";

enum class UpgradeOutcome { Unchanged, Upgraded, Refused, Failed };

// A table brought to its current layout, and its files in the older layout as kept beside
// it ("<file>.<n>.bak").
// Behind the backups of a table the same start repaired before it adapted it.
inline constexpr std::string_view kBeforeRepairText = "wie Velm sie vor der Reparatur vorfand";

struct AdaptedTable {
    std::filesystem::path table;
    std::vector<std::filesystem::path> backups;
    // The backups are those the repair made before the adaptation, of the files as the start
    // found them (damaged): what the user had.
    bool beforeRepair = false;
};

struct UpgradeRun {
    UpgradeOutcome outcome = UpgradeOutcome::Unchanged;
    // The tables still in an older layout when the upgrade was refused or stopped: the
    // program reads them but takes no write into them until a start adapts them.
    std::vector<std::filesystem::path> olderLayout;
    // The tables adapted in this run (those of `adaptedBefore` first), with their backups.
    std::vector<AdaptedTable> adapted;
    // The catch-up of participants into the archive stopped before its end (the user's
    // "Abbruch", another station holding the archive or rows): a box said so, and that the
    // next start goes on.
    bool catchUpLeft = false;
};

// The paragraph of a closing message that names where the adapted tables' files in their
// older layout are kept and how to go back to them; empty when nothing was adapted.
std::string keptTablesText(const std::vector<AdaptedTable>& adapted);

// What the catch-up of participants into the archive shows while it runs, and whether the
// user stopped it. `begin` comes once, when there are persons to catch up; `advance` after
// every batch written, with the persons taken so far.
class CatchUpProgress {
public:
    virtual ~CatchUpProgress() = default;
    virtual void begin(std::size_t persons) = 0;
    virtual void advance(std::size_t done) = 0;
    virtual bool stopped() = 0;
};

// The upgrade of the tables and the results pass over the active event's results. A table
// that cannot be read is named in a stop box, unless its file name (upper case) is in
// `alreadyNamed`: the start-up check has named it to the user already. `adaptedBefore`: the
// tables the check adapted before (the judges table), named in the same closing message
// with the upgrade's own, which they make "Anpassung erfolgt" when the upgrade itself has
// nothing to do. `repairedBefore`: the tables the check repaired before, with the backups of
// their files as found; an adapted one is named with those, not with the backups of the
// repaired table the adaptation makes.
// `catchUp`: shows the results pass's catch-up of participants into the archive.
UpgradeRun MODIFYTABLES(const ShellState& state, const data::DataHost& host,
                        const std::vector<std::string>& alreadyNamed = {},
                        const std::vector<AdaptedTable>& adaptedBefore = {},
                        const std::vector<AdaptedTable>& repairedBefore = {}, CatchUpProgress* catchUp = nullptr);

// The tables of `folder` the upgrade tests (the results table of the event `eventNumber`
// when it is a valid number) that show the mark of an older layout.
std::vector<std::filesystem::path> tablesInOlderLayout(const std::filesystem::path& folder,
                                                       std::string_view eventNumber);

// How far a catch-up of participants into the archive came.
struct CatchUpEnd {
    enum class Stop {
        None,         // ran to its end
        User,         // "Abbruch"
        ArchiveHeld,  // another station writes the archive
    };
    std::size_t due = 0;     // participants the archive lacked (or rows to mend) when it began
    std::size_t dealt = 0;   // of these, those in the archive now (or gone meanwhile)
    std::size_t rowsHeld = 0;  // rows another station held: left for the next pass
    Stop stop = Stop::None;

    bool left() const { return dealt < due; }
};

// What the start says when its catch-up left participants for the next start: how many it
// took, why it stopped, and that the next start goes on with the rest.
std::string catchUpLeftText(const CatchUpEnd& end);

// The results pass alone: every results record gets an identifier when it has none and a
// nine-digit club number, and every participant the archive lacks is copied into it, in
// batches of whole persons each written under one table lock (one wait for the disk per
// batch). A row's identifier is decided under the row's lock, from the row as the lock reads
// it: one another station gave it meanwhile is kept. Records locked by another station are
// left for the next pass, and so is the rest when another station holds the archive or the
// user stops the pass (`progress`); the next start goes on where it ended, and the answer
// says how far this one came. A refused write stops the pass with the server's failure
// (what was written before it stays).
rt::Result<CatchUpEnd> updateResultsAndArchive(const data::DataHost& host, CatchUpProgress* progress = nullptr);

}  // namespace velm::shell
