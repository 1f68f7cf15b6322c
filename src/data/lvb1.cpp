/*
 * Declares the federations table and finds a federation by the two-character key that begins a
 * longer number.
 */
#include "data/lvb1.h"

#include "platform/runtime/strings.h"

namespace velm::data {

const dbs::TableLayout& LVB1::LAYOUT()
{
    static const dbs::TableLayout layout{
        "Lvbnum.dbf",
        {{"KVSCHL", 'C', 2, 0}, {"VSCHL", 'C', 7, 0}, {"VBKURZ", 'C', 15, 0}, {"VBNAME", 'C', 35, 0}},
        {{"VSCHL", "VSCHL"}, {"KVSCHL", "KVSCHL"}},
    };
    return layout;
}

const ServerDecl& LVB1::DECL()
{
    static const ServerDecl decl{"LVB1", "LVB1", &LAYOUT, ServerBase::Plain, FolderSource::StartDataPath};
    return decl;
}

bool LVB1::LVBPOS(std::string_view lvValue)
{
    // "2700000" is cut to "27". Trimming both sides lets a one-character key match its
    // blank-padded field. A match leaves the server on that record for reading.
    const std::string wanted = rt::AllTrim(rt::Left(lvValue, 2));
    for (GOTOP(); !eof(); SKIP(1))
        if (rt::AllTrim(KVSCHL()) == wanted)
            return true;
    return false;
}

}  // namespace velm::data
