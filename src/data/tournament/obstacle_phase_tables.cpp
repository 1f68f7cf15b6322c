/*
 * Builds the field layouts of three cross-country tables and the designer frames of three servers,
 * each once, on the first call, in a function-local static that is handed out by reference. The
 * make functions append fields in record order and then move the finished list into the layout.
 * The frames hold the addresses of the description and index-list functions, so making a frame
 * does not yet build those tables. For the phase times and the ranking the key expression stands
 * both in the layout and in the index list, and the two have to stay equal.
 */
#include "data/tournament/obstacle_phase_tables.h"

#include "data/table_server.h"
#include "data/tournament/marks_tables.h"

#include <string>

namespace velm::data::tournament {
namespace {

constexpr const char* kPhases = "ABCDE";
constexpr int kObstacles = 8;

// Appends the prefix with 1 to 8 behind it as text fields of one width: "HIF" with 3 gives HIF1 to
// HIF8, 24 characters of the record. The width is a parameter because the same name differs by
// table: HIZEIT has 8 characters in VIFA.dbf and 11 in HLIFA.DBF.
void addNumbered(std::vector<dbs::FieldDef>& fields, const std::string& prefix, int length)
{
    for (int n = 1; n <= kObstacles; ++n)
        fields.push_back({prefix + std::to_string(n), 'C', length, 0});
}

// The times, time points, penalty points and obstacle points of the phases A to E.
void addPhaseFields(std::vector<dbs::FieldDef>& fields)
{
    // The prefix runs outside and the phase inside, so ZEITA to ZEITE come first and ZEITPKTA
    // follows: 4 * 5 = 20 fields, 160 characters. Swapping the loops would give the same names at
    // other offsets in the fixed-width record.
    for (const char* prefix : {"ZEIT", "ZEITPKT", "STRAFPKT", "HIPKT"})
        for (const char* phase = kPhases; *phase; ++phase)
            fields.push_back({std::string(prefix) + *phase, 'C', 8, 0});
}

// HIFEHLER has to stay the last field, because makePhaseTimesSpecs drops the last row by position.
// The count is 4 + 20 + 8 + 8 + 5 + 1 = 46 fields.
dbs::TableLayout makePhaseTimesLayout()
{
    std::vector<dbs::FieldDef> fields{
        {"PRNUM", 'C', 2, 0}, {"ABTEILUNG", 'C', 1, 0}, {"GESPANN", 'C', 4, 0}, {"RPNR", 'C', 7, 0}};
    addPhaseFields(fields);
    addNumbered(fields, "HIZEIT", 8);
    addNumbered(fields, "HIF", 3);
    for (int n = 1; n <= 5; ++n)
        fields.push_back({"RES" + std::to_string(n), 'C', 8, 0});
    // Its width is the obstacle fault table's.
    fields.push_back({"HIFEHLER", 'C', 3, 0});
    return {"VIFA.dbf", std::move(fields), {{"GELAENDE", "PRNUM+ABTEILUNG+GESPANN+RPNR"}}};
}

// HIART lies between GESPANN and RPNR in the record but not in the key, so rows that differ in
// HIART alone share one 14-character COMP key (2 + 1 + 4 + 7).
dbs::TableLayout makeObstacleRankingLayout()
{
    std::vector<dbs::FieldDef> fields{{"PRNUM", 'C', 2, 0},
                                      {"ABTEILUNG", 'C', 1, 0},
                                      {"GESPANN", 'C', 4, 0},
                                      {"HIART", 'C', 1, 0},
                                      {"RPNR", 'C', 7, 0}};
    addPhaseFields(fields);
    addNumbered(fields, "HIZEIT", 11);
    addNumbered(fields, "ZEITF", 8);
    addNumbered(fields, "HIF", 3);
    addNumbered(fields, "RANK", 3);
    return {"HLIFA.DBF", std::move(fields), {{"COMP", "PRNUM+ABTEILUNG+GESPANN+RPNR"}}};
}

dbs::TableLayout makeCrossCountryPhasesLayout()
{
    // In the order of PR3's accessors; the widths are the fixture's, the first and the last
    // field's those of the obstacle fault table.
    std::vector<dbs::FieldDef> fields{{"PRNUM", 'C', 2, 0}, {"ABTEILUNG", 'C', 1, 0}};
    // The names are written out because no loop over the phases yields this order: the times of E
    // come after the points, and BPUNKT ends at D while EPUNKT goes on to E.
    for (const char* name : {"BZEITA",  "EZEITA",  "BZEITB",  "EZEITB",  "BZEITC",  "EZEITC",  "BZEITD",
                             "EZEITD",  "BPUNKTA", "BPUNKTB", "BPUNKTC", "BPUNKTD", "EPUNKTA", "EPUNKTB",
                             "EPUNKTC", "EPUNKTD", "EPUNKTE", "BZEITE",  "EZEITE",  "HIBIN"})
        fields.push_back({name, 'C', 8, 0});
    fields.push_back({"HIFEHLER", 'C', 3, 0});
    return {"GEL.DBF", std::move(fields), {{"PRN", "PRNUM+ABTEILUNG"}}};
}

}  // namespace

const dbs::TableLayout& phaseTimesLayout()
{
    static const dbs::TableLayout layout = makePhaseTimesLayout();
    return layout;
}

const dbs::TableLayout& obstacleRankingLayout()
{
    static const dbs::TableLayout layout = makeObstacleRankingLayout();
    return layout;
}

const dbs::TableLayout& crossCountryPhasesLayout()
{
    static const dbs::TableLayout layout = makeCrossCountryPhasesLayout();
    return layout;
}

namespace {

const FieldSpecTable& obstacleFaultsSpecs()
{
    static const FieldSpecTable rows = describeFields(obstacleFaultsLayout());
    return rows;
}

// Describes the whole layout and takes the last row off again, 46 rows becoming 45. A field added
// behind HIFEHLER would lose its description in HIFEHLER's place.
FieldSpecTable makePhaseTimesSpecs()
{
    FieldSpecTable rows = describeFields(phaseTimesLayout());
    rows.pop_back();  // HIFEHLER: read by name alone
    return rows;
}

const FieldSpecTable& phaseTimesSpecs()
{
    static const FieldSpecTable rows = makePhaseTimesSpecs();
    return rows;
}

// The three keys begin and end alike and differ in the middle: KOPFNR for VNUMMER, RUENUM for
// VRNUMMER and neither of them for HINUM.
const IndexList& obstacleFaultsIndexList()
{
    static const IndexList list{{"461223027DA.CDX",
                                 "C:\\BX20\\Data\\",
                                 {{"VNUMMER", true, true, "PRNUM+ABTEILUNG+KOPFNR+HIART+HINUMMER", ""},
                                  {"HINUM", true, true, "PRNUM+ABTEILUNG+HIART+HINUMMER", ""},
                                  {"VRNUMMER", true, true, "PRNUM+ABTEILUNG+RUENUM+HIART+HINUMMER", ""}}}};
    return list;
}

const IndexList& phaseTimesIndexList()
{
    static const IndexList list{
        {"46072500", "C:\\BX20\\Data\\", {{"GELAENDE", true, true, "PRNUM+ABTEILUNG+GESPANN+RPNR", ""}}}};
    return list;
}

const IndexList& obstacleRankingIndexList()
{
    static const IndexList list{
        {"HLIFA", "C:\\temp\\", {{"COMP", true, true, "PRNUM+ABTEILUNG+GESPANN+RPNR", ""}}}};
    return list;
}

}  // namespace

void selectOrderOne(TableServer& server)
{
    if (!server.isOpen())
        return;
    server.SETORDER(1);
    // Comes after SETORDER because which record is first depends on the order in force.
    server.GOTOP();
}

const DesignerFrame& obstacleFaultsFrame()
{
    static const DesignerFrame frame{.caption = "ViHi",
                                     .specClassPrefix = "_VIHI",
                                     .fieldSpecs = &obstacleFaultsSpecs,
                                     .indexList = &obstacleFaultsIndexList,
                                     .designName = "271122011VI.DBF",
                                     .automaticLocks = true};
    return frame;
}

const DesignerFrame& phaseTimesFrame()
{
    static const DesignerFrame frame{.caption = "ViFa",
                                     .specClassPrefix = "_VIFA",
                                     .fieldSpecs = &phaseTimesSpecs,
                                     .indexList = &phaseTimesIndexList,
                                     .designName = "460725006VIFA.DBF",
                                     .automaticLocks = true};
    return frame;
}

// Sets neither fieldSpecs nor specClassPrefix, so both keep the defaults of DesignerFrame.
// Designated initializers must follow the order in which the members are declared, here as in the
// other frames.
const DesignerFrame& obstacleRankingFrame()
{
    static const DesignerFrame frame{.caption = "TMPHLIFA",
                                     .indexList = &obstacleRankingIndexList,
                                     .designFolder = "C:\\temp\\",
                                     .automaticLocks = true};
    return frame;
}

}  // namespace velm::data::tournament
