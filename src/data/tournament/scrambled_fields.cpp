#include "data/tournament/scrambled_fields.h"

#include "data/scrambled_write.h"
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

rt::Status writeScrambled(dbs::DbServer& table, std::string_view field, std::string_view value)
{
    auto scrambled = scrambledExactly(field, value);
    if (!scrambled)
        return scrambled.failure();
    if (!putScrambledField(table, field, value, *scrambled))
        return table.statusError();
    return {};
}

std::string readOnMarker(const dbs::DbServer& table, std::string_view field)
{
    return isMarked(table) ? readScrambled(table, field) : stored(table, field);
}

rt::Status writeOnMarker(dbs::DbServer& table, std::string_view field, std::string_view value,
                         std::span<const std::string_view> markedFields)
{
    const bool marked = isMarked(table);
    // Every value to be scrambled is looked at before the first write.
    if (!unscramblesExactly(value))
        return rt::fail(rt::ErrorKind::Invalid, notUnscrambledText(field, value));
    for (std::string_view other : markedFields)
        if (!marked && other != field && !unscramblesExactly(stored(table, other)))
            return rt::fail(rt::ErrorKind::Invalid, notUnscrambledText(other, stored(table, other)));
    if (!marked) {
        if (!table.FIELDPUT(kMarker, dbs::FieldValue(std::string("*"))))
            return table.statusError();
        for (std::string_view other : markedFields)
            if (other != field)
                if (auto written = writeScrambled(table, other, stored(table, other)); !written)
                    return written;
    }
    return writeScrambled(table, field, value);
}

}  // namespace velm::data::tournament
