#pragma once
// Three small tables nothing here creates, reads or writes: the station's scratch table
// TEMP.DBF in the scratch folder (two data fields, no order), the text blocks RBTEXT.DBF
// under a keyword and the breeding associations ZUCHT.DBF by studbook code. Their layouts
// are fixtures with the fields the servers name; the two data-folder tables have a first
// tag for the order 1 their servers select.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& scratchLayout();    // TEMP.DBF
const dbs::TableLayout& textBlockLayout();  // RBTEXT.DBF, the two data blocks as memos
const dbs::TableLayout& breedingLayout();   // ZUCHT.DBF

}  // namespace velm::data::tournament
