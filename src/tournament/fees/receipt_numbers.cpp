/*
 * Derives the next 40-digit receipt number from the highest stored SCHECKNUM and writes it into a
 * new account record. GETCHECKNO runs the steps in order: READLAST, append, write and commit, then
 * settleReceiptNumber, which hands READLAST on as the source of replacement numbers. The commit
 * has to come before the settling step, since that step compares what the table holds.
 */
#include "tournament/fees/receipt_numbers.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kNumberTag = "SCHECKNUM";
constexpr int kSettleAttempts = 50;

rt::Decimal receiptNumberOf(std::string_view text)
{
    // The blanks that replace leading zeros are trimmed off, so "0042" is read as 42.
    return rt::Decimal::leadingNumber(rt::AllTrim(VORNULLENWEG(text)));
}

std::string fortyDigits(const rt::Decimal& number)
{
    const std::string digits = number.rescaled(0).toString();
    const std::string padded = std::string(kReceiptNumberWidth, '0') + digits;
    return padded.substr(padded.size() - kReceiptNumberWidth);
}

}  // namespace

std::string VORNULLENWEG(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('0');
    // Text of zeros only, and empty text too, comes back as blanks of the same length.
    if (first == std::string_view::npos)
        return std::string(text.size(), ' ');
    return std::string(first, ' ') + std::string(text.substr(first));
}

std::string READLAST(dbs::DbServer& accounts, std::string_view startNumber)
{
    KeptPosition kept(accounts);
    accounts.clearScope();
    accounts.SETORDER(kNumberTag);
    rt::Decimal start = receiptNumberOf(startNumber);
    if (start.isZero())
        start = rt::Decimal::fromInteger(1);
    // Stored numbers are padded to one width, so their text order is their numeric order and the
    // last row holds the highest.
    accounts.GOBOTTOM();
    if (accounts.eof())
        return fortyDigits(start);
    const rt::Decimal next = receiptNumberOf(text(accounts, "SCHECKNUM")) + rt::Decimal::fromInteger(1);
    // With a start number of 100, a last number of 41 gives 100 and one of 120 gives 121.
    return fortyDigits(std::max(next, start));
}

rt::Status settleReceiptNumber(dbs::DbServer& accounts, std::uint32_t record, std::string_view startNumber)
{
    // READLAST runs again in each round, so numbers stored since the last one count.
    return settleReservedValue(
        accounts, record, kNumberTag, "SCHECKNUM",
        [&]() -> rt::Result<std::string> { return READLAST(accounts, startNumber); }, kSettleAttempts,
        "Es konnte keine freie Belegnummer reserviert werden.");
}

rt::Result<std::uint32_t> GETCHECKNO(dbs::DbServer& accounts, std::string_view participant,
                                     std::string_view startNumber)
{
    KeptPosition kept(accounts);
    const std::string number = READLAST(accounts, startNumber);
    if (!accounts.APPEND())
        return rt::fail(accounts.statusKind(), accounts.STATUS());
    const std::uint32_t record = accounts.RECNO();
    if (auto written = dbs::RecordWrite(accounts)
                           .put("SCHECKNUM", dbs::FieldValue(number))
                           .put("RPNR", dbs::FieldValue(std::string(participant)))
                           .commitAndUnlock(record);
        !written)
        return written.failure();
    if (auto settled = settleReceiptNumber(accounts, record, startNumber); !settled)
        return settled.failure();
    return record;
}

}  // namespace velm::tournament::fees
