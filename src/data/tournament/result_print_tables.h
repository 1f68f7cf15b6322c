#pragma once
// The result print buffers: the result list lines "Drkerg.dbf" and the list helper
// "LIPFLEG.DBF" in the scratch folder, and the scratch copies of the event's turnout and
// horse tables ("vapf.dbf", "vafa.dbf", "TEMPPF.DBF"), which have the layouts of the
// event tables they copy. Only the list helper is created here, anew at every open.

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

// Drkerg.dbf: a fixture of the 128 described fields and the three fields read by name
// alone (FLAGS, SPRYESNO, AKTERG); no index.
const dbs::TableLayout& resultPrintLayout();
// LIPFLEG.DBF: sixteen text fields, no index.
const dbs::TableLayout& listHelperLayout();

// "TempErgSrv": 128 described fields; RICHTER7 by the class TEMPERGSRV_RICHTER, ERGSPEZ
// with the help context "TempErgSrv_ergspez".
const DesignerFrame& resultPrintFrame();
const DesignerFrame& listHelperFrame();  // "LiHelp"

}  // namespace velm::data::tournament
