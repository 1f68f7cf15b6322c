#include "data/tarchiv.h"

namespace velm::data {

const dbs::TableLayout& TARCHIV::LAYOUT()
{
    static const dbs::TableLayout layout{
        "QMARCHIV.DBF",
        {{"ID", 'C', 19, 0},       {"RPNR", 'C', 7, 0},     {"VNAME", 'C', 60, 0},  {"NNAME", 'C', 60, 0},
         {"SUCHNAME", 'C', 60, 0}, {"SEX", 'C', 1, 0},      {"ARISTO", 'C', 60, 0}, {"ACADEMIC", 'C', 60, 0},
         {"GEBURT", 'C', 10, 0},   {"TELEFON", 'C', 20, 0}, {"MOBIL", 'C', 20, 0},  {"EMAIL", 'C', 70, 0},
         {"STRASSE", 'C', 60, 0},  {"PLZ", 'C', 10, 0},     {"ORT", 'C', 60, 0},    {"LAND", 'C', 3, 0},
         {"ANREDE", 'C', 20, 0},   {"GEBORT", 'C', 60, 0},  {"VNUMMER", 'C', 9, 0}, {"VEREIN", 'C', 60, 0}},
        {{"SNAM", "SUCHNAME"}, {"RPNR", "RPNR"}, {"IDNR", "ID"}},
    };
    return layout;
}

const ServerDecl& TARCHIV::DECL()
{
    static const ServerDecl decl{"TARCHIV", "TArchiv", &LAYOUT, ServerBase::BadgeBase};
    return decl;
}

}  // namespace velm::data
