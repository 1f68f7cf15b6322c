#pragma once
// Three tables nothing here creates, reads or writes: the scratch list of horses with their
// riders LKLIST.DBF in the scratch folder (opened with the DBFNTX driver, no order), and
// the additional information with a picture per rider (RINF.DBF) and per horse (PINF.DBF)
// in the data folder. Their layouts are fixtures with the fields the servers name; the
// information tables have a first tag for the order 1 their servers select.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& horseListLayout();  // LKLIST.DBF, no index
const dbs::TableLayout& riderInfoLayout();  // RINF.DBF, order 1 RPNR
const dbs::TableLayout& horseInfoLayout();  // PINF.DBF, order 1 PFSCHL

}  // namespace velm::data::tournament
