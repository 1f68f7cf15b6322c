#include "exchange/entry_import_scratch.h"

#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/starter_table.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"

namespace velm::exchange {
namespace {

const char* const kScratchFailedText =
    "Die Nennungsdatei wird nicht eingelesen: Hilfstabelle nicht neu angelegt, ";

dbs::TableLayout makeStarterLayout()
{
    // The event's starter table's fields, without an index. Field 101 is PTKOPFNR, the
    // name the starter server describes, so the copy into the event's table by field name
    // carries its value.
    dbs::TableLayout layout = data::tournament::starterLayout();
    layout.tags.clear();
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

dbs::TableLayout makeHorseCopyLayout()
{
    dbs::TableLayout layout = makeHorseLayout();
    layout.fileName = "temppf.dbf";
    layout.fields.pop_back();  // PFXINFO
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
        // may be taken for the new table. The copies live in the private scratch folder and
        // are made anew at every import, so their create does not wait for the disk.
        auto ensured = dbs::ensureTable(path, layout, dbs::NewTable::Scratch);
        if (!ensured)
            made = ensured.failure();
        else if (!ensured->tableCreated)
            made = rt::fail(rt::ErrorKind::InUse, "die alte Tabelle ist noch vorhanden");
    }
    if (made)
        return {};
    return rt::failAs(made.failure(),
                      std::string(kScratchFailedText) + path.filename().string() + ": " + made.error());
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

const dbs::TableLayout& scratchHorseCopyLayout()
{
    static const dbs::TableLayout layout = makeHorseCopyLayout();
    return layout;
}

rt::Status makeScratchHorseCopy(const std::filesystem::path& folder)
{
    return makeAnew(folder / scratchHorseCopyLayout().fileName, scratchHorseCopyLayout());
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
