/*
 * Checks IBAN and BIC texts as typed. Both checks first remove blanks and raise the letters, then
 * test the length and the permitted characters, and the IBAN check finally computes the check
 * digits. The result is only yes or no, without telling which test failed.
 */
#include "tournament/fees/bank_checks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velm::tournament::fees {
namespace {

// The IBAN length of each country of the IBAN registry.
constexpr std::pair<std::string_view, int> kIbanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27},
    {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24}, {"PL", 28},
    {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31},
    {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

bool isUpperLetter(char c)
{
    // Compares with A to Z directly, so an umlaut is no letter here, whatever the locale.
    return c >= 'A' && c <= 'Z';
}

bool isBankDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlnum(char c)
{
    return isUpperLetter(c) || isBankDigit(c);
}

}  // namespace

// Only the blank is removed. Hyphens, tabs and other signs stay in the text and make the checks
// below fail.
std::string compactBankText(std::string_view text)
{
    std::string compact;
    for (char c : text)
        if (c != ' ')
            compact += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return compact;
}

bool isValidIban(std::string_view text)
{
    const std::string iban = compactBankText(text);
    // The size is tested first, so that the four characters read after it exist and at least one
    // remains for the account part.
    if (iban.size() < 5 || !isUpperLetter(iban[0]) || !isUpperLetter(iban[1]) || !isBankDigit(iban[2]) ||
        !isBankDigit(iban[3]))
        return false;
    const auto country = std::find_if(std::begin(kIbanLengths), std::end(kIbanLengths),
                                      [&](const auto& entry) { return entry.first == iban.substr(0, 2); });
    // A country not in the table is refused, because its length cannot be checked.
    if (country == std::end(kIbanLengths) || static_cast<int>(iban.size()) != country->second)
        return false;
    // Has to come before the remainder is computed, which treats whatever is not a digit as a
    // letter from A to Z.
    if (!std::all_of(iban.begin(), iban.end(), isAlnum))
        return false;
    // Mod 97 over the account part followed by country and check digits, letters as 10..35.
    const std::string rearranged = iban.substr(4) + iban.substr(0, 4);
    int remainder = 0;
    for (char c : rearranged) {
        const int value = isBankDigit(c) ? c - '0' : c - 'A' + 10;
        // A letter stands for two digits and so shifts the remainder by 100 instead of 10:
        // remainder 5 followed by D (13) gives 513, and 513 mod 97 is 28. Reducing at each step
        // keeps the value below 10000, so the long number never has to be held whole.
        remainder = (remainder * (value >= 10 ? 100 : 10) + value) % 97;
    }
    return remainder == 1;
}

bool isValidBic(std::string_view text)
{
    const std::string bic = compactBankText(text);
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    // Six letters come first, then two or five letters or digits. The length test above guarantees
    // that the first six exist. The country letters are not looked up in the IBAN table.
    return std::all_of(bic.begin(), bic.begin() + 6, isUpperLetter) &&
           std::all_of(bic.begin() + 6, bic.end(), isAlnum);
}

}  // namespace velm::tournament::fees
