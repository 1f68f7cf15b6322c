#include "data/data_host.h"

#include "platform/runtime/strings.h"

namespace velm::data {

const char* const kInvalidEventNumberMessage =
    "Die Veranstaltungsnummer ist falsch oder uvollst\xe4ndig. Bitte wiederholen Sie die Eingabe.";

bool isValidEventNumber(std::string_view number)
{
    if (number.size() != 10 || number[0] != 'S')
        return false;
    for (std::size_t i = 1; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9')
            return false;
    return true;
}

rt::Result<std::string> checkedEventNumber(std::string_view number)
{
    std::string trimmed = rt::AllTrim(number);
    if (!isValidEventNumber(trimmed))
        return rt::fail(kInvalidEventNumberMessage);
    return trimmed;
}

}  // namespace velm::data
