#include "data/tournament/repair_advice.h"

#include "data/table_messages.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"

namespace velm::data::tournament {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& tableFile)
{
    std::error_code error;
    return std::filesystem::absolute(tableFile, error).parent_path();
}

}  // namespace

std::string repairAdvice(const std::filesystem::path& tableFile)
{
    return "Reparieren Sie die Tabelle mit \x84VelmTables repair " + folderOf(tableFile).string() +
           "\x93, wenn kein Programm diesen Ordner benutzt (auch an keinem anderen Arbeitsplatz).";
}

std::string damageAdvice(const dbs::DbServer& server)
{
    const std::filesystem::path& table = server.filePath();
    if (server.isDamaged() || (!server.isOpen() && dbs::isEmptyFile(table)))
        return repairAdvice(table);
    if (!server.isOpen() && server.statusKind() == rt::ErrorKind::Damaged)
        return unrepairableTableAdvice(folderOf(table).string());
    return {};
}

}  // namespace velm::data::tournament
