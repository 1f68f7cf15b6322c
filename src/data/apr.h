#pragma once
// APR: the participants and results of the active event, the event number followed by
// "APR.DBF" in the data folder. Tags VANSK (PRNUM+SUCHNAME) and VANS
// (PRNUM+STARTNUM+SUCHNAME); opens in order 1 on the first record. The event number is
// taken at the open and validated before it becomes part of a file name; a server opened
// for one event keeps serving that event's table.

#include "data/base_servers.h"

namespace velm::data {

class APR : public BASEDBSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit APR(const DataHost& host, const OpenArgs& args = {})
        : BASEDBSERVER(DECL(), &host, args) {}

    VELM_TEXT_FIELD(TID)
    VELM_TEXT_FIELD(VANUM)
    VELM_TEXT_FIELD(PRNUM)
    VELM_TEXT_FIELD(ID)
    VELM_TEXT_FIELD(STARTNUM)
    VELM_TEXT_FIELD(NOFOL)
    VELM_TEXT_FIELD(FELD1)
    VELM_TEXT_FIELD(FELD2)
    VELM_TEXT_FIELD(FELD3)
    VELM_TEXT_FIELD(FELD4)
    VELM_TEXT_FIELD(FELD5)
    VELM_TEXT_FIELD(FELD6)
    VELM_TEXT_FIELD(FELD7)
    VELM_TEXT_FIELD(FELD8)
    VELM_TEXT_FIELD(FELD9)
    VELM_TEXT_FIELD(FELD10)
    VELM_TEXT_FIELD(FELD11)
    VELM_TEXT_FIELD(FELD12)
    VELM_TEXT_FIELD(RPNR)
    VELM_TEXT_FIELD(VNAME)
    VELM_TEXT_FIELD(NNAME)
    VELM_TEXT_FIELD(SUCHNAME)
    VELM_TEXT_FIELD(SEX)
    VELM_TEXT_FIELD(ARISTO)
    VELM_TEXT_FIELD(ACADEMIC)
    VELM_TEXT_FIELD(GEBURT)
    VELM_TEXT_FIELD(TELEFON)
    VELM_TEXT_FIELD(MOBIL)
    VELM_TEXT_FIELD(EMAIL)
    VELM_TEXT_FIELD(STRASSE)
    VELM_TEXT_FIELD(PLZ)
    VELM_TEXT_FIELD(ORT)
    VELM_TEXT_FIELD(LAND)
    VELM_TEXT_FIELD(ANREDE)
    VELM_TEXT_FIELD(PFERD)
    VELM_LOGICAL_FIELD(BESTANDEN)
    VELM_TEXT_FIELD(GEBORT)
    VELM_TEXT_FIELD(VNUMMER)
    VELM_TEXT_FIELD(VEREIN)
    VELM_TEXT_FIELD(KFSA)
};

}  // namespace velm::data
