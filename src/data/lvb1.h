#pragma once
// LVB1: the regional federations, "Lvbnum.dbf" in the data folder (the folder copied at
// program start); tags VSCHL and KVSCHL. The platform server's defaults apply: no order is
// selected, automatic locking stays on.

#include "data/table_server.h"

namespace velm::data {

class LVB1 : public TableServer {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit LVB1(const DataHost& host, const OpenArgs& args = {}) : TableServer(DECL(), &host, args) {}

    VELM_TEXT_FIELD(KVSCHL)
    VELM_TEXT_FIELD(VSCHL)
    VELM_TEXT_FIELD(VBKURZ)
    VELM_TEXT_FIELD(VBNAME)

    // LVBPOS: goes to the first record, walking from the top, whose trimmed KVSCHL equals
    // the trimmed first two characters of `lvValue`; false (at the end) when none does.
    bool LVBPOS(std::string_view lvValue);
};

}  // namespace velm::data
