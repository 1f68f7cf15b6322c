#pragma once
// The judges' marks of an event's dressage tests (event number + "FOFA.DBF" and + "FO.DBF",
// the same fields) and the event's obstacle faults (event number + "VI.DBF"). Nothing here
// creates them; the layouts are fixtures for tests and sample folders holding what their
// users rely on: the marks by field number from NOTE1 at place 4, and the faults' tags.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& marksLayout();           // order 1 PRNUM+ABTEILUNG+KOPFNR+RICHTER
const dbs::TableLayout& obstacleFaultsLayout();  // tags VNUMMER, HINUM, VRNUMMER

}  // namespace velm::data::tournament
