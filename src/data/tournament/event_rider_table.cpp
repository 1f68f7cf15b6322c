/*
 * Describes the columns and index tags of an event's rider table as one constant value, built on
 * the first call and returned by reference afterwards. Users pick an order by its place in the tag
 * list, so the sequence of the tags matters as much as their keys.
 */
#include "data/tournament/event_rider_table.h"

namespace velm::data::tournament {

// NAME and NAMERPN share one key of 52 characters, 45 of RTSUCH and then seven of RPNR, and differ
// in the unique mark; a search name must be padded to 45 before a person number is appended. In
// PRUEF the count of competition n starts at character 2n-1, so competition 5 has characters 9 and
// 10. Widening a count or RTSUCH shifts everything behind it.
const dbs::TableLayout& eventRiderLayout()
{
    // Every field is text but the tax kind STEUERART. PRUEF holds 99 two-character
    // participation counts, one per competition number.
    static const dbs::TableLayout layout{
        "rt.dbf",
        {{"SA", 'C', 3, 0},        {"JJJJ", 'C', 4, 0},       {"VNR", 'C', 4, 0},
         {"RPNR", 'C', 7, 0},      {"NFREI", 'C', 1, 0},      {"GAST", 'C', 1, 0},
         {"NAME", 'C', 35, 0},     {"STRA", 'C', 35, 0},      {"LKFZ", 'C', 4, 0},
         {"PLZ", 'C', 5, 0},       {"ORT", 'C', 35, 0},       {"GEBDAT", 'C', 8, 0},
         {"AKL", 'C', 3, 0},       {"LKLDRE", 'C', 1, 0},     {"LKLSPR", 'C', 1, 0},
         {"LKLGEV", 'C', 1, 0},    {"LKLFAH", 'C', 1, 0},     {"LKLVOL", 'C', 1, 0},
         {"SEX", 'C', 1, 0},       {"KONTO", 'C', 10, 0},     {"BLZ", 'C', 8, 0},
         {"FEINAT", 'C', 3, 0},    {"LVB", 'C', 5, 0},        {"TELEFON1", 'C', 15, 0},
         {"TELEFON2", 'C', 15, 0}, {"FAX", 'C', 15, 0},       {"EMAIL", 'C', 40, 0},
         {"OPDRESS", 'C', 1, 0},   {"OPSPRING", 'C', 1, 0},   {"SPERREVON", 'C', 8, 0},
         {"SPERREBIS", 'C', 8, 0}, {"FTEXT", 'C', 40, 0},     {"VSCHL", 'C', 9, 0},
         {"VNAME", 'C', 35, 0},    {"LKBEZ", 'C', 20, 0},     {"PRUEF", 'C', 198, 0},
         {"FEINR", 'C', 15, 0},    {"SCHJAHR", 'C', 4, 0},    {"KWETKEY", 'C', 10, 0},
         {"DREPKT", 'C', 7, 0},    {"DREHEK", 'C', 5, 0},     {"SPRPKT", 'C', 7, 0},
         {"SPRHEK", 'C', 5, 0},    {"GEVPKT", 'C', 7, 0},     {"GEVHEK", 'C', 5, 0},
         {"FAHPKT", 'C', 7, 0},    {"FAHHEK", 'C', 5, 0},     {"VOLPKT", 'C', 7, 0},
         {"VOLHEK", 'C', 5, 0},    {"ERFOLGE", 'C', 1100, 0}, {"PUNKTE", 'C', 12, 0},
         {"RTSUCH", 'C', 45, 0},   {"CRY", 'C', 1, 0},        {"GEBZAHL", 'C', 6, 0},
         {"BX", 'C', 1, 0},        {"STEUERART", 'N', 1, 0},  {"NACHTRAG", 'C', 1, 0},
         {"VERSION", 'C', 1, 0},   {"FIRST", 'C', 1, 0},      {"SORTPKT", 'C', 12, 0},
         {"PLATZ", 'C', 4, 0},     {"PROFIL", 'C', 60, 0},    {"REMARK1", 'C', 60, 0},
         {"REMARK2", 'C', 60, 0},  {"REMARK3", 'C', 60, 0}},
        {{"NAME", "RTSUCH+RPNR"}, {"VCODE", "RPNR"}, {"NAMERPN", "RTSUCH+RPNR", {}, true}},
    };
    return layout;
}

}  // namespace velm::data::tournament
