/*
 * Supplies the ten-column text layout and the server declaration that the ABZTYPX constructor
 * passes to TableServer.
 */
#include "data/abztypx.h"

namespace velm::data {

const dbs::TableLayout& ABZTYPX::LAYOUT()
{
    static const dbs::TableLayout layout{
        "Abztypx.dbf",
        {{"ID", 'C', 10, 0},
         {"BEZEICH", 'C', 70, 0},
         {"SCHLUESSEL", 'C', 20, 0},
         {"XX1", 'C', 20, 0},
         {"ANZNOTE", 'C', 3, 0},
         {"TXTNOTE", 'C', 50, 0},
         {"LK", 'C', 50, 0},
         {"NOFOL", 'C', 10, 0},
         {"KURZ", 'C', 15, 0},
         {"DRUBEZ", 'C', 20, 0}},
        {},
    };
    return layout;
}

const ServerDecl& ABZTYPX::DECL()
{
    // The declaration stores the address of LAYOUT, not its result, so the layout is built when
    // first called for.
    static const ServerDecl decl{"ABZTYPX",     "Abztypx", &LAYOUT, ServerBase::Plain, FolderSource::Designer,
                                 Creation::None};
    return decl;
}

}  // namespace velm::data
