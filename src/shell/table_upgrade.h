#pragma once
// Brings tables written by older releases up to the current layouts at every start-up
// check, and brings the active event's results into line with the participant archive.
// Each table that shows the mark of its older layout is rebuilt safely (see
// table_rebuild.h), after the user agreed where a question is asked.

#include "data/data_host.h"
#include "platform/runtime/result.h"
#include "shell/shell_state.h"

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
inline constexpr std::string_view kUpgradeDoneText = "Anpassung erfolgt";
inline constexpr std::string_view kUpgradeWriteFailedText =
    "Die Tabellen konnten nicht vollst\xE4ndig angepasst werden.";
inline constexpr std::string_view kUpgradeDamagedText =
    "Diese Tabellen k\xF6nnen nicht gelesen werden und werden nicht angepasst:";

// A seven-digit club number widened to nine digits: its first five digits, "10", its last
// two. Anything else comes back unchanged.
std::string MAKEVNUMMER(std::string_view clubNumber);

enum class UpgradeOutcome { Unchanged, Upgraded, Refused, Failed };

// The upgrade of the tables and the results pass over the active event's results. A table
// that cannot be read is named in a stop box, unless its file name (upper case) is in
// `alreadyNamed`: the start-up check has named it to the user already.
UpgradeOutcome MODIFYTABLES(const ShellState& state, const data::DataHost& host,
                            const std::vector<std::string>& alreadyNamed = {});

// The results pass alone: every results record gets an identifier when it has none and a
// nine-digit club number, and every participant the archive lacks is copied into it.
// Records locked by another station are left for the next pass. A refused write stops the
// pass with the server's failure (what was written before it stays).
rt::Status updateResultsAndArchive(const data::DataHost& host);

}  // namespace velm::shell
