#pragma once
// The servers of the reference and localisation tables. LOCDB_ALT and NO_FEI read and
// write their fields typed and answer GETFIELDINFO... from their descriptions alone.

#include "data/tournament/tournament_server.h"

namespace velm::data::tournament {

// The regional federations "LVBNUM.DBF", order VSCHL; a file made by the badge program's
// LVB1 (VSCHL 7 wide) is opened as it is.
class LVB : public TournamentServer {
public:
    explicit LVB(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("LVB"), host, args)
    {}

    VELM_CLASSIC_FIELD(KVSCHL)
    VELM_CLASSIC_FIELD(VSCHL)
    VELM_CLASSIC_FIELD(VBKURZ)
    VELM_CLASSIC_FIELD(VBNAME)
};
// The breeding associations "DRZUCHT.DBF": opened only, no order.
class DRZUG : public TournamentServer {
public:
    explicit DRZUG(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("DRZUG"), host, args)
    {}

    VELM_CLASSIC_FIELD(ZVCODE)
    VELM_CLASSIC_FIELD(ZVKURZ)
    VELM_CLASSIC_FIELD(RACODE)
    VELM_CLASSIC_FIELD(ZVOUT)
};
// The localisation texts "LOCALE.DBF" in the program folder; TRRDY has an accessor but
// no description.
class LOCDB_ALT : public TournamentServer {
public:
    explicit LOCDB_ALT(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("LOCDB_ALT"), host, args)
    {}

    VELM_INFO_TEXT_FIELD(LANG)
    VELM_INFO_TEXT_FIELD(CLASSNAME)
    VELM_INFO_TEXT_FIELD(CNT_TYP)
    VELM_INFO_TEXT_FIELD(SYMNAME)
    VELM_INFO_TEXT_FIELD(SCAPTION)
    VELM_INFO_TEXT_FIELD(SDSR)
    VELM_INFO_TEXT_FIELD(HELPCONT)
    VELM_TEXT_FIELD(TRRDY)
};
// The international federation's person codes "FEIADD.DBF".
class FEICODE : public TournamentServer {
public:
    explicit FEICODE(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("FEICODE"), host, args)
    {}

    VELM_CLASSIC_FIELD(FEI_ID)
    VELM_CLASSIC_FIELD(FAMNAM)
    VELM_CLASSIC_FIELD(FIRTSNAM)
    VELM_CLASSIC_FIELD(VFAMNAM)
    VELM_CLASSIC_FIELD(ROLE)
    VELM_CLASSIC_FIELD(STATCODE)
    VELM_CLASSIC_FIELD(DISCODE)
    VELM_CLASSIC_FIELD(COUNTRY)
    VELM_CLASSIC_FIELD(CV_CODE)
    VELM_CLASSIC_FIELD(BIRTHCHAR)
    VELM_CLASSIC_FIELD(BIRTHDATE)
};
// The list catalogue of the host's locale ("Listdef.dbf", "ListdefEN.dbf"), opened only;
// LIST_ID has an accessor but no description.
class LISTENDEF : public TournamentServer {
public:
    explicit LISTENDEF(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("LISTENDEF"), host, args)
    {}

    VELM_CLASSIC_FIELD(TYP)
    VELM_CLASSIC_FIELD(DIS)
    VELM_CLASSIC_FIELD(FILENAM)
    VELM_CLASSIC_FIELD(KURZ)
    VELM_CLASSIC_FIELD(BEZEICH1)
    VELM_CLASSIC_FIELD(BEZEICH2)
    VELM_CLASSIC_FIELD(BEZEICH3)
    VELM_CLASSIC_FIELD(RES1)
    VELM_CLASSIC_FIELD(RES2)
    VELM_CLASSIC_FIELD(RES3)
    VELM_CLASSIC_FIELD(HTML)
    VELM_CLASSIC_FIELD(GRUPPE)
    VELM_CLASSIC_FIELD(GRUNUM)
    VELM_CLASSIC_FIELD(LIST_ID)
};
// The event's messages (event number + "msg.dbf").
class MSGPIPE : public TournamentServer {
public:
    explicit MSGPIPE(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("MSGPIPE"), host, args)
    {}

