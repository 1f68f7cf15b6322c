#pragma once
// The event's transfer formulas (event number + "XTP.DBF"): per competition and division
// up to five targets with a formula text each and five result-data texts, all stored only.
// PRFXT opens the file; the ranking-profile server PRXTP creates it with this layout and
// its six tags (order 1 "PRN", PRNR+ABTEILUNG).

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& formulaLayout();

}  // namespace velm::data::tournament
