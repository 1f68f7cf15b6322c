/*
 * Fills lookup tables with starter rows. seedIfEmpty and seedIfCreated decide whether a table gets
 * its rows, then share one path that appends, commits and finally unlocks. Row values are text
 * until appendRows looks up the type of the target field and converts them. The badge types and
 * mark sequences are fixed lists that belong together, since a badge type names its sequence by
 * ID.
 */
#include "data/installation_data.h"

#include "data/landdb.h"
#include "data/lvb1.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

namespace velm::data {
namespace {

// Converts by the field's type letter: "5.00" becomes the number 5 for 'N' or 'F' and stays text
// for 'C'. A logical is true for exactly "T"; any other text gives false.
dbs::FieldValue seedValue(char type, std::string_view value)
{
    switch (type) {
    case 'N':
    case 'F': return dbs::FieldValue(rt::Val(value));
    case 'L': return dbs::FieldValue(value == "T");
    default: return dbs::FieldValue(std::string(value));
    }
}

// Appends the rows and releases the record locks the appends took; the release writes
// nothing more, every record was committed.
rt::Result<bool> appendAndRelease(TableServer& table, const std::vector<SeedRow>& rows)
{
    // The outcome is kept until after the unlock, so the locks are released on failure too and the
    // caller still gets the append's own error.
    rt::Status appended = appendRows(table, rows);
    (void)table.UNLOCK();  // every appended record was committed (and checked) above
    if (!appended)
        return appended.failure();
    return true;
}

// Badge-type columns in the order the rows below give them.
SeedRow badgeType(std::string_view id, std::string_view shortName, std::string_view name,
                  std::string_view markSequence)
{
    // The row holds views, not copies, so the texts passed in must outlive it; the callers here
    // pass string literals. The short name fills both KURZ and DRUBEZ.
    return {{"ID", id},
            {"KURZ", shortName},
            {"BEZEICH", name},
            {"DRUBEZ", shortName},
            {"NOFOL", markSequence},
            {"NOTEMIN", "5.00"},
            {"NOTESP", "6.00"},
            {"NOTEAV", "6.00"}};
}

}  // namespace

rt::Status appendRows(dbs::DbServer& table, const std::vector<SeedRow>& rows)
{
    for (const SeedRow& row : rows) {
        if (!table.APPEND(false))
            return table.failure();
        // A row that cannot be written leaves no record behind (marked deleted where the
        // file already holds it); the rows committed before it stay.
        const std::uint32_t record = table.RECNO();
        for (const auto& [field, value] : row) {
            const int position = table.FIELDPOS(field);
            // Position 0 means the table lacks the field; testing it first keeps fieldInfo and
            // FIELDPUT from being called with it. The type comes from the open table, so the rows
            // need not state it.
            if (position != 0 && !table.FIELDPUT(position, seedValue(table.fieldInfo(position).type, value)))
                return dbs::abandonRecord(table, table.failure(), record, true);
        }
        // Each row is committed before the next is appended, so a later failure can abandon its
        // own record without touching finished ones.
        if (!table.COMMIT())
            return dbs::abandonRecord(table, table.failure(), record, true);
    }
    return {};
}

rt::Result<bool> seedIfEmpty(TableServer& table, const std::vector<SeedRow>& rows)
{
    // A table that is not open gives false, not a failure, so the caller goes on as if there were
    // nothing to seed.
    if (!table.isOpen())
        return false;
    // The end-of-file test tells whether the table is empty only after moving to the top;
    // elsewhere it could just mean that the position is past the last record.
    table.GOTOP();
    if (!table.eof())
        return false;
    return appendAndRelease(table, rows);
}

rt::Result<bool> seedIfCreated(TableServer& table, const std::vector<SeedRow>& rows)
{
    // Record contents are not looked at here; what counts is that this very open created the
    // table.
    if (!table.isOpen() || !table.tableCreated())
        return false;
    return appendAndRelease(table, rows);
}

const std::vector<SeedRow>& badgeTypeSeedRows()
{
    // The last argument must match an ID in markSequenceSeedRows: the three band types share
    // "BAND", and "LONGE" leaves it empty because it has no sequence. Renaming an ID in one list
    // means changing the other.
    static const std::vector<SeedRow> rows{
        badgeType("0000000101", "BASIS", "Beispiel - Basispass mit Durchschnitt", "BASIS"),
        badgeType("0000000102", "RA A", "Beispiel - Reitabzeichen nach Folge A", "A"),
        badgeType("0000000103", "RA A19", "Beispiel - Reitabzeichen nach Folge A19", "A19"),
        badgeType("0000000104", "RA B19", "Beispiel - Reitabzeichen nach Folge B19", "B19"),
        badgeType("0000000105", "VOLTI E", "Beispiel - Voltigierabzeichen nach Folge E", "E"),
        badgeType("0000000193", "WB 1", "Beispiel - Wertungsband 1 bis 4", "BAND"),
        badgeType("0000000194", "WB 2", "Beispiel - Wertungsband bis 5", "BAND"),
        badgeType("0000000195", "WB 3", "Beispiel - Wertungsband bis 4", "BAND"),
        badgeType("0000000225", "FS5 KUTSCHE", "Beispiel - Kutschenf\xFChrerschein", "B"),
        badgeType("0000000106", "LONGE", "Beispiel - Abzeichen ohne Notenfolge", ""),
    };
    return rows;
}

const std::vector<SeedRow>& markSequenceSeedRows()
{
    // Each XML entry carries the number of the FELD entry it belongs to, so inserting a position
    // shifts both. "Durchschnitt" with "NDU" is number 4 in "BASIS" and "E", but number 5 in "A"
    // and "A19". Fields a row does not name are not written.
    static const std::vector<SeedRow> rows{
        {{"ID", "BASIS"},
         {"FELD1", "Dressur"},
         {"FELD2", "Springen"},
         {"FELD3", "Theorie"},
         {"FELD4", "Durchschnitt"},
         {"XML4", "NDU"}},
        {{"ID", "A"},
         {"FELD1", "Dressur"},
         {"FELD2", "Springen"},
         {"FELD3", "Gel\xE4nde"},
         {"FELD4", "Theorie"},
         {"XML4", "NSG"},
         {"FELD5", "Durchschnitt"},
         {"XML5", "NDU"}},
        {{"ID", "A19"},
         {"FELD1", "Dressur"},
         {"FELD2", "Springen"},
         {"FELD3", "Theorie"},
         {"FELD4", "Bodenarbeit"},
         {"XML4", "NSY"},
         {"FELD5", "Durchschnitt"},
         {"XML5", "NDU"}},
        {{"ID", "B19"}, {"FELD1", "Reiten"}, {"FELD2", "Longieren"}, {"XML2", "NSY"}, {"FELD3", "Theorie"}},
        {{"ID", "E"},
         {"FELD1", "Pflicht 1"},
         {"FELD2", "Pflicht 2"},
         {"FELD3", "K\xFCr"},
         {"XML3", "NSG"},
         {"FELD4", "Durchschnitt"},
         {"XML4", "NDU"}},
        {{"ID", "BAND"}, {"FELD1", "Theorie"}, {"FELD2", "Praxis"}, {"FELD3", "Pferdepflege"}},
        {{"ID", "B"}, {"FELD1", "Theorie"}, {"FELD2", "Fahren"}},
    };
    return rows;
}

rt::Status seedInstallationTables(const DataHost& host)
{
    LANDDB countries(host);
    // The condition tests whether the call failed, not the bool inside: false, for a table that
    // already has records, passes as success. A real failure returns before the federations are
    // opened.
    if (auto seeded = seedIfEmpty(countries, {{{"LAND", "Deutschland"}, {"LANDSUCH", "DEUTSCHLAND"}, {"KURZ", "D-"}}});
        !seeded)
        return seeded.failure();
    countries.CLOSE();
    LVB1 federations(host);
    // KVSCHL holds the first two characters of VSCHL, which is what LVB1::LVBPOS compares:
    // "2700000" is cut to "27" and finds this row.
    if (auto seeded = seedIfEmpty(federations, {{{"KVSCHL", "27"},
                                                 {"VSCHL", "2700000"},
                                                 {"VBKURZ", "TestVB"},
                                                 {"VBNAME", "TestVB - Bitte neu w\xE4hlen"}}});
        !seeded)
        return seeded.failure();
    return {};
}

}  // namespace velm::data
