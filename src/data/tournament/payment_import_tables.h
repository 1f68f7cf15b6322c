#pragma once
// The tables of the payment import and the staff: the fee and payment import buffers
// (GIMP.DBF, ZIMP.DBF) and the scratch return-debit table (TMPRLS.DBF), which are created
// anew at every open; the return debits of an event (RLS.DBF), the staff areas
// (Staff.dbf), staff persons (Staffmain.dbf) and event staff (stmem.dbf), created when
// missing; and the staff fee bookings (FGB.DBF), which nothing here creates.

#include "data/installation_data.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

#include <vector>

namespace velm::data::tournament {

const dbs::TableLayout& feeImportLayout();      // GIMP.DBF: eight text fields, no index
const dbs::TableLayout& paymentImportLayout();  // ZIMP.DBF: fifteen text fields, no index
const dbs::TableLayout& returnDebitLayout();    // RLS.DBF and TMPRLS.DBF: five text fields, no index
const dbs::TableLayout& scratchReturnDebitLayout();
const dbs::TableLayout& staffAreasLayout();    // Staff.dbf: tags STNAM, STID
const dbs::TableLayout& staffPersonsLayout();  // Staffmain.dbf: tags NAM, STID, STPNR
const dbs::TableLayout& eventStaffLayout();    // stmem.dbf: tags IDNAM, STPNR
// FGB.DBF: a fixture with the widths the same names have in the booked fees and staff
// tables, and the deduction ABZUG as an amount.
const dbs::TableLayout& staffFeeBookingsLayout();

// The eleven staff areas every new staff areas table starts with.
const std::vector<SeedRow>& staffAreaDefaultRows();
// The five sample persons every new staff persons table starts with, one in each of the
// first five default areas.
const std::vector<SeedRow>& staffPersonSampleRows();

// The designer frames: captions, described fields with their exceptions, index lists.
const DesignerFrame& feeImportFrame();           // "Gimp"; FREITEXT described with 10
const DesignerFrame& paymentImportFrame();       // "zimp"; PRUEFUNG described with 120
const DesignerFrame& returnDebitFrame();         // "RLAST"
const DesignerFrame& scratchReturnDebitFrame();  // "TempRlast"
const DesignerFrame& staffAreasFrame();          // "StaffDB"; CHARGE_DA1 last
const DesignerFrame& staffPersonsFrame();        // "StaffMainDB"; the counts under ANZAHL_
const DesignerFrame& eventStaffFrame();          // "StaffCl"; 37 entries, none for GEB_ORDER

}  // namespace velm::data::tournament
