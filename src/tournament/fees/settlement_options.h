#pragma once
// The settlement run's options (TEGELD) as far as they compute: the thresholds typed under
// "Ab Sollbetrag" and "Ab Guthaben", the evaluation that picks the participants whose
// account sheet is printed and who are charged the handling fees BG01 and BG02, and the
// booking of those fees (UPDATEBGEBUEHR).

#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kFirstHandlingFee = "BG01";
inline constexpr std::string_view kSecondHandlingFee = "BG02";

// A threshold as typed (typedAmount), its absolute value: "50,00", "50.00" and "-50" all
// give 50, a blank text 0; nothing for a text that is no amount.
std::optional<rt::Decimal> thresholdOf(std::string_view typed);

struct SettlementCriteria {
    rt::Decimal NSOLL{};     // minimum debit
    rt::Decimal NGUT{};      // minimum credit
    bool firstFee = false;   // "Bearbeitungsgebühr BG01" ticked
    bool secondFee = false;  // "Bearbeitungsgebühr BG02" ticked
};

// What an evaluation picked. ARECNO empty: the amount filter was not used (everybody gets
// a sheet); the single element 0: it was used and picked nobody.
struct SettlementSelection {
    std::vector<std::uint32_t> ARECNO{};
    std::vector<std::string> ABG1{};
    std::vector<std::string> ABG2{};
};

// The balance of a participant (the host's GETKONTODIREKT); a failure when the account
// tables cannot be read.
using BalanceOf = std::function<rt::Result<rt::Decimal>(std::string_view participant)>;
// Progress of the evaluation: the record counted, the record count and the row's name;
// false when the user cancelled.
using EvaluationProgress = std::function<bool(int step, int steps, std::string_view name)>;

// The evaluation (TEGELD:OK after its questions): every participant of SCH (RPNR order) is
// judged once at its first row that is no cash-book booking (KTOCLASS 10): a debit
// strictly above NSOLL picks the row and charges the ticked fees, a credit strictly above
// NGUT picks the row. Both thresholds 0: nobody is judged and the selection stays empty.
// Each evaluation starts from an empty selection. Nothing (std::nullopt) when cancelled; a
// balance that cannot be read stops the run with its failure.
rt::Result<std::optional<SettlementSelection>> evaluateSettlement(dbs::DbServer& payments,
                                                      const SettlementCriteria& criteria,
                                                      const BalanceOf& balanceOf,
                                                      const EvaluationProgress& progress = {});

// Books one fee by its code for a participant (BUCHGEBUEHR: the amount and count 1), asking
// `due` once the participant's payment is held whether the fee is still to be booked.
// Answers whether it booked it.
using FeeBooker = std::function<rt::Result<bool>(std::string_view participant, std::string_view code,
                                                 const rt::Decimal& amount, const std::function<bool()>& due)>;

// UPDATEBGEBUEHR: with neither flag nothing happens. First BG02 (when its flag is set) to
// each participant of its list who has BG01 and not BG02, then BG01 (when its flag is set)
// to each of its list who has none, so that BG02 follows BG01 on a later run at the
// earliest and a repeated run never books a fee twice. A participant has a fee when one
// of its bookings in NGB has the code as the first four characters of the trimmed
// RESDAT1; that is looked at before the booking and again under the lock of the
// participant's payment that every booking of the fees takes, so that two runs at once book
// each fee once. Returns the number of fees booked; a participant whose fee is refused because
// his payment changed since the evaluation (Deleted: no payment carries his key now; Invalid: it carries another) or is
// held by another station (Locked) is left out and named with the reason, and the run goes
// on; any other failed booking stops the run.
struct HandlingFees {
    int booked = 0;
    std::vector<std::string> leftOut{};  // "BG01 1234567: why", one each
};
rt::Result<HandlingFees> UPDATEBGEBUEHR(dbs::DbServer& bookedFees, const SettlementSelection& selection,
                               const SettlementCriteria& criteria, const rt::Decimal& firstAmount,
                               const rt::Decimal& secondAmount, const FeeBooker& book);

// The message of a run that left participants out: each of them and the way on.
std::string handlingFeesLeftOutText(const HandlingFees& run);

}  // namespace velm::tournament::fees
