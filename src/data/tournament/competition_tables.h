#pragma once
// The competition master table PR.DBF and its details table PR1.DBF (one file each for all
// events, VNR in every record).

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& competitionLayout();  // PR.DBF as the fee capture creates it
// PR1.DBF, the competitions' details beside their PR.DBF records: a fixture layout (nothing
// here creates it) with the key of order 1, VNR+PRNR+ABTLG as in PR.DBF, and the widths
// its users compare whole values in.
const dbs::TableLayout& competitionDetailsLayout();

}  // namespace velm::data::tournament
