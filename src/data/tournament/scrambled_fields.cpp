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

rt::Status writeScrambled(dbs::DbServer& table, std::string_view field, std::string_view value,
                          rt::TextPage readBy)
{
    auto scrambled = scrambledExactly(field, value);
    if (!scrambled)
        return scrambled.failure();
    if (!putScrambledField(table, field, value, *scrambled, readBy))
        return table.statusError();
    return {};
}

std::string readOnMarker(const dbs::DbServer& table, std::string_view field)
{
    return isMarked(table) ? readScrambled(table, field) : stored(table, field);
}

rt::Status writeOnMarker(dbs::DbServer& table, std::string_view field, std::string_view value,
                         std::span<const std::string_view> markedFields, rt::TextPage readBy)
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
        // The other fields' texts are the table's own: another program's letter in them (the
        // dotless i of a code-page-850 table) is stored scrambled as the table holds it.
        for (std::string_view other : markedFields)
            if (other != field)
                if (auto written = writeScrambled(table, other, stored(table, other), table.textPage()); !written)
                    return written;
    }
    return writeScrambled(table, field, value, readBy);
}

}  // namespace velm::data::tournament
