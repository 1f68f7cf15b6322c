#include "exchange/entry_import_scratch.h"

#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"

namespace velm::exchange {
namespace {

const char* const kScratchFailedText = "Die Nennungsdatei wird nicht eingelesen: Hilfstabelle nicht neu angelegt, ";

dbs::TableLayout makeStarterLayout()
{
    // The created names keep the case of the creating list ("MAStreich", "POTKOPFNR").
    static const std::pair<const char*, int> fields[] = {
        {"PRNUM", 2},      {"ABTEILUNG", 1},  {"KOPFNR", 4},     {"RUENUM", 4},     {"PFSCHL", 10},
        {"PFWECHSEL", 10}, {"PFNAM", 30},     {"STARTNAM", 35},  {"STARTNUM", 3},   {"LISTABT", 1},
        {"GRKLAPON", 1},   {"GRCMPON", 3},    {"RPNR", 7},       {"NAME", 32},      {"TEAM", 3},
        {"AKL", 3},        {"VSCHL", 9},      {"VNAME", 35},     {"STECHEN", 1},    {"UMLAUF", 1},
        {"ZEIT1", 8},      {"ZEIT2", 8},      {"ZEIT3", 8},      {"ZEITFEHL1", 8},  {"ZEITFEHL2", 8},
        {"ZEITFEHL3", 8},  {"FEHLER", 8},     {"DRE_H", 10},     {"DRE_C", 10},     {"DRE_M", 10},
        {"DRE_B", 10},     {"DRE_E", 10},     {"DRE_K", 10},     {"DRE_F", 10},     {"SBEREIT", 1},
        {"STEXT", 70},     {"DSQTEXT", 70},   {"STARTDS", 8},    {"STARTA", 8},     {"ZIELA", 8},
        {"STARTB", 8},     {"ZIELB", 8},      {"ZWANGSP", 8},    {"STARTC", 8},     {"ZIELC", 8},
        {"STARTD", 8},     {"ZIELD", 8},      {"GEWINN", 6},     {"PLATZ", 3},      {"ZEITW1", 8},
        {"ZEITRB", 8},     {"ZEITW2", 8},     {"ZEITQS", 8},     {"ZEITFW1", 5},    {"ZEITFRB", 5},
        {"ZEITFW2", 5},    {"ZEITFQS", 5},    {"ERGVISUMME", 81}, {"MEISTER", 1},   {"SPURBREITE", 3},
        {"FEHLER2", 8},    {"FEHLER3", 8},    {"ZEIT4", 8},      {"ZEIT5", 8},      {"ZEIT6", 8},
        {"ZEIT7", 8},      {"ZEITFEHL4", 8},  {"ZEITFEHL5", 8},  {"ZEITFEHL6", 8},  {"ZEITFEHL7", 8},
        {"FEHLER4", 8},    {"FEHLER5", 8},    {"RESERVE1", 3},   {"RWECHSEL", 1},   {"RWDMSOLL", 10},
        {"RWDMIST", 10},   {"PWECHSEL", 1},   {"PWDMSOLL", 10},  {"PWDMIST", 10},   {"SGELD", 10},
        {"NGELD", 10},     {"AK", 1},         {"TEILABT", 1},    {"TLPLATZ", 3},    {"ZUSATZPL", 2},
        {"AUSGRUND", 1},   {"RPNRORIG", 7},   {"MANUM", 2},      {"IDCODE", 19},    {"MAPLATZ", 3},
        {"MAERG1", 10},    {"MAERG2", 10},    {"MAERG3", 10},    {"MAStreich", 10}, {"MSPlatz", 1},
        {"MMPlatz", 2},    {"MUmlauf", 5},    {"ERGSPEZ", 8},    {"ERGAUSPKT", 40}, {"LENTRY", 1},
        {"POTKOPFNR", 4},  {"PSTARTNAM", 35}, {"NTST", 1},       {"NTSTDMSOLL", 10}, {"NTSTDMIST", 10},
        {"NTSTGEB", 4},    {"GEWINN2", 6},    {"FIRST", 1},      {"KWETKEY", 10},   {"GEWBART", 5},
        {"GAST", 1},       {"XINFO", 15},     {"KOCHAR", 5},     {"XGLOBINFO", 80}, {"FEI_UELN", 15},
    };
    dbs::TableLayout layout{"vapr.dbf", {}, {}};
    for (const auto& [name, width] : fields)
        layout.fields.push_back({name, 'C', width, 0});
    return layout;
}

dbs::TableLayout makeRiderLayout()
{
    // The event's rider table's fields and tags.
    dbs::TableLayout layout = data::tournament::eventRiderLayout();
    layout.fileName = "TempRt.dbf";
    return layout;
}

dbs::TableLayout makeHorseLayout()
{
    // The event's horse table's fields, without an index.
    dbs::TableLayout layout = data::tournament::eventHorseLayout();
    layout.fileName = "FEItemppf.dbf";
    layout.tags.clear();
    return layout;
}

rt::Status removeWithIndex(const std::filesystem::path& table)
{
    for (const std::filesystem::path& file : {table, dbs::indexPathFor(table)})
        if (auto found = dbs::findFile(file))
            if (auto removed = rt::removeFile(*found); !removed)
                return removed;
    return {};
}

rt::Status makeAnew(const std::filesystem::path& path, const dbs::TableLayout& layout)
{
    rt::Status made = removeWithIndex(path);
    if (made) {
        // Something that could not be removed stands in the table's place: nothing of it
        // may be taken for the new table.
        auto ensured = dbs::ensureTable(path, layout);
        if (!ensured)
            made = ensured.failure();
        else if (!ensured->tableCreated)
            made = rt::fail(rt::ErrorKind::InUse, "die alte Tabelle ist noch vorhanden");
    }
    if (made)
        return {};
    return rt::failAs(made.failure(), std::string(kScratchFailedText) + path.filename().string() + ": " + made.error());
}

}  // namespace

const dbs::TableLayout& scratchStarterLayout()
{
    static const dbs::TableLayout layout = makeStarterLayout();
    return layout;
}

const dbs::TableLayout& scratchHorseLayout()
{
    static const dbs::TableLayout layout = makeHorseLayout();
    return layout;
}

const dbs::TableLayout& scratchRiderLayout()
{
    static const dbs::TableLayout layout = makeRiderLayout();
    return layout;
}

ScratchTables scratchTablesIn(const std::filesystem::path& folder)
{
    return {folder / "vapr.dbf", folder / "FEItemppf.dbf", folder / "TempRt.dbf"};
}

rt::Status makeScratchTables(const ScratchTables& tables)
{
    if (auto made = makeAnew(tables.starters, scratchStarterLayout()); !made)
        return made;
    if (auto made = makeAnew(tables.horses, scratchHorseLayout()); !made)
        return made;
    return makeAnew(tables.riders, scratchRiderLayout());
}

}  // namespace velm::exchange
