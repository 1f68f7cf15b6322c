#include "data/tournament/tournament_access.h"

#include "data/tournament/repair_advice.h"
#include "platform/dbserver/table_files.h"

#include <filesystem>
#include <memory>

namespace velm::data::tournament {
namespace {

// The repair below the reason (which names the damage), when the open table is damaged.
void addRepair(ReadableTournamentTable& table)
{
    if (table.server && table.server->isOpen() && table.server->isDamaged())
        table.access.reason += "\r\n" + repairAdvice(table.server->filePath());
}

auto opener(const TournamentTable& table, const DataHost& host)
{
    return [&table, &host](const OpenArgs& args) { return std::make_unique<TournamentServer>(table, host, args); };
}

}  // namespace

ReadableTournamentTable openReadable(const TournamentTable& table, const DataHost& host)
{
    auto opened = openReadableWith<TournamentServer>(opener(table, host));
    // A table that opened for writing gets the look every command takes before it writes: an
    // index out of step with its records (rows another dBase tool appended, key fields it
    // changed) marks it damaged too.
    if (opened.access.writable() && opened.server->isOpen())
        if (const auto checked = opened.server->checkForDamage(); checked && !checked->sound())
            opened.access = accessOfOpened(*opened.server, opened.server->CNAME());
    addRepair(opened);
    return opened;
}

ReadableTournamentTable openReadable(std::string_view className, const DataHost& host)
{
    return openReadable(*findTable(className), host);
}

ReadableTournamentTable openForReading(std::string_view className, const DataHost& host)
{
    auto opened = openForReadingWith<TournamentServer>(opener(*findTable(className), host));
    if (opened.server->isOpen() && opened.server->isDamaged())
        opened.access.reason =
            tableErrorLine(opened.server->CNAME(), rt::Error{opened.server->damage(), rt::ErrorKind::Damaged});
    addRepair(opened);
    return opened;
}

TableAccess tableAccess(std::string_view className, const DataHost& host)
{
    return openReadable(className, host).access;
}

bool isInFolder(const TournamentTable& table, const DataHost& host)
{
    // Found as every open finds it: without regard to case, in the table's own folder (a
    // folder copied from Windows, or made by another program, holds "S000000001VI.DBF" where
    // a class names "vi.dbf").
    const auto folder = tableFolderOf(table, host);
    if (!folder)
        return false;
    const auto path = pathIn(table, *folder, host.CVANUMMER(), host.CLOCALE());
    return path && dbs::findFile(*path).has_value();
}

rt::Status refuseDamagedTables(const DataHost& host, std::initializer_list<std::string_view> classNames)
{
    for (std::string_view className : classNames) {
        const TournamentTable& table = *findTable(className);
        if (!isInFolder(table, host))
            continue;
        TournamentServer server(table, host, OpenArgs::forReading());
        if (auto sound = refuseDamagedTable(server); !sound)
            return sound;
    }
    return {};
}

}  // namespace velm::data::tournament
