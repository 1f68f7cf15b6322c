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
    static const ServerDecl decl{"TARCHIV", "TArchiv", &LAYOUT, ServerBase::BadgeBase};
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

bool putChangedPersonFields(const dbs::DataServer& saved, const PersonValues& before, TARCHIV& archive)
{
    bool written = true;
    for (const dbs::FieldDef& field : TARCHIV::LAYOUT().fields) {
        const int position = saved.FIELDPOS(field.name);
        if (position <= 0 || !isPersonField(field.name))
            continue;
        const auto shown = before.find(field.name);
        if (valueOf(saved, position) == (shown == before.end() ? std::string() : shown->second))
            continue;
        written = archive.FIELDPUT(field.name, saved.FIELDGET(position)) && written;
    }
    return written;
}

}  // namespace velm::data
