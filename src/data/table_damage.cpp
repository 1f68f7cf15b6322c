#include "data/table_damage.h"

#include "data/table_messages.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"

namespace velm::data {

rt::Result<std::optional<TableDamage>> findDamage(dbs::DbServer& server, std::string_view name)
{
    if (!server.isOpen()) {
        if (dbs::isEmptyFile(server.filePath()))
            return std::optional(
                TableDamage{.reason = "die Datei ist leer (0 Byte)", .opens = false, .emptyFile = true});
        if (server.statusKind() == rt::ErrorKind::Damaged)
            return std::optional(TableDamage{.reason = damageReason(name, server.STATUS()), .opens = false});
        return std::optional<TableDamage>();
    }
    const auto checked = server.checkForDamage();
    if (!checked)
        return checked.failure();
    if (checked->sound())
        return std::optional<TableDamage>();
    return std::optional(
        TableDamage{.reason = damageReason(name, checked->damage), .finding = checked->finding});
}

std::string damagedTableText(std::string_view name, const TableDamage& damage, std::string_view below)
{
    return "Die Tabelle " + std::string(name) +
           " ist besch\xE4"
           "digt:\r\n" +
           damage.reason + "\r\n" + std::string(below);
}

rt::Status refuseDamagedTable(dbs::DbServer& server, std::string_view name)
{
    const auto damage = findDamage(server, name);
    if (!damage)
        return rt::fail(damage.failure().kind, tableErrorText(name, damage.failure()));
    if (!*damage)
        return {};
    const std::string advice =
        (*damage)->opens || (*damage)->emptyFile
            ? std::string(kRepairAtNextStartText)
            : unrepairableTableAdvice(rt::FileSpec(server.filePath().parent_path()).shownPath());
    return rt::fail(rt::ErrorKind::Damaged, damagedTableText(name, **damage, advice));
}

}  // namespace velm::data
