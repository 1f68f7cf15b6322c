#include "tournament/fees/pre_capture.h"

#include "data/tournament/tournament_table.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::fees {

namespace {

// The nine characters after the prefix letter of a valid event number, else the text itself.
std::string nineCharacters(std::string_view eventNumber)
{
    const auto key = data::tournament::competitionEventKey(eventNumber);
    return key ? *key : std::string(eventNumber);
}

}  // namespace

bool isPreCaptureDataSet(std::string_view eventNumber)
{
    return eventValueIsZero(eventNumber) && nineCharacters(eventNumber) != "000000000";
}

bool eventValueIsZero(std::string_view eventNumber)
{
    return rt::Val(rt::LTrim(nineCharacters(eventNumber))) == 0;
}

}  // namespace velm::tournament::fees
