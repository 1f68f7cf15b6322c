/*
 * Reads a field of the table's current record and pairs the text with its origin, so that a later
 * copy can be judged by the page it came from.
 */
#include "platform/dbserver/sourced_text.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

namespace velm::dbs {

TextSource sourceOf(const DbServer& table, std::string_view field)
{
    // The file name goes through UTF-8 conversion because TextSource keeps it in Windows-1252.
    return {table.textPage(), table.RECNO(), rt::fromUtf8(table.filePath().filename().string()), std::string(field)};
}

SourcedText sourcedText(const DbServer& table, std::string_view field)
{
    return {rt::RTrim(asText(table.FIELDGET(field))), sourceOf(table, field)};
}

TableText TableText::read(const DbServer& table, std::string_view field)
{
    return TableText(rt::RTrim(asText(table.FIELDGET(field))), sourceOf(table, field));
}

rt::TextPage shownPage(const SourcedText& text)
{
    return text.from ? text.from->page : rt::TextPage{rt::CodePage::Windows1252};
}

}  // namespace velm::dbs
