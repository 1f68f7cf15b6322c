#pragma once
// The ranking profiles of an event: the profile headers ("prfm.dbf" behind the event
// number, no index) and the profile lines ("prfd.dbf", tag PROFID), each created when
// missing. The transfer formulas ("XTP.DBF") have the formula table's layout.

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& profileHeaderLayout();  // 28 fields: text, two numbers, nineteen switches
const dbs::TableLayout& profileDetailLayout();  // 30 fields, SPRUML2 the 20th; tag PROFID

// The designer frames: "PRXTP" over the formula table (class prefix "_PRXTP"), "ProfMain"
// (PDBMODE and MODEARRAY without the leading underscore) and "ProfDet" (SPRUML2 described
// last, by PROFDET_SPRUML2; its index list names a tag "PROF_ID+PR" in a file never made).
const DesignerFrame& transferFormulaFrame();
const DesignerFrame& profileHeaderFrame();
const DesignerFrame& profileDetailFrame();

}  // namespace velm::data::tournament
