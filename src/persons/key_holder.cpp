/*
 * Walks the run of index entries that share the key's beginning; the caller must first select the
 * order built on that field.
 */
#include "persons/key_holder.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

namespace velm::persons {

std::uint32_t keyHolder(dbs::DbServer& server, std::string_view field, std::string_view key,
                        std::uint32_t except)
{
    const std::string wanted = rt::RTrim(key);
    // Every text starts with an empty one, so a blank key would match other blank fields.
    if (wanted.empty())
        return 0;
    const std::uint32_t back = server.RECNO();
    std::uint32_t holder = 0;
    if (server.SEEK(dbs::FieldValue(wanted))) {
        for (; !server.eof(); server.SKIP()) {
            const std::string held = rt::RTrim(dbs::asText(server.FIELDGET(field)));
            // Sorted keys end the run here: seeking "12" passes over "123" and stops at "13".
            if (!held.starts_with(wanted))
                break;
            // An excepted record is stepped over, so a duplicate behind it is still found.
            if (held == wanted && server.RECNO() != except) {
                holder = server.RECNO();
                break;
            }
        }
    }
    server.GOTO(back);
    return holder;
}

}  // namespace velm::persons
