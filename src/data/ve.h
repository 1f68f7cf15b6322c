#pragma once
// VE: the clubs, "VEREIN.DBF" in the data folder copied at program start. The start-up
// check creates the table and builds its tags (NAM, SCHL) from LAYOUT(); this server only
// opens it, in order 1, without moving. Place, street and postcode are stored scrambled
// (ENCODESTR) and handed out in clear, trimmed; a value whose scrambled form would not read
// back exactly is refused (STATUS() names the field).

#include "data/base_servers.h"

namespace velm::data {

class VE : public MAINSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit VE(const DataHost& host, const OpenArgs& args = {}) : MAINSERVER(DECL(), &host, args) {}

    VELM_TEXT_FIELD(VSCHL)
    VELM_TEXT_FIELD(VNAME)
    VELM_TEXT_FIELD(VSUCHNAME)
    VELM_TEXT_FIELD(R)
    VELM_TEXT_FIELD(V)

    std::string ORT() const;
    bool ORT(std::string_view value);
    std::string STRASSE() const;
    bool STRASSE(std::string_view value);
    std::string PLZ() const;
    bool PLZ(std::string_view value);
};

}  // namespace velm::data
