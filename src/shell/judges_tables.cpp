#include "shell/judges_tables.h"

#include "data/richterdb.h"
#include "data/text_helpers.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "shell/table_look.h"
#include "data/table_rebuild.h"

namespace velm::shell {

namespace fs = std::filesystem;

namespace {

fs::path judgesPath(const fs::path& dataFolder)
{
    return dbs::existingOrGiven(dataFolder / data::RICHTERDB::LAYOUT().fileName);
}

fs::path clubsPath(const fs::path& dataFolder)
{
    return dbs::existingOrGiven(dataFolder / data::VE::LAYOUT().fileName);
}

rt::Result<std::unique_ptr<dbs::DbServer>> openFirstOrder(const fs::path& table, bool exclusive)
{
    dbs::OpenSpec spec{table};
    spec.shared = !exclusive;
    auto server = std::make_unique<dbs::DbServer>(spec);
    if (!server->isOpen())
        return server->statusError();
    server->SETORDER(1);
    server->GOTOP();
    return server;
}

// A judge's search name: surname and first name, each made searchable from the letters the
// table holds.
std::string judgeSearchName(const dbs::DbServer& judge)
{
    const auto searchName = [&judge](std::string_view field) {
        return data::searchNameOfTableText(rt::AllTrim(dbs::asText(judge.FIELDGET(field))), judge.textPage());
    };
    return searchName("NNAME") + searchName("VNAME");
}

// SUCHNAME of every visible record from surname and first name, written only where it
// changes. Runs in exclusive use, before the index that is built from it exists.
rt::Status fillSearchNames(const fs::path& table)
{
    dbs::OpenSpec spec{table};
    spec.shared = false;
    spec.driver = "DBFNTX";  // the index file is missing, whatever the header says
    dbs::DbServer judges(spec);
    if (!judges.isOpen())
        return judges.statusError();
    // Records that cannot be trusted are not written: the table waits for its repair.
    if (judges.isDamaged())
        return rt::fail(rt::ErrorKind::Damaged, judges.damage());
    for (judges.GOTOP(); !judges.eof(); judges.SKIP(1)) {
        if (judges.deleted())
            continue;
        const std::string searchName = judgeSearchName(judges);
        if (rt::RTrim(dbs::asText(judges.FIELDGET("SUCHNAME"))) != rt::RTrim(searchName)) {
            // Made of the stored names: another program's character keeps its bytes.
            if (!judges.putCopiedField(judges.FIELDPOS("SUCHNAME"), dbs::FieldValue(searchName)) || !judges.COMMIT())
                return judges.failure();
        }
    }
    judges.CLOSE();
    return {};
}

bool fillMigratedJudge(const dbs::DbServer& old, dbs::DbServer& judge)
{
    if (!data::copyFieldsByName(old, judge))
        return false;
    static const std::pair<const char*, const char*> qualifications[] = {
        {"R_QUAL", "QUAL1"}, {"PC_QUAL", "QUAL2"}, {"TD_QUAL", "QUAL3"}};
    for (const auto& [target, source] : qualifications)
        if (old.FIELDPOS(target) == 0 && old.FIELDPOS(source) != 0 &&
            !judge.putCopiedField(judge.FIELDPOS(target), dbs::FieldValue(dbs::asText(old.FIELDGET(source)).substr(0, 50))))
            return false;
    // The same search name the start-up check's refill writes for every judge.
    if (!judge.putCopiedField(judge.FIELDPOS("SUCHNAME"), dbs::FieldValue(judgeSearchName(judge))))
        return false;
    if (rt::AllTrim(dbs::asText(old.FIELDGET("NF"))).empty())
        return judge.FIELDPUT("NF", dbs::FieldValue(std::string("GER")));
    return true;
}

}  // namespace

rt::Status ensureJudgesTable(const fs::path& dataFolder)
{
    const fs::path table = judgesPath(dataFolder);
    if (dbs::findFile(table) && !dbs::findFile(dbs::indexPathFor(table)))
        if (auto status = fillSearchNames(table); !status)
            return status;
    if (auto ensured = dbs::ensureTable(table, data::RICHTERDB::LAYOUT()); !ensured)
        return ensured.failure();
    return {};
}

rt::Status ensureClubsTable(const fs::path& dataFolder)
{
    if (auto ensured = dbs::ensureTable(clubsPath(dataFolder), data::VE::LAYOUT()); !ensured)
        return ensured.failure();
    return {};
}

rt::Result<std::unique_ptr<dbs::DbServer>> OPENRICHTER(const fs::path& dataFolder, bool exclusive)
{
    if (auto status = ensureJudgesTable(dataFolder); !status)
        return status.failure();
    return openFirstOrder(judgesPath(dataFolder), exclusive);
}

rt::Result<std::unique_ptr<dbs::DbServer>> OPENVEREIN(const fs::path& dataFolder, bool exclusive)
{
    if (auto status = ensureClubsTable(dataFolder); !status)
        return status.failure();
    return openFirstOrder(clubsPath(dataFolder), exclusive);
}

data::OwnFill judgesMigrationFill()
{
    return {fillMigratedJudge, {"SUCHNAME", "NF"}};
}

bool judgesTableIsOld(const fs::path& dataFolder)
{
    const TableLook judges(judgesPath(dataFolder));
    return judges.shorterThan("NAME", 165) || judges.lacks("EMAIL");
}

rt::Result<data::RebuildOutcome> migrateJudgesTable(const fs::path& dataFolder,
                                              const std::function<void()>& onRecord)
{
    const fs::path table = judgesPath(dataFolder);
    const data::OwnFill fill = judgesMigrationFill();
    data::RebuildRequest request{table, &data::RICHTERDB::LAYOUT(), fill.fill, onRecord};
    request.ownFields = fill.ownFields;
    auto rebuilt = data::rebuildTable(request);
    if (!rebuilt)
        return rebuilt.failure();
    // The tags go over the records as migrated, SUCHNAME included.
    if (auto ensured = dbs::ensureTable(table, data::RICHTERDB::LAYOUT()); !ensured)
        return ensured.failure();
    return rebuilt;
}

}  // namespace velm::shell
