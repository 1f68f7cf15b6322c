/*
 * Supplies three fixed table layouts, each a function-local static that is built on the first call
 * and then handed out by reference, so all callers share one read-only object.
 */
#include "data/tournament/info_tables.h"

namespace velm::data::tournament {

const dbs::TableLayout& horseListLayout()
{
    // Keys and names have the widths of the event's horse and rider tables.
    static const dbs::TableLayout layout{
        "LKLIST.DBF",
        {{"KOPFNR", 'C', 4, 0},
         {"PFNAM", 'C', 30, 0},
         {"PFNAM2", 'C', 30, 0},
         {"RPNR", 'C', 7, 0},
         {"RPNRLK", 'C', 7, 0},
         {"NAME", 'C', 35, 0},
         {"NAMEALT", 'C', 35, 0},
         {"STRA", 'C', 35, 0},
         {"PLZ", 'C', 5, 0},
         {"ORT", 'C', 35, 0},
         {"VSCHL", 'C', 9, 0},
         {"VEREIN", 'C', 35, 0},
         {"RWECHSEL", 'C', 1, 0}},
        {},
    };
    return layout;
}

// The 10 of a memo field is the width of the block reference kept in the record; the content
// itself lies in the memo file.
const dbs::TableLayout& riderInfoLayout()
{
    // The successes, remark and picture are memos.
    static const dbs::TableLayout layout{
        "RINF.DBF",
        {{"ERFOLGE", 'M', 10, 0}, {"BEMERKUNG", 'M', 10, 0}, {"BILD", 'M', 10, 0}, {"RPNR", 'C', 7, 0}},
        {{"RPNR", "RPNR"}},
    };
    return layout;
}

// PFSCHL is 10 wide as in PFERD.DBF, so a key taken from there fits.
const dbs::TableLayout& horseInfoLayout()
{
    static const dbs::TableLayout layout{
        "PINF.DBF",
        {{"BILD", 'M', 10, 0},
         {"PFSCHL", 'C', 10, 0},
         {"ISOSCHL", 'C', 15, 0},
         {"FEI_NR", 'C', 15, 0},
         {"VK_INFO", 'M', 10, 0}},
        {{"PFSCHL", "PFSCHL"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
