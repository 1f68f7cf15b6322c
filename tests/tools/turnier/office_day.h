#pragma once
// The event of a folder "VelmTables sample" made as an office has it after a day: a payer's
// cheque and cash split onto the sample rider and a second rider with start places, a rider's
// own cash payment with a remark, boxes booked by hand, and two cash-book entries.

#include "support/tournament_rows.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/server_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velm::turnier {

// A fee booked by hand as the fee list books it: the fee type of `code` with count and
// amount typed. Call through ASSERT_NO_FATAL_FAILURE.
inline void bookFeeByHand(tournament::FeeCaptureHost& host, const char* participant, const char* number,
                          const char* code, const char* count, const char* amount)
{
    namespace fees = tournament::fees;
    auto accounts =
        fees::EventAccounts::open(host.dataHost(), host.competitionTableWait(), fees::AccountUse::Book);
    ASSERT_TRUE(accounts.ok()) << accounts.error();
    fees::AccountTables& tables = (*accounts)->tables();
    std::uint32_t record = 0;
    for (tables.catalogue.GOTOP(); !tables.catalogue.eof() && record == 0; tables.catalogue.SKIP(1))
        if (rt::AllTrim(fees::text(tables.catalogue, "GEBSCHL")) == code)
            record = tables.catalogue.RECNO();
    ASSERT_NE(record, 0u) << code;
    auto type = fees::feeTypeAt(tables.catalogue, record);
    ASSERT_TRUE(type.ok()) << type.error();
    const fees::FeeEntry entry{.count = *rt::Decimal::parse(count),
                               .amount = *rt::Decimal::parse(amount),
                               .kind = type->kind,
                               .taxField = type->tax};
    // Under the payments row that carries the booking key, as the fee list books.
    const std::string bookingKey = std::string(number) + participant;
    fees::PaymentAnchor payment;
    for (tables.payments.GOTOP(); !tables.payments.eof() && payment.record == 0; tables.payments.SKIP(1))
        if (fees::text(tables.payments, "BUKEY") == bookingKey)
            payment = fees::anchorOf(tables.payments);
    ASSERT_NE(payment.record, 0u) << bookingKey;
    const auto booked = fees::bookFee(tables.bookedFees, tables.payments, payment, *type, entry);
    ASSERT_TRUE(booked.ok()) << booked.error();
}

// A cash-book entry of the first cash book.
inline void bookCash(const data::DataHost& host, const char* text, const char* amount, bool expense)
{
    data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), host);
    tournament::fees::CashEntry entry{
        .amount = *rt::Decimal::parse(amount), .expense = expense, .text = text, .cashBookNumber = "0001"};
    ASSERT_TRUE(tournament::fees::bookCashEntry(payments, entry).ok());
}

// Call through ASSERT_NO_FATAL_FAILURE.
inline void fillOfficeDay(tournament::FeeCaptureHost& host)
{
    const data::DataHost& tables = host.dataHost();
    const auto add = [&](const char* className, const std::map<std::string, std::string>& row) {
        tournament::fees::test::addRow(tables, className, row);
    };
    add("RT", {{"RPNR", "2222222"}, {"NAME", "Beispiel,Bert"}, {"ORT", "Dorf"}});
    add("SCHECK", {{"RPNR", "V000001"},
                   {"ARPNR", "V000001"},
                   {"NAME", "Zahler,Zoe"},
                   {"SUCHNAME", "ZAHLER,ZOE"},
                   {"ORT", "Stadt"},
                   {"BUCHART", "N"},
                   {"BUCHART2", "R"},
                   {"SCHECK", "150"},
                   {"BAR", "20"},
                   {"BUKEY", "0001V000001"},
                   {"TIMESTAMP", "2026-12-15/09:30:00"}});
    add("SCHECK", {{"RPNR", "1234567"},
                   {"ARPNR", "V000001"},
                   {"NAME", "Muster,Anna"},
                   {"SUCHNAME", "MUSTER,ANNA"},
                   {"ORT", "Musterstadt"},
                   {"BUCHART", "R"},
                   {"BUCHART2", "R"},
                   {"SCHECK", "100"},
                   {"BAR", "12.5"},
                   {"BUKEY", "00021234567"},
                   {"PRUEFUNG", "0501"},
                   {"PFANZ", "1"}});
    add("SCHECK", {{"RPNR", "2222222"},
                   {"ARPNR", "V000001"},
                   {"NAME", "Beispiel,Bert"},
                   {"SUCHNAME", "BEISPIEL,BERT"},
                   {"ORT", "Dorf"},
                   {"BUCHART", "R"},
                   {"BUCHART2", "R"},
                   {"SCHECK", "50"},
                   {"BUKEY", "00032222222"},
                   {"PRUEFUNG", "1201"},
                   {"PFANZ", "1"}});
    add("SCHECK", {{"RPNR", "2222222"},
                   {"ARPNR", "2222222"},
                   {"NAME", "Beispiel,Bert"},
                   {"SUCHNAME", "BEISPIEL,BERT"},
                   {"ORT", "Dorf"},
                   {"BUCHART", "N"},
                   {"BUCHART2", "R"},
                   {"BAR", "30"},
                   {"BUKEY", "00042222222"},
                   {"BEMERKUNG", "zahlt Rest bar"},
                   {"TIMESTAMP", "2026-12-15/11:00:00"}});
    ASSERT_NO_FATAL_FAILURE(bookFeeByHand(host, "1234567", "0002", "PB00", "2", "35.50"));
    ASSERT_NO_FATAL_FAILURE(bookCash(tables, "Bareinnahme", "100.05", false));
    ASSERT_NO_FATAL_FAILURE(bookCash(tables, "Barauszahlung", "20", true));
}

}  // namespace velm::turnier
