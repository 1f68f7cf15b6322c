#pragma once
// The settlement runs over the participants of an event's payments table (SCH, in RPNR
// order): the open-items table with one line per participant whose account is not even
// (GETABRECHNUNGSDATEN2 with UPDATEGUTLASTSCHRIFTENLISTE), and the collection of the
// account statements of the participants chosen for the account sheets
// (GETABRECHNUNGSDATEN). The statement of each participant is made by the caller (the
// host's DRUCKABRECHNUNGREITER) into the statement table; the runs read it from there.

#include "platform/runtime/text_page.h"
#include "platform/runtime/result.h"
#include "tournament/fees/account_overview.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::fees {

// A range of search names (MAKESUCHNAME); an empty first name takes everybody. A name is
// inside when it is not less than the first and not greater than the last, compared over
// the length of the bound, so that a name beginning with the bound counts as equal to it.
// An empty last name has no upper end.
struct NameRange {
    std::string first;
    std::string last;

    // Whether the name a table of page `page` holds is inside.
    bool contains(std::string_view name, rt::TextPage page) const;
};

// Makes the statement table of one participant; a failure stops the run.
using StatementMaker = std::function<rt::Status(std::string_view participant)>;

// UPDATEGUTLASTSCHRIFTENLISTE: sums the statement (GUT minus LAST); when the sum is not 0
// appends the participant's line to the open-items table (TKONTO, open): address from the
// payments row when its RPNR begins with "OA", else from the statement's first line;
// RPNR and BUKEY from the payments row, VEREIN and VSCHL from the statement; GRUPPE the
// upper-cased first letter of the name; GUT the sum when positive, LAST when negative.
rt::Status UPDATEGUTLASTSCHRIFTENLISTE(dbs::DbServer& openItems, const std::filesystem::path& statementFile,
                                       const dbs::DbServer& payments);

// GETABRECHNUNGSDATEN2: for each participant of SCH in the range, makes the statement and
// adds the open-items line; cash-book bookings (isCashBookRecord) name no participant.
// Ended through `progress`: the lines written so far stay. `openItems` (empty) takes the
// code-page mark of SCH (DbServer::takeCodePageMark), so that the list shows its letters.
rt::Result<RunStatus> GETABRECHNUNGSDATEN2(dbs::DbServer& payments, dbs::DbServer& openItems,
                                           const std::filesystem::path& statementFile, const NameRange& range,
                                           const StatementMaker& makeStatement,
                                           const OverviewProgress& progress = {});

// The participants whose account sheet the settlement run prints, in run order: each
// participant of SCH once (at its first row that is no cash-book booking), or, with a list
// of records (ARECNO from the settlement options), the participants of those records; then
// only those in the range. Their count is the run's page estimate.
std::vector<std::string> settlementParticipants(dbs::DbServer& payments, const NameRange& range,
                                                const std::vector<std::uint32_t>& records);

// GETABRECHNUNGSDATEN's collection: the statement of each participant, one after the other
// made into `statementFile`, gathered into one table that then replaces `statementFile`,
// so that it holds the lines of all of them. Ended through `progress`: what was gathered
// so far.
rt::Result<RunStatus> collectStatements(const std::vector<std::string>& participants,
                                        const std::filesystem::path& statementFile,
                                        const StatementMaker& makeStatement,
                                        const OverviewProgress& progress = {});

inline constexpr std::string_view kSettingsCopyFile = "vaa.dbf";
inline constexpr std::string_view kBankCopyFile = "vaAdr.dbf";

// The message when the per-PC working copy of the event settings (vaa.dbf in the scratch
// folder) is missing: the tournament program's event master makes it, and that part is not
// built here.
std::string missingSettingsCopyText(const std::filesystem::path& settingsCopy);

// The event-settings copy for the report of all account sheets: a copy of the scratch
// settings copy (vaa.dbf) whose first record holds the bank fields VABLZ, VABANK and
// VAKONTO unscrambled. It lies in the private scratch folder; the caller deletes it once
// the report is made. A missing settings copy answers missingSettingsCopyText (NotFound).
rt::Status writeBankCopy(const std::filesystem::path& settingsCopy, const std::filesystem::path& bankCopy);

}  // namespace velm::tournament::fees
