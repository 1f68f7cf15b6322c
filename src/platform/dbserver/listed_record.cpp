#include "platform/dbserver/listed_record.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

namespace velm::dbs {

namespace {

bool holds(DbServer& server, std::uint32_t record, const ListedRecord& listed, const RecordKey& keyOf)
{
    return server.GOTO(record) && !server.eof() && server.RECNO() == record && isListed(server, listed, keyOf);
}

}  // namespace

RecordKey fieldsKey(std::initializer_list<std::string_view> fields)
{
    return [names = std::vector<std::string>(fields.begin(), fields.end())](const DbServer& server) {
        std::string key;
        for (const std::string& name : names) {
            if (&name != &names.front())
                key += '|';
            key += rt::AllTrim(asText(server.FIELDGET(name)));
        }
        return key;
    };
}

std::uint32_t findListed(DbServer& server, const ListedRecord& listed, const RecordKey& keyOf)
{
    if (!server.isOpen())
        return 0;
    if (listed.empty()) {
        server.GOTO(0);
        return 0;
    }
    if (holds(server, listed.record, listed, keyOf))
        return listed.record;
    // Renumbered by a pack: the key finds it, wherever it went. Without a key there is nothing
    // to look for.
    if (!listed.key.empty()) {
        const std::uint32_t last = server.LASTREC();
        for (std::uint32_t record = 1; record <= last; ++record)
            if (record != listed.record && holds(server, record, listed, keyOf))
                return record;
    }
    server.GOTO(0);
    return 0;
}

bool isListed(const DbServer& server, const ListedRecord& listed, const RecordKey& keyOf)
{
    // A deleted record is still reached by its number; the deletion mark decides.
    return !server.eof() && !server.deleted() && (listed.key.empty() || keyOf(server) == listed.key);
}

ListedRecord listedHere(const DbServer& server, const RecordKey& keyOf)
{
    if (server.eof() || server.RECNO() == 0)
        return {};
    return {server.RECNO(), keyOf(server)};
}

}  // namespace velm::dbs
