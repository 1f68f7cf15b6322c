#include "data/tournament/master_tables.h"

namespace velm::data::tournament {

const dbs::TableLayout& horseMasterLayout()
{
    // BORT, BPLZ, ZORT and ZPLZ are stored scrambled when CRY is "*"; the further address
    // fields always plain.
    static const dbs::TableLayout layout{
        "PFERD.DBF",
        {{"PFSCHL", 'C', 10, 0},
         {"PFNAM", 'C', 30, 0},
         {"ISOSCHL", 'C', 15, 0},
         {"CRY", 'C', 1, 0},
         {"BORT", 'C', 35, 0},
         {"BPLZ", 'C', 10, 0},
         {"ZORT", 'C', 35, 0},
         {"ZPLZ", 'C', 10, 0},
         {"B1ORT", 'C', 35, 0},
         {"B1PLZ", 'C', 10, 0},
         {"B2ORT", 'C', 35, 0},
         {"B2PLZ", 'C', 10, 0}},
        {{"PFSCHL", "PFSCHL"}, {"PFNAM", "UPPER(PFNAM)"}, {"ISOSCHL", "ISOSCHL"}},
    };
    return layout;
}

const dbs::TableLayout& riderMasterLayout()
{
    // STRA, PLZ and ORT are stored scrambled when CRY is "*"; BLZ and KONTO always plain.
    // PRUEF holds 99 two-character participation counts, one per competition number.
    static const dbs::TableLayout layout{
        "REITER.DBF",
        {{"RPNR", 'C', 7, 0},
         {"NAME", 'C', 35, 0},
         {"STRA", 'C', 35, 0},
         {"PLZ", 'C', 10, 0},
         {"ORT", 'C', 35, 0},
         {"BLZ", 'C', 8, 0},
         {"KONTO", 'C', 10, 0},
         {"STEUERART", 'N', 1, 0},
         {"PRUEF", 'C', 198, 0},
         {"CRY", 'C', 1, 0}},
        {{"NAME", "UPPER(NAME)"}, {"RPNR", "RPNR"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
