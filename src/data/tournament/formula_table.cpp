/*
 * Builds the layout of XTP.DBF once, on the first formulaLayout() call, by appending fields and
 * index tags in counted loops. Later calls return the same object by reference.
 */
#include "data/tournament/formula_table.h"

#include <string>

namespace velm::data::tournament {
namespace {

constexpr int kTargets = 5;      // ZIEL1 .. ZIEL5, each with division, field and formula
constexpr int kResultTexts = 5;  // RESDAT1 .. RESDAT5

dbs::TableLayout makeFormulaLayout()
{
    std::vector<dbs::FieldDef> fields{{"PRNR", 'C', 2, 0}, {"ABTEILUNG", 'C', 1, 0}};
    std::vector<dbs::TagDef> tags{{"PRN", "PRNR+ABTEILUNG"}};
    // The five rounds add 20 fields to the two key fields; the result texts then bring the record
    // to 27.
    for (int n = 1; n <= kTargets; ++n) {
        const std::string target = "ZIEL" + std::to_string(n);
        fields.insert(fields.end(), {{target, 'C', 2, 0},
                                     {target + "ABT", 'C', 1, 0},
                                     {target + "FELD", 'C', 10, 0},
                                     {"FORMEL" + std::to_string(n), 'C', 100, 0}});
        // For n = 3 this gives tag ZIEL3 on ZIEL3+ZIEL3ABT. PRN is already in the list, so it
        // stays order 1.
        tags.emplace_back(target, target + "+" + target + "ABT");
    }
    for (int n = 1; n <= kResultTexts; ++n)
        fields.push_back({"RESDAT" + std::to_string(n), 'C', 100, 0});
    return {"XTP.DBF", std::move(fields), std::move(tags)};
}

}  // namespace

const dbs::TableLayout& formulaLayout()
{
    static const dbs::TableLayout layout = makeFormulaLayout();
    return layout;
}

}  // namespace velm::data::tournament
