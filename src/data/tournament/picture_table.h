#pragma once
// The picture table GRBMP.DBF (one file for all events): per event, competition and division
// a left and a right picture, a picture viewer and a display time. Nothing here creates it;
// the layout is the one its designer-made server BMPVIEW describes, with its tag NUMMER
// (VNR+PRNR+ABTLG).

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_layout.h"

namespace velm::data::tournament {

const dbs::TableLayout& pictureLayout();
const DesignerFrame& pictureFrame();  // "BmpView", BMPVIEW_VNR .. BMPVIEW_VIEWTIME

}  // namespace velm::data::tournament
