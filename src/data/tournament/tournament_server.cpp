#include "data/tournament/tournament_server.h"

#include "data/tournament/table_creation.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"

namespace velm::data::tournament {
namespace {

constexpr const char* kNoDataFolder = "Kein Datenordner angegeben.";

TableChoice designDefault(const TournamentTable& table)
{
    const DesignerFrame& frame = table.designer();
    return {rt::toNativePath(frame.designFolder),
            frame.designName ? frame.designName : table.fileLiteral,
            {},
            false,
            false};
}

TableChoice formDefault(const TournamentTable& table, const DataHost& host)
{
    TableChoice choice;
    auto folder = tableFolderOf(table, host);
    if (!folder) {
        choice.failure = folder.failure();
        return choice;
    }
    const std::string eventNumber = host.CVANUMMER();
    auto name = fileNameFor(table, eventNumber, host.CLOCALE());
    if (!name) {
        choice.failure = name.failure();
        return choice;
    }
    choice.folder = std::move(*folder);
    choice.name = std::move(*name);
    if (table.creation == TableCreation::OwnServer || table.creation == TableCreation::Anew) {
        auto outcome = createIfMissing(table, choice.folder, eventNumber, &host);
        if (!outcome) {
            choice.failure = outcome.failure();
            return choice;
        }
        choice.tableCreated = outcome->tableCreated;
        choice.indexBuilt = outcome->indexBuilt;
        // A table left as found is read, its orders from its records, until someone has asked.
        choice.writesRefused = std::move(outcome->writesRefused);
    } else if (const auto existing = dbs::findFile(choice.folder / choice.name)) {
        // So is one another step makes (the fee capture's tables) or another program: one of
        // an older layout takes no writes until the tables tool has adapted it.
        choice.writesRefused = leftAsFoundRefusal(table, *existing, &host);
    }
    return choice;
}

// How a refused record lock names the fee capture's records besides their table: a payment
// or split row by its participant key and name, a booked fee by its kind and participant.
struct RecordNaming {
    const char* className;
    const char* label;
    std::vector<const char*> key;
};

const RecordNaming* recordNamingOf(std::string_view className)
{
    static const RecordNaming namings[] = {
        {"SCHECK", "Zahlung", {"RPNR", "NAME"}},
        {"NENNGB", "Geb\xFChr", {"GEBART", "RPNR"}},
    };
    for (const RecordNaming& naming : namings)
        if (className == naming.className)
            return &naming;
    return nullptr;
}

}  // namespace

rt::Result<std::filesystem::path> tableFolderOf(const TournamentTable& table, const DataHost& host)
{
    std::filesystem::path folder;
    switch (table.folder) {
    case TableFolder::Data: folder = host.startDataPath(); break;
    case TableFolder::Scratch: return rt::scratchFolder();
    case TableFolder::Program: folder = host.CAPPLPATH(); break;
    }
    // An empty folder would put the table wherever the process happens to run.
    if (folder.empty())
        return rt::fail(rt::ErrorKind::NotFound, kNoDataFolder);
    return folder;
}

ServerDecl serverDeclFor(const TournamentTable& table)
{
    ServerDecl decl{table.className, table.className, table.layout, ServerBase::MainServer};
    decl.creation = Creation::None;
    decl.selectsOrder1 = table.flags.selectsOrder1;
    decl.driver = table.flags.driver;
    decl.POSTINIT = table.flags.POSTINIT;
    if (const RecordNaming* naming = recordNamingOf(table.className)) {
        decl.recordLabel = naming->label;
        decl.recordKey = naming->key;
    }
    if (table.designer) {
        const DesignerFrame& frame = table.designer();
        decl.caption = frame.caption ? frame.caption : table.className;
        decl.base = frame.automaticLocks ? ServerBase::Plain : ServerBase::MainServer;
        decl.designerFrame = true;
        decl.NORDER = frame.NORDER;
        decl.fieldSpecs = frame.fieldSpecs;
        decl.indexList = frame.indexList;
        decl.specClassPrefix = frame.specClassPrefix;
    }
    return decl;
}

TableChoice tournamentPreinit(const TournamentTable& table, const DataHost& host, const OpenArgs& args)
{
    if (!args.file)
        return formDefault(table, host);
    if (!table.designer)
        return {};
    if (table.designer().preinitOnlyWithoutFile)
        return designDefault(table);
    TableChoice choice = formDefault(table, host);
    return choice.failure ? designDefault(table) : choice;
}

OpenArgs withShareDefault(const TournamentTable& table, OpenArgs args)
{
    if (!args.shared)
        args.shared = table.flags.defaultsExclusive ? false
                      : table.flags.defaultsShared  ? true
                                                    : !rt::settings().exclusive;
    return args;
}

TournamentServer::TournamentServer(const TournamentTable& table, const DataHost& host, const OpenArgs& args)
    : MAINSERVER(serverDeclFor(table), tournamentPreinit(table, host, args), withShareDefault(table, args)),
      table_(table)
{}

}  // namespace velm::data::tournament
