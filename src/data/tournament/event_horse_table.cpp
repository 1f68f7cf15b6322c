/*
 * Describes the columns and index tags of an event's horse table as one constant value. The layout
 * is built on the first call and the same object is handed out by reference from then on, so
 * callers may keep the reference but cannot change it. The file itself is neither opened nor
 * created here.
 */
#include "data/tournament/event_horse_table.h"

namespace velm::data::tournament {

// A tag's place in the list is its order number, so a new tag belongs at the end: one put before
// PFSCHL would make order 3 select another key. The RPNR key is 11 characters, seven of RPNR and
// then four of KOPFNR, so a short RPNR must be padded before a head number is appended. PFNAM is
// indexed in upper case and needs an upper-case search text. KOPFNR is text, so "0012" and "12  "
// are different keys. LUPDATE is the one field that is not text.
const dbs::TableLayout& eventHorseLayout()
{
    // The structure the entry import's scratch copy is made with. Users select three of
    // the tags by number: 1 head number, 3 horse key, 6 life number; the others fill the
    // places between.
    static const dbs::TableLayout layout{
        "pf.dbf",
        {{"SA", 'C', 3, 0},         {"JJJJ", 'C', 4, 0},     {"VNR", 'C', 4, 0},
         {"RPNR", 'C', 7, 0},       {"NFREI", 'C', 1, 0},    {"RESERVE", 'C', 1, 0},
         {"KOPFNR", 'C', 4, 0},     {"LISTE", 'C', 1, 0},    {"ISOSCHL", 'C', 15, 0},
         {"PFNAM", 'C', 30, 0},     {"PFALTER", 'C', 2, 0},  {"SEX", 'C', 1, 0},
         {"FARBE", 'C', 5, 0},      {"ZUCHHER", 'C', 10, 0}, {"GRKLAPON", 'C', 1, 0},
         {"GRCMPON", 'C', 3, 0},    {"NUBRAND", 'C', 4, 0},  {"HLAND", 'C', 3, 0},
         {"FEINR2", 'C', 15, 0},    {"ABZ", 'C', 119, 0},    {"NATO", 'C', 1, 0},
         {"VSCHL", 'C', 15, 0},     {"VNAM", 'C', 30, 0},    {"MSCHL", 'C', 15, 0},
         {"MNAM", 'C', 30, 0},      {"ZNAME", 'C', 35, 0},   {"ZLKFZ", 'C', 4, 0},
         {"ZPLZ", 'C', 5, 0},       {"ZORT", 'C', 35, 0},    {"ZSEX", 'C', 1, 0},
         {"BNAME", 'C', 35, 0},     {"BLKFZ", 'C', 4, 0},    {"BPLZ", 'C', 5, 0},
         {"BORT", 'C', 35, 0},      {"BSEX", 'C', 1, 0},     {"B1NAME", 'C', 35, 0},
         {"B1LKFZ", 'C', 4, 0},     {"B1PLZ", 'C', 5, 0},    {"B1ORT", 'C', 35, 0},
         {"B1SEX", 'C', 1, 0},      {"B2NAME", 'C', 35, 0},  {"B2LKFZ", 'C', 4, 0},
         {"B2PLZ", 'C', 5, 0},      {"B2ORT", 'C', 35, 0},   {"B2SEX", 'C', 1, 0},
         {"FTEXT", 'C', 60, 0},     {"GEBJAHR", 'C', 4, 0},  {"PFSCHL", 'C', 10, 0},
         {"FEIDIS", 'C', 5, 0},     {"AUFJAHR", 'C', 4, 0},  {"DREPKT", 'C', 7, 0},
         {"DREHEK", 'C', 5, 0},     {"SPRPKT", 'C', 7, 0},   {"SPRHEK", 'C', 5, 0},
         {"GEVPKT", 'C', 7, 0},     {"GEVHEK", 'C', 5, 0},   {"FAHPKT", 'C', 7, 0},
         {"FAHHEK", 'C', 5, 0},     {"VOLPKT", 'C', 7, 0},   {"VOLHEK", 'C', 5, 0},
         {"ERFOLGE", 'C', 1100, 0}, {"KATC", 'C', 1, 0},     {"PFSUCH", 'C', 45, 0},
         {"PUNKTE", 'C', 10, 0},    {"LUPDATE", 'D', 8, 0},  {"CRY", 'C', 1, 0},
         {"RPNRLK", 'C', 7, 0},     {"GEBNEU", 'C', 10, 0},  {"GEBZAHL", 'C', 6, 0},
         {"NACHTRAG", 'C', 1, 0},   {"RPNENN", 'C', 7, 0},   {"VERSION", 'C', 1, 0},
         {"FIRST", 'C', 1, 0},      {"NENND", 'C', 1, 0},    {"CHIPNUM1", 'C', 20, 0},
         {"CHIPNUM2", 'C', 20, 0},  {"PFXINFO", 'C', 15, 0}},
        {{"KOPFNR", "KOPFNR"},
         {"PFNAM", "UPPER(PFNAM)"},
         {"PFSCHL", "PFSCHL"},
         {"RPNR", "RPNR+KOPFNR"},
         {"PFSUCH", "PFSUCH"},
         {"ISOSCHL", "ISOSCHL"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
