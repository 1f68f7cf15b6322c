/*
 * Describes the club table and converts three of its address columns between stored and clear
 * form. DECL() points to LAYOUT() and goes to the base server through the constructor; each getter
 * decodes what its setter scrambled.
 */
#include "data/ve.h"

#include "data/scrambler.h"

namespace velm::data {

const dbs::TableLayout& VE::LAYOUT()
{
    // NAM comes first, so order 1 runs by VSUCHNAME; swapping the tags would change it.
    static const dbs::TableLayout layout{
        "VEREIN.DBF",
        {{"VSCHL", 'C', 9, 0},
         {"VNAME", 'C', 35, 0},
         {"PLZ", 'C', 20, 0},
         {"ORT", 'C', 29, 0},
         {"STRASSE", 'C', 31, 0},
         {"R", 'C', 2, 0},
         {"V", 'C', 2, 0},
         {"VSUCHNAME", 'C', 45, 0},
         {"VERSION", 'C', 8, 0}},
        {{"NAM", "VSUCHNAME"}, {"SCHL", "VSCHL"}},
    };
    return layout;
}

const ServerDecl& VE::DECL()
{
    // Takes the address of LAYOUT, so the layout is built on its first call.
    static const ServerDecl decl{.className = "VE",
                                 .caption = "VE",
                                 .layout = &LAYOUT,
                                 .base = ServerBase::MainServer,
                                 .folder = FolderSource::StartDataPath,
                                 .creation = Creation::None,
                                 .recordLabel = "Verein",
                                 .recordKey = {"VNAME"}};
    return decl;
}

std::string VE::ORT() const
{
    return DECODESTR(text("ORT"));
}
bool VE::ORT(std::string_view value)
{
    return putScrambled("ORT", value);
}
std::string VE::STRASSE() const
{
    return DECODESTR(text("STRASSE"));
}
bool VE::STRASSE(std::string_view value)
{
    return putScrambled("STRASSE", value);
}
std::string VE::PLZ() const
{
    return DECODESTR(text("PLZ"));
}
bool VE::PLZ(std::string_view value)
{
    // A plain write here would come out garbled, since the getter decodes whatever is stored.
    return putScrambled("PLZ", value);
}

}  // namespace velm::data
