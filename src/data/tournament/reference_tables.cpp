/*
 * Holds fixed descriptions of four tables, each with a single index tag that forms order 1. Three
 * are written out as literals; the test sheet is assembled by a function because its coefficients
 * are a numbered series. Every layout is built once, at the first call, and handed out by
 * reference.
 */
#include "data/tournament/reference_tables.h"

#include <string>

namespace velm::data::tournament {
namespace {

constexpr int kCoefficients = 60;  // FAKTOR1 .. FAKTOR60, one per movement

dbs::TableLayout makeTestSheetLayout()
{
    std::vector<dbs::FieldDef> fields{
        {"AUFGABE", 'C', 20, 0}, {"BEZEICH", 'C', 60, 0}, {"TYP", 'C', 2, 0},
        {"ANZLEK", 'N', 3, 0},   {"ENDEA", 'N', 3, 0},    {"ANZRI", 'C', 2, 0},
        {"FEI", 'C', 1, 0},      {"FEIKUER", 'C', 1, 0},  {"LUPDATE", 'D', 8, 0},
    };
    // Adds 60 fields to the nine above, 69 in all. Two digits without decimals hold a coefficient
    // up to 99.
    for (int i = 1; i <= kCoefficients; ++i)
        fields.push_back({"FAKTOR" + std::to_string(i), 'N', 2, 0});
    // The export seeks a test with its identifier in upper case.
    return {"AUFGABEN.DBF", std::move(fields), {{"AUFGABE", "UPPER(AUFGABE)"}}};
}

}  // namespace

const dbs::TableLayout& bankCodesLayout()
{
    static const dbs::TableLayout layout{
        "BLZ.DBF",
        {{"BLZ", 'C', 8, 0}, {"ORT", 'C', 35, 0}, {"KBZ", 'C', 35, 0}},
        {{"BLZ", "BLZ"}},
    };
    return layout;
}

// SCHECKNUM is text and sorts character by character, so the last line is the highest number only
// while the numbers are padded to one length: a bare "9" would sort behind "10".
const dbs::TableLayout& accountSheetLayout()
{
    // The last line in order 1 carries the highest receipt number.
    static const dbs::TableLayout layout{
        "Kto.DBF",
        {{"SCHECKNUM", 'C', 40, 0},
         {"RPNR", 'C', 7, 0},
         {"NAME", 'C', 35, 0},
         {"SUCHNAME", 'C', 60, 0},
         {"STRASSE", 'C', 35, 0},
         {"PLZ", 'C', 5, 0},
         {"ORT", 'C', 35, 0},
         {"BANKNAME", 'C', 35, 0},
         {"BANLZAHL", 'C', 16, 0},
         {"BANKKONTO", 'C', 20, 0},
         {"SOLL", 'N', 10, 2},
         {"IST", 'N', 10, 2},
         {"DATUM", 'D', 8, 0},
         {"ZEIT", 'C', 8, 0},
         {"CDIGIT", 'C', 1, 0}},
        {{"SCHECKNUM", "SCHECKNUM"}},
    };
    return layout;
}

const dbs::TableLayout& testSheetLayout()
{
    static const dbs::TableLayout layout = makeTestSheetLayout();
    return layout;
}

// The key is the four-character ZASCHL, not the longer ZAIDENT.
const dbs::TableLayout& paymentTypesLayout()
{
    // Code, name, search text and identifier as wide as those of the fee catalogue.
    static const dbs::TableLayout layout{
        "ZADAT.DBF",
        {{"RESDAT1", 'C', 20, 0},
         {"RESDAT2", 'C', 20, 0},
         {"RESDAT3", 'C', 20, 0},
         {"RESDAT4", 'C', 20, 0},
         {"ZAART", 'C', 40, 0},
         {"ZAIDENT", 'C', 19, 0},
         {"ZASCHL", 'C', 4, 0},
         {"ZASUCH", 'C', 60, 0}},
        {{"ZASCHL", "ZASCHL"}},
    };
    return layout;
}

}  // namespace velm::data::tournament
