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

}  // namespace velm::data
