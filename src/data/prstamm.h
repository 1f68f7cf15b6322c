#pragma once
// PRSTAMM: the exams of all events, "APRSTAMM.DBF" in the data folder. Tags VANSK
// (VANUM+ID) and VANS (VANUM+PRNUM); opens in order 1 on the first record.

#include "data/base_servers.h"
#include "platform/dbserver/listed_record.h"

namespace velm::data {

class PRSTAMM : public BASEDBSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit PRSTAMM(const DataHost& host, const OpenArgs& args = {}) : BASEDBSERVER(DECL(), &host, args) {}

    VELM_INFO_TEXT_FIELD(VANUM)
    VELM_INFO_TEXT_FIELD(NOFOL)
    VELM_INFO_TEXT_FIELD(FELD1)
    VELM_INFO_TEXT_FIELD(FELD2)
    VELM_INFO_TEXT_FIELD(FELD3)
    VELM_INFO_TEXT_FIELD(FELD4)
    VELM_INFO_TEXT_FIELD(FELD5)
    VELM_INFO_TEXT_FIELD(FELD6)
    VELM_INFO_TEXT_FIELD(FELD7)
    VELM_INFO_TEXT_FIELD(FELD8)
    VELM_INFO_TEXT_FIELD(FELD9)
    VELM_INFO_TEXT_FIELD(ID)
    VELM_INFO_DATE_FIELD(DATUM)
    VELM_INFO_TEXT_FIELD(DATISO)
    VELM_INFO_TEXT_FIELD(ZEIT)
    VELM_INFO_TEXT_FIELD(RICHTER1)
    VELM_INFO_TEXT_FIELD(RICHTER2)
    VELM_INFO_TEXT_FIELD(RICHTER3)
    VELM_INFO_TEXT_FIELD(RIRPNR1)
    VELM_INFO_TEXT_FIELD(RIRPNR2)
    VELM_INFO_TEXT_FIELD(RIRPNR3)
    VELM_INFO_TEXT_FIELD(PRNUM)
    VELM_INFO_TEXT_FIELD(FELD10)
    VELM_INFO_TEXT_FIELD(FELD11)
    VELM_INFO_TEXT_FIELD(FELD12)

    // What an exam's entry in a list shows of it: its event, its number and its badge type.
    static dbs::RecordKey entryKey() { return dbs::fieldsKey({"VANUM", "PRNUM", "ID"}); }
};

}  // namespace velm::data
