#include "tournament/fees/cash_book.h"

#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kBookingKeyTag = "BRPNR";  // SCH order 5, key BUKEY
constexpr int kNameWidth = 35;
constexpr int kMaxBookingNumber = 9999;
constexpr int kReservationAttempts = 50;
constexpr int kAmountWidth = 10;  // BAR is N10.2

std::string fourDigits(int number)
{
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

std::string dateText(const rt::Date& date)
{
    const std::string dtos = date.toDtos();  // YYYYMMDD
    if (dtos.size() != 8 || dtos[0] == ' ')
        return {};
    return dtos.substr(0, 4) + "-" + dtos.substr(4, 2) + "-" + dtos.substr(6, 2);
}

// How many records carry the booking key, and whether `record` is the first of them.
bool firstHolderOf(dbs::DbServer& payments, const std::string& key, std::uint32_t record)
{
    KeptPosition kept(payments);
    scopeTo(payments, kBookingKeyTag, key);
    const auto holders = visibleRecords(payments);
    return holders.empty() || *std::min_element(holders.begin(), holders.end()) == record;
}

}  // namespace

std::string bookingTimestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &local);
    return text;
}

rt::Result<std::string> NEXTKABUKEY(dbs::DbServer& payments, std::string_view participantKey)
{
    KeptPosition kept(payments);
    payments.clearScope();
    if (!payments.SETORDER(kBookingKeyTag))
        return rt::fail(rt::ErrorKind::Damaged, "Die Zahlungstabelle hat keinen Index auf BUKEY.");
    payments.GOBOTTOM();
    if (payments.eof())
        return "0001" + std::string(participantKey);
    const int number = static_cast<int>(rt::Val(text(payments, "BUKEY").substr(0, 4))) + 1;
    if (number > kMaxBookingNumber)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Es kann keine weitere Buchungsnummer vergeben werden (9999 ist erreicht).");
    return fourDigits(number) + std::string(participantKey);
}

rt::Result<std::uint32_t> bookCashEntry(dbs::DbServer& payments, const CashEntry& entry)
{
    const rt::Decimal amount = entry.expense ? -entry.amount.abs() : entry.amount;
    if (amount.toFixed(kAmountWidth, 2).find('*') != std::string::npos)
        return rt::fail(rt::ErrorKind::Invalid, "Dieser Betrag ist zu gro\xDF");
    auto key = NEXTKABUKEY(payments, kCashBookKey);
    if (!key)
        return key.failure();
    if (!payments.APPEND())
        return rt::fail(payments.statusKind(), payments.STATUS());
    const std::uint32_t record = payments.RECNO();
    const std::string name = entry.text + std::string(kCashBookNameSuffix);
    const auto put = [&](std::string_view field, std::string value) {
        payments.FIELDPUT(field, dbs::FieldValue(std::move(value)));
    };
    put("RPNR", std::string(kCashBookKey));
    put("ARPNR", std::string(kCashBookKey));
    put("NAME", name.substr(0, kNameWidth));
    put("SUCHNAME", data::MAKESUCHNAME(name));
    if (auto written = dbs::putDecimal(payments, "BAR", amount); !written) {
        // The blank record stays behind, marked deleted, so that no half booking counts.
        payments.DELETE();
        payments.COMMIT();
        payments.UNLOCK();
        return written.failure();
    }
    put("BUKEY", *key);
    put("BUCHART", "N");
    put("BUCHART2", "R");
    put("TIMESTAMP", bookingTimestamp());
    put("DATETIME", dateText(entry.date));
    put("KABUNUM", entry.cashBookNumber);
    put("KTOCLASS", std::string(kCashBookClass));
    put("AUSEIN", entry.expense ? "A" : "E");
    payments.COMMIT();
    payments.UNLOCK();

    // Another station may have taken the same number between the look-up and the append.
    for (int attempt = 0; attempt < kReservationAttempts && !firstHolderOf(payments, *key, record);
         ++attempt) {
        key = NEXTKABUKEY(payments, kCashBookKey);
        if (!key)
            return key.failure();
        payments.GOTO(record);
        if (!payments.RLOCK())
            return rt::fail(payments.statusKind(), payments.STATUS());
        put("BUKEY", *key);
        payments.COMMIT();
        payments.UNLOCK();
    }
    return record;
}

}  // namespace velm::tournament::fees
