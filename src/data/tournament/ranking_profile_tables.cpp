/*
 * Supplies the layouts of the profile headers and profile lines and the designer descriptions that
 * go with them. A layout comes first: the field descriptions are derived from it through
 * describeFields and then adjusted by name, so a field added to a layout passes through the same
 * steps. The frames hold the addresses of the functions that return descriptions and index lists,
 * not the lists themselves. All of these objects are function-local statics, built at the first
 * call and shared by later callers.
 */
#include "data/tournament/ranking_profile_tables.h"

#include <algorithm>
#include <string>

namespace velm::data::tournament {
namespace {

// Turns a list of names into logical fields of width 1, in the order given. The order of the names
// is therefore the order of the columns in the table.
std::vector<dbs::FieldDef> switches(std::initializer_list<const char*> names)
{
    std::vector<dbs::FieldDef> fields;
    for (const char* name : names)
        fields.push_back({name, 'L', 1, 0});
    return fields;
}

dbs::TableLayout makeProfileHeaderLayout()
{
    std::vector<dbs::FieldDef> fields{{"PROF_ID", 'C', 19, 0},    {"PROFILNAME", 'C', 35, 0},
                                      {"REMARK1", 'C', 70, 0},    {"REMARK2", 'C', 70, 0},
                                      {"REMARK3", 'C', 70, 0},    {"MAXPKT_XQN", 'N', 10, 0},
                                      {"MAXPKT_XRW", 'N', 10, 0}, {"RBNUMMER", 'C', 7, 0}};
    // The temporary vector lives until the loop ends, so its elements can be moved out. The eight
    // fields above, these nineteen switches and MODEARRAY below make 28 fields.
    for (auto& field : switches({"BESTPFERD", "MEISTER", "MAXPKTSTA", "NEURANG", "COLLECTABT", "PFERD",
                                 "KPONY", "MPONY", "GPONY", "NURPLATZ", "JUN", "JR", "REI", "SEN", "OA",
                                 "USEPLATZ", "USEERG", "USEPROZ", "PDBMODE"}))
        fields.push_back(std::move(field));
    fields.push_back({"MODEARRAY", 'C', 20, 0});
    return {"prfm.dbf", std::move(fields), {}};
}

dbs::TableLayout makeProfileDetailLayout()
{
    // Four fields here, nineteen switches and seven closing fields make 30. SPRUML2 is the
    // sixteenth switch and so the twentieth field.
    std::vector<dbs::FieldDef> fields{
        {"PROF_ID", 'C', 19, 0}, {"PRNUM", 'C', 2, 0}, {"PRABT", 'C', 1, 0}, {"RBNUM", 'C', 7, 0}};
    for (auto& field : switches({"MEISTER", "PFERD", "KPONY", "MPONY", "GPONY", "PLATZIERTE", "JUN", "JR",
                                 "REI", "SEN", "OA", "USERANK", "USERESULT", "USEPROCENT", "SPRUML",
                                 "SPRUML2", "SPRSTECH1", "SPRSTECH2", "SPRSTECH3"}))
        fields.push_back(std::move(field));
    fields.insert(fields.end(), {{"MPSONDER", 'C', 10, 0},
                                 {"MPSAKTIV", 'L', 1, 0},
                                 {"XPRNUM", 'C', 2, 0},
                                 {"XPRABT", 'C', 1, 0},
                                 {"XFIELDNUM", 'C', 1, 0},
                                 {"XSPALTE", 'C', 10, 0},
                                 {"FORMEL", 'C', 100, 0}});
    // The key is 19 + 2 + 1 = 22 characters long. PROF_ID leads it, so the lines of one profile
    // stand together in this order, sorted by PRNUM and then PRABT.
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

namespace {

// Every described field's class with the leading underscore, except those named.
void underscoreClasses(FieldSpecTable& rows, std::string_view server,
                       std::initializer_list<std::string_view> without)
{
    for (FieldSpecRow& row : rows) {
        // The names are compared whole and with regard to case. With the server PROFMAIN, PROF_ID
        // becomes _PROFMAIN_PROF_ID, while the excepted PDBMODE becomes PROFMAIN_PDBMODE.
        const bool plain = std::find(without.begin(), without.end(), row.field) != without.end();
        row.specClass = (plain ? "" : "_") + std::string(server) + "_" + row.field;
    }
}

FieldSpecTable makeProfileHeaderSpecs()
{
    FieldSpecTable rows = describeFields(profileHeaderLayout());
    underscoreClasses(rows, "PROFMAIN", {"PDBMODE", "MODEARRAY"});
    return rows;
}

const FieldSpecTable& profileHeaderSpecs()
{
    static const FieldSpecTable rows = makeProfileHeaderSpecs();
    return rows;
}

FieldSpecTable makeProfileDetailSpecs()
{
    FieldSpecTable rows = describeFields(profileDetailLayout());
    // The row must exist: if the search ended at rows.end(), the rotation below would step past
    // the end. SPRUML2 therefore has to stay in the detail layout under this name.
    const auto spruml2 = std::find_if(rows.begin(), rows.end(),
                                      [](const FieldSpecRow& row) { return row.field == "SPRUML2"; });
    // Moves the one row to the end and closes the gap without changing the order of the others:
    // SPRUML, SPRUML2, SPRSTECH1 becomes SPRUML, SPRSTECH1 and so on, with SPRUML2 last. The
    // layout keeps its own order, so positions in the descriptions and in the table differ from
    // the twentieth on.
    std::rotate(spruml2, spruml2 + 1, rows.end());
    underscoreClasses(rows, "PROFDET", {"SPRUML2"});
    return rows;
}

const FieldSpecTable& profileDetailSpecs()
{
    static const FieldSpecTable rows = makeProfileDetailSpecs();
    return rows;
}

const IndexList& transferFormulaIndexList()
{
    static const IndexList list{{"27092600",
                                 "C:\\BX20\\Data\\",
                                 {{"PRN", true, true, "PRNR+ABTEILUNG", ""},
                                  {"ZIEL1", true, true, "ZIEL1+ZIEL1ABT", ""},
                                  {"ZIEL2", true, true, "ZIEL2+ZIEL2ABT", ""},
                                  {"ZIEL3", true, true, "ZIEL3+ZIEL3ABT", ""},
                                  {"ZIEL4", true, true, "ZIEL4+ZIEL4ABT", ""},
                                  {"ZIEL5", true, true, "ZIEL5+ZIEL5ABT", ""}}}};
    return list;
}

// The key expression is the same as that of the layout's tag PROFID and has to follow it if the
// key changes; the names of tag and file differ.
const IndexList& profileDetailIndexList()
{
    static const IndexList list{
        {"27093700", "C:\\BX20\\Data\\", {{"PROF_ID+PR", true, true, "PROF_ID+PRNUM+PRABT", ""}}}};
    return list;
}

}  // namespace

const DesignerFrame& transferFormulaFrame()
{
    static const DesignerFrame frame{.caption = "PRXTP",
                                     .specClassPrefix = "_PRXTP",
                                     .indexList = &transferFormulaIndexList,
                                     .designName = "270926009XTP.DBF"};
    return frame;
}

// No index list is set, in keeping with a layout that has no tags.
const DesignerFrame& profileHeaderFrame()
{
    static const DesignerFrame frame{.caption = "ProfMain",
                                     .fieldSpecs = &profileHeaderSpecs,
                                     .NORDER = 0,
                                     .designName = "270937002PRFM.DBF",
                                     .automaticLocks = true};
    return frame;
}

const DesignerFrame& profileDetailFrame()
{
    static const DesignerFrame frame{.caption = "ProfDet",
                                     .fieldSpecs = &profileDetailSpecs,
                                     .indexList = &profileDetailIndexList,
                                     .designName = "270937002PRFD.DBF"};
    return frame;
}

}  // namespace velm::data::tournament
