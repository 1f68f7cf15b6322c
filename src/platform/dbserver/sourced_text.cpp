#include "platform/dbserver/sourced_text.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

namespace velm::dbs {

TextSource sourceOf(const DbServer& table)
{
    return {table.textPage(), table.RECNO()};
}

SourcedText sourcedText(const DbServer& table, std::string_view field)
{
    return {rt::RTrim(asText(table.FIELDGET(field))), sourceOf(table)};
}

}  // namespace velm::dbs
