#include "data/tournament/scrambled_fields.h"

#include "data/scrambler.h"

namespace velm::data::tournament {
namespace {

constexpr std::string_view kMarker = "CRY";

std::string stored(const dbs::DbServer& table, std::string_view field)
{
    return dbs::asText(table.FIELDGET(field));
}

bool isMarked(const dbs::DbServer& table)
{
    return stored(table, kMarker) == "*";
}

}  // namespace

std::string readScrambled(const dbs::DbServer& table, std::string_view field)
{
    return DECODESTR(stored(table, field));
}

bool writeScrambled(dbs::DbServer& table, std::string_view field, std::string_view value)
{
    return table.FIELDPUT(field, dbs::FieldValue(ENCODESTR(value)));
}

std::string readOnMarker(const dbs::DbServer& table, std::string_view field)
{
    return isMarked(table) ? readScrambled(table, field) : stored(table, field);
}

bool writeOnMarker(dbs::DbServer& table, std::string_view field, std::string_view value,
                   std::span<const std::string_view> markedFields)
{
    if (!isMarked(table)) {
        if (!table.FIELDPUT(kMarker, dbs::FieldValue(std::string("*"))))
            return false;
        for (std::string_view other : markedFields)
            if (other != field && !writeScrambled(table, other, stored(table, other)))
                return false;
    }
    return writeScrambled(table, field, value);
}

}  // namespace velm::data::tournament
