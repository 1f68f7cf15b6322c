#include "data/tournament/officials_table.h"

namespace velm::data::tournament {
namespace {

// The index file the server was laid out against: it carries a fixed event number, so it
// is found only in a folder that holds a file of exactly that name.
const IndexList& officialsIndexList()
{
    static const IndexList list{
        {"270937002VAFEI.CDX", "C:\\BX20\\Data\\", {{"DISNAM", true, true, "ID_CODE+FAMNAM", ""}}},
    };
    return list;
}

}  // namespace

const dbs::TableLayout& officialsLayout()
{
    static const dbs::TableLayout layout{
        "VAFEI.DBF",
        {{"ID_CODE", 'C', 19, 0},
         {"FEI_ID", 'C', 25, 0},
         {"ROLE", 'C', 2, 0},
         {"FIRSTNAM", 'C', 80, 0},
         {"FAMNAM", 'C', 100, 0},
         {"NF", 'C', 3, 0},
         {"RPNR", 'C', 7, 0}},
        {{"DISNAM", "ID_CODE+FAMNAM"}},
    };
    return layout;
}

const DesignerFrame& officialsFrame()
{
    // Derived from DbServer directly: the table layer's automatic locks stay on.
    static const DesignerFrame frame{.caption = "VAOF",
                                     .specClassPrefix = "_VAOF",
                                     .indexList = &officialsIndexList,
                                     .designName = "270937002VAFEI.DBF",
                                     .automaticLocks = true};
    return frame;
}

}  // namespace velm::data::tournament
