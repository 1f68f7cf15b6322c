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

const ServerDecl& LANDDB::DECL()
{
    static const ServerDecl decl{"LANDDB", "LandDB", &LAYOUT, ServerBase::BadgeBase,
                                 FolderSource::DataPath, Creation::IfMissing, false, 1};
    return decl;
}

}  // namespace velm::data
