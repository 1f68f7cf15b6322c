#pragma once
// The event's officials (event number + "VAFEI.DBF"): judges, course designers, delegates,
// stewards and veterinarians of the international result, filed under the identification
// code of the international event they serve. Nothing here creates or writes the file; the
// layout is the one its designer-made server VAOF describes, with the one tag the export
// reads in (DISNAM, ID_CODE+FAMNAM).

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& officialsLayout();
const DesignerFrame& officialsFrame();  // "VAOF", _VAOF_ID_CODE .. _VAOF_RPNR

}  // namespace velm::data::tournament
