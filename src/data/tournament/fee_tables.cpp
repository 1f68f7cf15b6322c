/*
 * Describes the three fee tables, the catalogue GEB.DBF, the payments SCH.DBF and the booked fees
 * NGB.DBF, and supplies the rows a new catalogue starts with. Each layout is a constant built on
 * its first use and shared by reference. The tables meet in common columns: GEBIDENT is 19 wide in
 * catalogue and bookings, BUKEY 11 wide in payments and bookings. Such a pair must keep equal
 * widths, or a key taken from one table no longer matches the other.
 */
#include "data/tournament/fee_tables.h"

namespace velm::data::tournament {

// Fee names, search texts and codes are narrower here than in NGB.DBF (GEBART 40 against 70,
// GEBSUCH 60 against 80, GEBSCHL 4 against 20), so a catalogue value fits a booking but a
// booking's text may not fit back.
const dbs::TableLayout& feeCatalogueLayout()
{
    static const dbs::TableLayout layout{
        "GEB.DBF",
        {{"GEBSCHL", 'C', 4, 0},
         {"GEBART", 'C', 40, 0},
         {"GEBSUCH", 'C', 60, 0},
         {"GEBIDENT", 'C', 19, 0},
         {"GEBDM", 'N', 10, 2},
         {"RESDAT1", 'C', 20, 0},
         {"RESDAT2", 'C', 20, 0},
         {"RESDAT3", 'C', 20, 0},
         {"RESDAT4", 'C', 20, 0},
         {"RESDAT5", 'C', 3, 0},
         {"EURO", 'N', 19, 6},
         {"STANDARD", 'L', 1, 0},
         {"KABU", 'L', 1, 0},
         {"FUNKTIONER", 'L', 1, 0},
         {"VERSION", 'N', 3, 0}},
        {{"Such", "GEBSUCH"}, {"Schl", "GebSchl"}, {"ICode", "GEBIDENT"}},
    };
    return layout;
}

// The two-part keys put a one-character booking kind first, so all records of one kind stand
// together and a seek needs the kind before the number or name. BSRT and RBSRT both start with
// BUCHART2 but go on with ARPNR and RPNR respectively. An amount of width 10 with 2 decimals
// counts the point as a place, so 9999999.99 is the largest.
const dbs::TableLayout& paymentsLayout()
{
    static const dbs::TableLayout layout{
        "SCH.DBF",
        {{"RPNR", 'C', 7, 0},       {"ARPNR", 'C', 7, 0},       {"NAME", 'C', 35, 0},
         {"SUCHNAME", 'C', 60, 0},  {"PLZ", 'C', 5, 0},         {"ORT", 'C', 35, 0},
         {"STRASSE", 'C', 35, 0},   {"SCHECK", 'N', 10, 2},     {"BAR", 'N', 10, 2},
         {"BANKNAME", 'C', 35, 0},  {"BANKORT", 'C', 35, 0},    {"BANLZAHL", 'C', 16, 0},
         {"BANKKONTO", 'C', 20, 0}, {"SCHECKNUM", 'C', 25, 0},  {"BUCHART", 'C', 1, 0},
         {"BUCHART2", 'C', 1, 0},   {"BEMERKUNG", 'C', 300, 0}, {"BUKEY", 'C', 11, 0},
         {"DRKSTATUS", 'C', 1, 0},  {"PRUEFUNG", 'C', 396, 0},  {"PFSCHL", 'C', 10, 0},
         {"PFANZ", 'C', 2, 0},      {"ZAHLART", 'C', 35, 0},    {"SCHECKEU", 'N', 10, 2},
         {"TIMESTAMP", 'C', 19, 0}, {"RESERVE1", 'C', 1, 0},    {"Steuerart", 'N', 1, 0},
         {"NAME2", 'C', 35, 0},     {"DATETIME", 'C', 18, 0},   {"DTAUS", 'C', 1, 0},
         {"SCHECKPL", 'N', 10, 2},  {"VSCHL", 'C', 9, 0},       {"VEREIN", 'C', 35, 0},
         {"AUSEIN", 'C', 1, 0},     {"KTOCLASS", 'C', 4, 0},    {"KABUNUM", 'C', 4, 0},
         {"GAST", 'C', 1, 0},       {"IBAN", 'C', 60, 0},       {"BIC", 'C', 60, 0}},
        {{"RT", "RPNR"},
         {"NAM", "SUCHNAME"},
         {"SRT", "BUCHART+RPNR"},
         {"SNAM", "BUCHART+SUCHNAME"},
         {"BRPNR", "BUKEY"},
         {"BSRT", "BUCHART2+ARPNR"},
         {"RBSRT", "BUCHART2+RPNR"},
         {"PFS", "PFSCHL"}},
    };
    return layout;
}

// BUKEY and RPNR are indexed separately, so bookings can be sought by either one alone.
const dbs::TableLayout& bookedFeesLayout()
{
    static const dbs::TableLayout layout{
        "NGB.DBF",
        {{"RPNR", 'C', 7, 0},
         {"GEBART", 'C', 70, 0},
         {"GEBSUCH", 'C', 80, 0},
         {"GEBIDENT", 'C', 19, 0},
         {"GEBDM", 'N', 10, 2},
         {"ANZAHL", 'N', 3, 0},
         {"RESDAT1", 'C', 20, 0},
         {"RESDAT2", 'C', 20, 0},
         {"RESDAT3", 'C', 20, 0},
         {"RESDAT4", 'C', 20, 0},
         {"RESDAT5", 'C', 20, 0},
         {"GEBSCHL", 'C', 20, 0},
         {"BUKEY", 'C', 11, 0},
         {"BEMERKUNG", 'C', 70, 0},
         {"KOPFNR", 'C', 4, 0}},
        {{"BICODE", "BUKEY"}, {"GBICODE", "RPNR"}, {"ICODE", "GEBIDENT"}},
    };
    return layout;
}

namespace {

// One default fee type: protected, with its booking kind and standard mark.
SeedRow feeType(std::string_view code, std::string_view name, std::string_view search, std::string_view ident,
                std::string_view reserve2, std::string_view kind, bool standard)
{
    // Only these eight fields are given; the amounts GEBDM and EURO are not among them, so a
    // default row carries no price. The umlaut is a single byte in the Windows code page, and the
    // logical STANDARD is given as the text T or F.
    return {{"GEBSCHL", code},           {"GEBART", name},
            {"GEBSUCH", search},         {"GEBIDENT", ident},
            {"RESDAT1", "Gesch\xFCtzt"}, {"RESDAT2", reserve2},
            {"RESDAT3", kind},           {"STANDARD", standard ? "T" : "F"}};
}

}  // namespace

const std::vector<SeedRow>& feeCatalogueDefaultRows()
{
    // The name for RT00 is split into two literals because a hex escape takes in every hex digit
    // that follows, and the "be" after \xFC would become part of it. Search texts are upper case
    // with umlauts written out: "SPÄNEBOX" is sought as "SPAENEBOX". A new row must fit the
    // catalogue's widths, four characters for the code and 40 for the name.
    static const std::vector<SeedRow> rows{
        feeType("PB00", "Pferdebox", "PFERDEBOX", "0000000000000000001", "", "L", true),
        feeType("PB01", "SP\xC4NEBOX", "SPAENEBOX", "N000000000000000101", "", "L", true),
        feeType("NB00", "Nennungsbest\xE4tigung", "NENNUNGSBESTAETIGUNG", "0000000000000000103", "", "L",
                true),
        feeType("LK00", "LK-Abgabe", "LK-ABGABE", "0000000000000000104", "", "L", false),
        feeType("RT00",
                "Startplatz\xFC"
                "bernahme",
                "STARTPLATZUEBERNAHME", "0000000000000000005", "R", "L", false),
        feeType("WW00", "Wohnwagen", "WOHNWAGEN", "0000000000000000002", "", "L", true),
        // The search text of "LKW" is "LW", as the tournament program wrote it.
        feeType("WW01", "LKW", "LW", "N000000000000000007", "", "L", true),
        feeType("SA00", "Stromanschlu\xDF", "STROMANSCHLUSS", "0000000000000000008", "", "L", true),
        feeType("PH00", "Programm", "PROGRAMM", "0000000000000000009", "", "L", false),
        feeType("TB00", "Besitzer/Teilnehmerband", "BESITZER/TEILNEHMERBAND", "0000000000000000010", "", "L",
                false),
        feeType("VP00", "VIP Zutrittsberechtigung", "VIP ZUTRITTSBERECHTIGUNG", "0000000000000000011", "",
                "L", false),
        feeType("MCP0", "EADCMP (FEI-Ausgabe)", "EADCMP (FEI-AUSGABE)", "0000000000000000012", "", "L",
                false),
        feeType("TP00", "Transportkostenzuschu\xDF", "TRANSPORTKOSTENZUSCHUSS", "0000000000000000013", "",
                "E", false),
        feeType("HT00", "Hotelkostenzuschu\xDF", "HOTELKOSTENZUSCHUSS", "0000000000000000014", "", "G",
                false),
        feeType("EURO", "Umrechnung 1 EUR in Landesw\xE4hrung", "UMRECHNUNG 1 EUR IN LANDESWAEHRUNG",
                "0000000000000000015", "", "", false),
    };
    return rows;
}

}  // namespace velm::data::tournament
