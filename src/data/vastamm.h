#pragma once
// VASTAMM: the events, "QMSTAMM.DBF" in the data folder, one record per event; no index,
// read in record order. VASTAMMLOC: the active event, "QMSTAMMLOC.DBF", one record, the
// same 65 fields with ALAND before APLZ and the course leader's web address named LWEB.

#include "data/base_servers.h"
#include "platform/dbserver/listed_record.h"

#include <string_view>

namespace velm::data {

#define VELM_EVENT_FIELDS_COMMON                                                                             \
    VELM_INFO_TEXT_FIELD(VABEZ)                                                                              \
    VELM_INFO_TEXT_FIELD(BETRIEB)                                                                            \
    VELM_INFO_TEXT_FIELD(BTRNUM)                                                                             \
    VELM_INFO_TEXT_FIELD(LVBNAME) VELM_INFO_TEXT_FIELD(LVBNUM) VELM_INFO_TEXT_FIELD(                         \
        VANUM) VELM_INFO_TEXT_FIELD(BEGINN) VELM_INFO_TEXT_FIELD(ENDE) VELM_INFO_TEXT_FIELD(APID)            \
        VELM_INFO_TEXT_FIELD(ASEX) VELM_INFO_TEXT_FIELD(ANAME) VELM_INFO_TEXT_FIELD(                         \
            AVNAME) VELM_INFO_TEXT_FIELD(ASTRASSE) VELM_INFO_TEXT_FIELD(APLZ) VELM_INFO_TEXT_FIELD(ALAND)    \
            VELM_INFO_TEXT_FIELD(AORT) VELM_INFO_TEXT_FIELD(ATEL1) VELM_INFO_TEXT_FIELD(                     \
                ATEL2) VELM_INFO_TEXT_FIELD(ATEL3) VELM_INFO_TEXT_FIELD(AFAX1) VELM_INFO_TEXT_FIELD(AEMAIL)  \
                VELM_INFO_TEXT_FIELD(AWEB) VELM_INFO_TEXT_FIELD(VNAME) VELM_INFO_TEXT_FIELD(                 \
                    VVNAME) VELM_INFO_TEXT_FIELD(VSTRASSE) VELM_INFO_TEXT_FIELD(VPLZ)                        \
                    VELM_INFO_TEXT_FIELD(VORT) VELM_INFO_TEXT_FIELD(VTEL1) VELM_INFO_TEXT_FIELD(             \
                        VTEL2) VELM_INFO_TEXT_FIELD(VTEL3) VELM_INFO_TEXT_FIELD(VFAX1)                       \
                        VELM_INFO_TEXT_FIELD(VEMAIL) VELM_INFO_TEXT_FIELD(VWEB) VELM_INFO_TEXT_FIELD(        \
                            KONTO) VELM_INFO_TEXT_FIELD(BLZ) VELM_INFO_TEXT_FIELD(BANK)                      \
                            VELM_INFO_TEXT_FIELD(KTONAM) VELM_INFO_TEXT_FIELD(BIC) VELM_INFO_TEXT_FIELD(     \
                                IBAN) VELM_INFO_TEXT_FIELD(OSTRASSE) VELM_INFO_TEXT_FIELD(OPLZ)              \
                                VELM_INFO_TEXT_FIELD(OORT) VELM_INFO_TEXT_FIELD(OLAND) VELM_INFO_TEXT_FIELD( \
                                    RNAME) VELM_INFO_TEXT_FIELD(RNAME2) VELM_INFO_TEXT_FIELD(RSTRASSE)       \
                                    VELM_INFO_TEXT_FIELD(RPLZ) VELM_INFO_TEXT_FIELD(                         \
                                        RORT) VELM_INFO_TEXT_FIELD(RLAND) VELM_INFO_TEXT_FIELD(LLID)         \
                                        VELM_INFO_TEXT_FIELD(LSEX) VELM_INFO_TEXT_FIELD(LNAME)               \
                                            VELM_INFO_TEXT_FIELD(LVNAME) VELM_INFO_TEXT_FIELD(LSTRASSE)      \
                                                VELM_INFO_TEXT_FIELD(LLAND) VELM_INFO_TEXT_FIELD(LPLZ)       \
                                                    VELM_INFO_TEXT_FIELD(LORT) VELM_INFO_TEXT_FIELD(LTEL1)   \
                                                        VELM_INFO_TEXT_FIELD(LTEL2)                          \
                                                            VELM_INFO_TEXT_FIELD(LTEL3)                      \
                                                                VELM_INFO_TEXT_FIELD(LFAX1)                  \
                                                                    VELM_INFO_TEXT_FIELD(LEMAIL)             \
                                                                        VELM_INFO_TEXT_FIELD(TRAINER)
inline constexpr std::string_view kEventGoneText =
    "Diese Veranstaltung gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";

// Where the user enters the event's first and last day when they are stored as a text that
// is no date; the days saved there count at once.
inline constexpr std::string_view kEnterEventDaysText =
    "Beginn und Ende der Veranstaltung geben Sie im Men\xFC \x84Stammdaten\x93, \x84Veranstaltung\x93 mit "
    "\x84Veranstaltung \xE4ndern\x93 unter \x84VA-Beginn\x93 ein und speichern sie.";

class VASTAMM : public BASEDBSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit VASTAMM(const DataHost& host, const OpenArgs& args = {}) : BASEDBSERVER(DECL(), &host, args) {}

    VELM_EVENT_FIELDS_COMMON
    VELM_INFO_TEXT_FIELD(VAART)
    // Described, but not fields of the table as it is created.
    VELM_INFO_TEXT_FIELD(LHAUSNUM)
    VELM_INFO_TEXT_FIELD(LWEB)
    // A field of the table that the server does not describe.
    VELM_TEXT_FIELD(WEB)

    // What an event's entry in a list shows of it: its number.
    static dbs::RecordKey entryKey() { return dbs::fieldsKey({"VANUM"}); }
};

class VASTAMMLOC : public TableServer {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit VASTAMMLOC(const DataHost& host, const OpenArgs& args = {}) : TableServer(DECL(), &host, args) {}

    VELM_EVENT_FIELDS_COMMON
    VELM_INFO_TEXT_FIELD(LWEB)
    // VAART is described but has no read/write pair: only the record copy fills it.
    VELM_FIELD_INFO(VAART)
};

#undef VELM_EVENT_FIELDS_COMMON

}  // namespace velm::data
