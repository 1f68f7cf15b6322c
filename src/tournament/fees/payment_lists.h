#pragma once
// The lists VelmTurnier makes of the event's payments in place of the host lists of the
// tournament program: the cheques to hand in at the bank ("Scheckeinreicherliste"), the
// bookings of the online entry service Kwet ("Kwet - Statistik"), the returned direct debits
// ("Kwet - Rücklastschriften") and the start places paid per competition
// ("Prüfungsstatistik"). Each writes its rows into the scratch account table TKONTO (empty
// and open) for its report, the last row (GRUPPE "9") holding the totals; the event's tables
// are only read, and their positions are restored.
//
// The rows of the payments lists: RPNR, NAME, PLZ, ORT of the payment; BUCHART its bank,
// CData1 its cheque number, CData2 "Kwet" for a booking of the online entry service; GUT the
// amount the list is about (the cheque, the direct debit, the returned debit), NData1 the
// cash, NData2 the returned debit. The total row counts the payments in ANZAHL.

#include "platform/runtime/result.h"
#include "tournament/fees/progress_report.h"

#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

enum class PaymentsList {
    // The payers' own payments with a cheque amount that is no direct debit ("J" in DTAUS)
    // and no Kwet booking ("N").
    Cheques,
    // The payers' own bookings of the online entry service (DTAUS "N").
    Kwet,
    // The payers' own payments with a returned debit (SCHECKPL above 0).
    ReturnedDebits,
};

// The payments of the list, by name (order NAM), then the total row. Cash-book bookings
// (KTOCLASS set) and split rows are never in them. The number of payments listed. `accounts`
// (empty) takes the code-page mark of `payments` (DbServer::takeCodePageMark), so that the
// list shows the letters it holds.
rt::Result<int> writePaymentsList(dbs::DbServer& payments, dbs::DbServer& accounts, PaymentsList list,
                                  const ProgressReport& progress = {});

// The start places paid per competition, from the competition slots of every payment row
// (PRUEFUNG) of the event: one row per competition number of the event's competitions
// (`competitions`, PR, keyed by `eventKey`) and of the slots, by number: PRNUM, PRFBEZ (the
// first division's name; "nicht in PR.DBF" when the event has no such competition), ANZAHL
// the participants who paid start places, NData1 the start places, GUT the entry fees they
// are charged (NENNGELD per start, where the competition charges it on the payment: its
// NENNGSTART is empty), NData2 the starters of the competition's start list (`starters`,
// VAPR; none when the event has no start list). The number of competitions listed.
// `accounts` (empty) takes the code-page mark of `competitions` where it names a page the
// program does not convert (dbs::takePrintMark), so that the list shows the names it holds.
rt::Result<int> writeCompetitionStatistics(dbs::DbServer& competitions, dbs::DbServer& payments,
                                           dbs::DbServer* starters, const std::string& eventKey,
                                           dbs::DbServer& accounts, const ProgressReport& progress = {});

}  // namespace velm::tournament::fees
