#include "data/taken_text.h"

#include "platform/runtime/strings.h"

namespace velm::data {

TakenTexts takenFrom(const std::map<std::string, std::string, std::less<>>& row, rt::CodePage page,
                     std::uint32_t record)
{
    TakenTexts taken;
    for (const auto& [field, text] : row)
        taken.emplace(field, TakenText{{text, page}, record});
    return taken;
}

std::optional<TakenText> takenFor(const TakenTexts& taken, std::string_view field)
{
    const auto found = taken.find(field);
    if (found == taken.end())
        return std::nullopt;
    return found->second;
}

bool isTakenUnchanged(std::string_view text, const TakenText& taken)
{
    return rt::AllTrim(text) == rt::AllTrim(taken.held.text);
}

bool putFormText(dbs::DbServer& table, int position, std::string_view text, const std::optional<TakenText>& taken,
                 rt::TextPage readBy)
{
    const dbs::FieldValue value{std::string(text)};
    // A text the field holds already is written back as it stands, whatever it was taken from.
    const bool held = rt::AllTrim(dbs::asText(table.FIELDGET(position))) == rt::AllTrim(text);
    if (taken && !held && isTakenUnchanged(text, *taken))
        return table.putCopiedField(position, value, taken->held.page.read, taken->record);
    if (readBy == rt::CodePage::Windows1252 || held)
        return table.FIELDPUT(position, value);
    // The form's field read the text by a table's page, which holds each of its characters (the
    // form refuses one it lacks): this table's letters go in as they are, another table's only
    // where this one holds them.
    if (readBy == table.textPage())
        return table.putCopiedField(position, value);
    return table.putCopiedField(position, value, readBy.read, taken ? taken->record : 0);
}

dbs::RecordWrite& putTaken(dbs::RecordWrite& row, std::string_view field, const TakenText& taken)
{
    dbs::DbServer& table = row.server();
    return row.take(!row.ok() || table.putCopiedField(table.FIELDPOS(field), dbs::FieldValue(taken.held.text),
                                                      taken.held.page.read, taken.record));
}

dbs::RecordWrite& putCopied(dbs::RecordWrite& row, std::string_view field, const dbs::DbServer& source,
                            std::string_view from)
{
    dbs::DbServer& table = row.server();
    return row.take(!row.ok() || table.putCopiedField(table.FIELDPOS(field), source.FIELDGET(from), source.codePage(),
                                                      source.RECNO()));
}

}  // namespace velm::data
