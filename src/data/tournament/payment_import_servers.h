#pragma once
// The servers of the import buffers and the staff tables. Each reads and writes its fields by
// name as the table holds them; the scratch buffers start empty at every open, and the
// staff areas and persons bring their rows the first time their index is built.

#include "data/tournament/tournament_server.h"

namespace velm::data::tournament {

// The fee import buffer "GIMP.DBF" in the scratch folder.
class GIMP : public TournamentServer {
public:
    explicit GIMP(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("GIMP"), host, args)
    {}

    VELM_CLASSIC_FIELD(SA)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(GEBART)
    VELM_CLASSIC_FIELD(ANZ)
    VELM_CLASSIC_FIELD(GEBSATZ)
    VELM_CLASSIC_FIELD(BUKEY)
    VELM_CLASSIC_FIELD(FREITEXT)
    VELM_CLASSIC_FIELD(BUKEY2)
};
// The payment import buffer "ZIMP.DBF" in the scratch folder.
class ZIMP : public TournamentServer {
public:
    explicit ZIMP(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("ZIMP"), host, args)
    {}

    VELM_CLASSIC_FIELD(SA)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(NAME)
    VELM_CLASSIC_FIELD(PLZ)
    VELM_CLASSIC_FIELD(ORT)
    VELM_CLASSIC_FIELD(STRASSE)
    VELM_CLASSIC_FIELD(BLZ)
    VELM_CLASSIC_FIELD(BANKKONTO)
    VELM_CLASSIC_FIELD(ZAHLUNG)
    VELM_CLASSIC_FIELD(BEMERKUNG)
    VELM_CLASSIC_FIELD(KWETKEY)
    VELM_CLASSIC_FIELD(PRUEFUNG)
    VELM_CLASSIC_FIELD(BUKEY)
    VELM_CLASSIC_FIELD(VSCHL)
    VELM_CLASSIC_FIELD(VNAME)
};
// The return debits of the event (event number + "RLS.DBF"), created when missing.
class RLAST : public TournamentServer {
public:
    explicit RLAST(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("RLAST"), host, args)
    {}

    VELM_CLASSIC_FIELD(SA)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(BUKEY)
    VELM_CLASSIC_FIELD(ZBKWET)
    // The field RLAST: a member may not bear its class's name.
    ::velm::dbs::FieldValue FIELD_RLAST() const { return FIELDGET("RLAST"); }
    bool FIELD_RLAST(const ::velm::dbs::FieldValue& value) { return FIELDPUT("RLAST", value); }
};
// The scratch return debits "TMPRLS.DBF": exclusive unless asked to share.
class TEMPRLAST : public TournamentServer {
public:
    explicit TEMPRLAST(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("TEMPRLAST"), host, args)
    {}

    VELM_CLASSIC_FIELD(SA)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(BUKEY)
    VELM_CLASSIC_FIELD(ZBKWET)
    VELM_CLASSIC_FIELD(RLAST)
};
// The staff areas "Staff.dbf"; DELETEINDEXFILE (MAINSERVER's) erases its own index file.
class STAFFDB : public TournamentServer {
public:
    explicit STAFFDB(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("STAFFDB"), host, args)
    {}

    VELM_CLASSIC_FIELD(ST_ID)
    VELM_CLASSIC_FIELD(ST_NAME)
    VELM_CLASSIC_FIELD(ST_VA_NAM)
    VELM_CLASSIC_FIELD(ST_AREA)
    VELM_CLASSIC_FIELD(CHARGE_HOU)
    VELM_CLASSIC_FIELD(CHARGE_DAY)
    VELM_CLASSIC_FIELD(CHARGE_KM)
    VELM_CLASSIC_FIELD(CHARGE_OVA)
    VELM_CLASSIC_FIELD(CHARGE_DA1)
};
// The staff persons "Staffmain.dbf".
class STAFFMAINDB : public TournamentServer {
public:
    explicit STAFFMAINDB(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("STAFFMAINDB"), host, args)
    {}

