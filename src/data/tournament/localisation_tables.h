#pragma once
// The reference and localisation tables: regional federations ("LVBNUM.DBF"), breeding
// associations ("DRZUCHT.DBF"), localisation texts ("LOCALE.DBF" in the program folder),
// the international federation's person codes ("FEIADD.DBF"), the list catalogue of a
// locale ("Listdef.dbf"), the per-event message table ("msg.dbf"), the scratch list of
// entries without an international number ("NOFEI.dbf") and the horse keeper tables
// ("lav.dbf" behind the event number, "LAVES.dbf"). The nations table "NF.DBF" is the
// persons' NATFEI.

#include "data/installation_data.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::data::tournament {

// LVBNUM.DBF: VSCHL 9 wide here; the badge program's LVB1 creates the same file with 7,
// and whichever creates it first fixes the width. Tags VSCHL, KVSCHL.
const dbs::TableLayout& regionalFederationLayout();
const dbs::TableLayout& breedingAssociationLayout();  // DRZUCHT.DBF: fixture, no index
// LOCALE.DBF: SYMNAME 80 wide in the file; tag IDC over four fields.
const dbs::TableLayout& localisationTextLayout();
const dbs::TableLayout& federationPersonCodeLayout();  // FEIADD.DBF: eleven fields, no index
const dbs::TableLayout& listDefinitionLayout();        // Listdef.dbf: fourteen text fields, no index
const dbs::TableLayout& messageLayout();               // msg.dbf: four fields, no index
const dbs::TableLayout& missingFeiNumbersLayout();     // NOFEI.dbf: five text fields, no index
const dbs::TableLayout& eventHorseKeeperLayout();      // lav.dbf: fixture with UPD; order 1 by horse key
const dbs::TableLayout& horseKeeperLayout();           // LAVES.dbf: fixture; order 1 by horse key

// The designer frames: "LVB", "LocDB" (seven fields described, SYMNAME with 40; the index
// list's key lacks SYMNAME), "FEICODE", "Listendef" (thirteen described, GRUPPE with 35,
// HTML with 8, none for LIST_ID), "MSGPIPE" and "NO_FEI".
const DesignerFrame& regionalFederationFrame();
const DesignerFrame& localisationTextFrame();
const DesignerFrame& federationPersonCodeFrame();
const DesignerFrame& listDefinitionFrame();
const DesignerFrame& messageFrame();
const DesignerFrame& missingFeiNumbersFrame();

// A few nations for sample folders, "GER" among them.
const std::vector<SeedRow>& sampleNationRows();

// The list catalogue's file name for a locale code: "Listdef.dbf" for "DE" and for an
// empty code, else "Listdef", the code and ".dbf"; surrounding blanks are removed first.
// The code becomes part of a file name, so anything but letters and digits is refused
// (kind Invalid).
rt::Result<std::string> listDefinitionFileName(std::string_view localeCode);

}  // namespace velm::data::tournament
