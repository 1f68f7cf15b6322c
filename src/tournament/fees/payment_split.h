#pragma once
// The amounts of a payer's payment still free for splitting over participants (AUFCALC of
// the payment split): the payer's SCHECK and BAR less those of its split rows (BUCHART
// exactly "R", scoped by "R" + ARPNR), and the split dialog's caption showing them.

#include "platform/runtime/decimal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kSplitCaptionStart = "Geldaufteilung: ";
inline constexpr std::string_view kSplitCaptionCheque = " - Verf\xFCgbar: Scheck:";
inline constexpr std::string_view kSplitCaptionCash = " - Bar :";

struct SplitAvailable {
    rt::Decimal cheque;
    rt::Decimal cash;
};

// For the payer's record `payerRecord` of SCH. The server's order, scope and record are kept.
SplitAvailable splitAvailable(dbs::DbServer& payments, std::uint32_t payerRecord);

// "Geldaufteilung: " + trimmed name + " - Verfügbar: Scheck:" + cheque + " - Bar :" + cash,
// each amount right-aligned in 8 characters with 2 decimals.
std::string splitCaption(std::string_view payerName, const SplitAvailable& available);

}  // namespace velm::tournament::fees