    VELM_CLASSIC_FIELD(ID)
    VELM_CLASSIC_FIELD(NCL)
    VELM_CLASSIC_FIELD(NCONT)
    VELM_CLASSIC_FIELD(DONTSHOW)
};
// The scratch list "NOFEI.dbf" of entries without international numbers.
class NO_FEI : public TournamentServer {
public:
    explicit NO_FEI(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("NO_FEI"), host, args)
    {}

    VELM_INFO_TEXT_FIELD(KOPFNR)
    VELM_INFO_TEXT_FIELD(PFNAME)
    VELM_INFO_TEXT_FIELD(FEI_NUMPF)
    VELM_INFO_TEXT_FIELD(RTNAME)
    VELM_INFO_TEXT_FIELD(FEI_NUMRT)
};
// The event's horse keepers (event number + "lav.dbf"): opened only, order 1 selected.
class LAV : public TournamentServer {
public:
    explicit LAV(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("LAV"), host, args)
    {}

    VELM_CLASSIC_FIELD(BTRHNUM)
    VELM_CLASSIC_FIELD(BTRNAME)
    VELM_CLASSIC_FIELD(BTRPLZ)
    VELM_CLASSIC_FIELD(BTRSTRA)
    VELM_CLASSIC_FIELD(HAEMAIL)
    VELM_CLASSIC_FIELD(HAMOBIL)
    VELM_CLASSIC_FIELD(HAORT)
    VELM_CLASSIC_FIELD(HAPLZ)
    VELM_CLASSIC_FIELD(HAPNR)
    VELM_CLASSIC_FIELD(HATEL)
    VELM_CLASSIC_FIELD(HHAUSNUM)
    VELM_CLASSIC_FIELD(HLANDL)
    VELM_CLASSIC_FIELD(HNAME)
    VELM_CLASSIC_FIELD(HSTRA)
    VELM_CLASSIC_FIELD(HVORNAME)
    VELM_CLASSIC_FIELD(ISOSCHL)
    VELM_CLASSIC_FIELD(BTRNUM)
    VELM_CLASSIC_FIELD(BTRORT)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(PFSCHL)
    VELM_CLASSIC_FIELD(CHIPNUM1)
    VELM_CLASSIC_FIELD(CHIPNUM2)
    VELM_CLASSIC_FIELD(UPD)
};
// The horse keepers "LAVES.dbf": opened only, order 1 selected.
class LAVES : public TournamentServer {
public:
    explicit LAVES(const DataHost& host, const OpenArgs& args = {})
        : TournamentServer(*findTable("LAVES"), host, args)
    {}

    VELM_CLASSIC_FIELD(BTRHNUM)
    VELM_CLASSIC_FIELD(BTRNAME)
    VELM_CLASSIC_FIELD(BTRPLZ)
    VELM_CLASSIC_FIELD(BTRSTRA)
    VELM_CLASSIC_FIELD(HAEMAIL)
    VELM_CLASSIC_FIELD(HAMOBIL)
    VELM_CLASSIC_FIELD(HAORT)
    VELM_CLASSIC_FIELD(HAPLZ)
    VELM_CLASSIC_FIELD(HAPNR)
    VELM_CLASSIC_FIELD(HATEL)
    VELM_CLASSIC_FIELD(HHAUSNUM)
    VELM_CLASSIC_FIELD(HLANDL)
    VELM_CLASSIC_FIELD(HNAME)
    VELM_CLASSIC_FIELD(HSTRA)
    VELM_CLASSIC_FIELD(HVORNAME)
    VELM_CLASSIC_FIELD(ISOSCHL)
    VELM_CLASSIC_FIELD(BTRNUM)
    VELM_CLASSIC_FIELD(BTRORT)
    VELM_CLASSIC_FIELD(PFSCHL)
    VELM_CLASSIC_FIELD(RPNR)
    VELM_CLASSIC_FIELD(CHIPNUM1)
    VELM_CLASSIC_FIELD(CHIPNUM2)
};
}  // namespace velm::data::tournament
