#pragma once
// The competition master table PR.DBF (one file for all events, VNR in every record) and
// the station notification table NOTIFY.DBF with its one seed record.

#include "data/installation_data.h"
#include "platform/dbserver/table_layout.h"

#include <vector>

namespace velm::data::tournament {

const dbs::TableLayout& competitionLayout();      // PR.DBF as the fee capture creates it
const dbs::TableLayout& notificationLayout();     // NOTIFY.DBF, an ANSI table without index
const std::vector<SeedRow>& notificationSeedRows();

}  // namespace velm::data::tournament
