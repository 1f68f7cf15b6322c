#pragma once
// The station notification table NOTIFY.DBF: one control record in the data folder, created
// with its seed values by its own server when missing, an ANSI table without index. Its
// designer-made server describes the fields in an order of its own (A_COMMAND before
// USRIGHT, the file has USRIGHT first).

#include "data/field_descriptions.h"
#include "data/installation_data.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

#include <vector>

namespace velm::data::tournament {

const dbs::TableLayout& notificationLayout();
const std::vector<SeedRow>& notificationSeedRows();
const DesignerFrame& notificationFrame();  // "Notify", NOTIFY_MASTER .. NOTIFY_CL_ID

}  // namespace velm::data::tournament
