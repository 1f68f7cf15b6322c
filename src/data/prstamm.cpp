#include "data/prstamm.h"

namespace velm::data {

const dbs::TableLayout& PRSTAMM::LAYOUT()
{
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l;
        l.fileName = "APRSTAMM.DBF";
        l.fields = {{"VANUM", 'C', 10, 0}, {"ID", 'C', 10, 0}, {"PRNUM", 'C', 3, 0},
                    {"NOFOL", 'C', 10, 0}};
        for (int n = 1; n <= 12; ++n)
            l.fields.push_back({"FELD" + std::to_string(n), 'C', 50, 0});
        l.fields.insert(l.fields.end(),
                        {{"DATUM", 'D', 8, 0},    {"DATISO", 'C', 10, 0},   {"ZEIT", 'C', 8, 0},
                         {"RICHTER1", 'C', 60, 0}, {"RIRPNR1", 'C', 7, 0},  {"RICHTER2", 'C', 60, 0},
                         {"RIRPNR2", 'C', 7, 0},  {"RICHTER3", 'C', 60, 0}, {"RIRPNR3", 'C', 7, 0},
                         {"KFSA", 'C', 10, 0}});
        l.tags = {{"VANSK", "VANUM+ID"}, {"VANS", "VANUM+PRNUM"}};
        return l;
    }();
    return layout;
}

const ServerDecl& PRSTAMM::DECL()
{
    static const ServerDecl decl{"PRSTAMM", "PrStamm", &LAYOUT, ServerBase::BadgeBase,
                                 FolderSource::DataPath, Creation::IfMissing, false, 1};
    return decl;
}

}  // namespace velm::data
