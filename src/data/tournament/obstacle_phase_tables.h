#pragma once
// The obstacle and phase tables of the cross-country test: the phase and obstacle times of
// an event ("VIFA.dbf" behind the event number), the obstacle-time ranking scratch table
// ("HLIFA.DBF" in the scratch folder) and the cross-country phase table ("GEL.DBF" behind
// the event number). The obstacle faults ("vi.dbf") are the core's obstacle fault table.
// Nothing here creates any of them: their layouts are fixtures holding what their servers
// name, all text fields as the servers hold times, points and faults.

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

// VIFA.dbf: the 45 described fields, then HIFEHLER (read by name alone); tag GELAENDE.
const dbs::TableLayout& phaseTimesLayout();
// HLIFA.DBF: 57 fields; tag COMP (HIART plays no part in it).
const dbs::TableLayout& obstacleRankingLayout();
// GEL.DBF: the 23 fields PR3 names; tag PRNUM+ABTEILUNG as its order 1.
const dbs::TableLayout& crossCountryPhasesLayout();

// The designer frames of the generated servers: "ViHi" over the obstacle fault table,
// "ViFa" (45 described fields, HIFEHLER not among them) and "TMPHLIFA" (57).
const DesignerFrame& obstacleFaultsFrame();
const DesignerFrame& phaseTimesFrame();
const DesignerFrame& obstacleRankingFrame();

// The POSTINIT of the servers that select order 1 whatever their index list did (VIHI,
// and PRXTP, on which the result export seeks without selecting an order). A server
// whose open failed is left alone.
void selectOrderOne(TableServer& server);

}  // namespace velm::data::tournament
