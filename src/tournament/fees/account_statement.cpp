/*
 * Writes account statements into a scratch table and sums them up again. For one participant, the
 * holder's texts and the account lines are collected from the payments side and passed on as a
 * list with a single account. The writer creates the table, opens it and takes over the code-page
 * mark before it appends rows, then goes through each holder's lines twice, first for the total
 * and then for the rows. The later sum uses GUT and LAST, because SALDO repeats the same total on
 * each line of a holder.
 */
#include "tournament/fees/account_statement.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {

const dbs::TableLayout& accountStatementLayout()
{
    static const dbs::TableLayout layout{
        std::string(kStatementFile),
        {{"RPNR", 'C', 7, 0},
         {"NAME", 'C', 35, 0},
         {"STRA", 'C', 35, 0},
         {"PLZ", 'C', 5, 0},
         {"ORT", 'C', 35, 0},
         {"VEREIN", 'C', 35, 0},
         {"VSCHL", 'C', 9, 0},
         {"BUCHART", 'C', 70, 0},
         {"ANZAHL", 'N', 3, 0},
         {"GUT", 'N', 17, 2},
         {"LAST", 'N', 17, 2},
         {"BUKEY", 'C', 11, 0},
         {"SALDO", 'N', 17, 2}},
        {},
    };
    return layout;
}

// A participant without a payment row gets a holder with only the key set; that is no error, and
// the address and club fields of the statement are then written from empty texts.
StatementHolder statementHolder(dbs::DbServer& payments, std::string_view participant)
{
    StatementHolder holder{.key = std::string(participant)};
    // Must stand before the scope is changed: it remembers the caller's position in the payments
    // table and restores it on both ways out.
    KeptPosition kept(payments);
    scopeTo(payments, "RT", storedKey(participant));
    if (payments.eof())
        return holder;
    holder.name = dbs::sourcedText(payments, "NAME");
    holder.street = dbs::sourcedText(payments, "STRASSE");
    holder.postcode = dbs::sourcedText(payments, "PLZ");
    holder.place = dbs::sourcedText(payments, "ORT");
    holder.club = dbs::sourcedText(payments, "VEREIN");
    holder.clubKey = dbs::sourcedText(payments, "VSCHL");
    return holder;
}

// An account without lines adds no row, so its holder does not appear in the statement at all. The
// first failure ends the writing and is returned.
rt::Status writeAccountStatement(
    const std::filesystem::path& file,
    const std::vector<std::pair<StatementHolder, std::vector<AccountLine>>>& accounts, unsigned char mark)
{
    if (auto created = dbs::recreateTable(file, accountStatementLayout(), dbs::NewTable::Scratch); !created)
        return created;
    dbs::DbServer statement(dbs::OpenSpec{file, false, false});
    if (!statement.isOpen())
        return rt::fail(statement.statusKind(), statement.STATUS());
    if (!statement.takeCodePageMark(mark))
        return statement.failure();
    for (const auto& [holder, lines] : accounts) {
        // The total is complete before the first row is written, so SALDO is the final balance on
        // each line and not a running one. A credit of 50.00 and debits of 30.00 and 5.00 give
        // 15.00 on all three lines.
        rt::Decimal balance = rt::Decimal::fromUnits(0, 2);
        for (const AccountLine& line : lines)
            balance += line.credit - line.debit;
        for (const AccountLine& line : lines) {
            if (!statement.APPEND())
                return rt::fail(statement.statusKind(), statement.STATUS());
            dbs::RecordWrite row(statement);
            row.put("RPNR", dbs::FieldValue(holder.key))
                .putText("NAME", holder.name)
                .putText("STRA", holder.street)
                .putText("PLZ", holder.postcode)
                .putText("ORT", holder.place)
                .putText("VEREIN", holder.club)
                .putText("VSCHL", holder.clubKey)
                .putText("BUCHART", {line.text, line.from})
                .put("BUKEY", dbs::FieldValue(line.key));
            // Only the state of the row's writes is checked here, before the next APPEND moves on;
            // the commit follows once for the whole table.
            if (auto written = row.putDecimal("ANZAHL", rt::Decimal::fromInteger(line.count))
                                   .putDecimal("GUT", line.credit)
                                   .putDecimal("LAST", line.debit)
                                   .putDecimal("SALDO", balance)
                                   .status();
                !written)
                return written;
        }
    }
    // A failure here is returned although all rows were appended, so the caller must not use the
    // statement.
    if (!statement.COMMIT())
        return statement.failure();
    return {};
}

rt::Status writeParticipantStatement(const std::filesystem::path& file, AccountTables& tables,
                                     std::string_view participant)
{
    // The mark comes from the same table as the holder's texts, so that the two belong together.
    return writeAccountStatement(
        file, {{statementHolder(tables.payments, participant), accountLines(tables, participant)}},
        tables.payments.codePageMark());
}

rt::Result<rt::Decimal> statementBalance(const std::filesystem::path& file)
{
    dbs::DbServer statement(dbs::OpenSpec{file, true, true});
    if (!statement.isOpen())
        return rt::fail(statement.statusKind(), statement.STATUS());
    rt::Decimal balance = rt::Decimal::fromUnits(0, 2);
    // Goes over all lines regardless of the holder: in a statement of several accounts the result
    // is the total of all of them, not the balance of one.
    for (statement.GOTOP(); !statement.eof(); statement.SKIP(1)) {
        const auto credit = dbs::getDecimal(statement, "GUT");
        const auto debit = dbs::getDecimal(statement, "LAST");
        // A value that cannot be read counts as zero and does not end the sum.
        balance += (credit ? *credit : rt::Decimal()) - (debit ? *debit : rt::Decimal());
    }
    return balance;
}

}  // namespace velm::tournament::fees
