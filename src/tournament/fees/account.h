#pragma once
// The account of a participant (RPNR) in the fee capture: credits minus debits from the
// payments and split rows of SCH, the fees booked in NGB, and the entry fees and per-start
// levy of the competitions paid for. Positive: the participant has paid more than owed.
// Every figure is exact (hundredths).

#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// The tables the account reads, open and shared: GEB (fee types), PR (competitions of all
// events), NGB (booked fees), SCH (payments). The servers' orders and scopes are restored.
struct AccountTables {
    dbs::DbServer& catalogue;
    dbs::DbServer& competitions;
    dbs::DbServer& bookedFees;
    dbs::DbServer& payments;
    std::string eventKey;  // VNR of the event's competitions (competitionEventKey)
};

// SCHECK + BAR of the payments server's current row.
rt::Decimal paidOf(const dbs::DbServer& payments);

// The levy per start: GEBDM of the fee type "LK00", 0 without one.
rt::Decimal levyPerStart(dbs::DbServer& catalogue);

// GETABRECHNUNGSDATEN4: the balance of one participant. Its first SCH row brings the fee
// credits and debits of NGB (rows whose RESDAT4 begins with a blank: "G"/"E" credit, "L"/"A"
// debit, ANZAHL x GEBDM) and the amounts its payments were split to others (SCH rows "R" +
// ARPNR with another RPNR, debits); every SCH row of the participant brings SCHECK + BAR as
// credit and its competitions as debit: per slot the entry fee NENNGELD x places unless
// NENNGSTART is set, plus the levy x places unless LK is set; a competition the event lacks
// costs the levy. A participant without an SCH row has the balance 0.
rt::Decimal GETABRECHNUNGSDATEN4(AccountTables& tables, std::string_view participant);

// One SCH row of a participant as the account reads it.
struct PaymentRow {
    rt::Decimal paid;        // SCHECK + BAR
    std::string assignment;  // PRUEFUNG
    std::string key{};       // BUKEY
    std::uint32_t record = 0;
};

// The participant's SCH rows in the order of tag RT, each with its record number.
std::vector<PaymentRow> paymentRows(AccountTables& tables, std::string_view participant);

// One line of a participant's account as the account sheet shows it: a payment, a booked
// fee, an amount split to another participant, or a competition's entry fee or levy.
struct AccountLine {
    std::string text;
    int count = 1;
    rt::Decimal credit;  // GUT
    rt::Decimal debit;   // LAST, positive
    std::string key;     // BUKEY of the row it comes from
    // The table and record the text was read from (a fee's text, a split participant's name,
    // a competition's name); none for the lines the program names itself.
    std::optional<dbs::TextSource> from{};
};

// The lines of the account rule, in the order the rule takes them; their credits minus
// their debits are GETABRECHNUNGSDATEN4. A participant without an SCH row has no lines.
std::vector<AccountLine> accountLines(AccountTables& tables, std::string_view participant);

// The account rule over rows already read (the participant's SCH rows in order); the
// booked fees and split rows are read from the tables. No rows: 0.
rt::Decimal balanceOfRows(AccountTables& tables, std::string_view participant,
                          const std::vector<PaymentRow>& rows, const rt::Decimal& levy);

// The debit of the competitions of one assignment text (PRUEFUNG) at the given levy.
rt::Decimal competitionCharges(AccountTables& tables, std::string_view assignment, const rt::Decimal& levy);

}  // namespace velm::tournament::fees
