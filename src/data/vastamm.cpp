/*
 * Describes two event tables from one shared field list; the second differs from the first only in
 * the order of two fields and the name of a third. Each layout is built at the first call and then
 * kept for the rest of the run, so the references handed out stay good. The declarations hold the
 * addresses of the layout and field-spec functions, not their results, so taking a declaration
 * builds neither.
 */
#include "data/vastamm.h"

#include <utility>

namespace velm::data {
namespace {

// The 65 fields of "QMSTAMM.DBF" in file order, all character fields.
const std::pair<const char*, int> kEventFields[] = {
    {"VABEZ", 60},    {"VAART", 60},    {"BETRIEB", 60}, {"BTRNUM", 9},   {"LVBNAME", 60},  {"LVBNUM", 7},
    {"VANUM", 10},    {"BEGINN", 10},   {"ENDE", 10},    {"APID", 7},     {"ASEX", 1},      {"ANAME", 60},
    {"AVNAME", 60},   {"ASTRASSE", 60}, {"APLZ", 10},    {"ALAND", 3},    {"AORT", 60},     {"ATEL1", 60},
    {"ATEL2", 60},    {"ATEL3", 60},    {"AFAX1", 60},   {"AEMAIL", 120}, {"AWEB", 120},    {"VNAME", 60},
    {"VVNAME", 60},   {"VSTRASSE", 60}, {"VPLZ", 10},    {"VORT", 60},    {"VTEL1", 60},    {"VTEL2", 60},
    {"VTEL3", 60},    {"VFAX1", 60},    {"VEMAIL", 120}, {"VWEB", 120},   {"KONTO", 30},    {"BLZ", 25},
    {"BANK", 60},     {"KTONAM", 60},   {"BIC", 60},     {"IBAN", 60},    {"OSTRASSE", 60}, {"OPLZ", 10},
    {"OORT", 60},     {"OLAND", 3},     {"RNAME", 80},   {"RNAME2", 80},  {"RSTRASSE", 60}, {"RPLZ", 10},
    {"RORT", 60},     {"RLAND", 3},     {"LLID", 7},     {"LSEX", 1},     {"LNAME", 60},    {"LVNAME", 60},
    {"LSTRASSE", 60}, {"LLAND", 3},     {"LPLZ", 10},    {"LORT", 60},    {"LTEL1", 60},    {"LTEL2", 60},
    {"LTEL3", 60},    {"LFAX1", 60},    {"LEMAIL", 120}, {"WEB", 120},    {"TRAINER", 1},
};

// The changes for the active event go by position, counted from 0, so a field inserted or removed
// in the list above shifts them onto the wrong fields without a compile error.
dbs::TableLayout eventLayout(const char* fileName, bool activeEvent)
{
    dbs::TableLayout layout;
    layout.fileName = fileName;
    // Dates are text here too: BEGINN and ENDE are ten characters wide, not date fields.
    for (const auto& [name, length] : kEventFields)
        layout.fields.push_back({name, 'C', length, 0});
    if (activeEvent) {
        // The active-event table has ALAND as the 15th and APLZ as the 16th field, and
        // names the course leader's web address LWEB.
        std::swap(layout.fields[14], layout.fields[15]);
        // Position 63 is WEB, the last field but one; only its name changes, its 120 characters
        // stay.
        layout.fields[63].name = "LWEB";
    }
    return layout;
}

}  // namespace

namespace {

// The described fields of the event table: not WEB, but LHAUSNUM and LWEB, which the
// table lacks; the specs of the event number, its kind and its dates are narrower.
const FieldSpecTable& eventFieldSpecs()
{
    // The names are one string joined from several literals, so the blank at the end of each line
    // is needed: without it "ASTRASSE" and "APLZ" would run together into one name. The list after
    // it gives widths that differ from the table's, such as 20 for VAART against 60 in the file,
    // and supplies type and width for LHAUSNUM and LWEB, which this layout cannot provide.
    static const FieldSpecTable specs =
        describeFields(VASTAMM::LAYOUT(),
                       "VABEZ VAART BETRIEB BTRNUM LVBNAME LVBNUM VANUM BEGINN ENDE ANAME AVNAME ASTRASSE "
                       "APLZ AORT ATEL1 ATEL2 ATEL3 AFAX1 AEMAIL AWEB VNAME VVNAME VSTRASSE VPLZ VORT VTEL1 "
                       "VTEL2 VTEL3 VFAX1 VEMAIL VWEB KONTO BLZ BANK KTONAM OSTRASSE OPLZ OORT OLAND RNAME "
                       "RSTRASSE RPLZ RORT RLAND LNAME LVNAME LSTRASSE LHAUSNUM LPLZ LORT LTEL1 LTEL2 LTEL3 "
                       "LFAX1 LEMAIL TRAINER RNAME2 BIC IBAN APID LLID ASEX LSEX ALAND LLAND LWEB",
                       {{"VAART", 'C', 20},
                        {"VANUM", 'C', 20},
                        {"BEGINN", 'C', 8},
                        {"ENDE", 'C', 8},
                        {"LHAUSNUM", 'C', 10},
                        {"LWEB", 'C', 120}});
    return specs;
}

}  // namespace

const dbs::TableLayout& VASTAMM::LAYOUT()
{
    static const dbs::TableLayout layout = eventLayout("QMSTAMM.DBF", false);
    return layout;
}

// The values are matched to ServerDecl's members by position, so their order has to follow that
// type.
const ServerDecl& VASTAMM::DECL()
{
    static const ServerDecl decl{
        "VASTAMM",           "VaStamm", &LAYOUT, ServerBase::BadgeBase, FolderSource::DataPath,
        Creation::IfMissing, false,     0,       &eventFieldSpecs};
    return decl;
}

const dbs::TableLayout& VASTAMMLOC::LAYOUT()
{
    static const dbs::TableLayout layout = eventLayout("QMSTAMMLOC.DBF", true);
    return layout;
}

// Only three values are given; the remaining members keep ServerDecl's own defaults, and the field
// specs above are not attached to this table.
const ServerDecl& VASTAMMLOC::DECL()
{
    static const ServerDecl decl{"VASTAMMLOC", "VaStammLoc", &LAYOUT};
    return decl;
}

}  // namespace velm::data
