#pragma once
// RICHTERDB: the judges, "RICHTER.DBF" in the data folder copied at program start. The
// start-up check creates the table and builds its tags (PNR, NAM, RIPNR, PCNR) from
// LAYOUT(); this server only opens it, in order 1, without moving. Fields are read and
// written as stored (the judge dialogs scramble the address fields themselves).

#include "data/base_servers.h"

namespace velm::data {

class RICHTERDB : public MAINSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit RICHTERDB(const DataHost& host, const OpenArgs& args = {}) : MAINSERVER(DECL(), &host, args) {}

    VELM_TEXT_FIELD(PNR)
    VELM_TEXT_FIELD(RI)
    VELM_TEXT_FIELD(PC)
    VELM_TEXT_FIELD(ST)
    VELM_TEXT_FIELD(SUCHNAME)
    VELM_TEXT_FIELD(PC_QUAL)
    VELM_TEXT_FIELD(R_QUAL)
    VELM_TEXT_FIELD(FKT1)
    VELM_TEXT_FIELD(FAX)
    VELM_TEXT_FIELD(TEL1)
    VELM_TEXT_FIELD(SEX)
    VELM_TEXT_FIELD(ORT)
    VELM_TEXT_FIELD(PLZ)
    VELM_TEXT_FIELD(STRASSE)
    VELM_TEXT_FIELD(NVNAME)
    VELM_TEXT_FIELD(VVNAME)
    VELM_TEXT_FIELD(VNAME)
    VELM_TEXT_FIELD(NNAME)
    VELM_TEXT_FIELD(NAME)
    VELM_TEXT_FIELD(SONST)
    VELM_TEXT_FIELD(VT)
    VELM_TEXT_FIELD(NF)
    VELM_TEXT_FIELD(FEI_ID)
    VELM_TEXT_FIELD(CV_CODE)
    VELM_TEXT_FIELD(TD)
    VELM_TEXT_FIELD(STATDIS)
    VELM_TEXT_FIELD(TD_QUAL)
    VELM_TEXT_FIELD(ST_QUAL)
    VELM_TEXT_FIELD(V_QUAL)
    VELM_TEXT_FIELD(FEI_QUAL)
    VELM_TEXT_FIELD(EMAIL)
};

}  // namespace velm::data
