#pragma once
// What a rebuild carries over from the old table, as the copy and its read-back both walk it:
// the records in their order, the fields a fill writes values of its own into, and a
// field's width as the messages name it.

#include "data/table_rebuild.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::data {

inline bool isNumberField(char type)
{
    return type == 'N' || type == 'F';
}

// Whether the request's fill writes a value of its own into the field `name`.
inline bool ownsField(const RebuildRequest& request, std::string_view name)
{
    return std::any_of(request.ownFields.begin(), request.ownFields.end(), [name](const std::string& own) {
        return rt::Upper(own) == rt::Upper(std::string(name));
    });
}

// Calls `each` with every record the rebuild carries over current, in record order: the
// visible ones, and those marked deleted when the request keeps them (taken by number, as a
// walk skips them where deleted records are hidden). Stops at the first false.
template <typename Each>
void forEachCarried(dbs::DbServer& old, const RebuildRequest& request, Each each)
{
    old.SETORDER(0);
    if (request.keepDeleted) {
        const std::uint32_t count = old.LASTREC();
        for (std::uint32_t record = 1; record <= count; ++record)
            if (!old.GOTO(record) || !each())
                return;
        return;
    }
    for (old.GOTOP(); !old.eof(); old.SKIP(1))
        if (!old.deleted() && !each())
            return;
}

// A field's width as the user reads it: "10 Stellen", a number's with its decimals
// ("10 Stellen, davon 2 nach dem Komma").
inline std::string placesText(const dbs::FieldInfo& field)
{
    std::string text = std::to_string(field.length) + " Stellen";
    if (isNumberField(field.type) && field.decimals > 0)
        text += ", davon " + std::to_string(field.decimals) + " nach dem Komma";
    return text;
}

}  // namespace velm::data
