/*
 * Turns the cash-book bookings of the payments table into rows of the account table for printing.
 * The bookings are first read into memory and sorted by cash book and key, then appended in that
 * order while a running balance is kept. The balance depends on the sort: it restarts when the
 * cash-book number changes, so each book's rows have to stand together.
 */
#include "tournament/fees/cash_journal.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/print_mark.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/decimal.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>
#include <vector>

namespace velm::tournament::fees {
namespace {

struct JournalRow {
    std::string cashBook, key;
    dbs::SourcedText text;  // the booking's text, as the payments table holds it
    std::string date, direction;
    rt::Decimal amount;
};

// "YYYY-MM-DD..." as "DD.MM.YYYY"; anything else empty.
std::string dayText(std::string_view stored)
{
    // Only the length and the two hyphens are tested, not the digits; whatever follows the tenth
    // character, such as a time of day, is ignored.
    if (stored.size() < 10 || stored[4] != '-' || stored[7] != '-')
        return {};
    return std::string(stored.substr(8, 2)) + "." + std::string(stored.substr(5, 2)) + "." +
           std::string(stored.substr(0, 4));
}

rt::Result<std::vector<JournalRow>> readBookings(dbs::DbServer& payments)
{
    std::vector<JournalRow> rows;
    KeptPosition kept(payments);
    // Scope and index order are dropped so that neither hides a booking; `kept` puts the server
    // back afterwards.
    payments.clearScope();
    payments.SETORDER(0);
    for (std::uint32_t record : visibleRecords(payments)) {
        payments.GOTO(record);
        // Reads the record the server stands on, so it has to follow the GOTO.
        if (!isCashBookRecord(payments))
            continue;
        auto amount = dbs::getDecimal(payments, "BAR");
        // One unreadable amount gives up the whole journal, since every later balance of that book
        // would rest on it.
        if (!amount)
            return amount.failure();
        std::string date = dayText(text(payments, "DATETIME"));
        if (date.empty())
            date = dayText(text(payments, "TIMESTAMP"));
        rows.push_back({text(payments, "KABUNUM"), text(payments, "BUKEY"),
                        cashBookText(dbs::TableText::read(payments, "NAME")), date,
                        text(payments, "AUSEIN"), *amount});
    }
    // Both parts compare as text, which suits numbers of fixed width. Bookings with the same cash
    // book and key stay in record order.
    std::stable_sort(rows.begin(), rows.end(), [](const JournalRow& a, const JournalRow& b) {
        return std::tie(a.cashBook, a.key) < std::tie(b.cashBook, b.key);
    });
    return rows;
}

}  // namespace

dbs::TableText cashBookText(const dbs::TableText& storedName)
{
    const std::string_view name = storedName.text();
    // The last bracket is taken, so brackets typed in the text survive: "Box [A][KASSE]" gives
    // "Box [A]".
    const std::size_t mark = name.rfind('[');
    // The tail has to be a beginning of the mark. A name cut by the field width to "Startgeld[KAS"
    // still gives "Startgeld", while "Box [A]" stays whole.
    if (mark != std::string_view::npos && kCashBookNameSuffix.starts_with(name.substr(mark)))
        return storedName.changedTo(std::string(name.substr(0, mark)));
    return storedName;
}

rt::Result<int> writeCashJournal(dbs::DbServer& payments, dbs::DbServer& accounts)
{
    if (auto marked = dbs::takePrintMark(accounts, {&payments}); !marked)
        return marked.failure();
    // All bookings are read before the first APPEND, so a read failure leaves no journal rows
    // behind.
    auto rows = readBookings(payments);
    if (!rows)
        return rows.failure();
    rt::Decimal balance;
    std::string cashBook;
    const auto value = [](const std::string& stored) { return dbs::FieldValue(stored); };
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const JournalRow& row = (*rows)[i];
        // Amounts 100 and -30 in one book give balances 100 and 70; a first amount of 20 in the
        // next book gives 20 again.
        if (i == 0 || row.cashBook != cashBook)
            balance = rt::Decimal();
        cashBook = row.cashBook;
        balance += row.amount;
        // A failure here or in the commit below ends the run; rows appended earlier are not taken
        // back.
        if (!accounts.APPEND())
            return rt::fail(accounts.statusKind(), accounts.STATUS());
        // The column follows the sign of the amount, not the stored direction. An amount of -30
        // puts 30 in LAST and zero in GUT; a zero amount counts as income.
        const bool income = row.amount.sign() >= 0;
        // The booking's text goes across as a copy from the payments table: another
        // program's letter Windows-1252 lacks keeps its bytes.
        rt::Status written = dbs::RecordWrite(accounts)
                                 .put("GRUPPE", value("KB"))
                                 .put("CData1", value(row.cashBook))
                                 .put("CData2", value(row.date))
                                 .put("CData3", value(row.key))
                                 .put("CData4", value(row.direction))
                                 .putText("BUCHART", row.text)
                                 .putDecimal(income ? "GUT" : "LAST", row.amount.abs())
                                 .putDecimal(income ? "LAST" : "GUT", rt::Decimal::fromUnits(0, 2))
                                 .putDecimal("NData1", balance)
                                 .commit();
        if (!written)
            return written.failure();
    }
    return static_cast<int>(rows->size());
}

}  // namespace velm::tournament::fees
