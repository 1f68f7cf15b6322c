#pragma once
// The data of the cash journal (KABUDRUCK): the cash-book bookings of the event's payments
// table (account class "0010") as rows of the scratch account table TKONTO, by cash-book
// number and booking number, with each cash book's running balance.

#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/result.h"

#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// The template that prints the journal, and the receipt's, in the report folder.
inline constexpr std::string_view kCashJournalReport = "kassenjournal";
inline constexpr std::string_view kReceiptReport = "quittung";

// The booking text of a cash-book record's NAME as read: the text without the "[KASSE]" mark
// (or the part of it the field width left), with the letters the table holds.
dbs::TableText cashBookText(const dbs::TableText& storedName);

// Appends one TKONTO row per cash-book booking of `payments` to `accounts` (TKONTO, open):
// GRUPPE "KB", CData1 the cash-book number, CData2 the booking date as DD.MM.YYYY (DATETIME,
// else the day of TIMESTAMP), CData3 the booking key, CData4 the direction, BUCHART the
// booking text, GUT an income, LAST an expense (positive), NData1 the cash book's balance
// after the booking. The number of rows. `accounts` (empty) takes the code-page mark of
// `payments` where it names a page the program does not convert (dbs::takePrintMark), so that
// the journal shows the booking texts' letters.
rt::Result<int> writeCashJournal(dbs::DbServer& payments, dbs::DbServer& accounts);

}  // namespace velm::tournament::fees
