#pragma once
// The global account balancing (DOGLOBALKONTO): one booked fee per line of the open-items
// table (TKONTO) whose balance is not zero, so that afterwards no participant has anything
// left to pay or to get back. A debt (LAST) is cleared by a credit "G" of its absolute
// value, a credit (GUT) by a debit "L". Payments and earlier bookings stay as they are.

#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
#include "tournament/fees/account.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kBalancingText = "Kontoausgleich ";
inline constexpr std::string_view kPreCaptureBalancingText =
    "Ein Globaler kontoausgleich ist in der Vorerfassung nicht m\xF6glich.";

// What a balancing run did: the accounts its entries left at 0, and the lines left out, one
// text each (the participant, his name and booking key, and why).
struct Balancing {
    int written = 0;
    std::vector<std::string> leftOut;
    // The participants' names the lines left out quote, each with its table's code page.
    rt::HeldTexts held;
};

// Appends the balancing entries to NGB from the lines of `openItems`; `stamp` is the date
// and time text behind "Kontoausgleich " ("DD.MM.YYYY/hh:mm:ss"). The lines name who is to
// be balanced; what is booked is settled when the entry is written: the payments row (SCH)
// the line's key and booking key came from, and every other row of the participant, are
// held locked (no other station books for him meanwhile: each booking takes the lock of
// its row), and his balance is computed then, so that the entry clears what he stands at
// now, also when another station booked for him since the lines were made (nothing when he
// stands at 0 now). A line whose row no longer holds its key (changed or deleted at another
// station) or whose rows another station holds writes nothing and is left out, named; a
// later run balances it under the key it has then. A participant without a line (he stood
// at 0 when the lines were made) whose balance is not 0 now was booked for since: he is
// balanced the same way under the booking key of his first row, unless one of his rows is
// the payment of a line left out (matched by its record: its key changed elsewhere); he is
// then named under his key of now, so that the run names every account it leaves open.
// Each entry is appended (locking it), filled and unlocked; the balance is then read again,
// and a participant it does not leave at 0 (a writer that takes none of his rows' locks, as
// a fee change or another payer's split share, changed it meanwhile) is named with what he
// stands at now. An append that fails stops the run with the table's error.
rt::Result<Balancing> bookGlobalBalancing(AccountTables& accounts, dbs::DbServer& openItems, std::string_view stamp);

// The closing message of a run that left lines out: each of them and the way on.
std::string leftOutText(const Balancing& run);

}  // namespace velm::tournament::fees
