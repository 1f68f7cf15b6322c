/*
 * Describes two prize tables as field lists with one index tag apiece. Small helpers append the
 * numbered amounts in runs, so that text fields can stand between them, and two builder functions
 * put the runs in order. The public functions build a layout on their first call and then return
 * the same object.
 */
#include "data/tournament/prize_tables.h"

#include <string>

namespace velm::data::tournament {
namespace {

constexpr int kPrizes = 25;       // PREIS1 .. PREIS25
constexpr int kPrizesInKind = 5;  // SACHPREIS1 .. SACHPREIS5

dbs::FieldDef amount(const std::string& name)
{
    return {name, 'N', 10, 2};
}

// Both ends count: first 16 and last 21 add six fields, and 22 to 22 adds PREIS22 alone.
void addPrizes(std::vector<dbs::FieldDef>& fields, int first, int last)
{
    for (int n = first; n <= last; ++n)
        fields.push_back(amount("PREIS" + std::to_string(n)));
}

dbs::TableLayout makePrizeConstantsLayout()
{
    // The fields in the order the server declares them: PREIS22 comes last.
    std::vector<dbs::FieldDef> fields{amount("SUMME")};
    addPrizes(fields, 1, 15);
    fields.insert(fields.end(), {{"KAT", 'C', 3, 0}, {"VI", 'C', 3, 0}, {"NENNGRUPPE", 'C', 3, 0}});
    addPrizes(fields, 16, 21);
    addPrizes(fields, 23, kPrizes);
    addPrizes(fields, 22, 22);
    return {"KONST.DBF", std::move(fields), {{"KAT", "KAT+NENNGRUPPE"}}};
}

dbs::TableLayout makeSpecialPrizesLayout()
{
    std::vector<dbs::FieldDef> fields{amount("SUMME"), {"PRUEF", 'C', 2, 0}, {"VANUM", 'C', 10, 0}};
    addPrizes(fields, 1, kPrizes);
    fields.push_back({"TABVERSION", 'C', 3, 0});
    for (int n = 1; n <= kPrizesInKind; ++n)
        fields.push_back({"SACHPREIS" + std::to_string(n), 'C', 40, 0});
    fields.push_back({"ABTEILUNG", 'C', 1, 0});
    // The key is 10 + 2 + 1 = 13 characters long, so a short VANUM must keep its trailing blanks
    // when a seek key is built.
    return {"SOPREIS.DBF", std::move(fields), {{"NUMMER", "VANUM+PRUEF+ABTEILUNG"}}};
}

}  // namespace

const dbs::TableLayout& prizeConstantsLayout()
{
    static const dbs::TableLayout layout = makePrizeConstantsLayout();
    return layout;
}

const dbs::TableLayout& specialPrizesLayout()
{
    static const dbs::TableLayout layout = makeSpecialPrizesLayout();
    return layout;
}

}  // namespace velm::data::tournament
