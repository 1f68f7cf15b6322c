#include "data/scrambled_write.h"

#include "data/scrambler.h"
#include "platform/runtime/strings.h"

namespace velm::data {

bool putScrambledField(dbs::DbServer& table, std::string_view field, std::string_view plain,
                       std::string_view scrambled, rt::TextPage readBy)
{
    const int position = table.FIELDPOS(field);
    const std::string held = DECODESTR(dbs::asText(table.FIELDGET(position)));
    if (!table.takesText(position, plain, held, readBy))
        return false;
    // The letters of a text read by another page (the program's own, or another table's) go
    // in as the bytes this table's page holds them at, as every text does (a letter of a table
    // whose mark names 852 as that page's byte): the scrambled form is made of those bytes (the
    // scrambler leaves a letter's byte as it is). A text the field holds, or one read by the
    // table's own page, holds its bytes already.
    const rt::TextPage page = table.textPage();
    if (readBy != page && rt::AllTrim(plain) != rt::AllTrim(held))
        if (const std::string letters = rt::textInLettersOf(plain, readBy, page).text; letters != plain)
            return table.putCopiedField(position, dbs::FieldValue(ENCODESTR(letters)));
    // The scrambled bytes are no text to refuse characters of: they are written as they are.
    return table.putCopiedField(position, dbs::FieldValue(std::string(scrambled)));
}

}  // namespace velm::data
