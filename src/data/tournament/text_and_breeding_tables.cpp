/*
 * Describes three tables by their fields and index orders, each layout built on the first call of
 * its function and then handed out by reference for the rest of the run.
 */
#include "data/tournament/text_and_breeding_tables.h"

namespace velm::data::tournament {

const dbs::TableLayout& scratchLayout()
{
    // The empty last list means the table has no index order.
    static const dbs::TableLayout layout{"TEMP.DBF", {{"DATEN1", 'C', 100, 0}, {"DATEN2", 'C', 100, 0}}, {}};
    return layout;
}

const dbs::TableLayout& textBlockLayout()
{
    // The memo fields hold only a block reference; their contents lie in the memo file.
    static const dbs::TableLayout layout{
        "RBTEXT.DBF",
        {{"STICHWORT", 'C', 40, 0},
         {"SUCHSTICH", 'C', 40, 0},
         {"TEXT1", 'C', 254, 0},
         {"BLOB1", 'M', 10, 0},
         {"BLOB2", 'M', 10, 0}},
        {{"SUCHSTICH", "SUCHSTICH"}},
    };
    return layout;
}

const dbs::TableLayout& breedingLayout()
{
    // ZUCHHER has the width of the horse tables' field of the same name.
    static const dbs::TableLayout layout{
        "ZUCHT.DBF",
        {{"ZUCHHER", 'C', 10, 0},
         {"ZUCHTGEB", 'C', 35, 0},
         {"USER1", 'C', 20, 0},
         {"USER2", 'C', 20, 0},
         {"USER3", 'C', 20, 0},
         {"VERSION", 'C', 1, 0}},
        {{"ZUCHHER", "ZUCHHER"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
