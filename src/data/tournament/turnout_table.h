#pragma once
// The event's starters and results with a turnout of up to six horses (event number +
// "vafa.dbf"). Nothing here creates it; the layout is a fixture for tests and sample
// folders: the text fields its readers convert, and order 1 keyed as the starter table
// gives competition, division, back number and rider number.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& turnoutLayout();  // order 1 PRNUM+ABTEILUNG+RUENUM+RPNR

}  // namespace velm::data::tournament
