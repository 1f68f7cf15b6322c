#pragma once
// The server of the station notification table NOTIFY.DBF: typed access to its eleven
// fields (texts, the kind ART as a whole number, ISAKTIV as a logical) and the field
// information of each from its description. Opening it creates the table with its seed
// record when the data folder lacks it.

#include "data/tournament/tournament_server.h"

namespace velm::data::tournament {

class NOTIFY : public TournamentServer {
public:
    explicit NOTIFY(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("NOTIFY"), host, args)
    {}

    VELM_INFO_TEXT_FIELD(MASTER)
    VELM_INFO_TEXT_FIELD(CLIENT)
    VELM_INFO_TEXT_FIELD(PRUEFUNG)
    VELM_INFO_TEXT_FIELD(SATZ)
    VELM_INFO_TEXT_FIELD(SCANTIME)
    long long ART() const { return static_cast<long long>(number("ART")); }
    bool ART(long long value) { return putNumber("ART", static_cast<double>(value)); }
    VELM_FIELD_INFO(ART)
    VELM_INFO_TEXT_FIELD(CLNAME)
    VELM_INFO_LOGICAL_FIELD(ISAKTIV)
    VELM_INFO_TEXT_FIELD(A_COMMAND)
    VELM_INFO_TEXT_FIELD(USRIGHT)
    VELM_INFO_TEXT_FIELD(CL_ID)
};

}  // namespace velm::data::tournament
