#pragma once
// Checks of the bank data of a payment: an IBAN by ISO 13616 (country code, the country's
// length, mod-97 check digits) and a BIC by its 8- or 11-character form. Blanks inside
// are allowed (the IBAN's printed groups) and case does not matter. The messages name the
// field only: IBAN, BIC, account and bank code never reach a message or a log.

#include <string>
#include <string_view>

namespace velm::tournament::fees {

inline constexpr std::string_view kInvalidIbanText =
    "Die IBAN ist ung\xFCltig: L\xE4nderkennung, L\xE4nge oder Pr\xFC"
    "fziffer stimmen nicht.";
inline constexpr std::string_view kInvalidBicText =
    "Die BIC ist ung\xFCltig: sie hat 8 oder 11 Zeichen (Bank, Land, Ort und ggf. Filiale).";

// The text without blanks, in upper case.
std::string compactBankText(std::string_view text);

bool isValidIban(std::string_view iban);
bool isValidBic(std::string_view bic);

}  // namespace velm::tournament::fees
