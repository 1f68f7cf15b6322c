#pragma once
// The event settings table VA.DBF (one record per event) and its copies VAA.DBF and the
// per-station working copy. Nothing here creates them; the layout is a fixture for tests
// and sample folders holding the fields their users read or write by name.

#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& eventSettingsLayout();

}  // namespace velm::data::tournament
