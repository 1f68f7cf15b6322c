#include "data/scrambled_write.h"

#include "data/scrambler.h"

namespace velm::data {

bool putScrambledField(dbs::DbServer& table, std::string_view field, std::string_view plain,
                       std::string_view scrambled, rt::TextPage readBy)
{
    const int position = table.FIELDPOS(field);
    const std::string held = DECODESTR(dbs::asText(table.FIELDGET(position)));
    // The scrambled bytes are no text to refuse characters of: they are written as they are.
    return table.takesText(position, plain, held, readBy) &&
           table.putCopiedField(position, dbs::FieldValue(std::string(scrambled)));
}

}  // namespace velm::data
