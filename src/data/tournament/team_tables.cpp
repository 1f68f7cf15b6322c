#include "data/tournament/team_tables.h"

namespace velm::data::tournament {

const dbs::TableLayout& teamResultsLayout()
{
    // Every value the system writes or reads is text. The key parts have the widths of the
    // starter table's PRNUM, ABTEILUNG and MANUM, so the starter's key seeks exactly; the
    // ranking key is "9" and ten groups of eight digits.
    static const dbs::TableLayout layout{
        "MS.DBF",
        {{"PRNR", 'C', 2, 0},
         {"ABTEILUNG", 'C', 1, 0},
         {"MANUM", 'C', 2, 0},
         {"AUS", 'C', 1, 0},
         {"AUSGRUND", 'C', 2, 0},
         {"ERGVISUMME", 'C', 81, 0},
         {"STARTPOS", 'C', 4, 0},
         {"NUMSTART", 'C', 2, 0},
         {"ERGEBNIS", 'C', 60, 0},
         {"PLATZ", 'C', 4, 0},
         {"UMLAUF", 'C', 2, 0},
         {"ANZSTART", 'C', 2, 0},
         {"ANZTEIL", 'C', 2, 0}},
        {{"NUMMER", "PRNR+ABTEILUNG+MANUM"},
         {"MANUM", "MANUM+PRNR+ABTEILUNG"},
         {"PLATZ", "PRNR+ABTEILUNG+PLATZ"},
         {"ERGEBNIS", "PRNR+ABTEILUNG+ERGVISUMME"}},
    };
    return layout;
}

const dbs::TableLayout& teamsLayout()
{
    static const dbs::TableLayout layout{
        "VAMS.DBF",
        {{"MANUM", 'C', 2, 0},
         {"MANAME", 'C', 35, 0},
         {"SUCHNAME", 'C', 35, 0},
         {"MARLEHR", 'C', 35, 0},
         {"NATCODE", 'C', 3, 0},
         {"XTNAT", 'C', 2, 0}},
        {{"MANUM", "MANUM"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
