/*
 * Reads and writes number fields through the text the server stores for them, so a value never
 * becomes a double. Both directions first resolve the field by name and type, then use its length
 * and decimals to shape the value, and every refusal comes back as an error result.
 */
#include "platform/dbserver/decimal_field.h"

#include "platform/dbserver/dbserver.h"

#include <algorithm>

namespace velm::dbs {
namespace {

rt::Result<FieldInfo> numericField(const DbServer& server, std::string_view field)
{
    const int position = server.FIELDPOS(field);
    if (position == 0)
        return rt::fail(rt::ErrorKind::NotFound, "Feld " + std::string(field) + " fehlt in der Tabelle.");
    FieldInfo info = server.fieldInfo(position);
    if (info.type != 'N' && info.type != 'F')
        return rt::fail(rt::ErrorKind::Invalid, "Feld " + info.name + " ist kein Zahlenfeld.");
    return info;
}

}  // namespace

rt::Result<rt::Decimal> getDecimal(const DbServer& server, std::string_view field)
{
    auto info = numericField(server, field);
    if (!info)
        return info.failure();
    const std::string stored = server.storedField(server.FIELDPOS(field));
    // An empty text passes this test as well, so it reads as zero like a field full of blanks.
    if (std::all_of(stored.begin(), stored.end(), [](char c) { return c == ' '; }))
        return rt::Decimal().rescaled(info->decimals);
    auto value = rt::Decimal::parse(stored);
    if (!value)
        return rt::fail(rt::ErrorKind::Damaged,
                        "Feld " + info->name + " enth\xE4lt keine Zahl: \"" + stored + "\"");
    return value->rescaled(info->decimals);
}

rt::Status putDecimal(DbServer& server, std::string_view field, const rt::Decimal& value)
{
    auto info = numericField(server, field);
    if (!info)
        return info.failure();
    // A star in the formatted text marks a value too wide for the field; testing before the write
    // leaves the record untouched.
    const std::string stored = value.toFixed(info->length, info->decimals);
    if (stored.find('*') != std::string::npos)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Der Wert " + value.toString() + " passt nicht in das Feld " + info->name + ".");
    if (!server.putStoredField(server.FIELDPOS(field), stored))
        return rt::fail(server.statusKind(), server.STATUS());
    return {};
}

}  // namespace velm::dbs
