#include "data/tournament/picture_table.h"

namespace velm::data::tournament {
namespace {

// "GRBMP" is the table's own index file, so the server finds it beside the table.
const IndexList& pictureIndexList()
{
    static const IndexList list{
        {"GRBMP", "C:\\BX20\\DATA\\", {{"NUMMER", true, true, "VNR+PRNR+ABTLG", ""}}},
    };
    return list;
}

}  // namespace

const dbs::TableLayout& pictureLayout()
{
    static const dbs::TableLayout layout{
        "GRBMP.DBF",
        {{"VNR", 'C', 4, 0},
         {"PRNR", 'C', 2, 0},
         {"ABTLG", 'C', 1, 0},
         {"BMPLINKS", 'C', 70, 0},
         {"BMPRECHTS", 'C', 70, 0},
         {"BMPVIEWER", 'C', 70, 0},
         {"VIEWTIME", 'N', 10, 0}},
        {{"NUMMER", "VNR+PRNR+ABTLG"}},
    };
    return layout;
}

const DesignerFrame& pictureFrame()
{
    static const DesignerFrame frame{
        .caption = "BmpView", .indexList = &pictureIndexList, .designFolder = "C:\\BX20\\DATA\\"};
    return frame;
}

}  // namespace velm::data::tournament
