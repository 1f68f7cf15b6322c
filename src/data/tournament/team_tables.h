#pragma once
// The teams of one event (event number + "VAMS.DBF") and their results per competition
// division (event number + "MS.DBF"). Nothing here creates them; the layouts are fixtures
// for tests and sample folders holding the keys and orders their users rely on.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& teamResultsLayout();  // order 1 PRNR+ABTEILUNG+MANUM, order 4 by ranking key
const dbs::TableLayout& teamsLayout();        // order 1 MANUM

}  // namespace velm::data::tournament
