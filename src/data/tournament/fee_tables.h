#pragma once
// The fee capture's own tables: the event's fee catalogue (GEB), its payments (SCH) and
// booked fees (NGB), each named after the event, and the catalogue's fifteen default rows.

#include "data/installation_data.h"
#include "platform/dbserver/table_layout.h"

#include <vector>

namespace velm::data::tournament {

const dbs::TableLayout& feeCatalogueLayout();  // GEB.DBF, also the template GEBDAT.DBF
const dbs::TableLayout& paymentsLayout();      // SCH.DBF
const dbs::TableLayout& bookedFeesLayout();    // NGB.DBF
// The rows a catalogue that shows no record receives, in this order.
const std::vector<SeedRow>& feeCatalogueDefaultRows();

}  // namespace velm::data::tournament
