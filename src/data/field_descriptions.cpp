/*
 * Turns a table layout into the rows by which a server describes its fields, and a row into a
 * finished field spec. Rows come from the whole layout or from a blank-separated list of names,
 * where overrides, which overrideRange can fill for numbered fields, take precedence over the
 * layout. makeFieldSpec then replaces the texts a row leaves empty with derived ones. The
 * functions share no state.
 */
#include "data/field_descriptions.h"

#include <algorithm>
#include <cctype>

namespace velm::data {

FieldSpecTable describeFields(const dbs::TableLayout& layout)
{
    FieldSpecTable table;
    for (const auto& field : layout.fields)
        table.push_back({field.name, field.type, field.length, field.decimals, {}, {}});
    return table;
}

FieldSpecTable describeFields(const dbs::TableLayout& layout, std::string_view order,
                              const std::vector<SpecOverride>& overrides)
{
    FieldSpecTable table;
    std::size_t pos = 0;
    while (pos < order.size()) {
        // Without a further blank, find gives npos, which min cuts to the text's size; pos then
        // passes the end and the loop stops. Doubled blanks give empty names, which are skipped.
        const std::size_t end = std::min(order.find(' ', pos), order.size());
        const std::string name(order.substr(pos, end - pos));
        pos = end + 1;
        if (name.empty())
            continue;
        FieldSpecRow row{name, 'C', 0, 0, {}, {}};
        if (const auto* field = layout.field(name))
            row = {name, field->type, field->length, field->decimals, {}, {}};
        const auto over = std::find_if(overrides.begin(), overrides.end(),
                                       [&](const SpecOverride& o) { return o.field == name; });
        // An override replaces all three values together, so one meant to change just the length
        // must repeat type and decimals. With several for one field, the first counts.
        if (over != overrides.end()) {
            row.type = over->type;
            row.length = over->length;
            row.decimals = over->decimals;
        }
        table.push_back(std::move(row));
    }
    return table;
}

void overrideRange(std::vector<SpecOverride>& overrides, std::string_view prefix, int first, int last,
                   char type, int length)
{
    for (int n = first; n <= last; ++n)
        overrides.push_back({std::string(prefix) + std::to_string(n), type, length, 0});
}

std::string fieldCaption(std::string_view fieldName)
{
    std::string caption;
    for (std::size_t i = 0; i < fieldName.size(); ++i) {
        // std::toupper and std::tolower are undefined for negative values, which a plain char
        // above 127 can be.
        const unsigned char c = static_cast<unsigned char>(fieldName[i]);
        if (c == '_')
            caption += ' ';
        else
            caption +=
                static_cast<char>(i == 0 || fieldName[i - 1] == '_' ? std::toupper(c) : std::tolower(c));
    }
    return caption;
}

FieldSpec makeFieldSpec(std::string_view serverClass, std::string_view serverCaption, const FieldSpecRow& row)
{
    // specName changes the class name and help context; label name and derived caption still
    // follow the field.
    const std::string specName = row.specName.empty() ? row.field : row.specName;
    FieldSpec spec;
    spec.className = row.specClass.empty() ? std::string(serverClass) + "_" + specName : row.specClass;
    spec.label.name = row.field;
    spec.label.caption = row.caption.empty() ? fieldCaption(row.field) : row.caption;
    spec.label.helpContext = std::string(serverCaption) + "_" + specName;
    spec.type = row.type;
    spec.length = row.length;
    spec.decimals = row.decimals;
    return spec;
}

}  // namespace velm::data
