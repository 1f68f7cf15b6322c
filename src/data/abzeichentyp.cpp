/*
 * Describes the Abztyp.dbf table, its fields and its indexes, and the declaration that ties this
 * layout to a server name and the badge base.
 */
#include "data/abzeichentyp.h"

namespace velm::data {

const dbs::TableLayout& ABZEICHENTYP::LAYOUT()
{
    static const dbs::TableLayout layout{
        "Abztyp.dbf",
        {{"ID", 'C', 10, 0},
         {"BEZEICH", 'C', 70, 0},
         {"SCHLUESSEL", 'C', 20, 0},
         {"DIS", 'C', 20, 0},
         {"XX1", 'C', 20, 0},
         {"ANZNOTE", 'C', 3, 0},
         {"TXTNOTE", 'C', 50, 0},
         {"LK", 'C', 50, 0},
         {"NOFOL", 'C', 10, 0},
         {"KURZ", 'C', 15, 0},
         {"DRUBEZ", 'C', 20, 0},
         {"NOTEMIN", 'N', 12, 2},
         {"NOTEAV", 'N', 12, 2},
         {"NOTESP", 'N', 12, 2}},
        {{"IDT", "ID"}, {"SCHL", "SCHLUESSEL"}, {"KURZ", "KURZ"}},
    };
    return layout;
}

const ServerDecl& ABZEICHENTYP::DECL()
{
    // Holds the address of LAYOUT, not its result, so the layout is built only when LAYOUT is
    // first called.
    static const ServerDecl decl{"ABZEICHENTYP", "Abzeichentyp", &LAYOUT, ServerBase::BadgeBase};
    return decl;
}

}  // namespace velm::data
