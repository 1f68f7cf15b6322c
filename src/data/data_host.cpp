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
    if (number.size() != 10 || !isUpperLetter(number[0]))
        return false;
    for (const char c : number.substr(1))
        if (!isUpperLetter(c) && !isDigit(c))
            return false;
    return true;
}

rt::Result<std::string> checkedEventNumber(std::string_view number)
{
    std::string trimmed = rt::AllTrim(number);
    if (!isValidEventNumber(trimmed))
        return rt::fail(rt::ErrorKind::Invalid, kInvalidEventNumberMessage);
    return trimmed;
}

}  // namespace velm::data
