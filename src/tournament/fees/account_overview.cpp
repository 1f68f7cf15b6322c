/*
 * Reads the payments table once in key order and turns each participant's rows into a single
 * balance row of the scratch account table. The walk hands over one payment row at a time; rows
 * are gathered in a Participant until the key changes, and that change is what writes the finished
 * one. The last participant therefore has to be written after the walk. MAKEDB2 creates the table,
 * and the caller opens it before GETABRECHNUNGSDATEN3 fills it.
 */
#include "tournament/fees/account_overview.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/payments_walk.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

dbs::TableLayout makeScratchAccountLayout()
{
    dbs::TableLayout layout{
        std::string(kScratchAccountFile),
        {{"GRUPPE", 'C', 2, 0},  {"PRNUM", 'C', 2, 0},    {"ABTLG", 'C', 1, 0},    {"PRFBEZ", 'C', 70, 0},
         {"SBEREIT", 'C', 1, 0}, {"KopfNr", 'C', 4, 0},   {"PfNam", 'C', 35, 0},   {"VNR", 'C', 4, 0},
         {"RPNR", 'C', 7, 0},    {"RPNRORIG", 'C', 7, 0}, {"NAME", 'C', 35, 0},    {"NAMEALT", 'C', 35, 0},
         {"STRA", 'C', 35, 0},   {"PLZ", 'C', 5, 0},      {"ORT", 'C', 35, 0},     {"VEREIN", 'C', 35, 0},
         {"VSCHL", 'C', 7, 0},   {"ANZAHL", 'N', 3, 0},   {"BUCHART", 'C', 60, 0}, {"LAST", 'N', 17, 2},
         {"GUT", 'N', 17, 2}},
        {},
    };
    // The numbered fields are appended in loops: 21 fields above, 8 numeric and 6 text fields
    // here, and 6 more below make the 41 of the table.
    for (int i = 1; i <= 8; ++i)
        layout.fields.push_back({"NData" + std::to_string(i), 'N', 12, 3});
    for (int i = 1; i <= 6; ++i)
        layout.fields.push_back({"CData" + std::to_string(i), 'C', 60, 0});
    // BUKEY holds a whole booking key (four digits and a seven-character participant key):
    // the global balancing books it into NGB, where a key cut to ten characters would name
    // two payers alike.
    for (const dbs::FieldDef& field : std::initializer_list<dbs::FieldDef>{{"BUKEY", 'C', 11, 0},
                                                                           {"BEMERKUNG", 'C', 70, 0},
                                                                           {"USERDEF1", 'C', 15, 0},
                                                                           {"USERDEF2", 'C', 20, 0},
                                                                           {"USERDEF3", 'C', 20, 0},
                                                                           {"USERDEF4", 'C', 20, 0}})
        layout.fields.push_back(field);
    return layout;
}

// The participant's address is read from his first payment row and goes into the overview
// as a copy of it.
struct Participant {
    // Empty until the first participant row has been seen; the walk below uses this to tell that
    // there is nothing to write yet.
    std::string key;
    dbs::SourcedText name, street, postcode, place;
    // Kept until the key changes, because the balance is worked out over all rows of the
    // participant together.
    std::vector<PaymentRow> rows;
};

// Appends one finished participant. The sign of the balance picks the column: 12.50 gives GUT
// 12.50 and LAST 0.00, while -30.00 gives GUT 0.00 and LAST -30.00. LAST keeps its minus sign
// here, unlike the positive debit of the account statement. A balance of zero leaves both columns
// at 0.00.
rt::Status writeRow(AccountTables& tables, dbs::DbServer& accounts, const Participant& who,
                    const rt::Decimal& levy)
{
    const rt::Decimal balance = balanceOfRows(tables, who.key, who.rows, levy);
    if (!accounts.APPEND())
        return rt::fail(accounts.statusKind(), accounts.STATUS());
    const rt::Decimal zero = rt::Decimal::fromUnits(0, 2);
    // The address goes in as text with its source, the key as a plain value. Fields not named here
    // stay as APPEND left them.
    return dbs::RecordWrite(accounts)
        .putText("NAME", who.name)
        .putText("PLZ", who.postcode)
        .putText("ORT", who.place)
        .putText("STRA", who.street)
        .put("RPNR", dbs::FieldValue(who.key))
        .putDecimal("GUT", balance.sign() > 0 ? balance : zero)
        .putDecimal("LAST", balance.sign() < 0 ? balance : zero)
        .commit();
}

}  // namespace

const dbs::TableLayout& scratchAccountLayout()
{
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const dbs::TableLayout layout = makeScratchAccountLayout();
    return layout;
}

rt::Status MAKEDB2(const std::filesystem::path& scratchFolder)
{
    return dbs::recreateTable(scratchFolder / std::string(kScratchAccountFile), scratchAccountLayout(),
                              dbs::NewTable::Scratch);
}

rt::Result<RunStatus> GETABRECHNUNGSDATEN3(AccountTables& tables, dbs::DbServer& accounts,
                                           const OverviewProgress& progress)
{
    // Read once before the walk, so that all balances of a run are computed with the same levy.
    const rt::Decimal levy = levyPerStart(tables.catalogue);
    dbs::DbServer& payments = tables.payments;
    // Taken before the first row is appended; if the mark is refused, the run ends with no row
    // written.
    if (!accounts.takeCodePageMark(payments.codePageMark()))
        return accounts.failure();
    // The rows of one participant are read first, then its balance is written.
    Participant current;
    // The callback reads its fields straight from the payments server, so it depends on the walk
    // leaving that server on the row it reports.
    auto walked = walkPaymentsByKey(
        payments, progress, [&](const std::string& key, const std::string& name) -> rt::Status {
            // The cash book is no participant.
            if (isCashBookRecord(payments))
                return {};
            // With rows of the keys A, A, B, the first row starts A, the second only adds to it,
            // and the row of B writes A before starting B. This depends on equal keys following
            // each other: a key that came back later would get a second overview row.
            if (key != current.key) {
                if (!current.key.empty())
                    if (auto written = writeRow(tables, accounts, current, levy); !written)
                        return written;
                const dbs::TextSource from = dbs::sourceOf(payments);
                // Replacing the whole object also empties the row list, so no payment of the
                // previous participant enters the next balance.
                current = Participant{key,
                                      {name, from},
                                      dbs::sourcedText(payments, "STRASSE"),
                                      dbs::sourcedText(payments, "PLZ"),
                                      dbs::sourcedText(payments, "ORT"),
                                      {}};
            }
            // Runs for the first row of a key as well as the later ones, since the new Participant
            // above starts without rows.
            current.rows.push_back(
                {paidOf(payments), dbs::asText(payments.FIELDGET("PRUEFUNG")), text(payments, "BUKEY")});
            return {};
        });
    // An ended run returns before the last write: the participant being gathered may still have
    // unread rows, and its balance would be incomplete.
    if (!walked || *walked == RunStatus::Ended)
        return walked;
    // No further key follows the last participant, so it is written here. The key is still empty
    // when the walk met no participant row, and the table then stays empty.
    if (!current.key.empty())
        if (auto written = writeRow(tables, accounts, current, levy); !written)
            return written.failure();
    return RunStatus::Completed;
}

}  // namespace velm::tournament::fees
