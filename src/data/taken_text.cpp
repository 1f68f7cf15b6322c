#include "data/taken_text.h"

#include "platform/runtime/strings.h"

namespace velm::data {

TakenTexts takenFrom(const std::map<std::string, std::string, std::less<>>& row, const dbs::TextSource& from)
{
    TakenTexts taken;
    for (const auto& [field, text] : row) {
        dbs::TextSource source = from;
        source.field = field;
        taken.emplace(field, dbs::SourcedText{text, std::move(source)});
    }
    return taken;
}

dbs::SourcedText takenFor(const TakenTexts& taken, std::string_view field)
{
    const auto found = taken.find(field);
    return found == taken.end() ? dbs::SourcedText{} : found->second;
}

dbs::SourcedText formText(std::string_view text, const dbs::SourcedText& taken)
{
    if (taken.from && rt::AllTrim(text) == rt::AllTrim(taken.text))
        return {std::string(text), taken.from};
    return {std::string(text)};
}

bool putFormText(dbs::DbServer& table, int position, std::string_view text, const dbs::SourcedText& taken,
                 rt::TextPage readBy, std::string_view formField)
{
    const dbs::SourcedText written = formText(text, taken);
    const dbs::FieldValue value{written.text};
    // A text the field holds already is written back as it stands, whatever it was taken from.
    const bool held = rt::AllTrim(dbs::asText(table.FIELDGET(position))) == rt::AllTrim(text);
    if (written.from && !held)
        return table.putCopiedField(position, value, *written.from, rt::CopiedFor::FormSave);
    if (readBy == rt::CodePage::Windows1252 || held)
        return table.FIELDPUT(position, value);
    // The form's field read the text by a table's page, which holds each of its characters (the
    // form refuses one it lacks): this table's letters go in as they are, another table's only
    // where this one holds them.
    if (readBy == table.textPage())
        return table.putCopiedField(position, value);
    dbs::TextSource typed{readBy};
    typed.field = std::string(formField);
    return table.putCopiedField(position, value, typed, rt::CopiedFor::TypedText);
}

bool putEditedText(dbs::DbServer& table, int position, const EditedText& edited)
{
    return putFormText(table, position, edited.text(), {}, edited.readBy());
}

}  // namespace velm::data
