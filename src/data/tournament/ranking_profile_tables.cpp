#include "data/tournament/ranking_profile_tables.h"

#include <string>

namespace velm::data::tournament {
namespace {

std::vector<dbs::FieldDef> switches(std::initializer_list<const char*> names)
{
    std::vector<dbs::FieldDef> fields;
    for (const char* name : names)
        fields.push_back({name, 'L', 1, 0});
    return fields;
}

dbs::TableLayout makeProfileHeaderLayout()
{
    std::vector<dbs::FieldDef> fields{{"PROF_ID", 'C', 19, 0},   {"PROFILNAME", 'C', 35, 0}, {"REMARK1", 'C', 70, 0},
                                      {"REMARK2", 'C', 70, 0},   {"REMARK3", 'C', 70, 0},    {"MAXPKT_XQN", 'N', 10, 0},
                                      {"MAXPKT_XRW", 'N', 10, 0}, {"RBNUMMER", 'C', 7, 0}};
    for (auto& field : switches({"BESTPFERD", "MEISTER", "MAXPKTSTA", "NEURANG", "COLLECTABT", "PFERD", "KPONY",
                                 "MPONY", "GPONY", "NURPLATZ", "JUN", "JR", "REI", "SEN", "OA", "USEPLATZ", "USEERG",
                                 "USEPROZ", "PDBMODE"}))
        fields.push_back(std::move(field));
    fields.push_back({"MODEARRAY", 'C', 20, 0});
    return {"prfm.dbf", std::move(fields), {}};
}

dbs::TableLayout makeProfileDetailLayout()
{
    std::vector<dbs::FieldDef> fields{{"PROF_ID", 'C', 19, 0}, {"PRNUM", 'C', 2, 0}, {"PRABT", 'C', 1, 0},
                                      {"RBNUM", 'C', 7, 0}};
    for (auto& field : switches({"MEISTER", "PFERD", "KPONY", "MPONY", "GPONY", "PLATZIERTE", "JUN", "JR", "REI",
                                 "SEN", "OA", "USERANK", "USERESULT", "USEPROCENT", "SPRUML", "SPRUML2", "SPRSTECH1",
                                 "SPRSTECH2", "SPRSTECH3"}))
        fields.push_back(std::move(field));
    fields.insert(fields.end(), {{"MPSONDER", 'C', 10, 0},
                                 {"MPSAKTIV", 'L', 1, 0},
                                 {"XPRNUM", 'C', 2, 0},
                                 {"XPRABT", 'C', 1, 0},
                                 {"XFIELDNUM", 'C', 1, 0},
                                 {"XSPALTE", 'C', 10, 0},
                                 {"FORMEL", 'C', 100, 0}});
    return {"prfd.dbf", std::move(fields), {{"PROFID", "PROF_ID+PRNUM+PRABT"}}};
}

}  // namespace

const dbs::TableLayout& profileHeaderLayout()
{
    static const dbs::TableLayout layout = makeProfileHeaderLayout();
    return layout;
}

const dbs::TableLayout& profileDetailLayout()
{
    static const dbs::TableLayout layout = makeProfileDetailLayout();
    return layout;
}

}  // namespace velm::data::tournament
