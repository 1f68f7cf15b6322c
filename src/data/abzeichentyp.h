#pragma once
// ABZEICHENTYP: the badge types, "Abztyp.dbf" in the data folder. Tags IDT (ID),
// SCHL (SCHLUESSEL), KURZ (KURZ); opens in order 1 on the first record.

#include "data/base_servers.h"
#include "platform/dbserver/listed_record.h"

namespace velm::data {

class ABZEICHENTYP : public BASEDBSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit ABZEICHENTYP(const DataHost& host, const OpenArgs& args = {}) : BASEDBSERVER(DECL(), &host, args)
    {}

    VELM_INFO_TEXT_FIELD(ID)
    VELM_INFO_TEXT_FIELD(BEZEICH)
    VELM_INFO_TEXT_FIELD(SCHLUESSEL)
    VELM_INFO_TEXT_FIELD(DIS)
    VELM_INFO_TEXT_FIELD(XX1)
    VELM_INFO_TEXT_FIELD(ANZNOTE)
    VELM_INFO_TEXT_FIELD(TXTNOTE)
    VELM_INFO_TEXT_FIELD(LK)
    VELM_INFO_TEXT_FIELD(NOFOL)
    VELM_INFO_TEXT_FIELD(KURZ)
    VELM_INFO_TEXT_FIELD(DRUBEZ)
    VELM_INFO_NUMBER_FIELD(NOTEMIN)
    VELM_INFO_NUMBER_FIELD(NOTEAV)
    VELM_INFO_NUMBER_FIELD(NOTESP)

    // What tells a badge type chosen in a list from the others: its identifier.
    static dbs::RecordKey entryKey() { return dbs::fieldsKey({"ID"}); }
};

}  // namespace velm::data
