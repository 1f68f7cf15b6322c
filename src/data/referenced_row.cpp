#include "data/referenced_row.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

namespace velm::data {

rt::Result<Referenced> lookUpReference(dbs::DbServer& table, std::string_view field, std::string_view key)
{
    if (!table.isOpen())
        return table.failure();
    const std::string wanted = rt::AllTrim(key);
    Referenced found = Referenced::Missing;
    {
        const dbs::DataServer::ReadRun run(table);
        const std::uint32_t count = table.LASTREC();
        for (std::uint32_t record = 1; record <= count && found != Referenced::There; ++record) {
            // GOTO reaches deleted records too.
            if (!table.GOTO(record))
                return table.failure();
            if (rt::AllTrim(dbs::asText(table.FIELDGET(field))) != wanted)
                continue;
            if (auto read = table.lastRead(); !read)
                return read.failure();
            found = table.deleted() ? Referenced::Deleted : Referenced::There;
        }
    }
    table.GOTOP();
    return found;
}

std::string deletedFromArchiveText(const ArchiveNames& names, std::string_view name, std::string_view key)
{
    const std::string number = rt::AllTrim(key);
    return "Den " + std::string(names.row) + " \x84" + rt::AllTrim(name) + "\x93 (" + number + ") gibt es im " +
           std::string(names.archive) + " nicht mehr: er wurde dort gel\xF6scht.\r\nW\xE4hlen Sie einen anderen " +
           std::string(names.row) + ", oder nehmen Sie ihn wieder ins " + std::string(names.archive) + " auf: " +
           std::string(names.opener) + " \xF6""ffnet das " + std::string(names.archive) + ", \x84Neu\x93 legt ihn mit " +
           std::string(names.key) + " " + number + " an, \x84W\xE4hlen\x93 \xFC""bernimmt ihn.";
}

}  // namespace velm::data
