#pragma once
// LANDDB: the countries, "LAND.DBF" in the data folder; one tag CLAND on the search form
// of the name. Opens in order 1 on the first record.

#include "data/base_servers.h"

namespace velm::data {

class LANDDB : public BASEDBSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit LANDDB(const DataHost& host, const OpenArgs& args = {}) : BASEDBSERVER(DECL(), &host, args) {}

    VELM_TEXT_FIELD(LAND)
    VELM_TEXT_FIELD(LANDSUCH)
    VELM_TEXT_FIELD(ERGAENZ)
    VELM_TEXT_FIELD(KURZ)
};

}  // namespace velm::data
