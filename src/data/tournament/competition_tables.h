#pragma once
// The competition master table PR.DBF and its details table PR1.DBF (one file each for all
// events, VNR in every record) and the station notification table NOTIFY.DBF with its one
// seed record.

#include "data/installation_data.h"
#include "platform/dbserver/table_layout.h"

#include <vector>

namespace velm::data::tournament {

const dbs::TableLayout& competitionLayout();      // PR.DBF as the fee capture creates it
// PR1.DBF, the competitions' details beside their PR.DBF records: a fixture layout (nothing
// here creates it) with the key of order 1, VNR+PRNR+ABTLG as in PR.DBF, and the widths
// its users compare whole values in.
const dbs::TableLayout& competitionDetailsLayout();
const dbs::TableLayout& notificationLayout();     // NOTIFY.DBF, an ANSI table without index
const std::vector<SeedRow>& notificationSeedRows();

}  // namespace velm::data::tournament
