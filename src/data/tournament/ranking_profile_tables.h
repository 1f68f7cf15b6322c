#pragma once
// The ranking profiles of an event: the profile headers ("prfm.dbf" behind the event
// number, no index) and the profile lines ("prfd.dbf", tag PROFID), each created when
// missing. The transfer formulas ("XTP.DBF") have the formula table's layout.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& profileHeaderLayout();     // 28 fields: text, two numbers, nineteen switches
const dbs::TableLayout& profileDetailLayout();     // 30 fields, SPRUML2 the 20th; tag PROFID

}  // namespace velm::data::tournament
