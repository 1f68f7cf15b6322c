#pragma once
// The account overview of all participants in a pre-capture data set
// (GELDERFASSUNG:GETABRECHNUNGSDATEN3): one row per participant in the scratch account table
// TKONTO with name, address and the balance split into credit (GUT) and debt (LAST).

#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"
#include "tournament/fees/account.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace velm::tournament::fees {

inline constexpr std::string_view kScratchAccountFile = "TKONTO.DBF";

// The 41 fields of TKONTO (no index).
const dbs::TableLayout& scratchAccountLayout();

// MAKEDB2: deletes TKONTO in the scratch folder and creates it empty.
rt::Status MAKEDB2(const std::filesystem::path& scratchFolder);

// How a run reports its progress: the step, the number of steps and the row's name; false
// when the user ended the run.
using OverviewProgress = std::function<bool(int step, int steps, std::string_view name)>;

enum class RunStatus { Ended = 0, Completed = 1 };

// Fills `accounts` (TKONTO, open, empty) with one row per participant of SCH, in key order;
// rows with an empty RPNR and cash-book bookings are passed over. A run ended through
// `progress` keeps the rows written so far. `accounts` takes the code-page mark of SCH
// (DbServer::takeCodePageMark), so that the list shows the letters SCH holds.
rt::Result<RunStatus> GETABRECHNUNGSDATEN3(AccountTables& tables, dbs::DbServer& accounts,
                                           const OverviewProgress& progress = {});

}  // namespace velm::tournament::fees
