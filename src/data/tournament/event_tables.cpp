#include "data/tournament/event_tables.h"

#include <array>

namespace velm::data::tournament {
namespace {

// The international federation's data of one discipline come in sets of six fields named
// by a suffix; the discipline fields of the driving sets stand at the end of the list.
constexpr std::array kDisciplineSets{"DRE", "JMP", "EV"};
constexpr std::array kDrivingSets{"CAI1", "CAI2", "CAI3", "CAIW"};

void addSet(std::vector<dbs::FieldDef>& fields, const std::string& suffix, bool withDiscipline)
{
    fields.push_back({"IDENT_" + suffix, 'C', 19, 0});
    fields.push_back({"ID_" + suffix, 'C', 20, 0});
    if (withDiscipline)
        fields.push_back({"DIS_" + suffix, 'C', 10, 0});
    fields.push_back(
        {"CODE_" + suffix, 'C', 20, 0});  // the driving sets are selected by its first five characters
    fields.push_back({"NF_" + suffix, 'C', 3, 0});
    fields.push_back({"EVNAM_" + suffix, 'C', 60, 0});
}

dbs::TableLayout makeLayout()
{
    std::vector<dbs::FieldDef> fields{
        {"BEGINN", 'C', 8, 0},
        {"DAUER", 'C', 3, 0},
        {"VNR", 'C', 10, 0},
        {"ORT", 'C', 35, 0},
        {"VACLIENT", 'C', 35, 0},
        {"VASTRA", 'C', 35, 0},
        {"VAPLZ", 'C', 5, 0},
        {"VAORT", 'C', 35, 0},
        // The six bank fields are stored scrambled: text, wide enough for the scrambled form.
        {"VABLZ", 'C', 20, 0},
        {"VABANK", 'C', 40, 0},
        {"VAKONTO", 'C', 20, 0},
        {"MAHNTXT1", 'C', 250, 0},
        {"MAHNTXT2", 'C', 250, 0},
        {"FREITXT1", 'C', 250, 0},
        {"VABANK2", 'C', 40, 0},
        {"VABLZ2", 'C', 20, 0},
        {"VACLIENT2", 'C', 35, 0},
        {"VAKONTO2", 'C', 20, 0},
        {"VABIC", 'C', 11, 0},
        {"VAIBAN", 'C', 34, 0},
        {"VABIC2", 'C', 11, 0},
        {"VAIBAN2", 'C', 34, 0},
    };
    for (const char* suffix : kDisciplineSets)
        addSet(fields, suffix, true);
    fields.insert(fields.end(), {{"CURRENCY", 'C', 3, 0},
                                 {"CHECKNO", 'C', 10, 0},
                                 {"SHOW_ID", 'C', 20, 0},
                                 {"VEN_NAME", 'C', 60, 0},
                                 {"VEN_LAND", 'C', 3, 0}});
    for (const char* suffix : kDrivingSets)
        addSet(fields, suffix, false);
    for (const char* suffix : kDrivingSets)
        fields.push_back({std::string("DIS_") + suffix, 'C', 10, 0});
    // No tag: an event's record is found by reading from the first record.
    return {"VA.DBF", std::move(fields), {}};
}

}  // namespace

const dbs::TableLayout& eventSettingsLayout()
{
    static const dbs::TableLayout layout = makeLayout();
    return layout;
}

}  // namespace velm::data::tournament
