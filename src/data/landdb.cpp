#include "data/landdb.h"

namespace velm::data {

const dbs::TableLayout& LANDDB::LAYOUT()
{
    static const dbs::TableLayout layout{
        "LAND.DBF",
        {{"LAND", 'C', 25, 0}, {"LANDSUCH", 'C', 35, 0}, {"ERGAENZ", 'C', 35, 0}, {"KURZ", 'C', 4, 0}},
        {{"CLAND", "_FIELD->LANDSUCH"}},
    };
    return layout;
}

namespace {

// Names the table's index file "LAND" with the order the server was designed with.
const IndexList& landIndexList()
{
    static const IndexList list{
        {"LAND", "C:\\BX20\\Data\\", {{"CLAND", true, true, "_FIELD->LANDSUCH", ""}}}};
    return list;
}

}  // namespace

const ServerDecl& LANDDB::DECL()
{
    static const ServerDecl decl{
        "LANDDB", "LandDB", &LAYOUT, ServerBase::BadgeBase, FolderSource::DataPath, Creation::IfMissing,
        false,    1,        nullptr, &landIndexList};
    return decl;
}

}  // namespace velm::data
