#pragma once
// The prize tables KONST.DBF (prize constants per category and entry group) and SOPREIS.DBF
// (special prizes per event, competition and division; VANUM holds the event number). No
// code here reads, writes or creates them: their layouts are fixtures with the fields the
// servers name and a first tag for the order 1 they select.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& prizeConstantsLayout();  // KONST.DBF
const dbs::TableLayout& specialPrizesLayout();   // SOPREIS.DBF

}  // namespace velm::data::tournament
