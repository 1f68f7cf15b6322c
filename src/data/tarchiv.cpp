#include "data/tarchiv.h"

#include "platform/runtime/strings.h"

#include <string_view>

namespace velm::data {

const dbs::TableLayout& TARCHIV::LAYOUT()
{
    static const dbs::TableLayout layout{
        "QMARCHIV.DBF",
        {{"ID", 'C', 19, 0},       {"RPNR", 'C', 7, 0},     {"VNAME", 'C', 60, 0},  {"NNAME", 'C', 60, 0},
         {"SUCHNAME", 'C', 60, 0}, {"SEX", 'C', 1, 0},      {"ARISTO", 'C', 60, 0}, {"ACADEMIC", 'C', 60, 0},
         {"GEBURT", 'C', 10, 0},   {"TELEFON", 'C', 20, 0}, {"MOBIL", 'C', 20, 0},  {"EMAIL", 'C', 70, 0},
         {"STRASSE", 'C', 60, 0},  {"PLZ", 'C', 10, 0},     {"ORT", 'C', 60, 0},    {"LAND", 'C', 3, 0},
         {"ANREDE", 'C', 20, 0},   {"GEBORT", 'C', 60, 0},  {"VNUMMER", 'C', 9, 0}, {"VEREIN", 'C', 60, 0}},
        {{"SNAM", "SUCHNAME"}, {"RPNR", "RPNR"}, {"IDNR", "ID"}},
    };
    return layout;
}

const ServerDecl& TARCHIV::DECL()
{
    static const ServerDecl decl{.className = "TARCHIV",
                                 .caption = "TArchiv",
                                 .layout = &LAYOUT,
                                 .base = ServerBase::BadgeBase,
                                 .recordLabel = "Teilnehmer",
                                 .recordKey = {"VNAME", "NNAME"}};
    return decl;
}

namespace {

// The archive's fields that describe the person; the identifier and the search name are made
// by whoever writes the archive, and the salutation no form of the program shows.
bool isPersonField(std::string_view name)
{
    return name != "ID" && name != "SUCHNAME" && name != "ANREDE";
}

std::string valueOf(const dbs::DataServer& row, int position)
{
    return rt::AllTrim(dbs::asText(row.FIELDGET(position)));
}

}  // namespace

PersonValues personValues(const dbs::DataServer& row)
{
    PersonValues values;
    for (const dbs::FieldDef& field : TARCHIV::LAYOUT().fields)
        if (const int position = row.FIELDPOS(field.name); position > 0 && isPersonField(field.name))
            values.emplace(field.name, valueOf(row, position));
    return values;
}

namespace {

// The form's name of the field, empty where the form gives none.
std::string_view formNameOf(const FormFieldNames& names, std::string_view field)
{
    const auto found = names.find(field);
    return found == names.end() ? std::string_view() : std::string_view(found->second);
}

}  // namespace

bool isAddressField(std::string_view name)
{
    return name == "STRASSE" || name == "PLZ" || name == "ORT" || name == "LAND";
}

bool putChangedPersonFields(const dbs::DataServer& saved, const PersonValues& before, TARCHIV& archive,
                            CountryWrite country, const TakenTexts& taken, rt::TextPage savedPage,
                            const FormFieldNames& formNames)
{
    const auto changed = [&](std::string_view name) {
        const int position = saved.FIELDPOS(name);
        const auto shown = before.find(name);
        return position > 0 && valueOf(saved, position) != (shown == before.end() ? std::string() : shown->second);
    };
    // The address is one: a save that changed a part of it gives the archive all of it, so
    // that no address is made of two saves' parts.
    bool addressChanged = false;
    for (const std::string_view name : {"STRASSE", "PLZ", "ORT", "LAND"})
        addressChanged = addressChanged || changed(name);
    for (const dbs::FieldDef& field : TARCHIV::LAYOUT().fields) {
        const int position = saved.FIELDPOS(field.name);
        if (position <= 0 || !isPersonField(field.name))
            continue;
        if (!(isAddressField(field.name) ? addressChanged : changed(field.name)))
            continue;
        if (field.name == "LAND" && country == CountryWrite::KeepStored &&
            !rt::AllTrim(dbs::asText(archive.FIELDGET(field.name))).empty())
            continue;
        // The first refusal ends the writing, so that its reason is what the caller reports.
        const dbs::FieldValue value = saved.FIELDGET(position);
        const bool written =
            std::holds_alternative<std::string>(value)
                ? putFormText(archive, archive.FIELDPOS(field.name), dbs::asText(value), takenFor(taken, field.name),
                              savedPage, formNameOf(formNames, field.name))
                : archive.FIELDPUT(field.name, value);
        if (!written)
            return false;
    }
    return true;
}

}  // namespace velm::data
