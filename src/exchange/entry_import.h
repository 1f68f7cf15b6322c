#pragma once
// Mode 1 of the XML reader: an international federation's "HorseSport" entry file into
// the competitions, riders, horses and start places of the active tournament event.
//
// The whole file is parsed and checked first; the event's riders, horses, start places and
// competitions are listed; the user maps the file's competitions to competition numbers
// (COMPETTEST) and confirms; the file is then written into the scratch tables. Only after
// all of that succeeded are the event's tables written, each record under its lock: the
// competitions (PR, PR1), the nation of known riders, the start places (VAPR), the horses
// (PF) with their head numbers, and the new riders (RT). A refused record lock skips that
// one write and is counted. Any failure before the writes leaves the event's tables as
// they were.

#include "exchange/entry_import_file.h"
#include "exchange/exchange_host.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

inline constexpr std::string_view kNoFeiCompetitionsQuestion =
    "Es wurden keine Pr\xFC"
    "fungen mit FEI_ID\xB4s gefunden. M\xF6"
    "chten Sie weitermachen?";
inline constexpr std::string_view kStartTakeoverQuestion =
    "M\xF6"
    "chten Sie jetzt die Daten\xFC"
    "bernahme starten ?";
inline constexpr std::string_view kNotMappedText =
    "Die Pr\xFC"
    "fungen der Nennungsdatei wurden nicht zugeordnet; es wurde nichts eingelesen.";
inline constexpr std::string_view kStoppedText =
    "Die Daten\xFC"
    "bernahme wurde abgebrochen; es wurde nichts eingelesen.";
inline constexpr std::string_view kOtherShowText =
    "Die Nennungsdatei geh\xF6rt zu einer anderen Veranstaltung (Show %1, erwartet %2); es wurde nichts "
    "eingelesen.";

// APRUEFUNG: a competition of the active event that carries an FEI identifier.
struct ExistingCompetition {
    std::string feiId;     // FEI_ID, trimmed
    std::string number;    // PRNR
    std::string division;  // ABTLG
    std::uint32_t record = 0;
    std::string startPlaces;  // REITERST
};

// A competition of the file that the event does not hold under its FEI identifier may not
// take the number of a competition that carries another FEI identifier: its start places
// would join that competition's starters and its identifier would replace the other's. The
// number of a competition without an FEI identifier stays allowed: that is how a competition
// made at home is linked to the file's.
inline constexpr std::string_view kNumberOfOtherIdText =
    "Die Pr\xFC"
    "fungsnummer %1 hat in der Veranstaltung schon die Pr\xFC"
    "fung mit der FEI-Id %2; eine Pr\xFC"
    "fung der Nennungsdatei mit einer anderen FEI-Id kann sie nicht bekommen. Bitte eine freie "
    "Nummer eintragen oder die einer Pr\xFC"
    "fung ohne FEI-Id.";

// The event's competition under `number` (two digits, any division) that carries an FEI
// identifier other than `feiId` (both compared trimmed); none when the number is free for it.
const ExistingCompetition* competitionHoldingNumber(std::string_view number, std::string_view feiId,
                                                    const std::vector<ExistingCompetition>& existing);
// kNumberOfOtherIdText for that competition.
std::string numberHeldText(std::string_view number, std::string_view holderFeiId);

// What the import asks of the user; the window supplies it, tests answer directly.
class EntryImportUi {
public:
    virtual ~EntryImportUi() = default;
    // FRAGEBOX: a yes/no question; true for yes.
    virtual bool ask(std::string_view question) = 0;
    // COMPETTEST: the file's competitions with their numbers and start places as matched;
    // the confirmed list, or none when the user cancelled.
    virtual std::optional<std::vector<EntryRow>> mapCompetitions(
        const std::vector<EntryRow>& competitions, const std::string& fileName,
        const std::vector<ExistingCompetition>& existing) = 0;
};

struct EntryImportOutcome {
    int competitionsCreated = 0;
    int competitionsUpdated = 0;
    int ridersAdded = 0;
    int ridersUpdated = 0;
    int horsesAdded = 0;
    int startPlacesAdded = 0;
    int startPlacesUpdated = 0;
    int headNumbersGiven = 0;
    int locksRefused = 0;  // writes skipped because another station held the record
    // Known records another station deleted (or gave another entry) while the import ran:
    // left alone, never written in another entry's place; each named with its table.
    int recordsGone = 0;
    std::vector<std::string> gone;
    // Known records another station renumbered or changed while the import ran (between its
    // look and its lock, or while the lock waited): nothing is written to them or under what
    // they held; each named with its table, the field and what it holds now. And the entries
    // of the file not written for them, each named.
    std::vector<std::string> changed;
    std::vector<std::string> changedOver;
    // New horses and start places of the file another station added while the import ran
    // (the same file read in there): not added a second time; each named.
    std::vector<std::string> addedElsewhere;
    // The letters of the file written as their plain letters, one line per record
    // (ImportedLetters::lines).
    std::vector<std::string> changedLetters;
    // Entries of the file not written because the rider or horse they belong to is one of
    // those gone: each named with what it belongs to.
    std::vector<std::string> passedOver;
    // The records another station's lock kept the import from writing (counted in
    // locksRefused): new competitions, riders, horses and start places, and known ones left
    // unchanged; and the entries of the file that point at a row not written and were not
    // written either: each named.
    std::vector<std::string> lockedOut;
    // The names the lines above quote from tables, each with its table's code page: the
    // closing box shows them with the letters the tables hold.
    rt::HeldTexts held;
    // Athletes of the file competing for GER, passed over (national riders come from the
    // national federation's data).
    int nationalAthletes = 0;
};

// The closing box's text: what was written and how many writes a lock refused.
std::string outcomeText(const EntryImportOutcome& outcome);

// Imports the file's bytes (already read, at most 50 MB) into the host's active event.
// Failures (kind Invalid unless a table says otherwise) carry the message to show; the
// event's tables are unchanged then.
rt::Result<EntryImportOutcome> importEntryFile(std::string_view bytes, const std::string& fileName,
                                               ExchangeHost& host, EntryImportUi& ui);

}  // namespace velm::exchange
