#include "data/tournament/turnout_table.h"

#include <string>

namespace velm::data::tournament {
namespace {

constexpr int kHorseSlots = 6;  // KOPFNR1..6, PFNAM1..6: a slot with head number 0 holds no horse

dbs::TableLayout makeTurnoutLayout()
{
    // RPNR keeps the seven characters of every create list; the key parts have the starter
    // table's widths, so an exact seek with its values lands on the starter.
    std::vector<dbs::FieldDef> fields{
        {"PRNUM", 'C', 2, 0},    {"ABTEILUNG", 'C', 1, 0}, {"RUENUM", 'C', 4, 0}, {"RPNR", 'C', 7, 0},
        {"GESPANN", 'C', 35, 0}, {"STARTNAM", 'C', 35, 0}, {"SBEREIT", 'C', 1, 0}};
    for (int slot = 1; slot <= kHorseSlots; ++slot)
        fields.push_back({"KOPFNR" + std::to_string(slot), 'C', 4, 0});
    for (int slot = 1; slot <= kHorseSlots; ++slot)
        fields.push_back({"PFNAM" + std::to_string(slot), 'C', 30, 0});
    // Marks, placings and prize money are read as text and converted.
    for (const char* name : {"DRE_B", "DRE_C", "DRE_E"})
        fields.push_back({name, 'C', 8, 0});
    for (const char* name : {"PLATZDRE", "PLATZGEL", "PLATZKEG", "PLATZ"})
        fields.push_back({name, 'C', 4, 0});
    fields.push_back({"GEWINN", 'C', 10, 0});
    // The division by performance stores a turnout's division and place within it.
    fields.push_back({"TEILABT", 'C', 1, 0});
    fields.push_back({"TLPLATZ", 'C', 3, 0});
    return {"vafa.dbf", std::move(fields), {{"VNUMMER", "PRNUM+ABTEILUNG+RUENUM+RPNR"}}};
}

}  // namespace

const dbs::TableLayout& turnoutLayout()
{
    static const dbs::TableLayout layout = makeTurnoutLayout();
    return layout;
}

}  // namespace velm::data::tournament
