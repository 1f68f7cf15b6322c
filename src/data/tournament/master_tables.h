#pragma once
// The tournament database's master files of horses (PFERD.DBF) and riders (REITER.DBF).
// Nothing here creates them; their layouts are fixtures for tests and sample folders
// holding what their users rely on: the keys and their orders, the scrambling marker CRY
// and the fields it governs.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& horseMasterLayout();  // order 1 PFSCHL, order 3 ISOSCHL
const dbs::TableLayout& riderMasterLayout();  // order 2 RPNR

}  // namespace velm::data::tournament
