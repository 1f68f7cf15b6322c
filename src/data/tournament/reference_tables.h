#pragma once
// Tables the fee capture and the result export open but never create: the bank sort codes
// (BLZ.DBF), the event's account sheet (event number + "Kto.DBF") and the dressage tests
// (AUFGABEN.DBF); beside them the payment types (ZADAT.DBF), which nothing uses. Their layouts are fixtures
// for tests and sample folders holding what their users rely on, above all the first order each of them seeks
// or scopes in.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& bankCodesLayout();     // order 1 BLZ
const dbs::TableLayout& accountSheetLayout();  // order 1 SCHECKNUM, 40 digits
const dbs::TableLayout& testSheetLayout();     // order 1 UPPER(AUFGABE)
const dbs::TableLayout& paymentTypesLayout();  // order 1 ZASCHL

}  // namespace velm::data::tournament
