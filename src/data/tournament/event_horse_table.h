#pragma once
// The horses of one event (event number + "pf.dbf"), one record per horse entered,
// identified by its head number KOPFNR. Nothing here creates the event's file; the layout
// is the entry import's scratch structure with the tags its users select by number, a
// fixture for tests and sample folders.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& eventHorseLayout();  // orders 1 KOPFNR, 3 PFSCHL, 6 ISOSCHL

}  // namespace velm::data::tournament
