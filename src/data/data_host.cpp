/*
 * Checks event numbers and words the German messages about unusable ones. checkedEventNumber trims
 * an entry and lets isValidEventNumber judge it, while the two text functions explain a number
 * that is already stored. Both of those append kVelmNumberForm, so a change to the rule in
 * isValidEventNumber needs the same change in that wording.
 */
#include "data/data_host.h"

#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

namespace velm::data {

const char* const kInvalidEventNumberMessage =
    "Die Veranstaltungsnummer ist falsch oder uvollst\xe4ndig. Bitte wiederholen Sie die Eingabe.";

std::filesystem::path DataHost::CAPPLPATH() const
{
    return rt::settings().programFolder;
}

namespace {

// The plain range test leaves out umlauts and does not depend on the locale.
bool isUpperLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

bool isValidEventNumber(std::string_view number)
{
    // The length is tested first, so an empty text never reaches number[0].
    if (number.size() != 10 || !isUpperLetter(number[0]))
        return false;
    for (const char c : number.substr(1))
        if (!isUpperLetter(c) && !isDigit(c))
            return false;
    return true;
}

rt::Result<std::string> checkedEventNumber(std::string_view number)
{
    // Callers should go on with the returned text: " S000000042 " passes, but only in its trimmed
    // form.
    std::string trimmed = rt::AllTrim(number);
    if (!isValidEventNumber(trimmed))
        return rt::fail(rt::ErrorKind::Invalid, kInvalidEventNumberMessage);
    return trimmed;
}

namespace {

// The literal is split after \xDF because a following "e" would be read as another hex digit of
// the escape.
constexpr std::string_view kVelmNumberForm =
    "Velm benennt mit der Nummer die Ergebnistabelle der Veranstaltung; sie hat zehn Zeichen: einen "
    "gro\xDF" "en Buchstaben, dann neun Ziffern oder gro\xDF" "e Buchstaben (etwa S000000042).";

}  // namespace

std::string activeEventNumberText(std::string_view stored)
{
    // Only trailing blanks are cut, so a leading one still shows inside the quotes.
    return "Die aktive Veranstaltung hat die gespeicherte Nummer \"" + rt::RTrim(stored) +
           "\", die keine Veranstaltungsnummer von Velm ist.\r\n" + std::string(kVelmNumberForm) +
           "\r\nEs kann nichts in sie gespeichert werden. Bitte w\xE4hlen Sie unter \"Stammdaten\" - "
           "\"Veranstaltung\" eine andere Veranstaltung.";
}

std::string storedEventNumberText(std::string_view stored, std::string_view eventName, std::string_view refused)
{
    const std::string number = rt::RTrim(stored);
    const std::string name = rt::AllTrim(eventName);
    // An empty name drops out together with its quotes, and `refused` must be a participle that
    // fits between "nicht" and "werden".
    return "Die Veranstaltung " + (name.empty() ? std::string() : "\"" + name + "\" ") + "kann nicht " +
           std::string(refused) + " werden: " +
           (number.empty() ? std::string("sie hat keine Veranstaltungsnummer gespeichert")
                           : "ihre gespeicherte Nummer \"" + number + "\" ist keine Veranstaltungsnummer von Velm") +
           ".\r\n" + std::string(kVelmNumberForm) +
           "\r\nEin anderes Programm hat die Nummer so gespeichert: Berichtigen Sie sie dort, oder legen Sie die "
           "Veranstaltung mit \"Neue Veranstaltung\" unter einer g\xFCltigen Nummer neu an.";
}

}  // namespace velm::data