    VELM_CLASSIC_FIELD(OP_ID)
    VELM_CLASSIC_FIELD(ST_ID)
    VELM_CLASSIC_FIELD(ST_NAME)
    VELM_CLASSIC_FIELD(ST_VA_NAM)
    VELM_CLASSIC_FIELD(ST_AREA)
    VELM_CLASSIC_FIELD(OP_PNR)
    VELM_CLASSIC_FIELD(OP_VNAME)
    VELM_CLASSIC_FIELD(OP_NAME)
    VELM_CLASSIC_FIELD(OP_GEBURT)
    VELM_CLASSIC_FIELD(OP_PLZ)
    VELM_CLASSIC_FIELD(OP_ORT)
    VELM_CLASSIC_FIELD(OP_STRASSE)
    VELM_CLASSIC_FIELD(OP_ANREDE)
    VELM_CLASSIC_FIELD(OP_FIRMA)
    VELM_CLASSIC_FIELD(OP_FPLZ)
    VELM_CLASSIC_FIELD(OP_FORT)
    VELM_CLASSIC_FIELD(OP_FSTRASS)
    VELM_CLASSIC_FIELD(OP_USEPRV)
    VELM_CLASSIC_FIELD(OP_MWSTYN)
    VELM_CLASSIC_FIELD(OP_MWST)
    VELM_CLASSIC_FIELD(OP_KMGELD)
    VELM_CLASSIC_FIELD(OP_KM_CENT)
    VELM_CLASSIC_FIELD(CHARGE_HOU)
    VELM_CLASSIC_FIELD(CHARGE_DAY)
    VELM_CLASSIC_FIELD(CHARGE_OVA)
    VELM_CLASSIC_FIELD(CHARGE_KM)
    VELM_CLASSIC_FIELD(OP_LAND)
    VELM_CLASSIC_FIELD(CHARGE_DA1)
    VELM_CLASSIC_FIELD(OP_TELPRV)
    VELM_CLASSIC_FIELD(OP_TELGES)
    VELM_CLASSIC_FIELD(ANZ_HOU)
    VELM_CLASSIC_FIELD(ANZ_DAY)
    VELM_CLASSIC_FIELD(ANZ_DAY1)
    VELM_CLASSIC_FIELD(ANZ_KM)
    VELM_CLASSIC_FIELD(OP_ANSCHR)
    VELM_CLASSIC_FIELD(FEI_ID)
};
// The event's staff (event number + "stmem.dbf"); GEB_ORDER has an accessor but no
// description.
class STAFFCL : public TournamentServer {
public:
    explicit STAFFCL(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("STAFFCL"), host, args)
    {}

    VELM_CLASSIC_FIELD(OP_ID)
    VELM_CLASSIC_FIELD(ST_ID)
    VELM_CLASSIC_FIELD(ST_NAME)
    VELM_CLASSIC_FIELD(ST_AREA)
    VELM_CLASSIC_FIELD(OP_PNR)
    VELM_CLASSIC_FIELD(OP_VNAME)
    VELM_CLASSIC_FIELD(OP_NAME)
    VELM_CLASSIC_FIELD(OP_GEBURT)
    VELM_CLASSIC_FIELD(OP_LAND)
    VELM_CLASSIC_FIELD(OP_PLZ)
    VELM_CLASSIC_FIELD(OP_ORT)
    VELM_CLASSIC_FIELD(OP_STRASSE)
    VELM_CLASSIC_FIELD(OP_ANREDE)
    VELM_CLASSIC_FIELD(OP_FIRMA)
    VELM_CLASSIC_FIELD(OP_FPLZ)
    VELM_CLASSIC_FIELD(OP_FORT)
    VELM_CLASSIC_FIELD(OP_FSTRASS)
    VELM_CLASSIC_FIELD(OP_USEPRV)
    VELM_CLASSIC_FIELD(OP_MWSTYN)
    VELM_CLASSIC_FIELD(OP_MWST)
    VELM_CLASSIC_FIELD(OP_KMGELD)
    VELM_CLASSIC_FIELD(OP_KM)
    VELM_CLASSIC_FIELD(CHARGE_HOU)
    VELM_CLASSIC_FIELD(CHARGE_DAY)
    VELM_CLASSIC_FIELD(CHARGE_KM)
    VELM_CLASSIC_FIELD(CHARGE_OVA)
    VELM_CLASSIC_FIELD(ANZ_HOU)
    VELM_CLASSIC_FIELD(ANZ_DAY)
    VELM_CLASSIC_FIELD(ANZ_DAY1)
    VELM_CLASSIC_FIELD(ANZ_KM)
    VELM_CLASSIC_FIELD(CHARGE_DA1)
    VELM_CLASSIC_FIELD(OP_ANSCHR)
    VELM_CLASSIC_FIELD(OP_TELPRV)
    VELM_CLASSIC_FIELD(OP_TELGES)
    VELM_CLASSIC_FIELD(ISARCHIV)
    VELM_CLASSIC_FIELD(BUKEY)
    VELM_CLASSIC_FIELD(FEI_ID)
    VELM_CLASSIC_FIELD(GEB_ORDER)
};
// The staff fee bookings (event number + "FGB.DBF"): opened only, order 1 selected.
class STAFFGB : public TournamentServer {
public:
    explicit STAFFGB(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("STAFFGB"), host, args)
    {}

    VELM_CLASSIC_FIELD(ANZAHL)
    VELM_CLASSIC_FIELD(BEMERKUNG)
    VELM_CLASSIC_FIELD(GEBART)
    VELM_CLASSIC_FIELD(GEBDM)
    VELM_CLASSIC_FIELD(GEBIDENT)
    VELM_CLASSIC_FIELD(GEBSUCH)
    VELM_CLASSIC_FIELD(RESDAT4)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(ST_ID)
    VELM_CLASSIC_FIELD(GEBSCHL)
    VELM_CLASSIC_FIELD(ABZUG)
};
}  // namespace velm::data::tournament
