/*
 * Supplies the layouts of the horse and rider master files as shared statics, built on first use.
 * Both files carry the marker CRY in the record itself, so scrambled and plain records can stand
 * side by side and a reader has to look at the marker of each record before using the fields it
 * governs. Whoever writes such a field must keep it and the marker in step.
 */
#include "data/tournament/master_tables.h"

namespace velm::data::tournament {

// The position of a tag is its order number, so a new tag belongs at the end, or the orders 1 and
// 3 that users select would shift. The PFNAM tag is built on upper-case names, and a search value
// must be in upper case too. Several keeper fields differ in width from lav.dbf and LAVES.dbf:
// HAEMAIL holds 40 characters here and 60 there, HVORNAME 30 against 35, BTRNUM 10 against 15. A
// long value copied from those tables does not fit here.
const dbs::TableLayout& horseMasterLayout()
{
    // The 82 fields in the order the horse master server declares them; those the event's
    // horse table has too take its widths. BORT, BPLZ, ZORT and ZPLZ are stored scrambled
    // when CRY is "*"; the further owners' and address groups' fields always plain.
    static const dbs::TableLayout layout{
        "PFERD.DBF",
        {
         {"VNAM", 'C', 30, 0},
         {"PFT", 'C', 1, 0},
         {"PFSCHL", 'C', 10, 0},
         {"PFSCHL1", 'C', 10, 0},
         {"PFNAM", 'C', 30, 0},
         {"PFNAM1", 'C', 30, 0},
         {"PFALTER", 'C', 2, 0},
         {"SEX", 'C', 1, 0},
         {"FARBE", 'C', 5, 0},
         {"VSCHL", 'C', 15, 0},
         {"MSCHL", 'C', 15, 0},
         {"MNAM", 'C', 30, 0},
         {"BLKFZ", 'C', 4, 0},
         {"ZNAME", 'C', 35, 0},
         {"ZLKFZ", 'C', 4, 0},
         {"ZUCHHER", 'C', 10, 0},
         {"FEINR", 'C', 15, 0},
         {"GRKLAPON", 'C', 1, 0},
         {"GRCMPON", 'C', 3, 0},
         {"NUBRAND", 'C', 4, 0},
         {"PFSUCH", 'C', 45, 0},
         {"HLAND", 'C', 3, 0},
         {"FEINR2", 'C', 15, 0},
         {"LUPDATE", 'D', 8, 0},
         {"CRY", 'C', 1, 0},
         {"BORT", 'C', 35, 0},
         {"BPLZ", 'C', 10, 0},
         {"ZORT", 'C', 35, 0},
         {"ZPLZ", 'C', 10, 0},
         {"RPNRLK", 'C', 7, 0},
         {"B1LKFZ", 'C', 4, 0},
         {"B1NAME", 'C', 35, 0},
         {"B1ORT", 'C', 35, 0},
         {"B1PLZ", 'C', 10, 0},
         {"B2LKFZ", 'C', 4, 0},
         {"B2NAME", 'C', 35, 0},
         {"B2ORT", 'C', 35, 0},
         {"B2PLZ", 'C', 10, 0},
         {"FTEXT", 'C', 60, 0},
         {"BNAME", 'C', 35, 0},
         {"BSEX", 'C', 1, 0},
         {"B1SEX", 'C', 1, 0},
         {"B2SEX", 'C', 1, 0},
         {"ZSEX", 'C', 1, 0},
         {"ISOSCHL", 'C', 15, 0},
         {"ABZ", 'C', 119, 0},
         {"NATO", 'C', 1, 0},
         {"RPNR", 'C', 7, 0},
         {"LISTE", 'C', 1, 0},
         {"DREHEK", 'C', 5, 0},
         {"DREPKT", 'C', 7, 0},
         {"FAHHEK", 'C', 5, 0},
         {"FAHPKT", 'C', 7, 0},
         {"VOLHEK", 'C', 5, 0},
         {"VOLPKT", 'C', 7, 0},
         {"SPRHEK", 'C', 5, 0},
         {"SPRPKT", 'C', 7, 0},
         {"GEVHEK", 'C', 5, 0},
         {"GEVPKT", 'C', 7, 0},
         {"ERFOLGE", 'C', 1100, 0},
         {"GEBJAHR", 'C', 4, 0},
         {"FEIDIS", 'C', 5, 0},
         {"AUFJAHR", 'C', 4, 0},
         {"FIRST", 'C', 1, 0},
         {"BTRHNUM", 'C', 10, 0},
         {"BTRNAME", 'C', 35, 0},
         {"BTRNUM", 'C', 10, 0},
         {"BTRPLZ", 'C', 10, 0},
         {"BTRSTRA", 'C', 35, 0},
         {"HAEMAIL", 'C', 40, 0},
         {"HAMOBIL", 'C', 20, 0},
         {"HAORT", 'C', 35, 0},
         {"HAPLZ", 'C', 10, 0},
         {"HAPNR", 'C', 7, 0},
         {"HATEL", 'C', 20, 0},
         {"HHAUSNUM", 'C', 10, 0},
         {"HLANDL", 'C', 3, 0},
         {"HNAME", 'C', 35, 0},
         {"HSTRA", 'C', 35, 0},
         {"HVORNAME", 'C', 30, 0},
         {"CHIPNUM1", 'C', 20, 0},
         {"CHIPNUM2", 'C', 20, 0}},
        {{"PFSCHL", "PFSCHL"}, {"PFNAM", "UPPER(PFNAM)"}, {"ISOSCHL", "ISOSCHL"}},
    };
    return layout;
}

// RPNR is the first field but the second tag, so looking up a rider by number needs order 2; order
// 1 sorts by upper-case name. The width of PRUEF follows from its content, 99 x 2 = 198. With the
// counts in number order, competition 12 occupies characters 23 and 24, and competition 99 the
// last two.
const dbs::TableLayout& riderMasterLayout()
{
    // STRA, PLZ and ORT are stored scrambled when CRY is "*"; BLZ and KONTO always plain.
    // PRUEF holds 99 two-character participation counts, one per competition number.
    static const dbs::TableLayout layout{
        "REITER.DBF",
        {{"RPNR", 'C', 7, 0},
         {"NAME", 'C', 35, 0},
         {"STRA", 'C', 35, 0},
         {"PLZ", 'C', 10, 0},
         {"ORT", 'C', 35, 0},
         {"BLZ", 'C', 8, 0},
         {"KONTO", 'C', 10, 0},
         {"STEUERART", 'N', 1, 0},
         {"PRUEF", 'C', 198, 0},
         {"CRY", 'C', 1, 0}},
        {{"NAME", "UPPER(NAME)"}, {"RPNR", "RPNR"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
