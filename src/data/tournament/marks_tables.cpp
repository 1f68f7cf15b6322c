#include "data/tournament/marks_tables.h"

#include <string>

namespace velm::data::tournament {
namespace {

constexpr int kMarks = 60;  // NOTE1 .. NOTE60, one per movement of the test

dbs::TableLayout makeMarksLayout()
{
    // The export reads fields 4 to n + 3 as the n marks, so NOTE1 stands at place 4 and the
    // marks follow in order; each is a number written as text with "," as the separator.
    std::vector<dbs::FieldDef> fields{{"PRNUM", 'C', 2, 0}, {"ABTEILUNG", 'C', 1, 0}, {"KOPFNR", 'C', 4, 0}};
    for (int i = 1; i <= kMarks; ++i)
        fields.push_back({"NOTE" + std::to_string(i), 'C', 6, 0});
    fields.insert(fields.end(), {{"RIBEI", 'C', 1, 0},
                                 {"KUERZ", 'C', 1, 0},
                                 {"SPIEGEL", 'C', 1, 0},
                                 {"RICHTER", 'C', 1, 0},  // the judge's position letter
                                 {"GESPANN", 'C', 1, 0},
                                 {"RPNR", 'C', 7, 0}});
    return {"FOFA.DBF", std::move(fields), {{"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR+RICHTER"}}};
}

}  // namespace

const dbs::TableLayout& marksLayout()
{
    static const dbs::TableLayout layout = makeMarksLayout();
    return layout;
}

const dbs::TableLayout& obstacleFaultsLayout()
{
    static const dbs::TableLayout layout{
        "VI.DBF",
        {{"PRNUM", 'C', 2, 0},
         {"ABTEILUNG", 'C', 1, 0},
         {"KOPFNR", 'C', 4, 0},
         {"RUENUM", 'C', 4, 0},
         {"HIART", 'C', 2, 0},
         {"HINUMMER", 'C', 3, 0},
         {"HIFEHLER", 'C', 3, 0},
         {"AUSGRUND", 'C', 3, 0},
         {"FEHLPOS", 'C', 7, 0}},
        {{"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR+HIART+HINUMMER"},
         {"HINUM", "PRNUM+ABTEILUNG+HIART+HINUMMER"},
         {"VRNUMMER", "PRNUM+ABTEILUNG+RUENUM+HIART+HINUMMER"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
